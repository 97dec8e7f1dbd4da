// Writes JPEG files of any size in a moment, for tests of large photos: every 8 × 8 block is
// one flat colour, so the coded data is a few bits a block and a 48-megapixel photo is a
// megabyte or so. Baseline, YCbCr without subsampling, optionally with an EXIF orientation.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace jpegmaker {

// colour(x, y) gives the 0xRRGGBB colour of the block whose top-left pixel is (x, y).
using Colour = std::function<uint32_t(int x, int y)>;

// orientation: the EXIF orientation tag to store (1..8), or 0 for none. scans > 1 writes a
// progressive JPEG whose later scans refine nothing, as some encoders do.
std::vector<uint8_t> flatBlocks(int w, int h, const Colour& colour, int orientation = 0,
                                int scans = 1);

void write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

} // namespace jpegmaker
