/*
 * Draws a synthetic landscape from a seed and stores it as JPEG, BMP or GIF for the benchmarks,
 * and holds the libjpeg decode they compare against. The picture makers share one pattern: the
 * parameters give a file name, an existing file of that name is returned as it is, and a new one
 * is written under a ".part" name and renamed when complete. A change to the drawing or the
 * encoding therefore does not reach files already in a shared photo folder. Scene supplies the
 * pixels row by row, from the top down.
 */
#include "photos.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include <fcntl.h>
#include <jpeglib.h>
#include <unistd.h>

namespace bench {
namespace {

// Depends on nothing but its arguments, and unsigned overflow wraps, so a seed gives the same
// scene in every run.
uint32_t hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13, h *= 0x5bd1e995u, h ^= h >> 15;
    return h;
}

// Smooth value noise, one octave, evaluated a row at a time: the lattice is blended down the
// rows once per row, then across the row per pixel.
class Octave {
public:
    Octave(int width, double cell, uint32_t seed) : cell_(cell), seed_(seed) {
        // at() reads the lattice point after the one it falls in, so the row needs spare columns:
        // width 4000 and cell 800 give 5 + 3 = 8 values, and x = 3999 reads columns 4 and 5.
        cols_.resize(size_t(width / cell) + 3);
    }
    // Has to run before at() is asked about this row; cols_ holds one blended row at a time.
    void row(int y) {
        const double fy = y / cell_;
        const auto iy = uint32_t(fy);
        const double t = smooth(fy - iy);
        for (size_t i = 0; i < cols_.size(); ++i) {
            const double a = (hash(uint32_t(i), iy, seed_) & 0xFFFF) / 65535.0;
            const double b = (hash(uint32_t(i), iy + 1, seed_) & 0xFFFF) / 65535.0;
            cols_[i] = float(a + (b - a) * t);
        }
    }
    float at(int x) const {
        const double fx = x / cell_;
        const auto ix = size_t(fx);
        const float t = float(smooth(fx - double(ix)));
        return cols_[ix] + (cols_[ix + 1] - cols_[ix]) * t;
    }

private:
    // Smoothstep: its slope is 0 at both ends, so neighbouring cells meet without a visible
    // crease.
    static double smooth(double t) { return t * t * (3 - 2 * t); }
    double cell_;
    uint32_t seed_;
    std::vector<float> cols_;
};

uint8_t clamp8(float v) { return uint8_t(std::clamp(v, 0.0f, 255.0f)); }

// The scene, row by row, as RGB bytes: sky with clouds over hills covered in foliage; detail
// down to a few pixels and a little grain, as a phone's sensor and sharpening leave it.
class Scene {
public:
    // Most cell sizes are fractions of the width, so the large shapes keep their place when the
    // same seed is drawn at another size of the same proportions. The "| 1" keeps the grain
    // generator from starting at 0, a state it could not leave.
    Scene(int w, int h, int seed)
        : w_(w), h_(h), hills_(w, w / 5.0, seed), ridge_(w, w / 23.0, seed + 1),
          clouds_(w, w / 7.0, seed + 2), wisps_(w, w / 40.0, seed + 3),
          patches_(w, w / 60.0, seed + 4), leaves_(w, w / 400.0 + 2, seed + 5),
          twigs_(w, 3.2, seed + 6), grain_(uint32_t(seed) * 2654435761u | 1) {}

