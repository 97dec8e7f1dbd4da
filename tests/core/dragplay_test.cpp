/*
 * Carries pieces between the board and tray of a 3 x 3 drag puzzle with driven mouse presses,
 * moves and releases, then checks the records and the pixels. The tests lay out a known board and
 * tray with arrange(), so expected results can be written as plain lists of home positions. A
 * gesture starts on the board or a slot and continues over the form, while tilemod.DragIndex holds
 * the origin, or -1 when nothing is carried. Apart from the winning drop, the tests end in
 * consistent(), which confirms that no piece was lost or doubled.
 */
#include "core/play_fixture.h"
#include "drive/lib/paints.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace play_testing;

class DragPlay : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        startPuzzle('D', 3);
        // A hidden slot lies on the background, away from the board and the shown slots.
        f().tlpcs(3).move(20, 480, tilemod.TileW, tilemod.TileH);
    }
    // Centre of a tray slot on the form. To aim a drop there, add 4 to both coordinates, since the
    // carried piece's corner trails the pointer by 4 pixels.
    float slotX(int16_t i) { return f().tlpcs(i).left() + f().tlpcs(i).width() / 2; }
    float slotY(int16_t i) { return f().tlpcs(i).top() + f().tlpcs(i).height() / 2; }
};

// Pieces 0 and 1 change places on the board, cell 4 is empty, piece 4 waits in slot 0.
const std::vector<int16_t> Board = {1, 0, 2, 3, Empty, 5, 6, 7, 8};
// Together with Board this holds pieces 0 to 8 once each, as consistent() demands. Pieces 2, 3, 5,
// 6, 7 and 8 are home, so RightCount starts at 6.
const std::vector<int16_t> Tray = {4, Empty, Empty};

enum From { Cell, Slot };
enum To { ToCell, ToSlot, ToPoint };

// For ToCell and ToSlot the index travels in x as a float and y is ignored; for ToPoint both are
// used as they stand.
struct Drop {
    const char* what;
    From from;
    int16_t index;
    To to;
    float x, y; // the cell or slot, or a form point for the pointer
    std::vector<int16_t> board, tray;
};

