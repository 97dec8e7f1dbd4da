// The game on screens of 1.25, 1.5 and 2 device pixels to the pixel: the board holds the photo
// at device resolution, pieces meet with no seam, the grid keeps one width, and a change of scale
// while running draws everything again sharp from the records. Checked from device pixels.
#include "core/play_fixture.h"
#include "drawing/jpegmaker.h"
#include "drive/lib/drive.h"
#include "library/libfrm.h"
#include "toolkit/pictures/picture_file.h"
#include "toolkit/widgets/form.h"
#include "window/design.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using play_testing::Empty;
using play_testing::PlayTest;
using tk::Surface;

// Mean difference per colour channel between two surfaces of the same device size.
double meanDifference(const Surface& a, const Surface& b) {
    double sum = 0;
    for (int y = 0; y < a.deviceHeight(); ++y)
        for (int x = 0; x < a.deviceWidth(); ++x) {
            const tk::Color p = a.devicePixel(x, y), q = b.devicePixel(x, y);
            sum += std::abs(tk::red(p) - tk::red(q)) + std::abs(tk::green(p) - tk::green(q)) +
                   std::abs(tk::blue(p) - tk::blue(q));
        }
    return sum / (3.0 * a.deviceWidth() * a.deviceHeight());
}

// The share of aligned 2 × 2 blocks of device pixels that are one colour: all of them on a
// picture that was merely doubled.
double doubledShare(const Surface& s, int x0, int y0, int x1, int y1) {
    int blocks = 0, flat = 0;
    for (int y = y0 & ~1; y + 1 < y1; y += 2)
        for (int x = x0 & ~1; x + 1 < x1; x += 2) {
            const tk::Color c = s.devicePixel(x, y);
            ++blocks;
            flat += c == s.devicePixel(x + 1, y) && c == s.devicePixel(x, y + 1) &&
                    c == s.devicePixel(x + 1, y + 1);
        }
    return blocks ? double(flat) / blocks : 1.0;
}

// A 1 × surface shown on a 2 × screen: every pixel doubled.
Surface doubled(const Surface& s) {
    Surface d(s.width(), s.height(), 0, 2.0);
    for (int y = 0; y < d.deviceHeight(); ++y)
        for (int x = 0; x < d.deviceWidth(); ++x)
            d.bits()[size_t(y) * size_t(d.deviceWidth()) + size_t(x)] =
                Surface::toArgb(s.pixel(x / 2, y / 2));
    return d;
}

// A photo with detail down to the board's device pixels: 8 × 8 blocks of random colours on a
// 4000 × 3000 picture come out at about two device pixels each on a 2 × board.
fs::path detailedPhoto(const fs::path& folder) {
    const fs::path p = folder / "detail.jpg";
    jpegmaker::write(p, jpegmaker::flatBlocks(4000, 3000, [](int x, int y) {
                         uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
                         h ^= h >> 13, h *= 0x5bd1e995u, h ^= h >> 15;
                         return h & 0xFFFFFF;
                     }));
    return p;
}

// A game started on a screen of the given scale; the platform's own scale again afterwards.
class AtRatio {
public:
    explicit AtRatio(double r) { tk::setDeviceRatio(r); }
    ~AtRatio() { tk::setDeviceRatio(0); }
    AtRatio(const AtRatio&) = delete;
    AtRatio& operator=(const AtRatio&) = delete;
};

class HiDpi : public testing_support::GameTest {
protected:
    void SetUp() override {
        tk::setDeviceRatio(2);
        GameTest::SetUp();
    }
    void TearDown() override {
        GameTest::TearDown();
        tk::setDeviceRatio(0);
    }
};

