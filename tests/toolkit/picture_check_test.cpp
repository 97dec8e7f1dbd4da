// The byte-level look at picture files: what it learns from good files of every kind, and the
// plain words it gives for files a decoder would mishandle.
#include "drawing/jpegmaker.h"
#include "support/game.h"
#include "toolkit/pictures/picture_check.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using tk::piccheck::Kind;
using tk::piccheck::Limits;
using tk::piccheck::Verdict;
using Bytes = std::vector<uint8_t>;

Bytes fixtureBytes(const std::string& name) {
    std::ifstream in(testing_support::fixture("pictures/" + name), std::ios::binary);
    Bytes b(std::istreambuf_iterator<char>(in), {});
    EXPECT_FALSE(b.empty()) << name;
    return b;
}

Verdict check(const Bytes& b, const Limits& lim = {}) {
    return tk::piccheck::check(b.data(), b.size(), lim);
}

void put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

std::string testName(std::string file) {
    for (char& c : file)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return file;
}

struct Good {
    const char* file;
    Kind kind;
    int w, h;
    int bpp;
    bool rle, holes, topDown, progressive;
};

class GoodFile : public testing::TestWithParam<Good> {};

TEST_P(GoodFile, IsAcceptedWithItsStoredSize) {
    const Good& g = GetParam();
    const Verdict v = check(fixtureBytes(g.file));
    EXPECT_TRUE(v.ok()) << v.problem;
    EXPECT_EQ(v.facts.kind, g.kind);
    EXPECT_EQ(v.facts.width, g.w);
    EXPECT_EQ(v.facts.height, g.h);
    EXPECT_EQ(v.facts.bitsPerPixel, g.bpp);
    EXPECT_EQ(v.facts.rle, g.rle);
    EXPECT_EQ(v.facts.rleHoles, g.holes);
    EXPECT_EQ(v.facts.topDown, g.topDown);
    EXPECT_EQ(v.facts.progressive, g.progressive);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, GoodFile,
    testing::Values(Good{"quad.jpg", Kind::Jpeg, 32, 24, 0, false, false, false, false},
                    Good{"quad_progressive.jpg", Kind::Jpeg, 32, 24, 0, false, false, false, true},
                    Good{"quad_grey.jpg", Kind::Jpeg, 32, 24, 0, false, false, false, false},
                    Good{"quad_cmyk.jpg", Kind::Jpeg, 32, 24, 0, false, false, false, false},
                    // Stored on its side; the EXIF turn is the decoder's business.
                    Good{"orient6.jpg", Kind::Jpeg, 32, 24, 0, false, false, false, false},
                    Good{"quad.gif", Kind::Gif, 32, 24, 0, false, false, false, false},
                    Good{"anim.gif", Kind::Gif, 32, 24, 0, false, false, false, false},
                    Good{"quad1.bmp", Kind::Bmp, 32, 24, 1, false, false, false, false},
                    Good{"quad4.bmp", Kind::Bmp, 32, 24, 4, false, false, false, false},
                    Good{"quad8.bmp", Kind::Bmp, 32, 24, 8, false, false, false, false},
                    Good{"quad16.bmp", Kind::Bmp, 32, 24, 16, false, false, false, false},
                    Good{"quad16_565.bmp", Kind::Bmp, 32, 24, 16, false, false, false, false},
                    Good{"quad24.bmp", Kind::Bmp, 32, 24, 24, false, false, false, false},
                    Good{"quad24_os2.bmp", Kind::Bmp, 32, 24, 24, false, false, false, false},
                    Good{"quad24_v4.bmp", Kind::Bmp, 32, 24, 24, false, false, false, false},
                    Good{"quad32.bmp", Kind::Bmp, 32, 24, 32, false, false, false, false},
                    Good{"quad32_v5.bmp", Kind::Bmp, 32, 24, 32, false, false, false, false},
                    Good{"quad24_topdown.bmp", Kind::Bmp, 32, 24, 24, false, false, true, false},
                    Good{"quad8_topdown.bmp", Kind::Bmp, 32, 24, 8, false, false, true, false},
                    Good{"quad8rle.bmp", Kind::Bmp, 32, 24, 8, true, false, false, false},
                    Good{"quad4rle.bmp", Kind::Bmp, 32, 24, 4, true, false, false, false},
                    Good{"holes8rle.bmp", Kind::Bmp, 32, 24, 8, true, true, false, false}),
    [](const auto& p) { return testName(p.param.file); });