TEST_F(DragPlay, EveryDropCaseMovesTheRecordsItShould) {
    const float boardLeft = f().tlrz.left(), boardTop = f().tlrz.top();
    // The picture is 3 x 60 + 1 = 181 pixels wide, so offset 180 is still on the board but belongs
    // to no cell. Taken as column 3 of row 0 it would read as position 3, the first cell of the
    // next row, so a drop there must count as a miss.
    const float lastColumn = boardLeft + 3.0f * tilemod.TileW;
    // A drop on another piece exchanges the two, a drop on an empty place moves the piece, and the
    // rest change nothing. The hidden slot case puts the corner at 40,500, inside the slot that
    // SetUp() parked at 20,480.
    const Drop drops[] = {
        {"board to nothing", Cell, 1, ToPoint, 20, 300, Board, Tray},
        {"tray to nothing", Slot, 0, ToPoint, 20, 300, Board, Tray},
        {"board to an empty slot",
         Cell,
         1,
         ToSlot,
         1,
         0,
         {1, Empty, 2, 3, Empty, 5, 6, 7, 8},
         {4, 0, Empty}},
        {"board to a full slot",
         Cell,
         1,
         ToSlot,
         0,
         0,
         {1, 4, 2, 3, Empty, 5, 6, 7, 8},
         {0, Empty, Empty}},
        {"tray to an empty slot", Slot, 0, ToSlot, 2, 0, Board, {Empty, Empty, 4}},
        {"tray to its own slot", Slot, 0, ToSlot, 0, 0, Board, Tray},
        {"board exchange", Cell, 0, ToCell, 1, 0, {0, 1, 2, 3, Empty, 5, 6, 7, 8}, Tray},
        {"board to an empty cell", Cell, 0, ToCell, 4, 0, {Empty, 0, 2, 3, 1, 5, 6, 7, 8}, Tray},
        {"board to its own cell", Cell, 5, ToCell, 5, 0, Board, Tray},
        {"tray to an empty cell",
         Slot,
         0,
         ToCell,
         4,
         0,
         {1, 0, 2, 3, 4, 5, 6, 7, 8},
         {Empty, Empty, Empty}},
        {"tray to a full cell",
         Slot,
         0,
         ToCell,
         1,
         0,
         {1, 4, 2, 3, Empty, 5, 6, 7, 8},
         {0, Empty, Empty}},
        // The drop point is the carried piece's corner, 4 pixels up and left of the pointer.
        {"corner just left of the board", Cell, 2, ToPoint, boardLeft + 3, boardTop + 30, Board,
         Tray},
        {"corner on the board's last column", Cell, 2, ToPoint, lastColumn + 4, boardTop + 30,
         Board, Tray},
        {"over a hidden slot", Cell, 2, ToPoint, 44, 504, Board, Tray},
        {"released outside the window", Cell, 2, ToPoint, 950, -40, Board, Tray},
        {"tray released outside the window", Slot, 0, ToPoint, -30, 700, Board, Tray},
    };
    for (const Drop& d : drops) {
        SCOPED_TRACE(d.what);
        arrange(Board, Tray);
        float x = d.x, y = d.y;
        if (d.to == ToCell) x = dropX(int16_t(d.x)), y = dropY(int16_t(d.x));
        // dropX() and dropY() already include the 4 pixel offset; slotX() and slotY() do not, so
        // it is added here.
        if (d.to == ToSlot) x = slotX(int16_t(d.x)) + 4, y = slotY(int16_t(d.x)) + 4;
        if (d.from == Cell)
            dragCell(d.index, x, y);
        else
            dragSlot(d.index, x, y);
        EXPECT_EQ(boardHomes(), d.board);
        EXPECT_EQ(trayHomes(), d.tray);
        EXPECT_TRUE(tilemod.PuzzleOn);
        EXPECT_TRUE(consistent(true));
    }
}

// Cell 4 and slot 1 are empty in this layout, so the press has nothing to pick up and the release
// after it must not act as a drop.
TEST_F(DragPlay, EmptyCellOrSlotStartsNoDrag) {
    arrange(Board, Tray);
    tk::drive::press(f().tlrz, cellX(4), cellY(4));
    EXPECT_EQ(tilemod.DragIndex, -1);
    tk::drive::release(f(), formX(4), formY(4));
    tk::drive::press(f().tlpcs(1), 5, 5);
    EXPECT_EQ(tilemod.DragIndex, -1);
    EXPECT_FALSE(f().tldrag.visible());
    tk::drive::release(f(), slotX(1), slotY(1));
    EXPECT_TRUE(consistent(true));
}

