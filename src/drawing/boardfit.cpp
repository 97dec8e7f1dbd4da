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
    f.ScaleW = std::max(f.ScaleW, MinSide);
    f.ScaleH = std::max(f.ScaleH, MinSide);
    return f;
}

} // namespace boardfit
