// The preview a camera embeds in a photo's EXIF data stands in for the photo when a picture is
// drawn no larger than the preview and the preview shows the same picture; otherwise the photo
// itself is decoded. The photo and its preview here show the same quadrants in different
// colours, so a test sees which was drawn, and whether it is upright.
#include "drawing/jpegmaker.h"
#include "support/game.h"
#include "toolkit/pictures/picture.h"
#include "toolkit/pictures/picture_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Quadrant colours (0xRRGGBB) top-left, top-right, bottom-left, bottom-right as seen upright.
constexpr uint32_t PhotoColours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
constexpr uint32_t PreviewColours[4] = {0x00FFFF, 0xFF00FF, 0xFFFFFF, 0x000000};

// A picture whose upright view (uw × uh) shows the quadrants; stored turned when orientation
// is 6 (a quarter clockwise to view).
Bytes quadrants(int uw, int uh, const uint32_t (&colours)[4], int orientation) {
    const bool turned = orientation == 6;
    const int sw = turned ? uh : uw, sh = turned ? uw : uh;
    return jpegmaker::flatBlocks(sw, sh, [&](int x, int y) {
        const int u = turned ? sh - 1 - y : x, v = turned ? x : y;
        return colours[(u >= uw / 2 ? 1 : 0) + (v >= uh / 2 ? 2 : 0)];
    });
}

void put16(Bytes& b, unsigned v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); }
void put32(Bytes& b, uint32_t v) { put16(b, v & 0xFFFF), put16(b, v >> 16); }
void entry(Bytes& b, unsigned tag, unsigned type, uint32_t value) {
    put16(b, tag), put16(b, type), put32(b, 1), put32(b, value);
}

// The photo with an EXIF block in front: the orientation, and the preview as cameras store it.
Bytes withPreview(const Bytes& photo, const Bytes& preview, int orientation) {
    Bytes exif = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0};
    put16(exif, 1);
    entry(exif, 0x0112, 3, uint32_t(orientation));
    put32(exif, 8 + 2 + 12 + 4); // the next directory follows
    put16(exif, 3);
    entry(exif, 0x0103, 3, 6);
    entry(exif, 0x0201, 4, 8 + 2 + 12 + 4 + 2 + 3 * 12 + 4);
    entry(exif, 0x0202, 4, uint32_t(preview.size()));
    put32(exif, 0);
    exif.insert(exif.end(), preview.begin(), preview.end());
    // Sized up front: growing a six-byte vector trips a false array-bounds warning of g++ 12.
    Bytes out(6 + exif.size() + photo.size() - 2);
    const uint8_t head[6] = {
        0xFF, 0xD8, 0xFF, 0xE1, uint8_t((exif.size() + 2) >> 8), uint8_t((exif.size() + 2) & 0xFF)};
    std::copy(head, head + 6, out.begin());
    std::copy(exif.begin(), exif.end(), out.begin() + 6);
    std::copy(photo.begin() + 2, photo.end(), out.begin() + 6 + long(exif.size()));
    return out;
}

bool near(tk::Color got, uint32_t rgb) {
    const int d = std::max({std::abs(tk::red(got) - int(rgb >> 16)),
                            std::abs(tk::green(got) - int(rgb >> 8 & 0xFF)),
                            std::abs(tk::blue(got) - int(rgb & 0xFF))});
    return d <= 40;
}

// Which colours a surface shows at its quadrants' centres: 1 the photo's, 2 the preview's,
// 0 neither (not upright, or mixed).
int shows(const tk::Surface& s) {
    int photo = 0, preview = 0;
    for (int q = 0; q < 4; ++q) {
        const tk::Color c =
            s.pixel((q % 2 ? 3 : 1) * s.width() / 4, (q / 2 ? 3 : 1) * s.height() / 4);
        photo += near(c, PhotoColours[q]);
        preview += near(c, PreviewColours[q]);
    }
    return photo == 4 ? 1 : preview == 4 ? 2 : 0;
}

TEST(JpegPreview, StandsInForThePhotoOnlyWhenItCoversTheSizeDrawnAndShowsTheSamePicture) {
    const struct Case {
        const char* what;
        int previewW, previewH; // upright
        int orientation;
        int drawW, drawH;
        bool cutPreview;
        int expect; // 1 photo, 2 preview
    } cases[] = {
        {"a thumbnail slot, preview larger", 160, 120, 1, 112, 84, false, 2},
        {"exactly the preview's size", 160, 120, 1, 160, 120, false, 2},
        {"larger than the preview", 160, 120, 1, 200, 150, false, 1},
        {"a preview smaller than the slot", 80, 60, 1, 112, 84, false, 1},
        {"a preview of another shape, with bars", 160, 90, 1, 112, 84, false, 1},
        {"held upright: the preview turns with the photo", 120, 160, 6, 84, 112, false, 2},
        {"a damaged preview", 160, 120, 1, 112, 84, true, 1},
    };
    testing_support::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool portrait = c.orientation == 6;
        const int pw = portrait ? 480 : 640, ph = portrait ? 640 : 480;
        Bytes preview = quadrants(c.previewW, c.previewH, PreviewColours, c.orientation);
        if (c.cutPreview) preview.resize(preview.size() / 2);
        const fs::path p = dir.path() / "photo.jpg";
        jpegmaker::write(
            p, withPreview(quadrants(pw, ph, PhotoColours, c.orientation), preview, c.orientation));
        std::string err;
        const tk::Picture pic = tk::openPictureFile(p, &err);
        ASSERT_FALSE(pic.empty()) << err;
        EXPECT_EQ(pic.width(), pw);
        EXPECT_EQ(pic.height(), ph);
        const tk::Surface s = tk::renderPicture(pic, c.drawW, c.drawH, &err);
        ASSERT_EQ(s.width(), c.drawW) << err;
        EXPECT_EQ(shows(s), c.expect);
    }
}

} // namespace