TEST_F(DragPlay, CarriedPieceFollowsThePointerOverADisabledBoardAndTray) {
    arrange(Board, Tray);
    const auto& t = tilemod;
    // On the press the piece's corner sits at the pointer itself; the 4 pixel offset appears only
    // once the pointer moves, as the loop below expects.
    tk::drive::press(f().tlrz, cellX(0) + 3, cellY(0) + 2);
    ASSERT_EQ(t.DragIndex, 0);
    EXPECT_EQ(t.DragFrom, "tlrz");
    EXPECT_TRUE(f().tldrag.visible());
    EXPECT_EQ(f().tldrag.left(), formX(0) + 3);
    EXPECT_EQ(f().tldrag.top(), formY(0) + 2);
    EXPECT_FALSE(f().tlrz.enabled());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(f().tlpcs(i).enabled()) << i;
    // The carried picture is the piece's; its cell shows empty meanwhile.
    const int mx = t.TileW / 2, my = t.TileH / 2;
    // Cell 0 holds piece 1, whose home is one column to the right, so its middle lies at TileW +
    // mx in the whole picture.
    EXPECT_EQ(f().tldrag.image().pixel(mx, my), f().tlrz_s.image().pixel(t.TileW + mx, my));
    EXPECT_EQ(f().tlrz.image().pixel(mx, my), f().tlblank.image().pixel(mx, my));

    // A slot's centre can fall on half a pixel (45 / 2 = 22.5), so it is floored to let the exact
    // comparison with the pointer less 4 hold.
    const float path[][2] = {
        {300, 200}, {std::floor(slotX(1)), std::floor(slotY(1))}, {5, 5}, {900, 700}, {400, 250}};
    for (const auto& p : path) {
        tk::drive::move(f(), p[0], p[1]);
        EXPECT_EQ(f().tldrag.left(), p[0] - 4);
        EXPECT_EQ(f().tldrag.top(), p[1] - 4);
        EXPECT_EQ(f().tldrag.width(), t.TileW + 1);
    }
    tk::drive::release(f(), dropX(4), dropY(4));
    EXPECT_EQ(boardHomes(), (std::vector<int16_t>{Empty, 0, 2, 3, 1, 5, 6, 7, 8}));
    EXPECT_TRUE(consistent(true));
}

TEST_F(DragPlay, MovingTheCarriedPieceRepaintsOnlyWhereItWasAndWhereItIs) {
    arrange(Board, Tray);
    tk::drive::press(f().tlrz, cellX(5) - 10, cellY(5));
    ASSERT_EQ(tilemod.DragIndex, 5);
    tk::drive::move(f(), 300, 200);
    tk::drive::PaintWatch watch(f());
    // Discards what was painted so far, so that only the moves below are judged.
    watch.take();
    auto rectOf = [](const tk::Control& c) {
        return tk::drive::PaintedRect{c.x(), c.y(), c.w(), c.h()};
    };
    auto inside = [](const tk::drive::PaintedRect& r, int x, int y) {
        return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
    };
    const float steps[][2] = {{320, 215}, {330, 300}, {480, 420}};
    for (const auto& s : steps) {
        // Has to be read before the move, because afterwards the control is already at its new
        // place.
        const tk::drive::PaintedRect was = rectOf(f().tldrag);
        tk::drive::move(f(), s[0], s[1]);
        const tk::drive::PaintedRect now = rectOf(f().tldrag);
        const auto painted = watch.take();
        EXPECT_FALSE(painted.empty());
        // Goes pixel by pixel because one painted rectangle may lie partly in the old place and
        // partly in the new.
        for (const auto& r : painted)
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x)
                    ASSERT_TRUE(inside(was, x, y) || inside(now, x, y))
                        << "repainted " << x << "," << y << " moving to " << s[0] << "," << s[1];
    }
    tk::drive::release(f(), 20, 300);
    EXPECT_TRUE(consistent(true));
}

TEST_F(DragPlay, SecondButtonDuringADragDropsOnceOnly) {
    arrange(Board, Tray);
    tk::drive::press(f().tlrz, cellX(0), cellY(0));
    tk::drive::move(f(), dropX(1), dropY(1));
    // The right button goes down and up while the left is still held. By then pieces 0 and 1 have
    // changed places, and the left release over cell 4 must not move anything more.
    tk::drive::pressForm(f(), dropX(1), dropY(1), tk::RightButton);
    tk::drive::release(f(), dropX(1), dropY(1), tk::RightButton);
    const std::vector<int16_t> once = {0, 1, 2, 3, Empty, 5, 6, 7, 8};
    EXPECT_EQ(boardHomes(), once);
    tk::drive::move(f(), dropX(4), dropY(4));
    tk::drive::release(f(), dropX(4), dropY(4));
    EXPECT_EQ(boardHomes(), once);
    EXPECT_TRUE(consistent(true));
}

