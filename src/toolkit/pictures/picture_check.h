// A look at a picture file's bytes before any decoder sees them. Decoders trust what a file
// says: a BMP shorter than its header claims comes back with uninitialised pixels, a JPEG can
// ask for gigabytes or for minutes of work. This walks the file's structure (JPEG markers and
// scans, GIF blocks up to the first frame's data, BMP headers and RLE streams), finds what the
// decoder would need, and refuses in plain words what cannot be decoded whole, quickly and in
// bounded memory. Pure C++: the fuzzer drives it directly.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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
    // How many of the next bytes are known to be zeros without reading them (a hole in a
    // sparse file); 0 when none are known.
    virtual uint64_t zerosAhead() { return 0; }
};

// Sequential reads through a small buffer; positions count from the start of the file. What
// is passed over is sought, not read.
class Bytes {
public:
    explicit Bytes(Input& in, std::size_t buffer = 16 * 1024) : in_(in), buf_(buffer) {}

    uint64_t pos() const { return base_ + at_; }

    int get() {
        if (at_ == end_ && !fill()) return -1;
        return buf_[at_++];
    }
    bool read(uint8_t* dst, std::size_t n) {
        while (n > 0) {
            if (at_ == end_ && !fill()) return false;
            const std::size_t k = std::min(n, end_ - at_);
            std::memcpy(dst, buf_.data() + at_, k);
            at_ += k, dst += k, n -= k;
        }
        return true;
    }
    // Fills dst as far as the file goes; the count read.
    std::size_t readSome(uint8_t* dst, std::size_t n) {
        std::size_t done = 0;
        while (done < n) {
            if (at_ == end_ && !fill()) break;
            const std::size_t k = std::min(n - done, end_ - at_);
            std::memcpy(dst + done, buf_.data() + at_, k);
            at_ += k, done += k;
        }
        return done;
    }
    bool skip(uint64_t n) {
        if (n <= end_ - at_) {
            at_ += std::size_t(n);
            return true;
        }
        n -= end_ - at_;
        base_ += end_;
        at_ = end_ = 0;
        if (!in_.skip(n)) return false;
        base_ += n;
        return true;
    }
    // Moves to the next 0xFF byte and takes it. Found; the end of the file; or none before
    // the position `limit`. Zeros the input knows of are passed over unread.
    enum Search { Found, End, Beyond };
    Search toNextFF(uint64_t limit) {
        for (;;) {
            if (pos() >= limit) return Beyond;
            if (at_ == end_) {
                if (const uint64_t zeros = in_.zerosAhead()) {
                    if (!skip(std::min(zeros, limit - pos()))) return End;
                    continue;
                }
                if (!fill()) return End;
            }
            const std::size_t span = std::size_t(std::min<uint64_t>(end_ - at_, limit - pos()));
            const void* ff = std::memchr(buf_.data() + at_, 0xFF, span);
            if (ff) {
                at_ = std::size_t(static_cast<const uint8_t*>(ff) - buf_.data()) + 1;
                return Found;
            }
            at_ += span;
        }
    }

    // Up to n of the next bytes without taking them.
    std::size_t peek(uint8_t* dst, std::size_t n) {
        if (end_ - at_ < n) {
            std::memmove(buf_.data(), buf_.data() + at_, end_ - at_);
            base_ += at_, end_ -= at_, at_ = 0;
            while (end_ < n) {
                const std::size_t k = in_.read(buf_.data() + end_, buf_.size() - end_);
                if (k == 0) break;
                end_ += k;
            }
        }
        n = std::min(n, end_ - at_);
        std::memcpy(dst, buf_.data() + at_, n);
        return n;
    }

private:
    bool fill() {
        base_ += end_;
        at_ = end_ = 0;
        end_ = in_.read(buf_.data(), buf_.size());
        return end_ > 0;
    }

    Input& in_;
    std::vector<uint8_t> buf_;
    std::size_t at_ = 0, end_ = 0;
    uint64_t base_ = 0;
};

// The most coded bytes a scan over `blocks` blocks of coefficients ss..se can hold: every
// coefficient at its longest code, every byte stuffed, a restart marker between every two
// blocks. A decoder reads no further.
uint64_t mostScanBytes(uint64_t blocks, int ss, int se);

Verdict check(Input& in, const Limits& limits = {});
Verdict check(const uint8_t* data, std::size_t size, const Limits& limits = {});

} // namespace tk::piccheck
