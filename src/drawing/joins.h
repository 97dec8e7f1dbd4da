// Which grid lines are dotted: the pieces on either side already belong side by side.
#pragma once

#include <cstdint>

namespace gridlines {

// Vertical: the second piece lies right of the first; Horizontal: below it.
enum class Across { Vertical, Horizontal };

// Whether the pieces whose homes are a and b lie as they do in the picture. A place holding no
// piece (home -1) joins nothing.
bool joined(int16_t a, int16_t b, int16_t gridSize, Across across);

} // namespace gridlines
