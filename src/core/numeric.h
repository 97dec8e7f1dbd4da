// The game's number rules: floats round to nearest with halves to even; Int is floor.
#pragma once

#include <cmath>
#include <cstdint>

namespace num {

inline int roundEven(double v) { return int(std::nearbyint(v)); }
inline int16_t roundEven16(double v) { return int16_t(std::nearbyint(v)); }
inline int Int(double v) { return int(std::floor(v)); }

} // namespace num