struct Broken {
    const char* file;
    const char* says;
};

class BrokenFile : public testing::TestWithParam<Broken> {};

TEST_P(BrokenFile, IsRefusedInPlainWords) {
    const Verdict v = check(fixtureBytes(std::string("broken/") + GetParam().file));
    EXPECT_NE(v.problem.find(GetParam().says), std::string::npos) << v.problem;
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, BrokenFile,
    testing::Values(Broken{"text.jpg", "it is not a JPEG, GIF or BMP picture"},
                    Broken{"truncated.jpg", "the file ends before the picture does"},
                    Broken{"truncated.gif", "the file ends before the picture does"},
                    Broken{"short.bmp", "the file ends before the picture does"},
                    Broken{"short_rle.bmp", "the file ends before the picture does"},
                    Broken{"overrun_rle.bmp", "pixel runs reach outside the picture"},
                    Broken{"badheader.bmp", "unknown colour depth"},
                    Broken{"huge.jpg", "65000 \xC3\x97 65000 pixels, more than the game can open"},
                    Broken{"huge.gif", "65000 \xC3\x97 65000 pixels, more than the game can open"},
                    Broken{"huge.bmp", "100000 \xC3\x97 100000 pixels, more than the game"},
                    Broken{"manyscans.jpg", "more than 100 passes"}),
    [](const auto& p) { return testName(p.param.file); });

// What fuzz/picture_load_fuzz.cpp found: files the check let through that Qt 6.4 then decoded
// beyond the game's bounds. (Qt's other GIF faults went with its GIF decoder.)
class FuzzFinding : public testing::TestWithParam<Broken> {};

TEST_P(FuzzFinding, IsRefusedInPlainWords) {
    const Verdict v = check(fixtureBytes(std::string("fuzz/") + GetParam().file));
    EXPECT_NE(v.problem.find(GetParam().says), std::string::npos) << v.problem;
}

INSTANTIATE_TEST_SUITE_P(Pictures, FuzzFinding,
                         testing::Values(
                             // Past an empty control block Qt reads out of step, into a frame the
                             // check never saw (199 MB).
                             Broken{"empty_control_block.gif", "an empty extension block"}),
                         [](const auto& p) { return testName(p.param.file); });

TEST(PictureCheck, EmptyFileSaysSo) { EXPECT_EQ(check(Bytes{}).problem, "the file is empty"); }

TEST(PictureCheck, EveryCutOfAGoodFileIsRefusedAsIncomplete) {
    // Wherever it is cut, a cut file never passes: the decoder would invent the rest. (Only
    // the last two bytes, an end marker or a trailer, hold nothing the picture needs.)
    for (const char* name : {"quad.jpg", "quad_progressive.jpg", "quad.gif", "quad24.bmp",
                             "quad8rle.bmp", "quad4rle.bmp", "quad24_os2.bmp"}) {
        const Bytes whole = fixtureBytes(name);
        for (size_t n = 1; n + 2 < whole.size(); n += (n < 64 ? 1 : 7)) {
            const Bytes cut(whole.begin(), whole.begin() + long(n));
            const Verdict v = check(cut);
            ASSERT_FALSE(v.ok()) << name << " cut to " << n << " bytes";
        }
    }
}

TEST(PictureCheck, DataAfterTheEndOfAJpegIsIgnored) {
    Bytes b = fixtureBytes("quad.jpg");
    b.insert(b.end(), 100, 0xAA);
    EXPECT_TRUE(check(b).ok());
}

TEST(PictureCheck, JpegKindsTheDecoderCannotReadAreNamed) {
    const Bytes good = fixtureBytes("quad.jpg");
    size_t sof = 0; // the frame header: FF C0, length, precision, height, width, channels
    for (size_t i = 2; i + 1 < good.size(); ++i)
        if (good[i] == 0xFF && good[i + 1] == 0xC0) sof = i;
    ASSERT_NE(sof, 0u);
    struct Case {
        const char* says;
        std::function<void(Bytes&)> edit;
    } cases[] = {
        {"lossless or hierarchical", [&](Bytes& b) { b[sof + 1] = 0xC3; }},
        {"12-bit JPEG", [&](Bytes& b) { b[sof + 4] = 12; }},
        // A height left to a later DNL marker.
        {"size is zero or left unstated", [&](Bytes& b) { b[sof + 5] = b[sof + 6] = 0; }},
        {"size is zero or left unstated", [&](Bytes& b) { b[sof + 7] = b[sof + 8] = 0; }},
        {"colour channels", [&](Bytes& b) { b[sof + 9] = 2; }},
    };
    for (const Case& c : cases) {
        Bytes b = good;
        c.edit(b);
        EXPECT_NE(check(b).problem.find(c.says), std::string::npos) << c.says;
    }
}

