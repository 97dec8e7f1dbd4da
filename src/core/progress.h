// What the player sees of a puzzle's progress, as pure figures: the moves and the clock of the
// puzzle in play, the drag type's least drops left, and the words the panels show them in.
#pragma once

#include "core/words.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace progress {

// How a sliding puzzle was scrambled: by the short walk of the blank the Scramble button makes, or
// a full shuffle, uniform over every board the puzzle can be solved from. Their records are apart.
enum class ScrambleKind : uint8_t { Walk, Full };
const char* kindWord(ScrambleKind k); // "walk", "full"
std::optional<ScrambleKind> kindOfWord(std::string_view w);

// The widest figures the panels make room for; past them the cap is shown with a "+".
constexpr int MovesCap = 99999;
constexpr int64_t SecondsCap = 9 * 3600 + 59 * 60 + 59;
// The most a puzzle counts to, well past the caps: the tally stays there, and a file holding
// more was not written by the game.
constexpr int MovesLimit = 999999;
constexpr int64_t SecondsLimit = 99 * 3600 + 59 * 60 + 59;
constexpr int64_t MsLimit = SecondsLimit * 1000 + 999;

// The moves and the playing time of one puzzle. Times are milliseconds of a monotonic clock,
// given by the caller, so the clock can be driven by hand.
class Tally {
public:
    // A puzzle begins: from nothing after a scramble, or from a save's own figures; or from a
    // load whose figures did not come back (`lost`), which sets no record. The clock waits for
    // the first move either way.
    void reset(int moves = 0, int64_t elapsedMs = 0, bool helped = false, bool lost = false);
    // A move made (+1, and the clock runs from the first), or one taken back (-1).
    void moved(int64_t now);
    void undone(int64_t now);
    // A solve step was played: the puzzle sets no record, even if the step is undone.
    void markHelped() { helped_ = true; }
    // The game is hidden away (minimised) and back: no time passes in between.
    void pause(int64_t now);
    void resume(int64_t now);
    // The solve: the clock stops for good.
    void stop(int64_t now);

    int moves() const { return moves_; }
    bool helped() const { return helped_; }
    bool lost() const { return lost_; }
    bool stopped() const { return stopped_; }
    bool running() const { return since_.has_value(); }
    int64_t elapsedMs(int64_t now) const;
    int64_t seconds(int64_t now) const { return elapsedMs(now) / 1000; }

private:
    void run(int64_t now);
    void hold(int64_t now);
    int moves_ = 0;
    bool helped_ = false, lost_ = false;
    bool started_ = false, stopped_ = false, paused_ = false;
    int64_t heldMs_ = 0;           // time counted before since_
    std::optional<int64_t> since_; // the clock runs from here
};

// The least number of drops that bring every piece home in the drag type. board[p] is the home
// of the piece at cell p (-1: empty), tray[s] that of the piece in slot s. Every misplaced piece
// lies on one cycle of board cells (k pieces, k - 1 exchanges) or on one chain from a tray slot
// through board cells to an empty cell (k pieces, k drops), so the figure is the misplaced
// pieces less the cycles.
int leastDrops(const std::vector<int16_t>& board, const std::vector<int16_t>& tray);

// "1 234", "99 999+".
std::string movesText(int moves);
// "m:ss", "h:mm:ss" past an hour, "9:59:59+" past the cap.
std::string timeText(int64_t seconds);

// What a solve came to, for the panels.
struct Result {
    int moves = 0;
    int64_t seconds = 0;
    std::optional<int> fewest; // the fewest from the scramble's start, when known
    bool helped = false;
    bool newMovesRecord = false, newTimeRecord = false;
    // The puzzle it was, and the time to the millisecond.
    char type = 'S';
    int grid = 0;
    ScrambleKind kind = ScrambleKind::Walk;
    int64_t ms = 0;
    bool lost = false; // loaded without its figures
};
// The lines the panels show after a solve, shortest first-line form: as words, and in English.
std::vector<Words> resultWords(const Result& r);
std::vector<std::string> resultLines(const Result& r);

} // namespace progress
