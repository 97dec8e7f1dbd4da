// The two shuffles as pure functions of a random source, so they can be checked without a
// window: the sliding type walks the blank through the solved picture, the drag type deals.
#pragma once

#include "core/tilemod.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace shuffle {

// Uniform numbers in [0, 1), and reseeding from the clock (a scripted source may ignore it).
struct Random {
    std::function<float()> next;
    std::function<void()> reseed = [] {};
};

// The walk's step value m for a grid size (the walk makes m + 1 steps).
int walkSteps(int16_t gridSize, float r);

struct WalkEnd {
    int16_t blankPos; // where the blank ended
    int16_t col;      // the last step's column and row of the blank
    int16_t row;
};

// Random walk of the blank starting at blankPos, never undoing its previous step. Only the
// HomePos fields are exchanged. eachStep runs once per step, before the step's exchange.
WalkEnd walk(std::vector<TileRec>& board, int16_t gridSize, int16_t blankPos, Random& random,
             const std::function<void()>& eachStep = {});

// A full shuffle of the sliding type: the board drawn uniformly from every board the puzzle can
// be solved from, the blank anywhere (a solved one may come out; the scramble then draws again).
// bits gives uniform 64-bit numbers. Only the HomePos fields change; returns the blank's cell.
int16_t fullShuffle(std::vector<TileRec>& board, int16_t gridSize,
                    const std::function<uint64_t()>& bits);

// Deals every piece onto positions 0 … tileCount − 1 in uniformly random order.
void deal(std::vector<TileRec>& board, int16_t tileCount, Random& random);

// Positions 0 … tileCount − 1 whose piece is at home.
int16_t countHome(const std::vector<TileRec>& board, int16_t tileCount);

} // namespace shuffle