    // The noise depends on y alone, but the grain runs on from pixel to pixel and row to row. Rows
    // must be asked for once each, from 0 down, to get the same bytes again.
    void row(int y, uint8_t* rgb) {
        for (Octave* o : {&hills_, &ridge_, &clouds_, &wisps_, &patches_, &leaves_, &twigs_})
            o->row(y);
        const float fy = float(y) / float(h_);
        for (int x = 0; x < w_; ++x) {
            // Noise lies in 0..1, so the horizon stays between 0.34 and 0.55 of the height and
            // neither division below can meet a zero.
            const float horizon = 0.42f + 0.16f * (hills_.at(x) - 0.5f) + 0.05f * ridge_.at(x);
            float r, g, b;
            if (fy < horizon) {
                const float t = fy / horizon;
                const float cloud =
                    std::clamp((clouds_.at(x) + 0.35f * wisps_.at(x) - 0.75f) * 3.0f, 0.0f, 1.0f);
                r = 70 + 120 * t, g = 120 + 95 * t, b = 200 + 40 * t;
                // Blends the sky towards a near white by the cloud cover: 0 leaves the sky as it
                // was, 1 replaces it.
                r += (235 - r) * cloud, g += (238 - g) * cloud, b += (242 - b) * cloud;
            } else {
                const float depth = (fy - horizon) / (1 - horizon);
                const float p = patches_.at(x), l = leaves_.at(x), k = twigs_.at(x);
                const float light = 0.5f + 0.5f * l + 0.6f * (k - 0.5f) + 0.3f * depth;
                r = (40 + 90 * p) * light, g = (70 + 70 * p) * light, b = (25 + 30 * p) * light;
            }
            grain_ ^= grain_ << 13, grain_ ^= grain_ >> 17, grain_ ^= grain_ << 5;
            // Grain of -5 to 5, the same for all three channels, so it changes brightness and not
            // hue.
            const float n = float(int(grain_ % 11) - 5);
            rgb[3 * x] = clamp8(r + n), rgb[3 * x + 1] = clamp8(g + n),
                    rgb[3 * x + 2] = clamp8(b + n);
        }
    }

private:
    int w_, h_;
    Octave hills_, ridge_, clouds_, wisps_, patches_, leaves_, twigs_;
    uint32_t grain_;
};

// The scene at w × h, each pixel the mean of a 2 × 2 sample: what a camera puts in its
// preview.
std::vector<uint8_t> smallScene(int w, int h, int seed) {
    // Drawn at twice the size, so that two rows and two columns go into each output pixel; a and b
    // hold the two rows of 2 * w pixels.
    Scene s(2 * w, 2 * h, seed);
    std::vector<uint8_t> a(size_t(6 * w)), b(size_t(6 * w)), out(size_t(3 * w * h));
    for (int y = 0; y < h; ++y) {
        s.row(2 * y, a.data());
        s.row(2 * y + 1, b.data());
        // The + 2 rounds the mean to nearest: samples 10, 10, 11 and 11 sum to 42, and 44 / 4
        // gives 11 where 42 / 4 would give 10.
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                out[size_t(3 * (y * w + x) + c)] =
                    uint8_t((a[size_t(6 * x + c)] + a[size_t(6 * x + 3 + c)] +
                             b[size_t(6 * x + c)] + b[size_t(6 * x + 3 + c)] + 2) /
                            4);
    }
    return out;
}

std::vector<uint8_t> encodeJpeg(int w, int h, const uint8_t* rgb, int quality) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // The standard handler ends the process on a libjpeg error, so no call here checks for one.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    // libjpeg allocates this buffer with malloc and may replace it as it grows. It is complete
    // after jpeg_finish_compress, and ours to free once copied.
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buf, &size);
    c.image_width = JDIMENSION(w), c.image_height = JDIMENSION(h);
    c.input_components = 3, c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        auto* r = const_cast<JSAMPLE*>(rgb + size_t(c.next_scanline) * size_t(3 * w));
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<uint8_t> out(buf, buf + size);
    std::free(buf);
    return out;
}

// Low byte first, as the "II" mark in the EXIF block promises and as BMP and GIF require.
void put16(std::vector<uint8_t>& v, unsigned x) {
    v.push_back(uint8_t(x)), v.push_back(uint8_t(x >> 8));
}
void put32(std::vector<uint8_t>& v, uint32_t x) { put16(v, x & 0xFFFF), put16(v, x >> 16); }
// Twelve bytes, which the offsets in exifBlock count on. A 16-bit value may go through put32,
// because in little-endian order it lands in the first two bytes of the field, where readers look
// for it.
void entry(std::vector<uint8_t>& v, unsigned tag, unsigned type, uint32_t count, uint32_t value) {
    put16(v, tag), put16(v, type), put32(v, count), put32(v, value);
}

