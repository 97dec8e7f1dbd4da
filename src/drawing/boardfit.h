// The board-fit size of a picture: as large as fits 520 × 390 pixels with the picture's
// proportions, small pictures scaled up. Every step is 32-bit float arithmetic, so a picture of
// exactly 4 : 3 fills both sides.
#pragma once

namespace boardfit {

constexpr float MaxW = 520;
constexpr float MaxH = 390;
// A panorama or a sliver would give cells of no pixels at all. On the board each side is kept
// long enough for two pixels a cell at the largest grid, stretching such a picture only that
// far instead of refusing it.
constexpr float MinSide = 11 * 2;

struct Fit {
    float ScaleR; // width ÷ height of the picture
    float ScaleW; // board-fit width in pixels
    float ScaleH; // board-fit height in pixels
};

// pw, ph: the picture's upright size in pixels, both above 0. The exact fit, as a library BMP
// is stored.
Fit fit(float pw, float ph);

// The board for a fit: a side shorter than MinSide raised to it, the other kept.
Fit onBoard(const Fit& f);

} // namespace boardfit
