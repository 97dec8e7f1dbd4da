// Toolkit internals: JPEG decoding straight through libjpeg-turbo. A photo is decoded in the
// DCT at the smallest scale that still covers the size asked for, then smoothed once to that
// size and turned upright by its EXIF orientation; when it is asked for no larger than the
// preview a camera embeds, the preview is decoded instead of the photo. The file must have
// passed the byte check (toolkit/picture_check.h) first.
#pragma once

#include <QImage>

#include <string>

namespace tk::detail {

struct JpegHeader {
    int width = 0, height = 0; // as stored
    int orientation = 1;       // EXIF 1..8; 1 when absent or out of range
    bool turned() const { return orientation >= 5; }
};

// Reads the header of the JPEG file open at fd (from its start); false with a reason when
// libjpeg refuses it.
bool readJpegHeader(int fd, JpegHeader& out, std::string* error);

// Decodes the JPEG file open at fd (from its start) at exactly w × h upright pixels, 32-bit
// opaque. A null image and a reason when it cannot be decoded.
QImage decodeJpeg(int fd, int w, int h, std::string* error);

} // namespace tk::detail