TEST(PictureCheck, ProgressiveJpegCostsAreBounded) {
    // A small picture stands in for a large one by lowering the limits.
    const Bytes prog = fixtureBytes("quad_progressive.jpg"); // 12 blocks, 10 scans
    Limits littleMemory;
    littleMemory.jpegMemory = 11 * 128;
    EXPECT_NE(check(prog, littleMemory).problem.find("more than the game has memory"),
              std::string::npos);
    Limits fewScans;
    fewScans.jpegScans = 9;
    EXPECT_NE(check(prog, fewScans).problem.find("more than 9 passes"), std::string::npos);
    Limits littleWork;
    littleWork.jpegVisitsPerBlock = 3;
    EXPECT_NE(check(prog, littleWork).problem.find("too many passes"), std::string::npos);
    EXPECT_TRUE(check(prog).ok());
}

TEST(PictureCheck, LargePhotosPassWhateverTheirFileSize) {
    auto grey = [](int, int) { return 0x808080u; };
    for (int scans : {1, 4}) {
        const Verdict v = check(jpegmaker::flatBlocks(8000, 6000, grey, 0, scans));
        EXPECT_TRUE(v.ok()) << scans << " scans: " << v.problem;
        EXPECT_EQ(v.facts.width, 8000);
        EXPECT_EQ(v.facts.height, 6000);
    }
    // 10000 x 10000 at 4:4:4 in 100 scans: 4.7 million blocks visited 100 times.
    EXPECT_NE(check(jpegmaker::flatBlocks(10000, 10000, grey, 0, 100)).problem.find("passes"),
              std::string::npos);
    // Coded data as dense as flat blocks get: a new colour in every block.
    uint32_t seed = 1;
    auto noise = [&](int, int) { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
    const Bytes dense = jpegmaker::flatBlocks(4000, 4000, noise);
    EXPECT_TRUE(check(dense).ok()) << check(dense).problem;
    const std::string mate = "/usr/share/backgrounds/mate/abstract/Elephants_5640x3172.jpg";
    if (std::ifstream f(mate, std::ios::binary); f) {
        const Bytes b(std::istreambuf_iterator<char>(f), {});
        const Verdict v = check(b);
        EXPECT_TRUE(v.ok()) << v.problem;
        EXPECT_TRUE(v.facts.progressive);
    }
}

TEST(PictureCheck, AJpegWithoutAMarkerWhereOneMustBeIsDamagedAtOnce) {
    const Bytes jpeg = fixtureBytes("quad.jpg");
    size_t sos = 0;
    for (size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) sos = i;
    ASSERT_NE(sos, 0u);
    // Zeros after the tables, where the next marker must be; and zeros as the coded data of
    // the scan, running on far past what its 12 blocks can hold.
    const size_t sosEnd = sos + 2 + (size_t(jpeg[sos + 2]) << 8 | jpeg[sos + 3]);
    for (size_t cut : {sos, sosEnd}) {
        Bytes b(jpeg.begin(), jpeg.begin() + long(cut));
        b.resize(b.size() + (1u << 20), 0);
        const Verdict v = check(b);
        EXPECT_NE(v.problem.find("damaged"), std::string::npos) << cut << ": " << v.problem;
    }
    // Stray bytes between two segments.
    Bytes stray = jpeg;
    const long app0End = 4 + (long(jpeg[4]) << 8 | jpeg[5]);
    stray.insert(stray.begin() + app0End, {0x00, 0x12});
    EXPECT_NE(check(stray).problem.find("a marker is missing"), std::string::npos);
}

// A BMP of w × h at 8 bits whose RLE stream is `rle`.
Bytes rleBmp(int w, int h, const Bytes& rle) {
    Bytes b(14 + 40 + 4 * 2, 0);
    b[0] = 'B', b[1] = 'M';
    put32(b, 10, uint32_t(b.size()));
    put32(b, 14, 40);
    put32(b, 18, uint32_t(w));
    put32(b, 22, uint32_t(h));
    b[26] = 1, b[28] = 8, b[30] = 1; // planes, bits, RLE8
    put32(b, 46, 2);                 // two colours
    const size_t header = b.size();
    b.resize(header + rle.size()); // (insert trips a false array-bounds warning in g++ 12 -O2)
    std::copy(rle.begin(), rle.end(), b.begin() + std::ptrdiff_t(header));
    return b;
}

TEST(PictureCheck, RleStreamsMayNotWriteOutsideTheirRows) {
    struct Case {
        Bytes rle;
        bool ok;
        bool holes;
    } cases[] = {
        {{4, 1, 0, 0, 4, 1, 0, 1}, true, false},        // two full rows
        {{4, 1, 0, 0, 0, 1}, true, true},               // ends a row early
        {{0, 2, 2, 1, 2, 1, 0, 1}, true, true},         // a jump, then two pixels
        {{5, 1, 0, 1}, false, false},                   // a run past the row's end
        {{0, 3, 1, 1, 1, 0, 0, 1}, true, true},         // three literal pixels, padded
        {{0, 5, 1, 1, 1, 1, 1, 0, 0, 1}, false, false}, // five literal pixels: past the end
        {{0, 2, 5, 0, 0, 1}, false, false},             // a jump past the row's end
        {{0, 2, 0, 2, 0, 1}, false, false},             // a jump below the last row
        {{4, 1, 0, 0}, false, false},                   // the file ends mid-picture
    };
    for (const Case& c : cases) {
        const Verdict v = check(rleBmp(4, 2, c.rle));
        EXPECT_EQ(v.ok(), c.ok) << v.problem;
        if (c.ok) {
            EXPECT_EQ(v.facts.rleHoles, c.holes);
        }
    }
}

TEST(PictureCheck, StreamsThatOnlyMarkTimeAreRefused) {
    // Jumps of nothing, over and over: harmless each, endless together.
    Bytes rle;
    for (int i = 0; i < 1000; ++i) rle.insert(rle.end(), {0, 2, 0, 0});
    rle.insert(rle.end(), {0, 1});
    EXPECT_NE(check(rleBmp(4, 2, rle)).problem.find("far too long"), std::string::npos);
}

TEST(PictureCheck, BmpHeadersTheDecoderWouldMisreadAreRefused) {
    const Bytes good = fixtureBytes("quad24.bmp");
    struct Case {
        size_t at;
        uint32_t value;
        int bytes;
        const char* says;
    } cases[] = {
        {14, 52, 4, "unknown kind of BMP header"},
        {18, 0, 4, "size is zero or negative"},
        {18, uint32_t(-5), 4, "size is zero or negative"},
        {26, 2, 2, "unknown colour depth"}, // two planes
        {30, 1, 4, "unknown compression"},  // RLE8 on a 24-bit picture
        {30, 4, 4, "unknown compression"},  // JPEG inside a BMP
    };
    for (const Case& c : cases) {
        Bytes b = good;
        for (int i = 0; i < c.bytes; ++i) b[c.at + size_t(i)] = uint8_t(c.value >> (8 * i));
        EXPECT_NE(check(b).problem.find(c.says), std::string::npos) << c.says;
    }
}

// Comments, EXIF, XMP and colour profiles are passed over, not read, but a file of nothing
// else would still be walked segment by segment.
TEST(PictureCheck, CommentsAndCameraDataAreBounded) {
    const Bytes jpeg = fixtureBytes("quad.jpg");
    // quad.jpg with `count` segments of marker `m` of 100 bytes each after its start.
    auto with = [&](uint8_t m, int count) {
        Bytes b(jpeg.begin(), jpeg.begin() + 2);
        for (int i = 0; i < count; ++i) {
            b.insert(b.end(), {0xFF, m, 0, 102});
            b.insert(b.end(), 100, 'x');
        }
        b.insert(b.end(), jpeg.begin() + 2, jpeg.end());
        return b;
    };
    Limits lim;
    lim.extraBytes = check(jpeg).ok() ? 1000 + 600 : 0; // quad.jpg's own tables take under 600
    const struct {
        uint8_t marker;
        int count;
        bool ok;
    } cases[] = {{0xFE, 9, true}, {0xFE, 17, false}, {0xE1, 9, true}, {0xE2, 17, false}};
    for (const auto& c : cases) {
        const Verdict v = check(with(c.marker, c.count), lim);
        EXPECT_EQ(v.ok(), c.ok) << std::hex << int(c.marker) << " x" << std::dec << c.count;
        if (!c.ok) {
            EXPECT_NE(v.problem.find("comments and camera data"), std::string::npos) << v.problem;
        }
    }
}

// A GIF of w × h whose first frame is fw × fh at (left, top) with one pixel of data; `control`,
// when not empty, is a graphic control block put before the frame.
Bytes gif(int w, int h, bool globalColours, int left, int top, int fw, int fh, bool localColours,
          const Bytes& control = {}) {
    Bytes b = {'G',
               'I',
               'F',
               '8',
               '9',
               'a',
               uint8_t(w),
               uint8_t(w >> 8),
               uint8_t(h),
               uint8_t(h >> 8),
               uint8_t(globalColours ? 0x80 : 0),
               0,
               0};
    if (globalColours) b.insert(b.end(), {0, 0, 0, 255, 255, 255});
    b.insert(b.end(), control.begin(), control.end());
    b.insert(b.end(),
             {0x2C, uint8_t(left), uint8_t(left >> 8), uint8_t(top), uint8_t(top >> 8), uint8_t(fw),
              uint8_t(fw >> 8), uint8_t(fh), uint8_t(fh >> 8), uint8_t(localColours ? 0x80 : 0)});
    if (localColours) b.insert(b.end(), {255, 0, 0, 0, 255, 0});
    b.insert(b.end(), {2, 2, 0x44, 0x01, 0, 0x3B});
    return b;
}

Bytes control(int disposal, bool transparent) {
    return {0x21, 0xF9, 4, uint8_t(disposal << 2 | (transparent ? 1 : 0)), 0, 0, 0, 0};
}

TEST(PictureCheck, GifFramesOfEveryPlacingPass) {
    const struct {
        const char* what;
        Bytes file;
        const char* says; // nullptr: accepted
    } cases[] = {
        {"own colours, covering the picture", gif(32, 24, true, 0, 0, 32, 24, true), nullptr},
        {"own colours, smaller", gif(32, 24, true, 0, 0, 16, 12, true), nullptr},
        {"own colours, smaller, see-through", gif(32, 24, true, 0, 0, 16, 12, true, control(0, 1)),
         nullptr},
        {"own colours, smaller, no background", gif(32, 24, false, 0, 0, 16, 12, true), nullptr},
        {"put back, 24 + 1 megapixels",
         gif(6000, 4000, true, 0, 0, 1000, 1000, false, control(3, false)), nullptr},
        {"see-through, 100 megapixels",
         gif(10000, 10000, true, 0, 0, 10000, 10000, false, control(0, true)), nullptr},
        {"150 megapixels", gif(15000, 10000, true, 0, 0, 15000, 10000, false),
         "more than the game can open"},
        {"a 4-gigapixel frame on a small screen", gif(100, 100, true, 0, 0, 65535, 65535, false),
         "65535 \xC3\x97 65535 pixels, more than the game can open"},
        {"an empty control block", gif(32, 24, true, 0, 0, 32, 24, false, {0x21, 0xF9, 0}),
         "an empty extension block"},
        {"an empty application block", gif(32, 24, true, 0, 0, 32, 24, false, {0x21, 0xFF, 0}),
         "an empty extension block"},
        {"an empty comment", gif(32, 24, true, 0, 0, 32, 24, false, {0x21, 0xFE, 0}), nullptr},
    };
    for (const auto& c : cases) {
        const Verdict v = check(c.file);
        if (c.says)
            EXPECT_NE(v.problem.find(c.says), std::string::npos) << c.what << ": " << v.problem;
        else
            EXPECT_TRUE(v.ok()) << c.what << ": " << v.problem;
    }
}

TEST(PictureCheck, GifWithoutAFrameHoldsNoPicture) {
    const Bytes gif = fixtureBytes("quad.gif");
    // The header, the global colour table and then at once the trailer.
    const size_t table = gif[10] & 0x80 ? 3u << ((gif[10] & 7) + 1) : 0;
    Bytes b(gif.begin(), gif.begin() + long(13 + table));
    b.push_back(0x3B);
    EXPECT_EQ(check(b).problem, "the file holds no picture");
}

} // namespace