// An EXIF block as cameras write it: the orientation in the first directory, the preview JPEG
// in the second.
std::vector<uint8_t> exifBlock(int orientation, const std::vector<uint8_t>& thumb) {
    // Offsets inside the block count from the "II", six bytes into this vector, and not from its
    // start.
    std::vector<uint8_t> t = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0};
    put32(t, 8);
    put16(t, 1); // IFD0 at 8: one entry
    entry(t, 0x0112, 3, 1, uint32_t(orientation));
    // Header 8, entry count 2, one entry of 12 and the link to the next directory 4: the second
    // directory starts at 26.
    const uint32_t ifd1 = 8 + 2 + 12 + 4;
    // A link of 0 ends the chain of directories.
    put32(t, thumb.empty() ? 0 : ifd1);
    if (!thumb.empty()) {
        put16(t, 3);
        // 26 + 2 + 36 + 4 = 68, right behind the second directory. Adding an entry means changing
        // both the count of 3 and this sum.
        const uint32_t data = ifd1 + 2 + 3 * 12 + 4;
        entry(t, 0x0103, 3, 1, 6); // compression: JPEG
        entry(t, 0x0201, 4, 1, data);
        entry(t, 0x0202, 4, 1, uint32_t(thumb.size()));
        put32(t, 0);
        t.insert(t.end(), thumb.begin(), thumb.end());
    }
    return t;
}

// Serves as the cache key: two photos that differ in their bytes must differ here, or the second
// would be handed the first one's file.
std::string name(const Photo& p) {
    return "photo-" + std::to_string(p.w) + "x" + std::to_string(p.h) + "-o" +
           std::to_string(p.orientation) + (p.thumbnail ? "-thumb" : "") +
           (p.progressive ? "-prog" : "") + "-s" + std::to_string(p.seed) + ".jpg";
}

} // namespace

