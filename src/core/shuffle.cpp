#include "core/shuffle.h"

#include "core/geometry.h"
#include "core/numeric.h"

#include <utility>

namespace shuffle {
namespace {

// Products are taken in double: a float product of a number just below 1 can round up to the
// top of the range, which would give a step count or a piece that does not exist.
int drawInt(Random& random, double scale, double offset) {
    return num::Int(double(random.next()) * scale + offset);
}

enum Direction { None = -1, Up = 1, Down = 2, Left = 3, Right = 4 };

int opposite(int d) {
    switch (d) {
    case Up: return Down;
    case Down: return Up;
    case Left: return Right;
    default: return Left;
    }
}

} // namespace

int walkSteps(int16_t gridSize, float r) {
    const double v = double(r);
    if (gridSize <= 3) return num::Int(v * 25 + 10);
    if (gridSize <= 6) return num::Int(v * 85 + 60);
    return num::Int(v * 165 + 140);
}

WalkEnd walk(std::vector<TileRec>& board, int16_t gridSize, int16_t blankPos, Random& random,
             const std::function<void()>& eachStep) {
    const int m = walkSteps(gridSize, random.next());
    random.reseed();
    int forbidden = None;
    WalkEnd end{blankPos, 0, 0};
    for (int step = 0; step <= m; ++step) {
        const geometry::ColRow cr = geometry::crFromPos(end.blankPos, gridSize);
        int16_t col = cr.col, row = cr.row;
        const bool canUp = row > 0, canDown = row < gridSize - 1;
        const bool canLeft = col > 0, canRight = col < gridSize - 1;
        const bool allowed[] = {false, canUp, canDown, canLeft, canRight};
        int d;
        do {
            d = drawInt(random, 4, 1);
        } while (d < Up || d > Right || d == forbidden || !allowed[d]);
        if (d == Up)
            --row;
        else if (d == Down)
            ++row;
        else if (d == Left)
            --col;
        else
            ++col;
        if (eachStep) eachStep();
        forbidden = opposite(d);
        const int16_t next = geometry::posFromCR(col, row, gridSize);
        std::swap(board[size_t(end.blankPos)].HomePos, board[size_t(next)].HomePos);
        end = {next, col, row};
    }
    return end;
}

namespace {

// Uniform in [0, bound), without the bias a plain remainder would have.
uint64_t below(uint64_t bound, const std::function<uint64_t()>& bits) {
    const uint64_t limit = ~uint64_t(0) - ~uint64_t(0) % bound;
    for (;;)
        if (const uint64_t v = bits(); v < limit) return v % bound;
}

// Whether the pieces' order and the blank's distance from its corner have the same parity,
// which is what a sliding board needs to be solved.
bool solvableOrder(const std::vector<TileRec>& board, int n, int blank) {
    const int cells = n * n;
    std::vector<bool> done(size_t(cells), false);
    int swaps = 0;
    for (int p = 0; p < cells; ++p) {
        int len = 0;
        for (int q = p; !done[size_t(q)]; q = board[size_t(q)].HomePos)
            done[size_t(q)] = true, ++len;
        if (len > 0) swaps += len - 1;
    }
    const int away = (n - 1 - blank / n) + (n - 1 - blank % n);
    return swaps % 2 == away % 2;
}

} // namespace

int16_t fullShuffle(std::vector<TileRec>& board, int16_t gridSize,
                    const std::function<uint64_t()>& bits) {
    const int cells = gridSize * gridSize;
    for (int i = cells - 1; i > 0; --i)
        std::swap(board[size_t(i)].HomePos, board[below(uint64_t(i) + 1, bits)].HomePos);
    int blank = 0;
    while (board[size_t(blank)].HomePos != cells - 1) ++blank;
    // Exchanging the same two pieces turns each unsolvable board into one solvable board of the
    // same blank, and back, so the solvable ones stay equally likely.
    if (!solvableOrder(board, gridSize, blank)) {
        const int a = blank == 0 ? 1 : 0, b = blank <= 1 ? 2 : 1;
        std::swap(board[size_t(a)].HomePos, board[size_t(b)].HomePos);
    }
    return int16_t(blank);
}

void deal(std::vector<TileRec>& board, int16_t tileCount, Random& random) {
    std::vector<int16_t> dealt(size_t(tileCount) + 1, 0);
    for (int16_t i = 0; i < tileCount; ++i) {
        int r;
        do {
            r = drawInt(random, double(float(tileCount)), 0);
        } while (r < 0 || r >= tileCount || dealt[size_t(r)]);
        dealt[size_t(r)] = 1;
        board[size_t(i)].HomePos = int16_t(r);
    }
}

int16_t countHome(const std::vector<TileRec>& board, int16_t tileCount) {
    int16_t n = 0;
    for (int16_t p = 0; p < tileCount && p < int16_t(board.size()); ++p)
        if (board[size_t(p)].HomePos == p) ++n;
    return n;
}

} // namespace shuffle