TEST_F(DragPlay, ReleaseThatNeverCameLeavesThePieceFloatingUntilTheNextOne) {
    arrange(Board, Tray);
    tk::drive::press(f().tlrz, cellX(0), cellY(0));
    // The platform swallowed the release; the next press finds the board disabled.
    tk::drive::press(f().tlrz, cellX(3), cellY(3));
    // The second press must not restart the drag from cell 3: the origin stays cell 0 and the
    // records wait for the release.
    EXPECT_EQ(tilemod.DragIndex, 0);
    EXPECT_EQ(boardHomes(), Board);
    tk::drive::release(f(), dropX(1), dropY(1));
    EXPECT_EQ(boardHomes(), (std::vector<int16_t>{0, 1, 2, 3, Empty, 5, 6, 7, 8}));
    EXPECT_TRUE(consistent(true));
}

// A puzzle put in place of the one a piece was carried from: the drop must leave the new one
// alone, whatever its origin now holds.
TEST_F(DragPlay, DropAfterThePuzzleWasReplacedTouchesNothing) {
    // The index is the origin pressed in the usual layout; board and tray are the replacement set
    // while the piece is in the air, and also the expected result.
    struct Case {
        const char* what;
        From from;
        int16_t index;
        std::vector<int16_t> board, tray;
    };
    const Case cases[] = {
        {"board, another piece there now", Cell, 0, {8, 0, 2, 3, Empty, 5, 6, 7, 1}, Tray},
        {"board, the cell empty now", Cell, 0, {Empty, 0, 2, 3, 1, 5, 6, 7, 8}, Tray},
        {"tray, another piece there now",
         Slot,
         0,
         {1, 0, Empty, 3, Empty, 5, 6, 7, 8},
         {2, Empty, 4}},
        {"tray, the slot empty now", Slot, 0, Board, {Empty, 4, Empty}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        arrange(Board, Tray);
        if (c.from == Cell)
            tk::drive::press(f().tlrz, cellX(c.index), cellY(c.index));
        else
            tk::drive::press(f().tlpcs(c.index), 5, 5);
        ASSERT_EQ(tilemod.DragIndex, c.index);
        // Rewrites the records but not DragIndex, so the release meets a drag whose origin no
        // longer holds the piece picked up: cell 0 held piece 1 and now holds piece 8 or nothing.
        arrange(c.board, c.tray);
        tk::drive::release(f(), dropX(4), dropY(4));
        EXPECT_EQ(tilemod.DragIndex, -1);
        EXPECT_FALSE(f().tldrag.visible());
        EXPECT_EQ(boardHomes(), c.board);
        EXPECT_EQ(trayHomes(), c.tray);
        EXPECT_TRUE(consistent(true));
    }
}

TEST_F(DragPlay, WinningDropShowsTheWholePictureAndEndsPlay) {
    // One exchange from solved: carrying piece 0 from cell 1 to cell 0 sends piece 1 home too, so
    // the count goes from 7 to 9 in a single drop.
    arrange({1, 0, 2, 3, 4, 5, 6, 7, 8});
    dragCell(1, dropX(0), dropY(0));
    EXPECT_TRUE(solvedAndWhole());
    // Once solved, a press must pick up nothing, or pieces 4 and 5 would change places in the
    // finished picture.
    dragCell(4, dropX(5), dropY(5));
    EXPECT_EQ(tilemod.DragIndex, -1);
    EXPECT_TRUE(solvedAndWhole());
}

TEST_F(DragPlay, HomePieceToTheTrayAndBackCountsDownAndUp) {
    arrange(Board, Tray);
    ASSERT_EQ(tilemod.RightCount, 6);
    // Slot 0 is taken by piece 4, so slot 1 is used. A piece in the tray does not count as home,
    // even one that came straight from its home cell.
    dragCell(2, slotX(1) + 4, slotY(1) + 4);
    EXPECT_EQ(tilemod.RightCount, 5);
    dragSlot(1, dropX(2), dropY(2));
    EXPECT_EQ(tilemod.RightCount, 6);
    EXPECT_TRUE(consistent(true));
}

} // namespace
