// A look at a picture file's bytes before any decoder sees them. Qt's decoders trust what a file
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

// What the game is willing to decode; the defaults keep any file within about 150 MB and a
// second or two.
struct Limits {
    // JPEG decodes at an eighth of its size when shown small, so its cost is its 8 × 8 blocks
    // and its coded bytes.
    uint64_t jpegBlocks = 5'000'000;  // about 200 million pixels of a phone photo
    uint64_t jpegBytes = 32ull << 20; // dense coded data takes up to 30 ms a MB
    // A progressive JPEG keeps every coefficient of the whole picture (128 bytes a block) and
    // goes over them once per scan.
    uint64_t progressiveBlocks = 786'432; // 96 MB of coefficients
    uint64_t progressiveBytes = 12ull << 20;
    int jpegScans = 100;
    uint64_t progressiveScanWork = 8'000'000; // blocks visited over all scans: about a second
    // A decoder may keep every comment, EXIF, XMP and colour profile segment (COM, APP1, APP2)
    // in memory, however many there are; Qt's keeps a comment three times over, as bytes and
    // as text.
    uint64_t jpegCommentBytes = 1ull << 20;
    uint64_t jpegMetadataBytes = 16ull << 20; // a phone's depth map in XMP takes a few MB
    // GIF and BMP decode at full size before they are scaled. A GIF's first frame that is to
    // be put back after it is shown counts twice (the decoder saves what lies under it), and so
    // does a see-through GIF (it is converted while the decoder still holds it).
    uint64_t fullDecodePixels = 24'000'000;
    uint64_t gifBytes = 32ull << 20; // up to the end of the first frame; 25 ms a MB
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
};

Verdict check(Input& in, const Limits& limits = {});
Verdict check(const uint8_t* data, std::size_t size, const Limits& limits = {});

} // namespace tk::piccheck
