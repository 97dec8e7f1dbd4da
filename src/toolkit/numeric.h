// The number rules as the toolkit and the forms use them, and the screen's twips.
#pragma once

#include "core/numeric.h"

namespace tk {

using num::Int;
using num::roundEven;
using num::roundEven16;

constexpr int TwipsPerPixel = 15; // at the 96 dpi every layout figure assumes
inline float twipsToPixels(float twips) { return float(roundEven(twips / TwipsPerPixel)); }

} // namespace tk