TEST_F(HiDpi, TheBoardHoldsThePhotoAtItsDeviceSize) {
    const fs::path photo = detailedPhoto(folder());
    tilemod.PicPath = photo.string();
    f().LoadPic("Load");
    const Surface& board = f().tlrz.image();
    ASSERT_EQ(board.width(), 517);
    ASSERT_EQ(board.deviceWidth(), 1034);
    ASSERT_EQ(board.deviceHeight(), 782);

    std::string why;
    const tk::Picture pic = tk::openPictureFile(photo, &why);
    ASSERT_FALSE(pic.empty()) << why;
    const Surface atDevice = tk::renderPicture(pic, 1034, 782, &why);
    const Surface at1x = tk::renderPicture(pic, 517, 391, &why);
    ASSERT_FALSE(atDevice.empty()) << why;
    // The photo as decoded for the device, not a 1 × board blown up.
    Surface sameSize(517, 391, 0, 2.0);
    std::copy(atDevice.bits(), atDevice.bits() + 1034 * 782, sameSize.bits());
    const double sharp = meanDifference(board, sameSize);
    const double blown = meanDifference(doubled(at1x), sameSize);
    EXPECT_LT(sharp, 1.0);
    EXPECT_GT(blown, 8 * std::max(sharp, 1.0)) << "sharp " << sharp << ", doubled " << blown;
    EXPECT_LT(doubledShare(board, 0, 0, 1034, 782), 0.02);
    EXPECT_EQ(f().tlrz_s.image(), board);
}

TEST_F(HiDpi, TheHelpPanelIsDrawnAtDeviceResolution) {
    f().cb_helpdoc_Click();
    ASSERT_TRUE(f().hlpdoc.visible());
    const Surface& panel = f().hlpdoc.image();
    ASSERT_EQ(panel.deviceWidth(), 2 * panel.width());
    // Below the printed line the panel is its picture drawn for the device's pixels.
    const Surface art =
        tk::renderPicture(f().hlpdoc.picture(), panel.deviceWidth(), panel.deviceHeight());
    const int from = panel.edge(40);
    int differing = 0;
    for (int y = from; y < panel.deviceHeight(); ++y)
        for (int x = 0; x < panel.deviceWidth(); ++x)
            differing += panel.devicePixel(x, y) != art.devicePixel(x, y);
    EXPECT_EQ(differing, 0);
    // A doubled panel would have every block flat; the crisp one has edges inside its blocks.
    EXPECT_LT(doubledShare(panel, 0, from, panel.deviceWidth(), panel.deviceHeight()), 0.97);
    const Surface& d =
        doubled(tk::renderPicture(f().hlpdoc.picture(), panel.width(), panel.height()));
    EXPECT_EQ(doubledShare(d, 0, from, d.deviceWidth(), d.deviceHeight()), 1.0);
}

TEST_F(HiDpi, TheLibraryKeepsItsPicturesAtTheirBoardFitSize) {
    const fs::path scan = folder() / "scan.bmp";
    ASSERT_TRUE(tk::saveBmp(Surface(800, 600, tk::rgb(10, 200, 30)), scan));
    tilemod.DlgFile = scan.string();
    tilemod.DlgTitle = "scan.bmp";
    f().LoadPic("Lib");
    std::string why;
    const tk::Picture stored = tk::openPictureFile(fs::path(tilemod.LibPath) / "TL_scan.bmp", &why);
    ASSERT_FALSE(stored.empty()) << why;
    EXPECT_EQ(stored.width(), 520);
    EXPECT_EQ(stored.height(), 390);
    EXPECT_EQ(f().tlrz_s.image().ratio(), 2.0); // the hidden picture is the screen's
}

// Play at fractional and whole ratios on a picture whose every device pixel says where it is.
class HiDpiPlay : public PlayTest, public testing::WithParamInterface<double> {
protected:
    void SetUp() override {
        tk::setDeviceRatio(GetParam());
        PlayTest::SetUp();
    }
    void TearDown() override {
        PlayTest::TearDown();
        tk::setDeviceRatio(0);
    }

    // An odd tile width, so that at 1.5 cells begin on half device pixels and round both ways.
    void numberedPicture(char type, int16_t grid, int tileW = 61, int tileH = 45) {
        setUpPicture(type, grid, tileW, tileH);
        Surface& s = f().tlrz_s.image();
        for (int y = 0; y < s.deviceHeight(); ++y)
            for (int x = 0; x < s.deviceWidth(); ++x)
                s.bits()[size_t(y) * size_t(s.deviceWidth()) + size_t(x)] =
                    Surface::toArgb(tk::rgb(x & 0xFF, y & 0xFF, (x >> 8) * 16 + (y >> 8)));
        f().tlrz.setPictureFromImage(f().tlrz_s);
    }