fs::path folder() {
    // Never destroyed: the clean-up at exit still needs it.
    static const fs::path* dir = [] {
        std::string t = (fs::temp_directory_path() / "zolta-bench-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in t, so t has to be a string of our own.
        if (!mkdtemp(t.data())) std::abort();
        auto* p = new fs::path(t);
        std::atexit([] { fs::remove_all(*dir); });
        return p;
    }();
    return *dir;
}

// With the variable set to a folder, pictures are kept there from run to run; unset or empty, they
// go to the temporary folder and are removed at exit.
fs::path photoFolder() {
    static const fs::path dir = [] {
        const char* shared = std::getenv("ZOLTA_BENCH_PHOTOS");
        if (!shared || !*shared) return folder();
        fs::create_directories(shared);
        return fs::path(shared);
    }();
    return dir;
}

fs::path jpeg(const Photo& p) {
    const fs::path path = photoFolder() / name(p);
    if (fs::exists(path)) return path;
    // The coded picture is made once per scene; each variant only puts its EXIF block in front.
    Photo plain = p;
    // Progressive stays in the key, because it changes the coded data itself, while orientation
    // and preview live in the EXIF block.
    plain.orientation = 0, plain.thumbnail = false;
    const fs::path core = photoFolder() / ("core-" + name(plain));
    if (!fs::exists(core)) {
        // Written under another name first, so that a run cut short leaves no half file for the
        // exists() test to accept.
        const fs::path part = fs::path(core) += ".part";
        FILE* out = std::fopen(part.c_str(), "wb");
        jpeg_compress_struct c{};
        jpeg_error_mgr err{};
        c.err = jpeg_std_error(&err);
        jpeg_create_compress(&c);
        jpeg_stdio_dest(&c, out);
        c.image_width = JDIMENSION(p.w), c.image_height = JDIMENSION(p.h);
        c.input_components = 3, c.in_color_space = JCS_RGB;
        jpeg_set_defaults(&c); // 4:2:0
        jpeg_set_quality(&c, 92, TRUE);
        c.write_JFIF_header = FALSE; // cameras write EXIF instead
        if (p.progressive) jpeg_simple_progression(&c);
        jpeg_start_compress(&c, TRUE);
        Scene scene(p.w, p.h, p.seed);
        std::vector<uint8_t> row(size_t(3 * p.w));
        while (c.next_scanline < c.image_height) {
            scene.row(int(c.next_scanline), row.data());
            JSAMPROW r = row.data();
            jpeg_write_scanlines(&c, &r, 1);
        }
        jpeg_finish_compress(&c);
        jpeg_destroy_compress(&c);
        std::fclose(out);
        fs::rename(part, core);
    }
    std::ifstream in(core, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const fs::path part = fs::path(path) += ".part";
    std::ofstream out(part, std::ios::binary);
    // The core file opens with the two-byte start marker, and the EXIF segment has to come
    // straight after it. The rest of the core follows from byte 2.
    out.write(bytes.data(), 2); // SOI
    // Orientation 0 means no EXIF block at all, so a preview asked for with it is left out and the
    // file equals its core.
    if (p.orientation) {
        std::vector<uint8_t> thumb;
        if (p.thumbnail) {
            // 4:3 like the photos, lying or standing as the stored pixels do, before any rotation.
            const int tw = p.w >= p.h ? 160 : 120, th = p.w >= p.h ? 120 : 160;
            thumb = encodeJpeg(tw, th, smallScene(tw, th, p.seed).data(), 85);
        }
        const auto e = exifBlock(p.orientation, thumb);
        // The segment length counts its own two bytes but not the marker, high byte first: without
        // a preview the block is 32 bytes and the length 34, stored as 00 22. It must fit 16 bits,
        // which limits the preview to under 64 KB.
        const size_t len = e.size() + 2;
        const char head[4] = {char(0xFF), char(0xE1), char(len >> 8), char(len & 0xFF)};
        out.write(head, 4);
        out.write(reinterpret_cast<const char*>(e.data()), std::streamsize(e.size()));
    }
    out.write(bytes.data() + 2, std::streamsize(bytes.size() - 2));
    out.close();
    fs::rename(part, path);
    return path;
}

fs::path bmp(int w, int h) {
    const fs::path path =
        photoFolder() / ("scan-" + std::to_string(w) + "x" + std::to_string(h) + ".bmp");
    if (fs::exists(path)) return path;
    // Rows are padded to a multiple of four bytes: width 5 takes 15 bytes and gets a stride of 16.
    const uint32_t stride = uint32_t(3 * w + 3) / 4 * 4, bits = stride * uint32_t(h);
    std::vector<uint8_t> head;
    head.push_back('B'), head.push_back('M');
    // 54 is the file header of 14 bytes plus the info header of 40; the pixels start there.
    put32(head, 54 + bits), put32(head, 0), put32(head, 54);
    put32(head, 40), put32(head, uint32_t(w)), put32(head, uint32_t(h));
    put16(head, 1), put16(head, 24);
    // Zeros mean uncompressed, with the size, resolution and palette fields left at their
    // defaults.
    for (int i = 0; i < 6; ++i) put32(head, 0);
    const fs::path part = fs::path(path) += ".part";
    std::ofstream out(part, std::ios::binary);
    out.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
    // Bottom-up rows of BGR.
    Scene scene(w, h, 7);
    // The whole picture is held in memory, because the scene has to be drawn from the top and the
    // file starts with the bottom row. The zero fill supplies the padding.
    std::vector<std::vector<uint8_t>> rows(size_t(h), std::vector<uint8_t>(stride, 0));
    for (int y = 0; y < h; ++y) {
        scene.row(y, rows[size_t(y)].data());
        for (int x = 0; x < w; ++x)
            std::swap(rows[size_t(y)][size_t(3 * x)], rows[size_t(y)][size_t(3 * x + 2)]);
    }
    for (int y = h - 1; y >= 0; --y)
        out.write(reinterpret_cast<const char*>(rows[size_t(y)].data()), std::streamsize(stride));
    out.close();
    fs::rename(part, path);
    return path;
}

namespace {

// GIF's LZW, codes packed little-endian into 255-byte sub-blocks.
class Lzw {
public:
    // dict_ maps a prefix code and the next byte to the code of the longer string. Zero can mean
    // "no entry", since codes given out start at 258.
    explicit Lzw(std::vector<uint8_t>& out) : out_(out), dict_(4096 * 256, 0) { reset(); }
    void add(uint8_t k) {
        if (prefix_ < 0) {
            prefix_ = k;
            return;
        }
        uint16_t& slot = dict_[size_t(prefix_) * 256 + k];
        if (slot) {
            prefix_ = slot;
            return;
        }
        // The string so far is known but not with k added, so its code goes out and k begins the
        // next string.
        emit(unsigned(prefix_));
        if (next_ < 4096) {
            slot = uint16_t(next_++);
            // The width grows one entry after the codes fill it, because the decoder builds its
            // table one step behind: handing out 511 keeps 9 bits, handing out 512 moves to 10.
            if (next_ > (1 << bits_) && bits_ < 12) ++bits_;
        } else {
            // The table is full at 4096 codes. The clear code must go out at the old width, before
            // reset() returns to 9 bits.
            emit(256); // clear
            reset();
        }
        prefix_ = k;
    }
    void finish() {
        if (prefix_ >= 0) emit(unsigned(prefix_));
        emit(257);
        // The last bits go out as one byte with zeros above them.
        if (nbits_) byte(uint8_t(acc_));
        if (!block_.empty()) flushBlock();
        // An empty sub-block ends the image data.
        out_.push_back(0);
    }

private:
    void reset() {
        std::fill(dict_.begin(), dict_.end(), 0);
        next_ = 258, bits_ = 9;
    }
    void emit(unsigned code) {
        // Fewer than 8 bits wait here between calls, so with a code of up to 12 the 32-bit
        // accumulator cannot overflow. Codes 5 and 3 at 9 bits give the bytes 5 and 6, with 2 bits
        // left over.
        acc_ |= uint32_t(code) << nbits_;
        nbits_ += bits_;
        while (nbits_ >= 8) byte(uint8_t(acc_)), acc_ >>= 8, nbits_ -= 8;
    }
    void byte(uint8_t b) {
        block_.push_back(b);
        // A sub-block's length is stored in one byte, so 255 is the most it can hold.
        if (block_.size() == 255) flushBlock();
    }
    void flushBlock() {
        out_.push_back(uint8_t(block_.size()));
        out_.insert(out_.end(), block_.begin(), block_.end());
        block_.clear();
    }
    std::vector<uint8_t>& out_;
    std::vector<uint16_t> dict_;
    std::vector<uint8_t> block_;
    int prefix_ = -1;
    int next_ = 258, bits_ = 9;
    uint32_t acc_ = 0;
    int nbits_ = 0;
};

} // namespace

fs::path gif(int w, int h) {
    const fs::path path =
        photoFolder() / ("scan-" + std::to_string(w) + "x" + std::to_string(h) + ".gif");
    if (fs::exists(path)) return path;
    std::vector<uint8_t> g = {'G', 'I', 'F', '8', '9', 'a'};
    put16(g, unsigned(w)), put16(g, unsigned(h));
    g.push_back(0xF7), g.push_back(0), g.push_back(0); // a global table of 256
    for (int i = 0; i < 256; ++i) {                    // a 6 × 6 × 6 cube, the rest black
        // Entry 36r + 6g + b holds the colour (51r, 51g, 51b), the same formula that picks the
        // index for each pixel below.
        const int r = i < 216 ? i / 36 : 0, gg = i < 216 ? i / 6 % 6 : 0, b = i < 216 ? i % 6 : 0;
        g.push_back(uint8_t(r * 51)), g.push_back(uint8_t(gg * 51)), g.push_back(uint8_t(b * 51));
    }
    g.push_back(0x2C);
    put16(g, 0), put16(g, 0), put16(g, unsigned(w)), put16(g, unsigned(h));
    g.push_back(0);
    // Code size 8 fits the compressor: 256 clears, 257 ends, and codes start at 9 bits.
    g.push_back(8);
    {
        // Writes straight into g, so nothing else may be appended until finish() has run.
        Lzw lzw(g);
        Scene scene(w, h, 9);
        std::vector<uint8_t> row(size_t(3 * w));
        static const int bayer[4][4] = {
            {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
        for (int y = 0; y < h; ++y) {
            scene.row(y, row.data());
            for (int x = 0; x < w; ++x) {
                // Ordered dithering: the offset runs from 0 to 47 by position, so a flat tone
                // becomes a mix of two levels. A value of 100 gives level 1 where the offset is 0
                // and level 2 at the other 15 places.
                const int d = bayer[y & 3][x & 3] * 51 / 16;
                auto q = [&](int c) { return std::min(5, (row[size_t(3 * x + c)] + d) / 51); };
                lzw.add(uint8_t(q(0) * 36 + q(1) * 6 + q(2)));
            }
        }
        lzw.finish();
    }
    g.push_back(0x3B);
    const fs::path part = fs::path(path) += ".part";
    // The temporary stream closes at the end of this statement, so the data is written out before
    // the rename.
    std::ofstream(part, std::ios::binary)
        .write(reinterpret_cast<const char*>(g.data()), std::streamsize(g.size()));
    fs::rename(part, path);
    return path;
}

// Returns the decoded width. All its state is local, which lets the library benchmark run six
// decodes at once on separate threads.
int libjpegDecode(const unsigned char* data, std::size_t size, int min_w, int min_h) {
    jpeg_decompress_struct d{};
    jpeg_error_mgr err{};
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, data, static_cast<unsigned long>(size));
    jpeg_read_header(&d, TRUE);
    d.scale_denom = 8;
    // Takes the first scale in eighths that covers both minimums: 4000 × 3000 for 112 × 84 stops
    // at 1/8, which is 500 × 375. If none does, as with INT_MAX, the loop ends at 8/8 and the
    // picture is decoded whole.
    for (d.scale_num = 1; d.scale_num < 8; ++d.scale_num) {
        jpeg_calc_output_dimensions(&d);
        if (int(d.output_width) >= min_w && int(d.output_height) >= min_h) break;
    }
    jpeg_start_decompress(&d);
    std::vector<JSAMPLE> row(size_t(d.output_width) * size_t(d.output_components));
    while (d.output_scanline < d.output_height) {
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&d, &r, 1);
    }
    // The pixels are not used otherwise; this keeps the compiler from treating the result as
    // unneeded.
    benchmark::DoNotOptimize(row.data());
    const int w = int(d.output_width);
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return w;
}

int libjpegDecode(const fs::path& p, int min_w, int min_h) {
    // The whole file in one read, so libjpeg always runs its fast path.
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) std::abort();
    std::vector<unsigned char> bytes(fs::file_size(p));
    for (size_t got = 0; got < bytes.size();) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        // A read may return less than asked, hence the loop. An early end of file returns 0 and
        // aborts too, where going on would loop for ever.
        if (n <= 0) std::abort();
        got += size_t(n);
    }
    ::close(fd);
    return libjpegDecode(bytes.data(), bytes.size(), min_w, min_h);
}

// Manual time means a benchmark set up this way must call SetIterationTime in every iteration.
// Minimum and maximum are taken over the repetitions.
void figure(benchmark::internal::Benchmark* b) {
    b->ComputeStatistics(
         "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ComputeStatistics(
            "max",
            [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

// Takes totals over the whole run, not means, and is called after the loop, when the iteration
// count is final. A reference of 0 gives a ratio of 0 and no division by zero.
void report(benchmark::State& state, double gameMs, double refMs) {
    const double n = double(state.iterations());
    state.counters["game_ms"] = gameMs / n;
    state.counters["ref_ms"] = refMs / n;
    state.counters["ratio"] = refMs > 0 ? gameMs / refMs : 0;
}

} // namespace bench
