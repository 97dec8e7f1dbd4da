#include "window/progress.h"

#include "commands/solving.h"
#include "core/nearsearch.h"
#include "core/solver.h"
#include "core/tilemod.h"
#include "toolkit/platform/files.h"
#include "toolkit/platform/system.h"
#include "toolkit/text.h"
#include "toolkit/widgets/access.h"
#include "toolkit/widgets/controls.h"
#include "window/speech.h"
#include "window/spoken.h"
#include "window/tlmain.h"

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The margins beside the board's frame that no part of the game draws in.
constexpr int LeftX = 6, LeftW = 124;
constexpr int RightX = 679, RightW = 118;
constexpr int PanelTop = 110;
constexpr tk::Color Ink = 0x00E0E0E0;
const tk::Font Heading{"MS Sans Serif", 8.25f, false};
const tk::Font Figure{"MS Sans Serif", 12.0f, true};
// A figure not known yet.
const char* const Pending = "\u2026";
// The size whose fewest moves come from the solver service; smaller ones are found at once.
constexpr int ServiceGrid = 4;
// The record's three lines, the helped and searching marks, and five of a result; then the
// unsolvable board's mark, and a result's sixth line (a full shuffle's record).
constexpr int RightLines = 10;
constexpr int UnsolvableLine = 10, SixthResultLine = 11;
constexpr int RecordBottom = PanelTop + 2 * 17 + 20;

std::vector<int16_t> homesOfBoard() {
    const auto& t = tilemod;
    std::vector<int16_t> h(size_t(t.TileCount));
    for (int16_t p = 0; p < t.TileCount && size_t(p) < t.Board.size(); ++p)
        h[size_t(p)] = t.Board[size_t(p)].HomePos;
    return h;
}

std::vector<int16_t> homesOfTray() {
    const auto& t = tilemod;
    std::vector<int16_t> h;
    for (int i = 0; i < t.GridSize && i < TraySlots; ++i) h.push_back(t.Tray[size_t(i)].HomePos);
    return h;
}

} // namespace

struct PuzzleProgress::Panels {
    std::vector<std::unique_ptr<tk::Label>> left, right;

    Panels(tlmain& f) {
        // Heading and figure in turn: moves, time, pieces home, fewest left.
        for (int i = 0; i < 8; ++i)
            left.push_back(make(f, "lblprogress_l", i, LeftX, LeftW,
                                PanelTop + (i / 2) * 48 + (i % 2) * 16, i % 2 ? Figure : Heading));
        // The record, a line for the helped mark, the searching mark, then a result's lines.
        for (int i = 0; i < RightLines; ++i) {
            const bool figure = i == 1 || i == 2 || i == 5;
            const int y = PanelTop + (i < 3 ? i * 17 : 64 + (i - 3) * 20);
            right.push_back(
                make(f, "lblprogress_r", i, RightX, RightW, y, figure ? Figure : Heading));
        }
        // Where the searching mark and a result would stand, two lines for a board that cannot
        // be solved.
        right.push_back(make(f, "lblprogress_r", 10, RightX, RightW, PanelTop + 84, Heading));
        right.back()->move(float(RightX), float(PanelTop + 84), float(RightW), 40);
        right.back()->wrap = true;
        // A screen reader reads a caption and its figure as one label, named by the caption's
        // line; the result is one status line, spoken when it changes.
        namespace ax = tk::access;
        for (size_t i = 1; i < left.size(); i += 2) ax::setRole(*left[i], ax::Role::Ignored);
        for (int i = 0; i < 8; i += 2) ax::setRole(*left[size_t(i)], ax::Role::Label);
        ax::setRole(*right[0], ax::Role::Label);
        for (size_t i : {1, 2, 6, 7, 8, 9}) ax::setRole(*right[i], ax::Role::Ignored);
        ax::setRole(*right[5], ax::Role::StatusBar);
        // Read as it stands, when a loaded board cannot be solved.
        ax::setRole(*right[10], ax::Role::Label);
        right.push_back(make(f, "lblprogress_r", SixthResultLine, RightX, RightW,
                             PanelTop + 64 + (RightLines - 3) * 20, Heading));
        ax::setRole(*right.back(), ax::Role::Ignored); // read with the result's status line
    }

    static std::unique_ptr<tk::Label> make(tlmain& f, const std::string& name, int i, int x, int w,
                                           int y, const tk::Font& font) {
        auto l = std::make_unique<tk::Label>(f, name + "(" + std::to_string(i) + ")");
        l->move(float(x), float(y), float(w), 20);
        l->font = font;
        l->foreColor = Ink;
        l->backColor = 0x000000;
        l->opaque = false;
        l->alignment = tk::Label::AlignLeft;
        l->setMouseTransparent(true);
        return l;
    }

