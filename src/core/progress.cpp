#include "core/progress.h"

#include <algorithm>

namespace progress {

const char* kindWord(ScrambleKind k) { return k == ScrambleKind::Full ? "full" : "walk"; }

std::optional<ScrambleKind> kindOfWord(std::string_view w) {
    if (w == "walk") return ScrambleKind::Walk;
    if (w == "full") return ScrambleKind::Full;
    return std::nullopt;
}

void Tally::reset(int moves, int64_t elapsedMs, bool helped, bool lost) {
    *this = Tally{};
    moves_ = std::clamp(moves, 0, MovesLimit);
    heldMs_ = std::clamp<int64_t>(elapsedMs, 0, MsLimit);
    helped_ = helped;
    lost_ = lost;
}

void Tally::run(int64_t now) {
    if (!since_ && started_ && !stopped_ && !paused_) since_ = now;
}

void Tally::hold(int64_t now) {
    heldMs_ = elapsedMs(now);
    since_.reset();
}

void Tally::moved(int64_t now) {
    if (stopped_) return;
    if (moves_ < MovesLimit) ++moves_;
    started_ = true;
    run(now);
}

void Tally::undone(int64_t now) {
    if (stopped_) return;
    if (moves_ > 0) --moves_;
    started_ = true;
    run(now);
}

void Tally::pause(int64_t now) {
    hold(now);
    paused_ = true;
}

void Tally::resume(int64_t now) {
    paused_ = false;
    run(now);
}

void Tally::stop(int64_t now) {
    hold(now);
    stopped_ = true;
}

int64_t Tally::elapsedMs(int64_t now) const {
    const int64_t running = since_ ? std::clamp<int64_t>(now - *since_, 0, MsLimit) : 0;
    return std::min(heldMs_ + running, MsLimit);
}

int leastDrops(const std::vector<int16_t>& board, const std::vector<int16_t>& tray) {
    const int cells = int(board.size());
    auto misplacedAt = [&](int p) { return board[size_t(p)] >= 0 && board[size_t(p)] != p; };
    int misplaced = 0, cycles = 0;
    for (int16_t h : tray) misplaced += h >= 0;
    std::vector<bool> seen(size_t(cells), false);
    for (int p = 0; p < cells; ++p) {
        if (!misplacedAt(p)) continue;
        ++misplaced;
        if (seen[size_t(p)]) continue;
        // Follow each piece to its home: back to p is a cycle, an empty cell ends a chain.
        int q = p;
        for (int steps = 0; steps <= cells; ++steps) {
            seen[size_t(q)] = true;
            const int next = board[size_t(q)];
            if (next < 0 || next >= cells || next == q) break;
            if (next == p) {
                ++cycles;
                break;
            }
            if (seen[size_t(next)]) break;
            q = next;
        }
    }
    return misplaced - cycles;
}

namespace {

std::string grouped(int n) {
    std::string s = std::to_string(n);
    for (int i = int(s.size()) - 3; i > 0; i -= 3) s.insert(size_t(i), " ");
    return s;
}

std::string twoDigits(int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

} // namespace

std::string movesText(int moves) {
    if (moves > MovesCap) return grouped(MovesCap) + "+";
    return grouped(std::max(0, moves));
}

std::string timeText(int64_t seconds) {
    const bool capped = seconds > SecondsCap;
    const int64_t s = std::clamp<int64_t>(seconds, 0, SecondsCap);
    const int64_t h = s / 3600, m = s / 60 % 60, sec = s % 60;
    std::string text = h > 0 ? std::to_string(h) + ":" + twoDigits(m) + ":" + twoDigits(sec)
                             : std::to_string(m) + ":" + twoDigits(sec);
    return capped ? text + "+" : text;
}

std::vector<Words> resultWords(const Result& r) {
    std::vector<Words> lines{Words::of(N_("Solved!")),
                             // TRANSLATORS: %1 is the count of moves, "1 234" or "99 999+".
                             Words::counted(NN_("%1 move", "%1 moves"),
                                            (unsigned long)std::max(0, r.moves),
                                            {Words::fig(movesText(r.moves))}),
                             // TRANSLATORS: %1 is the time taken, "m:ss" or "h:mm:ss".
                             Words::of(N_("in %1"), {Words::fig(timeText(r.seconds))})};
    // TRANSLATORS: %1 is the fewest moves the puzzle could have been solved in.
    if (r.fewest) lines.push_back(Words::of(N_("fewest %1"), {Words::fig(movesText(*r.fewest))}));
    if (r.kind == ScrambleKind::Full && r.type == 'S')
        lines.push_back(Words::of(N_("full shuffle")));
    if (r.helped)
        lines.push_back(Words::of(N_("helped: no record")));
    else if (r.lost)
        lines.push_back(Words::of(N_("loaded: no record")));
    else if (r.newMovesRecord && r.newTimeRecord)
        lines.push_back(Words::of(N_("new record!")));
    else if (r.newMovesRecord)
        lines.push_back(Words::of(N_("record: moves!")));
    else if (r.newTimeRecord)
        lines.push_back(Words::of(N_("record: time!")));
    return lines;
}

std::vector<std::string> resultLines(const Result& r) {
    std::vector<std::string> lines;
    for (const Words& w : resultWords(r)) lines.push_back(say(w));
    return lines;
}

} // namespace progress
