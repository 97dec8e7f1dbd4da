// The puzzle size dialog and the size command, on the real windows.
#include "commands/rzfrm.h"
#include "drive/lib/drive.h"
#include "support/game.h"
#include "toolkit/pictures/picture.h"
#include "toolkit/widgets/form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::dialogs;

class PuzzleSize : public testing_support::GameTest {
protected:
    // Clicks the size button and runs `act` while the dialog is up.
    void resize(const std::function<void(rzfrm&)>& act) {
        opened_ = false;
        tk::setModalHooks(
            [&] {
                auto* dlg = dynamic_cast<rzfrm*>(tk::drive::formByName("rzfrm"));
                ASSERT_NE(dlg, nullptr);
                opened_ = true;
                act(*dlg);
                if (dlg->isShown()) dlg->unload();
            },
            {});
        f().cb_resize_Click();
        tk::setModalHooks({}, {});
    }
    bool opened_ = false;
};

TEST_F(PuzzleSize, OpensOnThePresentSize) {
    for (int16_t size : {2, 6, 11}) {
        tilemod.GridSize = size;
        tilemod.TileCount = int16_t(size * size);
        resize([&](rzfrm& d) {
            EXPECT_EQ(d.NewSize, size);
            for (int i = 0; i < 10; ++i) EXPECT_EQ(d.szopt(i).value(), i == size - 2) << i;
        });
    }
}

// Behind each caption the options show the dialog's own grey, not the style's light button face.
TEST_F(PuzzleSize, OptionsShowTheDialogsGrey) {
    resize([&](rzfrm& d) {
        for (int i = 0; i < 10; ++i) {
            const tk::OptionButton& o = d.szopt(i);
            // The top-right corner of the option lies clear of its mark and its caption.
            EXPECT_EQ(tk::drive::screenPixel(d, o.x() + o.w() - 2, o.y() + 1),
                      tk::rgb(128, 128, 128))
                << "option " << i;
        }
    });
    EXPECT_TRUE(opened_);
}

TEST_F(PuzzleSize, AppliesOnlyAChangedSize) {
    enum Close { Resize, Cancel, CloseBox };
    const struct {
        const char* what;
        char type;
        bool picture, inPlay;
        int pick; // option index, -1 for none
        Close close;
        int16_t size; // GridSize afterwards
    } cases[] = {
        {"Resize untouched", 'S', true, true, -1, Resize, 6},
        {"the same size again", 'S', true, false, 4, Resize, 6},
        {"11 then Cancel", 'S', true, true, 9, Cancel, 6},
        {"11 then the close box", 'S', true, true, 9, CloseBox, 6},
        {"3 with no picture", 'S', false, false, 1, Resize, 3},
        {"3 with a picture shown whole", 'S', true, false, 1, Resize, 3},
        {"3 during a puzzle", 'S', true, true, 1, Resize, 3},
        {"8 in the drag type", 'D', true, true, 6, Resize, 8},
    };
    for (const auto& c : cases) {
        auto& t = tilemod;
        t.GridSize = 6;
        t.TileCount = 36;
        t.GameType = c.type;
        t.PuzzleOn = false;
        t.PicPath.clear();
        t.Board.clear();
        f().cb_type.tag = std::string(1, c.type);
        f().tlrz.clearPicture();
        f().tlrz.setWidth(520);
        f().tlrz.setHeight(390);
        f().ScrResize();
        if (c.picture) fakePicture(400, 300);
        if (c.inPlay) f().Scramble();
        const auto board = t.Board;
        const int16_t tileW = t.TileW;
        const int boardW = f().tlrz.w();

        resize([&](rzfrm& d) {
            if (c.pick >= 0) tk::drive::click(d.szopt(c.pick));
            if (c.close == Resize)
                tk::drive::click(d.cb_ok);
            else if (c.close == Cancel)
                tk::drive::click(d.cb_cancel);
            else
                d.Form_CloseBox();
            EXPECT_FALSE(d.isShown()) << c.what;
        });

        EXPECT_EQ(t.GridSize, c.size) << c.what;
        EXPECT_EQ(t.TileCount, c.size * c.size) << c.what;
        if (c.size == 6) {
            // Nothing happened at all: no layout, no new puzzle.
            EXPECT_EQ(t.TileW, tileW) << c.what;
            EXPECT_EQ(t.Board, board) << c.what;
            continue;
        }
        EXPECT_EQ(t.TileW, boardW / c.size) << c.what; // laid out again for the new size
        if (c.picture) {
            EXPECT_TRUE(t.PuzzleOn) << c.what;
            EXPECT_EQ(t.Board.size(), size_t(c.size * c.size + 1)) << c.what;
        } else {
            EXPECT_FALSE(t.PuzzleOn) << c.what;
            EXPECT_TRUE(t.Board.empty()) << c.what;
        }
        if (c.type == 'D') {
            for (int i = 0; i < TraySlots; ++i)
                EXPECT_EQ(f().tlpcs(i).visible(), i < c.size) << c.what << " slot " << i;
        }
    }
}

