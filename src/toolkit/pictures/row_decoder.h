// Toolkit internals: GIF and BMP pictures decoded row by row straight into the size they are
// drawn at. Each row is averaged into the pixels it covers as it comes (a box filter), so a
// scan of any size never exists whole in memory; only a picture smaller than asked for is
// smoothed up afterwards. The file must have passed the byte check (toolkit/picture_check.h)
// first. GIF: the first frame, on its screen, through giflib. BMP: every kind the check takes.
#pragma once

#include "toolkit/pictures/picture_check.h"

#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

namespace tk::detail {

// Averages rows of a sw × sh picture, given in any order, into w × h pixels (w ≤ sw, h ≤ sh).
class BoxScaler {
public:
    BoxScaler(int sw, int sh, int w, int h);
    // n pixels of one colour from column x.
    struct Run {
        int x, n;
        uint32_t rgb;
    };
    // Row y of the picture, sw pixels as 0xRRGGBB.
    void addRow(int y, const uint32_t* rgb);
    // Row y as a background with runs on it, left to right and apart. Costs the target's width
    // and the runs, not the picture's width, so a sparse row of a vast picture is cheap.
    void addRuns(int y, uint32_t background, const std::vector<Run>& runs);
    // count rows from y, all of one colour, at the cost of the target rows they fall in.
    void addFlatRows(int y, int count, uint32_t rgb);
    QImage image() const; // opaque 32-bit; null when out of memory

private:
    int sw_, sh_, w_, h_;
    std::vector<uint32_t> colN_; // source columns in each target column
    std::vector<int> colStart_;  // the first source column of each target column, and sw
    std::vector<uint32_t> rowN_; // source rows in each target row
    std::vector<uint64_t> sums_; // r, g, b for every target pixel
};

// Decodes the checked GIF or BMP file open at fd (from its start) at exactly w × h, 32-bit
// opaque, see-through parts on white. A null image and a reason when it cannot be decoded.
QImage decodeRows(int fd, const piccheck::Facts& facts, int w, int h, std::string* error);

} // namespace tk::detail
