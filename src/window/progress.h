// The progress panels in the black margins beside the board, and the figures behind them: the
// moves and time of the puzzle in play, pieces home, fewest moves left, the result of a solve
// and the records. Drawn as lightweight labels of the form, so they take no mouse input and lie
// below every picture box, the floating piece included.
#pragma once

#include "core/playmodel.h"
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
    // Where no exact figure can be had: no solution is shorter than this.
    std::optional<int> fewestAtLeast;
    bool unsolvable = false; // a sliding board whose parity cannot be solved
    bool searching = false;
    bool helped = false;
    bool lost = false; // loaded without its figures: no record either
    std::optional<records::Best> best;
    std::vector<std::string> result;
};

// The panels are among the play model's listeners, after the solver service, and show the
// model's tally; what they keep of their own is the result's lines, the records and the fewest
// moves left.
class PuzzleProgress : public PlayListener {
public:
    explicit PuzzleProgress(tlmain& f);
    ~PuzzleProgress() override;

    // A move of the puzzle in play: asks the solver service for the fewest moves left where it
    // finds them, and draws the figures.
    void moved(const rules::Change& c, MoveBy by) override;
    // A puzzle begins anew: a scramble or a load (a save's own figures come with it), or a new
    // picture, size or type that leaves none in play. Any result goes.
    void replaced(Why why) override;
    // The puzzle came out solved: the result is shown, a record is kept.
    void solved(const progress::Result& r) override;
    // A waiting solve step was given up: its searching mark goes.
    void gaveUp() override { refresh(); }
    // The game was minimised or came back: the clock holds meanwhile.
    void setAway(bool away);
    // Shown with the command bar, hidden while the help panel or the full image stands.
    void setShown(bool shown);
    // Draws the figures as they are now.
    void refresh();

    ProgressFigures figures();
    // The puzzle's own figures, tied to the bytes it was saved as; none where they are lost.
    std::optional<records::SavedProgress> forSave(std::span<const uint8_t> saveBytes) const;
    // The best results for the present game type, grid size and kind of scramble.
    std::optional<records::Best> best();
    // Whether (x, y) of the form lies on the record the right-hand margin shows.
    bool onRecord(float x, float y) const;

    // Beside the saved puzzle, so they follow it wherever it lives.
    std::string recordsPath() const;
    std::string progressPath() const;

private:
    struct Panels;
    // A puzzle begins anew: a scramble or a load (`inPlay`), or none in play.
    void begin(bool inPlay);
    // Asks the service for the fewest moves left of a 4 x 4, and draws the figures.
    void update();
    std::optional<int> fewestNow(bool& searching);
    records::Table& table();
    void tick();
    // What a screen reader reads of the panels as they are drawn now.
    void speak(const ProgressFigures& fig, const std::vector<std::string>& left,
               const std::vector<std::string>& right);
    tlmain& f_;
    bool begun_ = false;
    std::vector<std::string> result_;
    std::optional<records::Table> table_; // read when first needed
    bool shown_ = true;
    std::shared_ptr<void> learnt_; // the service's news
    // The fewest moves left of a board below 4 x 4, found again after a move or a new board.
    std::optional<int> fewestFound_;
    bool fewestStale_ = true;
    // The sliding board whose bound was last worked out, and the bound: none when the board
    // cannot be solved.
    std::vector<int16_t> boundBoard_;
    std::optional<int> bound_;
    bool boundTables_ = false; // bound_ has had the 5 x 5 tables' say
    // Only moves were made since it was worked out: no slide makes a board solvable or not.
    bool boundSinceMoves_ = false;
    bool dealt_ = false;             // the puzzle in play began with a scramble (not a load)
    std::unique_ptr<Panels> panels_; // made when there is first something to show
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    bool ticking_ = false;
};