// Every change trims the board and none grows it; a long run of changes must never wear it down
// to cells of no pixels.
TEST_F(PuzzleSize, ManyChangesNeverWearTheBoardAway) {
    fakePicture(520, 40); // a wide picture: its board is short already
    const int pictureH = f().tlrz_s.h();
    for (int round = 0; round < 100; ++round) {
        const int pick = round % 2 ? 9 : 8; // 11 x 11, 10 x 10, ...
        resize([&](rzfrm& d) {
            tk::drive::click(d.szopt(pick));
            tk::drive::click(d.cb_ok);
        });
        ASSERT_GE(tilemod.TileW, 2) << "round " << round;
        ASSERT_GE(tilemod.TileH, 2) << "round " << round;
        ASSERT_TRUE(tilemod.PuzzleOn);
    }
    EXPECT_LE(f().tlrz.h(), pictureH + 1);
}

// A trim that comes out exact adds the closing line, so the board can end up taller than the
// picture; the cells cut from it must still lie inside the picture.
TEST_F(PuzzleSize, CellsNeverReachPastThePicture) {
    const struct {
        int w, h;               // the picture, cut 6 x 6 when it is opened
        std::vector<int> sizes; // the changes, one after the other
    } runs[] = {
        {400, 300, {7, 2}},  // 397 x 301: 7 x 43 + 1 = 302 rows, then cells of 2 x 151 = 302
        {520, 390, {11, 2}}, // 517 x 391: 11 x 47 + 1 = 518 columns, then cells of 2 x 259 = 518
    };
    for (const auto& run : runs) {
        tilemod.GridSize = 6;
        tilemod.TileCount = 36;
        fakePicture(run.w, run.h);
        for (int size : run.sizes) {
            resize([&](rzfrm& d) {
                tk::drive::click(d.szopt(size - 2));
                tk::drive::click(d.cb_ok);
            });
            const auto& t = tilemod;
            ASSERT_EQ(t.GridSize, size);
            const int pw = f().tlrz_s.image().width(), ph = f().tlrz_s.image().height();
            EXPECT_LE(t.GridSize * t.TileW, pw) << run.w << " x " << run.h << " at " << size;
            EXPECT_LE(t.GridSize * t.TileH, ph) << run.w << " x " << run.h << " at " << size;
            EXPECT_TRUE(t.PuzzleOn);
        }
    }
}