    // Every device pixel of a cell off its grid lines is the very pixel of its own piece's home
    // place, one to one from the cell's top-left (or the blank's pink). Where rounding makes the
    // cell a device pixel longer than its home, its last shows the picture's next pixel.
    testing::AssertionResult seamless() {
        auto& t = tilemod;
        const Surface& b = f().tlrz.image();
        const Surface& s = f().tlrz_s.image();
        const int lw = b.lineWidth();
        std::ostringstream err;
        for (int16_t p = 0; p < t.TileCount && err.str().empty(); ++p) {
            const TileRec& r = t.Board[size_t(p)];
            const bool blank = r.HomePos < 0 || (t.GameType == 'S' && p == t.BlankPos) ||
                               (t.DragIndex == p && t.DragFrom == "tlrz");
            const int X = (p % t.GridSize) * t.TileW, Y = (p / t.GridSize) * t.TileH;
            const int x0 = b.edge(X), x1 = b.edge(X + t.TileW);
            const int y0 = b.edge(Y), y1 = b.edge(Y + t.TileH);
            for (int y = y0 + lw; y < y1; ++y)
                for (int x = x0 + lw; x < x1; ++x) {
                    const tk::Color v = b.devicePixel(x, y);
                    // The board's last line keeps its width by moving in over the last cells.
                    if (v == t.GridColor &&
                        (x >= b.deviceWidth() - lw || y >= b.deviceHeight() - lw))
                        continue;
                    if (blank) {
                        if (v != design::BoardPink)
                            err << "blank cell " << p << " at " << x << "; ";
                        if (!err.str().empty()) break;
                        continue;
                    }
                    const int sx = tk::red(v) + 256 * (tk::blue(v) >> 4);
                    const int sy = tk::green(v) + 256 * (tk::blue(v) & 15);
                    if (sx != s.edge(r.SrcX) + x - x0 || sy != s.edge(r.SrcY) + y - y0)
                        err << "cell " << p << " device " << x << "," << y << " shows " << sx << ","
                            << sy << "; ";
                    if (!err.str().empty()) break;
                }
        }
        if (!err.str().empty()) return testing::AssertionFailure() << err.str();
        return testing::AssertionSuccess();
    }

    // Across the middle of every row and column of cells, each crossing of a grid line is a run
    // of exactly one width.
    testing::AssertionResult linesOfOneWidth() {
        auto& t = tilemod;
        const Surface& b = f().tlrz.image();
        std::set<int> widths;
        auto runs = [&](int fixed, bool across) {
            int run = 0;
            const int n = across ? b.deviceWidth() : b.deviceHeight();
            for (int i = 0; i <= n; ++i) {
                const bool on = i < n && (across ? b.devicePixel(i, fixed)
                                                 : b.devicePixel(fixed, i)) == t.GridColor;
                if (on) {
                    ++run;
                } else if (run) {
                    widths.insert(run);
                    run = 0;
                }
            }
        };
        for (int k = 0; k < t.GridSize; ++k) {
            runs(b.edge(k * t.TileH + t.TileH / 2), true);
            runs(b.edge(k * t.TileW + t.TileW / 2), false);
        }
        if (widths != std::set<int>{b.lineWidth()}) {
            std::ostringstream w;
            for (int v : widths) w << v << " ";
            return testing::AssertionFailure() << "line widths " << w.str();
        }
        return testing::AssertionSuccess();
    }
};

TEST_P(HiDpiPlay, SlidingPlaysToTheEndWithNoSeams) {
    numberedPicture('S', 4);
    f().Scramble();
    ASSERT_EQ(f().tlrz.image().deviceWidth(), f().tlrz.image().edge(f().tlrz.w()));
    EXPECT_TRUE(seamless());
    EXPECT_TRUE(linesOfOneWidth());
    // The blank one step from home: a move away and back, and the last move solves it.
    arrange({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 14}, {}, 14);
    clickCell(10);
    ASSERT_EQ(tilemod.BlankPos, 10);
    EXPECT_TRUE(seamless());
    EXPECT_TRUE(linesOfOneWidth());
    clickCell(14);
    clickCell(15);
    EXPECT_TRUE(solvedAndWhole());
}

