/*
 * Sets up a chosen or scrambled puzzle on the real main window, plays it with mouse events and
 * compares the tile records with the pixels shown. The puzzle lives in the shared tilemod, which
 * the setup methods write and the checks read. The picture and sizes have to be in place before a
 * board is arranged, since arranging takes the grid, tile size and source image from them. The
 * checks change nothing and return an assertion result, so a test can run them after any step.
 */
#include "core/play_fixture.h"

#include "commands/findhelp.h"
#include "core/shuffle.h"

#include <algorithm>
#include <sstream>

namespace play_testing {

// Both hooks outlive a single test, so they are emptied first; a function left in one could refer
// to locals of a test that has ended.
void PlayTest::TearDown() {
    tk::setRandomSource({});
    findhelp::setWaitHook({});
    GameTest::TearDown();
}

// The picture is one pixel wider and taller than its cells: 6 x 6 cells of 60 x 45 give 361 x 271.
void PlayTest::setUpPicture(char type, int16_t grid, int tileW, int tileH) {
    auto& t = tilemod;
    t.GridSize = grid;
    t.TileCount = int16_t(grid * grid);
    t.GameType = type;
    f().cb_type.tag = std::string(1, type);
    fakePicture(grid * tileW + 1, grid * tileH + 1);
}

void PlayTest::startPuzzle(char type, int16_t grid, int tileW, int tileH) {
    setUpPicture(type, grid, tileW, tileH);
    f().Scramble();
}

// Needs a picture set up already. The board list must hold at least TileCount homes, as at()
// throws on a shorter one; a shorter tray list just leaves the remaining slots empty.
void PlayTest::arrange(const std::vector<int16_t>& board, const std::vector<int16_t>& tray,
                       int16_t blank) {
    auto& t = tilemod;
    auto place = [&](TileRec& r, int16_t home) {
        r.HomePos = home;
        if (home < 0) return;
        // Find_XY leaves its answer in the shared FoundX and FoundY, so it is copied out before
        // the next piece overwrites it.
        f().Find_XY(home);
        r.SrcX = t.FoundX;
        r.SrcY = t.FoundY;
    };
    // One record more than there are cells. The spare gets TileCount as its home, a value no piece
    // has, so consistent() can tell if it was moved.
    t.Board.assign(size_t(t.TileCount) + 1, TileRec{});
    t.Board.back().HomePos = t.TileCount;
    for (int16_t p = 0; p < t.TileCount; ++p) place(t.Board[size_t(p)], board.at(size_t(p)));
    for (int16_t i = 0; i < TraySlots; ++i)
        place(t.Tray[size_t(i)], i < int16_t(tray.size()) ? tray[size_t(i)] : Empty);
    // Without a blank given, the last cell is taken. For type 'S' the caller must pass the cell
    // holding home TileCount - 1 whenever that is elsewhere: 3 x 3 with home 8 at cell 7 needs
    // blank 7.
    t.BlankPos = blank >= 0 ? blank : int16_t(t.TileCount - 1);
    t.RightCount = shuffle::countHome(t.Board, t.TileCount);
    t.PuzzleOn = true;
    // As a deal of the game's own would be told.
    playModel().replaced(Why::Dealt);

    f().paintCells();
    for (int16_t i = 0; i < t.GridSize; ++i) {
        tk::PictureBox& slot = f().tlpcs(i);
        slot.clearPicture();
        const TileRec& r = t.Tray[size_t(i)];
        if (r.HomePos >= 0) tk::BitBlt(slot, 0, 0, t.TileW, t.TileH, f().tlrz_s, r.SrcX, r.SrcY);
        // Framed after the piece is copied in, since the copy would cover the frame.
        f().frameSlot(i);
    }
    f().DrawLines();
}

// Halves are whole pixels: cell 7 of a 6-wide grid of 60 x 45 tiles has its centre at 60 + 30 = 90
// across and 45 + 22 = 67 down.
float PlayTest::cellX(int16_t pos) const {
    return float((pos % tilemod.GridSize) * tilemod.TileW + tilemod.TileW / 2);
}
float PlayTest::cellY(int16_t pos) const {
    return float((pos / tilemod.GridSize) * tilemod.TileH + tilemod.TileH / 2);
}
float PlayTest::formX(int16_t pos) const { return main_->tlrz.left() + cellX(pos); }
float PlayTest::formY(int16_t pos) const { return main_->tlrz.top() + cellY(pos); }

// The press is given in the board's own pixels but the release in the form's, so the two use
// different coordinates for the same spot.
void PlayTest::clickCell(int16_t pos, int button) {
    tk::drive::press(f().tlrz, cellX(pos), cellY(pos), button);
    tk::drive::release(f(), formX(pos), formY(pos), button);
}

// Goes by way of the halfway point, so the drag handles more than one move before the drop.
void PlayTest::dragCell(int16_t pos, float toX, float toY) {
    tk::drive::press(f().tlrz, cellX(pos), cellY(pos));
    tk::drive::move(f(), (formX(pos) + toX) / 2, (formY(pos) + toY) / 2);
    tk::drive::move(f(), toX, toY);
    tk::drive::release(f(), toX, toY);
}

void PlayTest::dragSlot(int16_t slot, float toX, float toY) {
    tk::PictureBox& box = f().tlpcs(slot);
    tk::drive::press(box, box.width() / 2, box.height() / 2);
    tk::drive::move(f(), toX, toY);
    tk::drive::release(f(), toX, toY);
}

// Leaves out the spare record, so the result can be compared directly with the list given to
// arrange().
std::vector<int16_t> PlayTest::boardHomes() const {
    std::vector<int16_t> v;
    for (int16_t p = 0; p < tilemod.TileCount; ++p) v.push_back(tilemod.Board[size_t(p)].HomePos);
    return v;
}

std::vector<int16_t> PlayTest::trayHomes() const {
    std::vector<int16_t> v;
    for (int16_t i = 0; i < tilemod.GridSize; ++i) v.push_back(tilemod.Tray[size_t(i)].HomePos);
    return v;
}

namespace {

struct Expect {
    const tk::PictureBox* src; // tlrz_s, or tlblank / the slot's own background when null
    int sx, sy;
};

} // namespace

// Faults are gathered in err so that one failure names them all. Only a wrong board size returns
// at once, because the indexing below relies on it.
testing::AssertionResult PlayTest::consistent(bool sampleScreen) {
    const auto& t = tilemod;
    std::ostringstream err;
    const int n = t.TileCount;
    if (int(t.Board.size()) != n + 1) return testing::AssertionFailure() << "board size";
    if (t.Board.back().HomePos != n) err << "spare record moved; ";

    std::vector<int> seen(size_t(n), 0);
    auto count = [&](const TileRec& r, const char* where, int i) {
        // Checked before the home is used as an index into seen.
        if (r.HomePos < -1 || r.HomePos >= n) {
            err << where << i << " holds " << r.HomePos << "; ";
            return;
        }
        if (r.HomePos < 0) return;
        ++seen[size_t(r.HomePos)];
        const int sx = (r.HomePos % t.GridSize) * t.TileW, sy = (r.HomePos / t.GridSize) * t.TileH;
        if (r.SrcX != sx || r.SrcY != sy) err << where << i << " has a wrong source; ";
    };
    for (int p = 0; p < n; ++p) count(t.Board[size_t(p)], "cell ", p);
    // Goes over all the slots, not just the GridSize in use, so a piece put in a hidden slot is
    // reported.
    for (int i = 0; i < TraySlots; ++i) {
        if (i >= t.GridSize && t.Tray[size_t(i)].HomePos >= 0)
            err << "hidden slot " << i << " used; ";
        count(t.Tray[size_t(i)], "slot ", i);
    }
    // Zero means a lost piece, two or more a doubled one. In type 'S' the blank counts too, as
    // piece n - 1.
    for (int h = 0; h < n; ++h)
        if (seen[size_t(h)] != 1) err << "piece " << h << " seen " << seen[size_t(h)] << " times; ";
    if (t.GameType == 'S' && t.Board[size_t(t.BlankPos)].HomePos != n - 1) err << "blank lost; ";
    if (t.RightCount != shuffle::countHome(t.Board, t.TileCount))
        err << "RightCount " << t.RightCount << " but " << shuffle::countHome(t.Board, t.TileCount)
            << " home; ";
    if (t.DragIndex != -1 || f().tldrag.visible()) err << "drag left in progress; ";
    if (!f().tlrz.enabled()) err << "board left disabled; ";
    for (int i = 0; i < t.GridSize; ++i)
        if (!f().tlpcs(i).enabled()) err << "slot " << i << " left disabled; ";

    // Cell interiors only: the grid lines lie on each cell's top row and left column.
    const int pts[][2] = {{1, 1}, {t.TileW / 2, t.TileH / 2}, {t.TileW - 1, t.TileH - 1}};
    auto compare = [&](const tk::PictureBox& box, int x, int y, const Expect& e, const char* what,
                       int i, bool screen) {
        for (const auto& pt : pts) {
            // A tray slot's frame lies on its edge, so the far corner point is skipped there and
            // two points remain.
            if (&box != &f().tlrz && (pt[0] >= t.TileW - 1 || pt[1] >= t.TileH - 1)) continue;
            const tk::Color want =
                e.src ? e.src->image().pixel(e.sx + pt[0], e.sy + pt[1])
                      : (&box == &f().tlrz ? f().tlblank.image().pixel(pt[0], pt[1])
                                           : box.backColor());
            const tk::Color got = box.image().pixel(x + pt[0], y + pt[1]);
            if (got != want) {
                err << what << i << " shows " << std::hex << got << " not " << want << std::dec
                    << "; ";
                return;
            }
            if (screen) {
                int fx, fy;
                box.formRect(fx, fy);
                // The screen is held against the wanted colour at the box's offset on the form,
                // which catches a right image that was never shown or is covered.
                const tk::Color shown = tk::drive::screenPixel(f(), fx + x + pt[0], fy + y + pt[1]);
                if (shown != want) {
                    err << what << i << " on screen " << std::hex << shown << " not " << want
                        << std::dec << "; ";
                    return;
                }
            }
        }
    };
    if (t.PuzzleOn) {
        for (int16_t p = 0; p < n; ++p) {
            const TileRec& r = t.Board[size_t(p)];
            // In type 'S' the blank's record has a real home, so an empty record alone would not
            // find it.
            const bool blank = r.HomePos < 0 || (t.GameType == 'S' && p == t.BlankPos);
            const Expect e = blank ? Expect{nullptr, 0, 0} : Expect{&f().tlrz_s, r.SrcX, r.SrcY};
            const int x = (p % t.GridSize) * t.TileW, y = (p / t.GridSize) * t.TileH;
            compare(f().tlrz, x, y, e, "cell ", p, sampleScreen);
        }
    }
    if (t.GameType == 'D')
        for (int16_t i = 0; i < t.GridSize; ++i) {
            const TileRec& r = t.Tray[size_t(i)];
            const Expect e =
                r.HomePos < 0 ? Expect{nullptr, 0, 0} : Expect{&f().tlrz_s, r.SrcX, r.SrcY};
            compare(f().tlpcs(i), 0, 0, e, "slot ", i, sampleScreen);
        }
    if (!err.str().empty()) return testing::AssertionFailure() << err.str();
    return testing::AssertionSuccess();
}

testing::AssertionResult PlayTest::solvedAndWhole() {
    const auto& t = tilemod;
    if (t.PuzzleOn) return testing::AssertionFailure() << "still in play";
    if (t.RightCount != t.TileCount) return testing::AssertionFailure() << "not all home";
    // Compares whole images, so a grid line left on the board fails too.
    if (!(f().tlrz.image() == f().tlrz_s.image()))
        return testing::AssertionFailure() << "the board does not show the whole picture";
    for (const tk::Label* bar : {&f().tlfr_t, &f().tlfr_b, &f().tlfr_l, &f().tlfr_r})
        if (!bar->visible()) return testing::AssertionFailure() << bar->name() << " hidden";
    return testing::AssertionSuccess();
}

} // namespace play_testing