    void setShown(bool shown) {
        for (auto* side : {&left, &right})
            for (auto& l : *side) l->setVisible(shown);
    }
};

PuzzleProgress::PuzzleProgress(tlmain& f) : f_(f) {
    playModel().addListener(this, PlayModel::Order::Panels);
    // The service's news comes back on the UI thread: a figure found, a search begun or over.
    learnt_ = solving::onLearnt([this] { refresh(); });
}
PuzzleProgress::~PuzzleProgress() {
    learnt_.reset();
    playModel().removeListener(this);
    // The searches asked for here end with the window, not with the program after it.
    solving::giveUp();
    solving::service().clear();
    solving::service().wait();
}

std::string PuzzleProgress::recordsPath() const {
    return (fs::path(tilemod.SavePath).parent_path() / "zolta.records").native();
}

std::string PuzzleProgress::progressPath() const {
    return (fs::path(tilemod.SavePath).parent_path() / "zolta.progress").native();
}

void PuzzleProgress::begin(bool inPlay) {
    begun_ = inPlay;
    result_.clear();
    fewestStale_ = true;
    boundSinceMoves_ = false;
    dealt_ = false;
}

void PuzzleProgress::replaced(Why why) {
    begin(why == Why::Dealt || why == Why::Loaded);
    // The start of a loaded puzzle is not its scramble's: its figure comes only from the save.
    if (why == Why::Dealt) {
        dealt_ = true;
        bool searching = false;
        playModel().setFewestAtStart(fewestNow(searching));
    }
    update();
}

void PuzzleProgress::moved(const rules::Change&, MoveBy) {
    fewestStale_ = true;
    update();
}

void PuzzleProgress::update() {
    const auto& t = tilemod;
    // The service's own search, shared with H; smaller boards are found at once here.
    if (t.PuzzleOn && t.GameType == 'S' && t.GridSize == ServiceGrid) solving::service().search();
    refresh();
}

records::Table& PuzzleProgress::table() {
    if (!table_) {
        const std::string path = recordsPath();
        tk::removeStaleTemporaries(path);
        std::vector<uint8_t> bytes;
        std::optional<records::Table> read;
        if (!tk::readFile(path, bytes, records::MaxTableBytes)) read = records::decodeTable(bytes);
        // Missing or damaged: the records start anew, and the next one written replaces it.
        table_ = read ? std::move(*read) : records::Table{};
    }
    return *table_;
}

std::optional<records::Best> PuzzleProgress::best() {
    const auto& t = tilemod;
    const auto& tab = table();
    const auto it = tab.find({t.GameType, t.GridSize, playModel().kind()});
    if (it == tab.end()) return std::nullopt;
    return it->second;
}

void PuzzleProgress::solved(const progress::Result& solve) {
    const auto& t = tilemod;
    progress::Result r = solve;
    if (!r.helped && !r.lost && r.moves > 0) {
        const records::Beaten b =
            records::offer(table(), {t.GameType, t.GridSize, r.kind}, r.moves, r.seconds);
        r.newMovesRecord = b.moves;
        r.newTimeRecord = b.seconds;
        // A record that cannot be written is still shown; the file keeps the last good table.
        if (b.moves || b.seconds) tk::writeFileAtomic(recordsPath(), records::encodeTable(*table_));
    }
    result_.clear();
    for (const Words& w : progress::resultWords(r)) result_.push_back(sayHere(w));
    refresh();
}

bool PuzzleProgress::onRecord(float x, float y) const {
    return panels_ && shown_ && (begun_ || !result_.empty()) && x >= RightX &&
           x < RightX + RightW && y >= PanelTop && y < RecordBottom;
}

void PuzzleProgress::setAway(bool away) {
    if (away == playModel().away()) return;
    playModel().setAway(away, tk::nowMs());
    refresh();
}

void PuzzleProgress::setShown(bool shown) {
    shown_ = shown;
    if (panels_) panels_->setShown(shown);
}

