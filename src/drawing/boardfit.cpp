/*
 * Fits to the full height first, then lets the width limit take over: 1000 × 500 gives 780 × 390,
 * which becomes 520 × 260.
 */
#include "drawing/boardfit.h"

#include <algorithm>

namespace boardfit {

Fit fit(float pw, float ph) {
    Fit f{};
    f.ScaleH = MaxH;
    f.ScaleR = pw / ph;
    f.ScaleW = f.ScaleR * f.ScaleH;
    if (f.ScaleW > MaxW) {
        f.ScaleW = MaxW;
        f.ScaleH = f.ScaleW / f.ScaleR;
    }
    return f;
}

Fit onBoard(const Fit& f) {
    Fit b = f;
    b.ScaleW = std::max(b.ScaleW, MinSide);
    b.ScaleH = std::max(b.ScaleH, MinSide);
    return b;
}

} // namespace boardfit
