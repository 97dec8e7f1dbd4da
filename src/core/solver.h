// The solve step: the next move towards the solved picture, for both game types.
//
// A sliding board is given as the game keeps it: homes[p] is the home of the piece at cell p,
// for the n * n playing cells, and the piece whose home is n * n - 1 is the blank. A move is the
// cell clicked: the piece there slides into the blank next to it.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace solver {

using Homes = std::vector<int16_t>;

// Whether the blank can bring every piece home at all (a scramble always can; a saved file
// written by hand may not).
bool solvable(const Homes& homes, int n);

// Whether shortest solutions can be had on an n x n board: up to 3 x 3 always, on 4 x 4 when the
// data file gave its tables (the first call for 4 x 4 reads it).
bool exact(int n);

// A length no solution of the board is shorter than, at once for any size: the pieces' distances
// from home plus two for each piece that must step aside in its home row or column to let others
// of that line pass (Manhattan distance and linear conflicts).
int lowerBound(const Homes& homes, int n);
// The bound the shortest search starts from: the larger of the pattern tables' sums for the board
// and for its mirror image across the main diagonal (up to 4 x 4; lowerBound beyond, or without
// the tables).
int patternBound(const Homes& homes, int n);

// Cells to click, in order, that solve the board; nothing when it cannot be solved. Up to 4 x 4
// the solution is a shortest one (but for the staged plan on 4 x 4 without exact(4)); larger boards
// are brought down to a 4 x 4 corner one piece at a time, and that corner is then solved shortest.
std::optional<std::vector<int16_t>> solveSliding(const Homes& homes, int n);

// What a search may spend: it gives up soon after `cancel` is set or once its threads have
// visited `nodes` boards between them (a 4 x 4 search visits about ten million a second on one
// processor).
struct Limits {
    std::atomic<bool> cancel{false};
    uint64_t nodes = std::numeric_limits<uint64_t>::max();
    std::atomic<uint64_t> visited{0};
    // What a shortest search has proved so far: no solution is shorter.
    std::atomic<int> proven{0};
    // What another search of the same board proves meanwhile, which a near search takes up at
    // each of its passes.
    const std::atomic<int>* floor = nullptr;
    // Counts `more` boards visited; true when the search must end.
    bool spent(uint64_t more) {
        return cancel.load(std::memory_order_relaxed) ||
               visited.fetch_add(more, std::memory_order_relaxed) + more > nodes;
    }
};

// What is known of a board before its search, from a board near it that was proven: no solution
// is shorter than `lower`, and `upper`, when not empty, solves it (the 4 x 4 search starts its
// passes at `lower` and stops short of `upper`'s length).
struct Known {
    int lower = 0;
    std::vector<int16_t> upper;
};

// The searches one at a time, for a board up to 4 x 4; nothing when the board cannot be solved or
// the limits ran out. A shortest solution, on `threads` threads (0: every processor this thread
// may use):
std::optional<std::vector<int16_t>> shortestPath(const Homes& homes, int n,
                                                 Limits* limits = nullptr, unsigned threads = 0,
                                                 const Known& known = {});
// A solution at most 1.2 times as long as a shortest one, found far sooner on hard boards (one
// thread), sooner still when no solution is known to be shorter than `lower`:
std::optional<std::vector<int16_t>> nearPath(const Homes& homes, int n, Limits* limits = nullptr,
                                             int lower = 0);
// The staged plan of the large boards, a row and a column at a time; a 4 x 4 is brought down to
// 3 x 3 so, which takes a millisecond or so. Empty when solved or unsolvable.
std::vector<int16_t> stagedPath(const Homes& homes, int n);

// Keeps one solution while the player follows it, so the steps after the first are instant.
class Planner {
public:
    // The cell to click next, or nothing when the board is solved or cannot be solved. Searches
    // again when the board is not the one the kept solution expects.
    std::optional<int16_t> next(const Homes& homes, int n);
    // Whether next() would answer from the kept solution, without a search.
    bool following(const Homes& homes, int n) const;
    void forget() { plan_.clear(), at_ = 0, n_ = 0; }

private:
    bool atStep(const Homes& homes, int n) const;
    void advance();
    Homes cur_; // the board the move plan_[at_] applies to
    int n_ = 0;
    std::vector<int16_t> plan_;
    size_t at_ = 0;
};

// One drag that brings at least one piece home: from board cell or tray slot `from` to board
// cell `to`. Board cells may hold -1 (empty), tray slots too.
struct DragStep {
    bool fromTray = false;
    int16_t from = -1;
    int16_t to = -1;
    friend bool operator==(const DragStep&, const DragStep&) = default;
};
std::optional<DragStep> dragStep(const std::vector<int16_t>& board,
                                 const std::vector<int16_t>& tray, int n);

} // namespace solver