std::optional<int> PuzzleProgress::fewestNow(bool& searching) {
    const auto& t = tilemod;
    searching = false;
    if (!t.PuzzleOn || t.Board.size() <= size_t(t.TileCount)) return std::nullopt;
    if (t.GameType == 'D') return progress::leastDrops(homesOfBoard(), homesOfTray());
    const int n = t.GridSize;
    // A solve step waits for its search. The service's search for the figure below alone shows
    // as the figure's own neutral mark.
    searching = solving::service().waiting();
    if (n == ServiceGrid) {
        // The service answers for the board in play, which it learnt before the panels.
        const auto found = solving::service().shortestLength();
        if (!found) return std::nullopt;
        // With no move counted since the deal, every move made was taken back: the board is the
        // scramble's.
        auto& model = playModel();
        if (dealt_ && !model.fewestAtStart() && model.tally().moves() == 0)
            model.setFewestAtStart(found);
        return found;
    }
    if (n > ServiceGrid) return std::nullopt;
    if (fewestStale_) {
        fewestStale_ = false;
        fewestFound_.reset();
        const std::vector<int16_t> board = homesOfBoard();
        // A shortest solution of a board this small takes no time at all.
        if (solver::solvable(board, n))
            if (auto plan = solver::solveSliding(board, n)) fewestFound_ = int(plan->size());
    }
    return fewestFound_;
}

ProgressFigures PuzzleProgress::figures() {
    const auto& t = tilemod;
    ProgressFigures fig;
    fig.shown = begun_ || !result_.empty();
    const auto& tally = playModel().tally();
    fig.moves = tally.moves();
    fig.seconds = tally.seconds(tk::nowMs());
    // The picture's pieces only: the sliding type's gap is none.
    const bool sliding = t.GameType == 'S';
    const bool gapHome = sliding && t.BlankPos >= 0 && size_t(t.BlankPos) < t.Board.size() &&
                         t.Board[size_t(t.BlankPos)].HomePos == t.BlankPos;
    fig.home = t.RightCount - (gapHome ? 1 : 0);
    fig.total = t.TileCount - (sliding ? 1 : 0);
    fig.helped = tally.helped();
    fig.lost = tally.lost();
    fig.fewest = fewestNow(fig.searching);
    if (!fig.fewest && t.PuzzleOn && t.GameType == 'S' && t.Board.size() > size_t(t.TileCount)) {
        // Worked out once for each board: the panels are drawn more than once a move.
        bool same = boundBoard_.size() == size_t(t.TileCount);
        for (int16_t p = 0; same && p < t.TileCount; ++p)
            same = boundBoard_[size_t(p)] == t.Board[size_t(p)].HomePos;
        if (!same) {
            boundBoard_ = homesOfBoard();
            const bool solvable =
                boundSinceMoves_ ? bound_.has_value() : solver::solvable(boundBoard_, t.GridSize);
            bound_.reset();
            if (solvable) bound_ = solver::lowerBound(boundBoard_, t.GridSize);
            boundSinceMoves_ = true;
            boundTables_ = false;
        }
        // On 5 x 5 the tables say more once the service has opened them (never waited for here).
        if (bound_ && t.GridSize == 5 && !boundTables_)
            if (const auto tables = solver::gameBound5(boundBoard_)) {
                bound_ = std::max(*bound_, *tables);
                boundTables_ = true;
            }
        fig.unsolvable = !bound_;
        if (bound_ && (t.GridSize != ServiceGrid || !solving::service().searching()))
            fig.fewestAtLeast = bound_;
    }
    if (fig.shown) fig.best = best();
    fig.result = result_;
    return fig;
}

std::optional<records::SavedProgress>
PuzzleProgress::forSave(std::span<const uint8_t> saveBytes) const {
    if (playModel().tally().lost()) return std::nullopt;
    records::SavedProgress p;
    p.saveHash = records::hashBytes(saveBytes);
    p.saveLength = saveBytes.size();
    const PlayFigures fig = playModel().figures(tk::nowMs());
    p.moves = fig.moves;
    p.elapsedMs = fig.elapsedMs;
    p.helped = fig.helped;
    p.fewestAtStart = fig.fewestAtStart;
    p.kind = fig.kind;
    return p;
}

void PuzzleProgress::tick() {
    const auto& tally = playModel().tally();
    if (ticking_ || !tally.running()) return;
    ticking_ = true;
    const int64_t ms = tally.elapsedMs(tk::nowMs());
    std::weak_ptr<int> alive = alive_;
    tk::callLater(int(1000 - ms % 1000) + 5, [this, alive] {
        if (alive.expired()) return;
        ticking_ = false;
        refresh();
    });
}