TEST_P(HiDpiPlay, DraggingThroughTheTrayLeavesNoSeams) {
    numberedPicture('D', 3);
    f().Scramble();
    EXPECT_TRUE(seamless());
    EXPECT_TRUE(linesOfOneWidth());
    // Two pieces swapped and one in the tray.
    arrange({1, 0, 2, 3, 4, 5, 6, 7, Empty}, {8});
    dragCell(0, dropX(1), dropY(1));
    EXPECT_TRUE(seamless());
    EXPECT_TRUE(linesOfOneWidth());
    EXPECT_EQ(boardHomes(), (std::vector<int16_t>{0, 1, 2, 3, 4, 5, 6, 7, Empty}));
    dragSlot(0, dropX(8), dropY(8));
    EXPECT_TRUE(solvedAndWhole());
}

// The window moves to a screen of another scale while the game runs.
class RatioChange : public PlayTest {
protected:
    void TearDown() override {
        PlayTest::TearDown();
        tk::setDeviceRatio(0);
    }
    void loadPhoto(char type, int16_t grid) {
        auto& t = tilemod;
        t.GridSize = grid;
        t.TileCount = int16_t(grid * grid);
        t.GameType = type;
        f().cb_type.tag = std::string(1, type);
        photo_ = detailedPhoto(folder());
        t.PicPath = photo_.string();
        f().LoadPic("Load");
    }
    // The photo as decoded for the board's present device size.
    Surface decodedNow() {
        const Surface& s = f().tlrz_s.image();
        const Surface d = tk::renderPicture(tk::openPictureFile(photo_, nullptr), s.deviceWidth(),
                                            s.deviceHeight());
        Surface same(s.width(), s.height(), 0, s.ratio());
        std::copy(d.bits(), d.bits() + size_t(d.deviceWidth()) * size_t(d.deviceHeight()),
                  same.bits());
        return same;
    }
    // At a whole ratio every cell's inside is its piece's device pixels of the picture, or the
    // blank.
    testing::AssertionResult cellsFromRecords() {
        auto& t = tilemod;
        const Surface& b = f().tlrz.image();
        const Surface& s = f().tlrz_s.image();
        const int lw = b.lineWidth();
        for (int16_t p = 0; p < t.TileCount; ++p) {
            const TileRec& r = t.Board[size_t(p)];
            const bool blank = r.HomePos < 0 || (t.GameType == 'S' && p == t.BlankPos) ||
                               (t.DragIndex == p && t.DragFrom == "tlrz");
            const int X = (p % t.GridSize) * t.TileW, Y = (p / t.GridSize) * t.TileH;
            for (int y = lw; y < b.edge(t.TileH); ++y)
                for (int x = lw; x < b.edge(t.TileW); ++x) {
                    const tk::Color got = b.devicePixel(b.edge(X) + x, b.edge(Y) + y);
                    const tk::Color want =
                        blank ? design::BoardPink
                              : s.devicePixel(s.edge(r.SrcX) + x, s.edge(r.SrcY) + y);
                    if (got != want)
                        return testing::AssertionFailure()
                               << "cell " << p << " at " << x << "," << y;
                }
        }
        return testing::AssertionSuccess();
    }
    fs::path photo_;
};

