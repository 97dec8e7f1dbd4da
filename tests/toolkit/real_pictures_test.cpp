// Pictures as players have them: large photos and scans, files from ImageMagick, and files
// that would take the game's time if it read them through instead of seeking. Each is made
// here by a small generator, so no large fixture is kept.
#include "drawing/jpegmaker.h"
#include "support/game.h"
#include "toolkit/pictures/picture.h"
#include "toolkit/pictures/picture_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing_support::Bytes;
using testing_support::fixture;
using testing_support::near;
using testing_support::TempDir;

void put16(Bytes& b, size_t at, uint32_t v) { b[at] = uint8_t(v), b[at + 1] = uint8_t(v >> 8); }
void put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// The quadrant colours of the fixtures: red, green / blue, yellow.
const uint32_t QuadRgb[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
int quadrant(int x, int y, int w, int h) { return (x >= w / 2 ? 1 : 0) + (y >= h / 2 ? 2 : 0); }

void expectQuadrants(const tk::Surface& s, int tolerance, const std::string& what) {
    ASSERT_FALSE(s.empty()) << what;
    const int xs[2] = {s.width() / 4, s.width() * 3 / 4},
              ys[2] = {s.height() / 4, s.height() * 3 / 4};
    for (int q = 0; q < 4; ++q) {
        const uint32_t c = QuadRgb[q];
        EXPECT_TRUE(near(s.pixel(xs[q % 2], ys[q / 2]),
                         tk::rgb(int(c >> 16), int(c >> 8 & 255), int(c & 255)), tolerance))
            << what << ", quadrant " << q;
    }
}

// A BMP header (file and Windows 3 info) for w × h at bpp bits with `colours` palette entries
// of the quadrant colours, the pixels starting at `offBits` (0: right after the palette).
Bytes bmpHeader(int w, int h, int bpp, int compression, uint64_t offBits = 0) {
    const int colours = bpp <= 8 ? 4 : 0;
    Bytes b(14 + 40 + 4 * size_t(colours), 0);
    b[0] = 'B', b[1] = 'M';
    put32(b, 10, uint32_t(offBits ? offBits : b.size()));
    put32(b, 14, 40);
    put32(b, 18, uint32_t(w));
    put32(b, 22, uint32_t(h));
    put16(b, 26, 1);
    put16(b, 28, uint32_t(bpp));
    put32(b, 30, uint32_t(compression));
    put32(b, 46, uint32_t(colours));
    for (int i = 0; i < colours; ++i) put32(b, 54 + 4 * size_t(i), QuadRgb[i]);
    return b;
}

// An RLE BMP of the quadrants as ImageMagick writes one: each row coded in runs over its
// stored width (the width padded to 32 bits), so the last run reaches into the padding.
Bytes imageMagickRle(int w, int h, int bpp) {
    Bytes b = bmpHeader(w, h, bpp, bpp == 8 ? 1 : 2);
    const int stored = (w * bpp + 31) / 32 * 32 / bpp;
    for (int y = h - 1; y >= 0; --y) {
        int x = 0;
        while (x < stored) {
            const int q = quadrant(std::min(x, w - 1), y, w, h);
            int run = 0;
            while (x + run < stored && run < 255 &&
                   quadrant(std::min(x + run, w - 1), y, w, h) == q)
                ++run;
            b.push_back(uint8_t(run));
            b.push_back(uint8_t(bpp == 8 ? q : q << 4 | q));
            x += run;
        }
        b.insert(b.end(), {0, 0});
    }
    b.insert(b.end(), {0, 1});
    put32(b, 2, uint32_t(b.size()));
    return b;
}

// An 8-bit BMP of the quadrants, w × h.
Bytes quadBmp8(int w, int h) {
    Bytes b = bmpHeader(w, h, 8, 0);
    const size_t stride = (size_t(w) + 3) / 4 * 4, start = b.size();
    b.resize(start + stride * size_t(h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b[start + size_t(h - 1 - y) * stride + size_t(x)] = uint8_t(quadrant(x, y, w, h));
    put32(b, 2, uint32_t(b.size()));
    return b;
}

// A GIF of the quadrants, w × h, coded as most simple writers do: 9-bit codes of single
// pixels, the table cleared before it would grow. Optionally interlaced, or a frame of
// fw × fh at (left, top) in colours of its own (the quadrants' in reverse order) on a screen
// whose background is blue.
Bytes quadGif(int w, int h, bool interlaced = false, int left = 0, int top = 0, int fw = 0,
              int fh = 0) {
    const bool own = fw > 0;
    if (!own) fw = w, fh = h;
    Bytes b = {
        'G',  'I', 'F', '8', '9', 'a', uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8),
        0xF1, 2,   0}; // a global table of 4 colours
    for (uint32_t c : QuadRgb) b.insert(b.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    b.insert(b.end(), {0x2C, uint8_t(left), uint8_t(left >> 8), uint8_t(top), uint8_t(top >> 8),
                       uint8_t(fw), uint8_t(fw >> 8), uint8_t(fh), uint8_t(fh >> 8),
                       uint8_t((interlaced ? 0x40 : 0) | (own ? 0x81 : 0))});
    if (own)
        for (int i = 3; i >= 0; --i)
            b.insert(b.end(),
                     {uint8_t(QuadRgb[i] >> 16), uint8_t(QuadRgb[i] >> 8), uint8_t(QuadRgb[i])});
    b.push_back(8);
    std::vector<int> rows;
    if (interlaced) {
        for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
            for (int y = start; y < fh; y += step) rows.push_back(y);
    } else {
        for (int y = 0; y < fh; ++y) rows.push_back(y);
    }
    Bytes codes;
    uint32_t acc = 0;
    int bits = 0, sinceClear = 0;
    auto put = [&](uint32_t code) {
        acc |= code << bits, bits += 9;
        while (bits >= 8) codes.push_back(uint8_t(acc)), acc >>= 8, bits -= 8;
    };
    put(256);
    for (int y : rows)
        for (int x = 0; x < fw; ++x) {
            if (++sinceClear == 254) put(256), sinceClear = 0;
            put(uint32_t(own ? 3 - quadrant(x, y, fw, fh) : quadrant(x, y, fw, fh)));
        }
    put(257);
    if (bits > 0) codes.push_back(uint8_t(acc));
    for (size_t at = 0; at < codes.size(); at += 255) {
        const size_t n = std::min<size_t>(255, codes.size() - at);
        b.push_back(uint8_t(n));
        b.insert(b.end(), codes.begin() + long(at), codes.begin() + long(at + n));
    }
    b.insert(b.end(), {0, 0x3B});
    return b;
}

tk::Surface openAndRender(const fs::path& p, int w, int h, std::string* err) {
    const tk::Picture pic = tk::openPictureFile(p, err);
    if (pic.empty()) return {};
    return tk::renderPicture(pic, w, h, err);
}

TEST(RealPictures, ImageMagicksRleBmpsOpen) {
    TempDir dir;
    for (auto [w, bpp] : {std::pair{101, 8}, {103, 4}}) {
        const fs::path p = dir.path() / ("rle" + std::to_string(bpp) + ".bmp");
        testing_support::writeBytes(p, imageMagickRle(w, 50, bpp));
        std::string err;
        const tk::Surface s = openAndRender(p, w, 50, &err);
        ASSERT_FALSE(s.empty()) << bpp << ": " << err;
        expectQuadrants(s, 0, "RLE" + std::to_string(bpp));
        // The run past the width is dropped, not wrapped onto the next row.
        EXPECT_EQ(s.pixel(w - 1, 0), tk::rgb(0, 255, 0)) << bpp;
        EXPECT_EQ(s.pixel(0, 49), tk::rgb(0, 0, 255)) << bpp;
    }
}

TEST(RealPictures, LargeScansAndPhotosOpen) {
    TempDir dir;
    struct Case {
        const char* name;
        std::function<Bytes()> make;
        int w, h;
        int tolerance;
    } cases[] = {
        {"scan.bmp", [] { return quadBmp8(5664, 4248); }, 5664, 4248, 0},
        {"scan.gif", [] { return quadGif(5664, 4248); }, 5664, 4248, 0},
        {"progressive.jpg",
         [] {
             return jpegmaker::flatBlocks(
                 8000, 6000, [](int x, int y) { return QuadRgb[quadrant(x, y, 8000, 6000)]; }, 0,
                 10);
         },
         8000, 6000, 12},
        {"100mp.jpg",
         [] {
             return jpegmaker::flatBlocks(
                 10000, 10000, [](int x, int y) { return QuadRgb[quadrant(x, y, 10000, 10000)]; });
         },
         10000, 10000, 12},
    };
    for (const Case& c : cases) {
        const fs::path p = dir.path() / c.name;
        testing_support::writeBytes(p, c.make());
        std::string err;
        const tk::Picture pic = tk::openPictureFile(p, &err);
        ASSERT_FALSE(pic.empty()) << c.name << ": " << err;
        EXPECT_EQ(pic.width(), c.w);
        EXPECT_EQ(pic.height(), c.h);
        expectQuadrants(tk::renderPicture(pic, 517, 385, &err), c.tolerance, c.name);
        EXPECT_EQ(err, "") << c.name;
    }
}

// The frame's stated size, in a JPEG's SOF0 or SOF2 segment.
void restate(Bytes& jpeg, int w, int h) {
    for (size_t i = 2; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = uint8_t(h >> 8), jpeg[i + 6] = uint8_t(h);
            jpeg[i + 7] = uint8_t(w >> 8), jpeg[i + 8] = uint8_t(w);
            return;
        }
    FAIL() << "no frame header";
}

// A frame header that claims more rows or columns than the coded data holds: libjpeg would
// make up the rest in grey.
TEST(RealPictures, AJpegWhoseDataEndsBeforeItsFrameDoesIsRefused) {
    TempDir dir;
    const auto gradient = [](int x, int y) {
        return uint32_t(x * 255 / 800) << 16 | uint32_t(y * 255 / 600) << 8 | 0x80u;
    };
    const struct {
        int w, h, scans;
    } cases[] = {{800, 1200, 1}, {11585, 11585, 1}, {16384, 8192, 1}, {65500, 1, 1},
                 {1, 65500, 1},  {800, 1200, 3},    {65500, 1, 3},    {1, 65500, 3}};
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.w) + " x " + std::to_string(c.h) + " in " +
                                 std::to_string(c.scans) + " scans";
        const Bytes whole = jpegmaker::flatBlocks(800, 600, gradient, 0, c.scans);
        const fs::path good = dir.path() / "good.jpg", p = dir.path() / "short.jpg";
        testing_support::writeBytes(good, whole);
        std::string err;
        EXPECT_FALSE(openAndRender(good, 400, 300, &err).empty()) << what << ": " << err;
        Bytes bytes = whole;
        restate(bytes, c.w, c.h);
        testing_support::writeBytes(p, bytes);
        const tk::Picture pic = tk::openPictureFile(p, &err);
        ASSERT_FALSE(pic.empty()) << what << ": " << err; // its bytes are in order
        EXPECT_TRUE(tk::renderPicture(pic, std::min(c.w, 400), std::min(c.h, 300), &err).empty())
            << what;
        EXPECT_EQ(err, "its picture data is damaged and could not be decoded") << what;
    }
}

TEST(RealPictures, GifFramesShowOnTheirScreen) {
    TempDir dir;
    const fs::path interlaced = dir.path() / "interlaced.gif";
    testing_support::writeBytes(interlaced, quadGif(40, 30, true));
    std::string err;
    expectQuadrants(openAndRender(interlaced, 40, 30, &err), 0, "interlaced: " + err);
    // A frame in colours of its own, 20 x 16 at (10, 8) on a 40 x 30 screen whose background
    // is blue: blue around it, the frame's own colours inside.
    const fs::path framed = dir.path() / "framed.gif";
    testing_support::writeBytes(framed, quadGif(40, 30, false, 10, 8, 20, 16));
    const tk::Surface s = openAndRender(framed, 40, 30, &err);
    ASSERT_FALSE(s.empty()) << err;
    const tk::Color blue = tk::rgb(0, 0, 255);
    EXPECT_EQ(s.pixel(2, 2), blue);
    EXPECT_EQ(s.pixel(35, 27), blue);
    EXPECT_EQ(s.pixel(12, 10), tk::rgb(255, 0, 0));
    EXPECT_EQ(s.pixel(27, 21), tk::rgb(255, 255, 0));
}

TEST(RealPictures, DebiansLargestWallpaperOpens) {
    const fs::path p = "/usr/share/backgrounds/mate/abstract/Elephants_5640x3172.jpg";
    if (!fs::exists(p)) GTEST_SKIP() << "the mate-backgrounds package is not installed";
    std::string err;
    const tk::Picture pic = tk::openPictureFile(p, &err);
    ASSERT_FALSE(pic.empty()) << err;
    EXPECT_EQ(pic.width(), 5640);
    EXPECT_EQ(pic.height(), 3172);
    EXPECT_FALSE(tk::renderPicture(pic, 517, 289, &err).empty()) << err;
}

// What this process has read from files so far, by the kernel's count.
uint64_t bytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t n = 0;
    while (io >> key >> n)
        if (key == "rchar:") return n;
    ADD_FAILURE() << "no rchar in /proc/self/io";
    return 0;
}

