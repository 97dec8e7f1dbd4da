// The progress panels in the black margins beside the board, and the figures behind them: the
// moves and time of the puzzle in play, pieces home, fewest moves left, the result of a solve
// and the records. Drawn as lightweight labels of the form, so they take no mouse input and lie
// below every picture box, the floating piece included.
#pragma once

#include "core/progress.h"
#include "savefile/records.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class tlmain;
namespace tk {
class Label;
}

// What the panels say, as figures.
struct ProgressFigures {
    bool shown = false; // a puzzle was begun, or a result stands
    int moves = 0;
    int64_t seconds = 0;
    int home = 0, total = 0;
    std::optional<int> fewest;
    bool searching = false;
    bool helped = false;
    std::optional<records::Best> best;
    std::vector<std::string> result;
};

class PuzzleProgress {
public:
    explicit PuzzleProgress(tlmain& f);
    ~PuzzleProgress();

    // A puzzle begins anew: a scramble (`inPlay`), or a new picture or type switch that leaves
    // none in play. The count and the clock start from nothing and any result goes.
    void begin(bool inPlay, progress::ScrambleKind kind = progress::ScrambleKind::Walk);
    // After a load: the save's own figures when they belong to it; else its moves are unknown,
    // and it sets no record.
    void restore(const std::optional<records::SavedProgress>& saved);
    // A move of the puzzle in play: +1, or -1 for one taken back; a solve step marks it helped.
    void moved(int by, bool helped);
    // After every move, once the solver service knows the board: asks it for the fewest moves
    // left where it finds them, and draws the figures.
    void boardChanged();
    // The puzzle came out solved: the clock stops, the result is shown, a record is kept.
    void solved();
    // The game was minimised or came back: the clock holds meanwhile.
    void setAway(bool away);
    // Shown with the command bar, hidden while the help panel or the full image stands.
    void setShown(bool shown);
    // Draws the figures as they are now.
    void refresh();

    ProgressFigures figures();
    // The puzzle's own figures, tied to the bytes it was saved as.
    records::SavedProgress forSave(std::span<const uint8_t> saveBytes) const;
    // The best results for the present game type and grid size, and the kind of scramble of
    // the puzzle in play.
    std::optional<records::Best> best();
    progress::ScrambleKind kind() const { return kind_; }
    // Whether (x, y) of the form lies on the record the right-hand margin shows.
    bool onRecord(float x, float y) const;

    // Beside the saved puzzle, so they follow it wherever it lives.
    std::string recordsPath() const;
    std::string progressPath() const;

private:
    struct Panels;
    // The solve kept in the history.
    void remember(const progress::Result& r);
    bool begunOrResult() const { return begun_ || !result_.empty(); }
    std::optional<int> fewestNow(bool& searching);
    records::Table& table();
    void tick();
    tlmain& f_;
    progress::Tally tally_;
    bool begun_ = false;
    progress::ScrambleKind kind_ = progress::ScrambleKind::Walk;
    bool figuresKnown_ = true; // false for a load whose figures did not come with it
    std::optional<int> fewestAtStart_;
    std::vector<std::string> result_;
    std::optional<records::Table> table_; // read when first needed
    bool shown_ = true;
    bool away_ = false;
    // The sliding board the figure below was found for.
    std::vector<int16_t> fewestBoard_;
    std::optional<int> fewestFound_;
    std::vector<int16_t> startBoard_; // as the scramble left it
    std::unique_ptr<Panels> panels_;  // made when there is first something to show
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    bool ticking_ = false;
};