TEST_F(RatioChange, APuzzleInPlayIsDrawnAgainSharpAndACarriedPieceStays) {
    loadPhoto('D', 4);
    f().Scramble();
    // A piece picked up from the board and still held.
    int16_t from = 0;
    while (tilemod.Board[size_t(from)].HomePos < 0) ++from;
    tk::drive::press(f().tlrz, cellX(from), cellY(from));
    ASSERT_EQ(tilemod.DragIndex, from);
    const std::vector<int16_t> board = boardHomes(), tray = trayHomes();

    AtRatio two(2);
    EXPECT_EQ(f().tlrz_s.image().ratio(), 2.0);
    EXPECT_LT(meanDifference(f().tlrz_s.image(), decodedNow()), 1.0) << "decoded again";
    EXPECT_TRUE(cellsFromRecords());
    const Surface& picture = f().tlrz_s.image();
    EXPECT_LT(doubledShare(picture, 0, 0, picture.deviceWidth(), picture.deviceHeight()), 0.02);
    EXPECT_EQ(boardHomes(), board);
    EXPECT_EQ(trayHomes(), tray);
    for (int i = 0; i < tilemod.GridSize; ++i) EXPECT_EQ(f().tlpcs(i).image().ratio(), 2.0) << i;
    EXPECT_EQ(tilemod.DragIndex, from);
    EXPECT_TRUE(f().tldrag.visible());

    // The drop goes on as if nothing had happened.
    const int16_t to = int16_t(from == 0 ? 1 : 0);
    tk::drive::move(f(), dropX(to), dropY(to));
    tk::drive::release(f(), dropX(to), dropY(to));
    EXPECT_EQ(tilemod.Board[size_t(to)].HomePos, board[size_t(from)]);
    EXPECT_TRUE(consistent());
    EXPECT_TRUE(cellsFromRecords());
}

// A load draws every tray slot, those the grid size leaves unused too, at no size.
TEST_F(RatioChange, ALoadedDragPuzzleIsDrawnAgainWithoutAWarning) {
    loadPhoto('D', 6);
    f().Scramble();
    f().cb_save_Click();
    f().cb_load_Click();
    ASSERT_TRUE(tilemod.PuzzleOn);
    testing_support::QtWarnings warnings;
    {
        AtRatio two(2);
        EXPECT_TRUE(cellsFromRecords());
    }
    for (const std::string& w : warnings.said()) ADD_FAILURE() << "Qt warned: " << w;
}

TEST_F(RatioChange, ASolvedBoardStaysWholeAndAPictureGoneIsStretched) {
    loadPhoto('S', 3);
    arrange({0, 1, 2, 3, 4, 5, 6, 8, 7}, {}, 7);
    clickCell(8);
    ASSERT_TRUE(solvedAndWhole());
    {
        AtRatio r(1.5);
        EXPECT_TRUE(solvedAndWhole());
        EXPECT_EQ(f().tlrz.image().ratio(), 1.5);
        EXPECT_LT(meanDifference(f().tlrz_s.image(), decodedNow()), 1.0);
        // The file goes; at the next scale the picture it left is stretched to the new pixels.
        fs::remove(photo_);
        tk::setDeviceRatio(2);
        EXPECT_EQ(f().tlrz_s.image().deviceWidth(), 2 * f().tlrz_s.w());
        EXPECT_TRUE(solvedAndWhole());
        EXPECT_EQ(tilemod.PicPath, photo_.string());
    }
}

TEST_F(RatioChange, TheLibraryBrowserDecodesItsThumbnailsAgain) {
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(tk::saveBmp(Surface(400, 300, tk::rgb(40 * i, 90, 200 - 30 * i)),
                                folder() / "lib" / ("p" + std::to_string(i) + ".bmp")));
    int slots = 0;
    const bool opened = testing_support::browseLibrary(f(), [&](libfrm& d) {
        tk::drive::screenPixel(d, 0, 0); // the window drawn as it is now
        for (int k = 0; k < 6; ++k) {
            if (!d.libimg(k).tag.empty()) {
                EXPECT_EQ(d.libimg(k).decodedWidth(), d.libimg(k).w()) << k;
            }
        }
        tk::setDeviceRatio(2);
        tk::drive::screenPixel(d, 0, 0);
        for (int k = 0; k < 6; ++k)
            if (!d.libimg(k).tag.empty()) {
                ++slots;
                EXPECT_EQ(d.libimg(k).decodedWidth(), 2 * d.libimg(k).w()) << k;
            }
    });
    EXPECT_GE(slots, 4);
    EXPECT_TRUE(opened);
}

INSTANTIATE_TEST_SUITE_P(Ratios, HiDpiPlay, testing::Values(1.25, 1.5, 2.0),
                         [](const testing::TestParamInfo<double>& i) {
                             return "x" + std::to_string(int(std::lround(i.param * 100)));
                         });

} // namespace