// Gigabytes that are never written take no disk: a sparse file.
void sparse(const fs::path& p, const Bytes& head, uint64_t size, const Bytes& tail = {}) {
    testing_support::writeBytes(p, head);
    fs::resize_file(p, size);
    if (tail.empty()) return;
    const int fd = ::open(p.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), off_t(size)), ssize_t(tail.size()));
    ::close(fd);
}

TEST(RealPictures, GigabytesOfNothingAreSoughtOrRefusedNotRead) {
    TempDir dir;
    const Bytes jpeg = testing_support::fileBytes(fixture("pictures/quad.jpg"));
    size_t sos = 0;
    for (size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) sos = i;
    ASSERT_NE(sos, 0u);
    const size_t sosEnd = sos + 2 + (size_t(jpeg[sos + 2]) << 8 | jpeg[sos + 3]);
    constexpr uint64_t TwoGb = 2ull << 30;
    // Zeros right after the tables are no marker; zeros as coded data run on past what the
    // blocks could hold, but for a frame of 11000 x 11000 that is more than 2 GB, and they are
    // passed over as the hole they are instead of being read.
    Bytes large(jpeg.begin(), jpeg.begin() + long(sosEnd));
    restate(large, 11000, 11000);
    const struct {
        Bytes head;
        const char* why;
    } cases[] = {{Bytes(jpeg.begin(), jpeg.begin() + long(sos)), "damaged"},
                 {Bytes(jpeg.begin(), jpeg.begin() + long(sosEnd)), "damaged"},
                 {large, "incomplete"}};
    for (const auto& c : cases) {
        const fs::path p = dir.path() / "zeros.jpg";
        sparse(p, c.head, TwoGb);
        const uint64_t before = bytesRead();
        std::string err;
        EXPECT_TRUE(tk::openPictureFile(p, &err).empty()) << c.head.size();
        EXPECT_NE(err.find(c.why), std::string::npos) << c.head.size() << ": " << err;
        EXPECT_LT(bytesRead() - before, 1u << 20) << c.head.size();
    }
    // A BMP whose pixels lie 2 GB past its header.
    const Bytes bmp = quadBmp8(32, 24);
    const size_t pixels = 14 + 40 + 16;
    const uint64_t at = TwoGb - 65536;
    Bytes head = bmpHeader(32, 24, 8, 0, at);
    put32(head, 2, uint32_t(at + bmp.size() - pixels));
    const fs::path far = dir.path() / "far.bmp";
    sparse(far, head, at, Bytes(bmp.begin() + long(pixels), bmp.end()));
    std::string err;
    expectQuadrants(openAndRender(far, 64, 48, &err), 0, "far.bmp: " + err);
}

} // namespace