// After a size change the picture held for play has the board's size and place, so the solved
// board and the full view show exactly the puzzle: decoded again from its file, or with the file
// gone, the copy held stretched; silently either way. A change that brings the drag type's
// smaller board on or off takes the board from the picture again.
TEST_F(PuzzleSize, ThePictureKeepsTheBoardsSize) {
    const tk::Color quadrants[4] = {tk::rgb(255, 0, 0), tk::rgb(0, 255, 0), tk::rgb(0, 0, 255),
                                    tk::rgb(255, 255, 0)};
    tk::Surface picture(800, 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            picture.setPixel(x, y, quadrants[(x >= 400) + 2 * (y >= 300)]);
    const struct {
        char type;
        std::vector<int> sizes; // opened at the first, then changed to the others
        bool fileGone;
        int boardW, boardH; // after the last change
    } runs[] = {
        {'S', {6, 11}, false, 518, 386}, {'S', {6, 7}, false, 512, 386},
        {'S', {6, 11}, true, 518, 386},  {'D', {6, 2}, false, 493, 369},
        {'D', {2, 6}, false, 517, 391},  {'D', {6, 2}, true, 493, 369},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(testing::Message() << run.type << " " << run.sizes[0] << " to "
                                        << run.sizes.back() << (run.fileGone ? ", file gone" : ""));
        const fs::path file = folder() / "picture.bmp";
        ASSERT_TRUE(tk::saveBmp(picture, file));
        tilemod.PuzzleOn = false; // the switch asks nothing
        if (tilemod.GameType != run.type) f().cb_type_Click();
        ASSERT_EQ(tilemod.GameType, run.type);
        tilemod.GridSize = int16_t(run.sizes[0]);
        tilemod.TileCount = int16_t(run.sizes[0] * run.sizes[0]);
        tilemod.PicPath = file.string();
        f().LoadPic("Load");
        if (run.fileGone) fs::remove(file);
        for (size_t i = 1; i < run.sizes.size(); ++i)
            resize([&](rzfrm& d) {
                tk::drive::click(d.szopt(run.sizes[i] - 2));
                tk::drive::click(d.cb_ok);
            });
        EXPECT_EQ(f().tlrz.w(), run.boardW);
        EXPECT_EQ(f().tlrz.h(), run.boardH);
        EXPECT_EQ(f().tlrz_s.w(), f().tlrz.w());
        EXPECT_EQ(f().tlrz_s.h(), f().tlrz.h());
        EXPECT_EQ(f().tlrz_s.x(), f().tlrz.x());
        EXPECT_EQ(f().tlrz_s.y(), f().tlrz.y());
        // The picture fills it to its last column and row.
        const tk::Surface& held = f().tlrz_s.image();
        const int w = held.width(), h = held.height();
        EXPECT_TRUE(testing_support::near(held.pixel(w - 1, h / 4), quadrants[1], 40));
        EXPECT_TRUE(testing_support::near(held.pixel(w / 4, h - 1), quadrants[2], 40));
        EXPECT_TRUE(testing_support::near(held.pixel(w - 1, h - 1), quadrants[3], 40));
        EXPECT_TRUE(dialogs().shown.empty());
    }
}

// A sliver of a picture opened at one size keeps visible cells at every other size.
TEST_F(PuzzleSize, ASliverKeepsTwoPixelsACellAtEverySize) {
    tk::Surface sliver(3000, 12, tk::rgb(200, 120, 40));
    ASSERT_TRUE(tk::saveBmp(sliver, folder() / "sliver.bmp"));
    for (int opened = 0; opened < 10; ++opened)
        for (int picked = 0; picked < 10; ++picked) {
            tilemod.GridSize = int16_t(opened + 2);
            tilemod.TileCount = int16_t(tilemod.GridSize * tilemod.GridSize);
            tilemod.PicPath = (folder() / "sliver.bmp").native();
            f().LoadPic("Load");
            ASSERT_FALSE(tilemod.PicPath.empty());
            resize([&](rzfrm& d) {
                tk::drive::click(d.szopt(picked));
                tk::drive::click(d.cb_ok);
            });
            EXPECT_GE(tilemod.TileH, 2) << "opened at " << opened + 2 << ", picked " << picked + 2;
        }
}

TEST_F(PuzzleSize, FindModeKeepsTheDialogShut) {
    tilemod.FindMode = true;
    resize([](rzfrm&) {});
    EXPECT_FALSE(opened_);
    EXPECT_EQ(tilemod.GridSize, 6);
}

} // namespace
