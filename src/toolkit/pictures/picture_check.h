// A look at a picture file's bytes before any decoder sees them. Decoders trust what a file
// says: a BMP shorter than its header claims comes back with uninitialised pixels, a JPEG can
// ask for gigabytes or for minutes of work. This walks the file's structure (JPEG markers and
// scans, GIF blocks up to the first frame's data, BMP headers and RLE streams), finds what the
// decoder would need, and refuses in plain words what cannot be decoded whole, quickly and in
// bounded memory. Pure C++: the fuzzer drives it directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tk::piccheck {

enum class Kind { Unknown, Jpeg, Gif, Bmp };

// What the game is willing to decode. Each limit sits where a cost arises, never on the size
// of the file: a photo of any camera, phone or program up to well over 100 megapixels passes.
struct Limits {
    // The declared size. Pictures are decoded at about the size they are drawn (JPEG in the
    // DCT, GIF and BMP row by row into it), so this bounds time, not memory.
    uint64_t pixels = 1ull << 27; // 134 megapixels
    // A progressive JPEG is decoded over all its scans before a row comes out: the number of
    // scans, and the visits to each block over all of them, bound its time (libjpeg's own
    // progression visits a block about 5 times, mozjpeg's under 10).
    int jpegScans = 100;
    uint64_t jpegVisitsPerBlock = 24;
    // The decoder's working memory: a progressive JPEG keeps every coefficient of the picture,
    // 128 bytes a block.
    uint64_t jpegMemory = 1ull << 30;
    // Segments that are not the picture (comments, EXIF, XMP, colour profiles, maker data): a
    // phone's depth map takes a few MB.
    uint64_t extraBytes = 64ull << 20;
};

struct Facts {
    Kind kind = Kind::Unknown;
    int width = 0; // as stored, before any EXIF turn; a BMP's height is positive
    int height = 0;
    bool progressive = false; // JPEG
    int scans = 0;            // JPEG
    int bitsPerPixel = 0;     // BMP
    bool rle = false;         // BMP
    bool rleHoles = false;    // BMP: the RLE stream leaves some pixels unset
    bool topDown = false;     // BMP
};

struct Verdict {
    bool ok() const { return problem.empty(); }
    // Why the file is refused, in plain words that finish the sentence "It cannot be opened:
    // ..." (no capital, no full stop); empty when the file may be decoded.
    std::string problem;
    Facts facts;
};

// The file's bytes in order; read returns 0 at the end.
class Input {
public:
    virtual ~Input() = default;
    virtual std::size_t read(uint8_t* dst, std::size_t n) = 0;
    // Passes over n bytes, false when the file ends first. A file seeks; the default reads.
    virtual bool skip(uint64_t n);
};

// The most coded bytes a scan over `blocks` blocks of coefficients ss..se can hold: every
// coefficient at its longest code, every byte stuffed, a restart marker between every two
// blocks. A decoder reads no further.
uint64_t mostScanBytes(uint64_t blocks, int ss, int se);

Verdict check(Input& in, const Limits& limits = {});
Verdict check(const uint8_t* data, std::size_t size, const Limits& limits = {});

} // namespace tk::piccheck