void PuzzleProgress::speak(const ProgressFigures& fig, const std::vector<std::string>& left,
                           const std::vector<std::string>& right) {
    namespace ax = tk::access;
    const auto& t = tilemod;
    auto& l = panels_->left;
    auto& r = panels_->right;
    auto name = [&](const char* format, const std::string& figure) {
        return figure.empty() ? std::string() : spoken::fill(tk::tr(format), {figure});
    };
    ax::setName(*l[0], name(spoken::Moves, left[1]));
    // The clock's every second is there to read, not announced.
    ax::setName(*l[2], name(spoken::Time, left[3]), false);
    ax::setName(*l[4], name(spoken::PiecesHome, left[5]));
    ax::setName(*l[6],
                name(t.GameType == 'D' ? spoken::FewestDrops : spoken::FewestMoves, left[7]));
    const std::string n = std::to_string(t.GridSize);
    std::string best;
    if (fig.shown)
        best =
            fig.best
                ? spoken::fill(tk::trn(spoken::Best[0], spoken::Best[1], unsigned(fig.best->moves)),
                               {n, progress::movesText(fig.best->moves),
                                progress::timeText(fig.best->seconds)})
                : spoken::fill(tk::tr(spoken::BestNone), {n});
    ax::setName(*r[0], best);
    std::string result;
    for (size_t i = 5; i < right.size(); ++i) {
        if (right[i].empty()) continue;
        result = result.empty() ? right[i]
                 : i == 6       ? spoken::fill(tk::tr(spoken::ResultThen), {result, right[i]})
                                : spoken::fill(tk::tr(spoken::ResultMore), {result, right[i]});
    }
    ax::setName(*r[5], result);
}

void PuzzleProgress::refresh() {
    const ProgressFigures fig = figures();
    // Nothing to show, nothing drawn: the first frame loads no font for the panels.
    if (!fig.shown && !panels_) return;
    if (!panels_) {
        panels_ = std::make_unique<Panels>(f_);
        panels_->setShown(shown_);
    }
    const auto& t = tilemod;
    std::vector<std::string> left(8), right(SixthResultLine + 1);
    if (fig.shown) {
        left[0] = tk::tr("Moves");
        left[1] = progress::movesText(fig.moves);
        left[2] = tk::tr("Time");
        left[3] = progress::timeText(fig.seconds);
        left[4] = tk::tr("Pieces home");
        left[5] = std::to_string(fig.home) + "/" + std::to_string(fig.total);
        if (fig.result.empty() && !fig.unsolvable) {
            left[6] = t.GameType == 'D' ? tk::tr("Fewest drops left") : tk::tr("Fewest moves left");
            left[7] = fig.fewest ? progress::movesText(*fig.fewest)
                      // TRANSLATORS: where no exact figure of the fewest moves left can be had,
                      // a proven bound, %1 its moves ("1 234"). It must not read as the exact
                      // figure, and "at least 1 234" must fit the panel.
                      : fig.fewestAtLeast ? tk::fill(tk::tr("at least %1"),
                                                     {progress::movesText(*fig.fewestAtLeast)})
                                          : Pending;
        }
        // TRANSLATORS: the record of this size, %1 its side: "Best 6×6".
        right[0] = tk::fill(tk::tr("Best %1×%1"), {std::to_string(t.GridSize)});
        // TRANSLATORS: the record's moves, %1 the count ("1 234"); English says "moves" for
        // every count, as the panel always has.
        right[1] = fig.best ? tk::fill(tk::trn("%1 moves", "%1 moves", unsigned(fig.best->moves)),
                                       {progress::movesText(fig.best->moves)})
                            : "\u2013";
        right[2] = fig.best ? progress::timeText(fig.best->seconds) : "";
        // A result says it itself.
        if (fig.result.empty()) {
            if (fig.helped)
                right[3] = tk::tr("Helped: no record");
            else if (fig.lost)
                // TRANSLATORS: a loaded puzzle whose moves and time did not come back with it.
                right[3] = tk::tr("Loaded: no record");
        }
        if (fig.searching) right[4] = tk::tr("Searching…");
        // TRANSLATORS: a sliding board whose pieces no moves can bring home (only an edited save
        // holds one); shown on two lines of the right-hand margin.
        if (fig.unsolvable) right[UnsolvableLine] = tk::tr("This board cannot be solved");
        for (size_t i = 0; i < fig.result.size() && i + 5 < size_t(RightLines); ++i)
            right[i + 5] = fig.result[i];
        if (fig.result.size() > size_t(RightLines - 5))
            right[SixthResultLine] = fig.result[size_t(RightLines - 5)];
    }
    auto set = [](tk::Label& l, const std::string& text) {
        if (l.caption != text) l.setCaption(text);
    };
    for (size_t i = 0; i < left.size(); ++i) set(*panels_->left[i], left[i]);
    for (size_t i = 0; i < right.size(); ++i) set(*panels_->right[i], right[i]);
    speak(fig, left, right);
    tick();
}
