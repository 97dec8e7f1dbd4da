// The load, save and exit commands on the real main window, with real files: a save brings the
// game back exactly, and no failure ever costs the player the game in play or the last save.
#include "drive/lib/drive.h"
#include "savefile/pzlfile.h"
#include "support/game.h"
#include "toolkit/pictures/picture.h"
#include "toolkit/pictures/picture_file.h"
#include "toolkit/platform/screen.h"
#include "toolkit/platform/system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::Bytes;
using testing_support::dialogs;
using testing_support::fileBytes;
using testing_support::ProgramEnded;
using testing_support::writeBytes;

// A picture whose pixels all differ from their neighbours, so a misplaced piece shows.
void writePicture(const fs::path& path, int w, int h) {
    tk::Surface s(w, h);
    // The & binds after the *, so each channel is a product or sum cut to its low byte: pixel (40,
    // 60) gets red 280 & 255 = 24, green 300 & 255 = 44 and blue 100. One step right moves red by
    // 7, one step down moves green by 5.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.setPixel(x, y, tk::rgb(x * 7 & 0xFF, y * 5 & 0xFF, (x + y) & 0xFF));
    std::string err;
    // A fatal failure here only leaves this helper, not its caller. When SetUp is the caller,
    // googletest still sees the failure and skips the test body.
    ASSERT_TRUE(tk::saveBmp(s, path, &err)) << err;
}

// Names the first pixel that differs instead of printing two images.
testing::AssertionResult sameImage(const char*, const char*, const tk::Surface& got,
                                   const tk::Surface& want) {
    // The sizes are settled first because the loops below run over want's area and read got at the
    // same places. The two unnamed parameters take the argument texts that EXPECT_PRED_FORMAT2
    // passes in.
    if (got.width() != want.width() || got.height() != want.height())
        return testing::AssertionFailure()
               << "size " << got.width() << " x " << got.height() << " instead of " << want.width()
               << " x " << want.height();
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            if (got.pixel(x, y) != want.pixel(x, y))
                return testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << std::hex << got.pixel(x, y)
                       << " instead of " << want.pixel(x, y);
    return testing::AssertionSuccess();
}

// A slot's piece without its outline: a fresh deal leaves empty slots unframed, and a load
// frames every one.
tk::Surface inside(const tk::Surface& s) {
    // One pixel goes from each side: a 60 x 40 piece gives 58 x 38, copied from (1, 1). The caller
    // needs a surface more than 2 pixels each way.
    tk::Surface in(s.width() - 2, s.height() - 2);
    tk::bitBlt(in, 0, 0, in.width(), in.height(), s, 1, 1);
    return in;
}

// Checks only the outermost rows and columns, which is just the part that inside() cuts away, so
// the two together cover a whole slot.
bool framed(const tk::Surface& s, tk::Color c) {
    for (int x = 0; x < s.width(); ++x)
        if (s.pixel(x, 0) != c || s.pixel(x, s.height() - 1) != c) return false;
    for (int y = 0; y < s.height(); ++y)
        if (s.pixel(0, y) != c || s.pixel(s.width() - 1, y) != c) return false;
    return true;
}

// Every piece, on the board and in the tray, names the picture block of its home cell for
// cells of tileW x tileH pixels.
bool cutFromHomes(const pzl::SavedPuzzle& p, int16_t tileW, int16_t tileH) {
    // A negative HomePos marks an empty place, which fits by definition. Otherwise the home's
    // column and row give the offsets: with GridSize 6, tileW 50 and HomePos 8, the column is 2
    // and the row 1, so SrcX must be 100 and SrcY one tileH.
    auto fits = [&](const TileRec& r) {
        return r.HomePos < 0 || (r.SrcX == (r.HomePos % p.GridSize) * tileW &&
                                 r.SrcY == (r.HomePos / p.GridSize) * tileH);
    };
    // Only the first TileCount entries of Board belong to the puzzle, so the rest are not looked
    // at. The tray is checked in full, as empty slots pass anyway.
    return std::all_of(p.Board.begin(), p.Board.begin() + p.TileCount, fits) &&
           std::all_of(p.Tray.begin(), p.Tray.end(), fits);
}

struct Game {
    char type;
    int16_t grid;
    bool black;
    const char* picture; // in the program folder
};

// What the player sees and what play goes on from.
struct Look {
    // look() fills this struct by position, so the order of the fields here and of the values
    // there must change together.
    pzl::SavedPuzzle puzzle;
    int16_t tileW, tileH;
    bool puzzleOn;
    std::string gridTag, typeTag;
    tk::Picture gridPicture, typePicture;
    tk::Surface board;
    std::vector<bool> slotShown;
    std::vector<tk::Surface> slots; // inside the outline of the shown ones
};

// The tests share one pattern: start() deals a game, play() moves a few pieces, look() records it,
// a command is clicked, and a second look() is compared with the first. The game itself lives in
// the global tilemod and the boxes in dialogs(), so a test clears dialogs().shown before the
// command it wants to judge.
class SaveLoad : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // A fixed seed makes every run deal the same puzzles. Dropping 8 of the 32 bits leaves 24,
        // which a float holds exactly, so the largest result is (2^24 - 1) / 2^24 and stays below
        // 1; all 32 bits could round up to 1.
        tk::setRandomSource(
            [gen = std::mt19937(7)]() mutable { return float(gen() >> 8) / float(1 << 24); });
        writePicture(folder() / "wide.bmp", 640, 480);
        writePicture(folder() / "tall.bmp", 300, 400);
        // So wide that its board is stretched to the least height the game allows.
        writePicture(folder() / "strip.bmp", 2000, 40);
    }
    void TearDown() override {
        // The source was set outside the fixture, so it would outlive the test if it were not
        // taken back here.
        tk::setRandomSource({});
        GameTest::TearDown();
    }

    // Read afresh on each call, since some cases point SavePath elsewhere. A test that needs the
    // first path must keep a copy before that.
    fs::path savePath() const { return tilemod.SavePath; }

    // Opens a picture as the open-image command does and scrambles it.
    void start(const Game& s) {
        // The ASSERTs below only leave this method, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop the test as well.
        auto& t = tilemod;
        // expectSame() wants all four bars hidden, so each game begins that way.
        for (tk::Label* bar : {&f().tlfr_t, &f().tlfr_b, &f().tlfr_l, &f().tlfr_r})
            bar->setVisible(false);
        // Turned off first, so that the check for PuzzleOn at the end proves this Scramble set it
        // and it was not left over from an earlier puzzle.
        t.PuzzleOn = false;
        t.PicPath = (folder() / s.picture).native();
        // Both buttons switch between two states, so each is clicked only when the present state
        // is the wrong one; a click too many would switch it away again.
        if (t.GameType != s.type) f().cb_type_Click();
        if ((t.GridColor == GridBlack) != s.black) f().cb_grid_Click();
        // GridSize and TileCount describe the same board and must agree before the picture is
        // loaded: a grid of 4 needs a count of 16.
        t.GridSize = s.grid;
        t.TileCount = int16_t(s.grid * s.grid);
        f().LoadPic("Load");
        // A failed load is recognised by PicPath no longer being the path that was asked for.
        ASSERT_EQ(t.PicPath, (folder() / s.picture).native()) << "the picture did not load";
        f().Scramble();
        ASSERT_TRUE(t.PuzzleOn);
        ASSERT_EQ(t.GameType, s.type);
    }

    // A few moves, as the player makes them.
    void play() {
        auto& t = tilemod;
        if (t.GameType == 'S') {
            // One slide across, one along: never straight back.
            const int16_t n = t.GridSize;
            // Moves along different axes cannot cancel out, so the board is sure to differ from
            // the fresh deal.
            for (const bool across : {true, false}) {
                const int16_t blank = t.BlankPos;
                // The blank goes left or up unless it is at that edge, then right or down. With n
                // = 4 and the blank at 5, the first move goes to 4; that is column 0 but row 1, so
                // the second goes up to 0.
                const int16_t next = across ? (blank % n > 0 ? blank - 1 : blank + 1)
                                            : (blank / n > 0 ? blank - n : blank + n);
                clickCell(next);
                ASSERT_EQ(t.BlankPos, next);
            }
        } else {
            for (int16_t slot = 0; slot < 2; ++slot) {
                // Cells 1 and 3 go to slots 0 and 1. Both cells exist even on the smallest board
                // used here, 2 x 2 with cells 0 to 3.
                carryToSlot(int16_t(slot * 2 + 1), slot);
                ASSERT_GE(t.Tray[size_t(slot)].HomePos, 0);
            }
        }
        // The moves must not finish the puzzle, because callers go on to save it and a save does
        // nothing once PuzzleOn is off.
        ASSERT_TRUE(t.PuzzleOn);
    }

    // A point 5 pixels inside the cell, measured from the board's own corner. With GridSize 4 and
    // TileW 50, cell 6 is in column 2, so x is 105.
    float cellX(int16_t p) const { return float(p % tilemod.GridSize * tilemod.TileW + 5); }
    float cellY(int16_t p) const { return float(p / tilemod.GridSize * tilemod.TileH + 5); }
    void clickCell(int16_t p) {
        // The press is given in the board's coordinates but the release in the form's, hence the
        // board's left and top added to the second.
        tk::drive::press(f().tlrz, cellX(p), cellY(p));
        tk::drive::release(f(), f().tlrz.left() + cellX(p), f().tlrz.top() + cellY(p));
    }
    void carryToSlot(int16_t p, int16_t slot) {
        // The 4 added pixels cancel that shift, so the corner lands on the middle of the slot: a
        // box at left 500 and 60 wide gives x = 534 and a corner at 530.
        const tk::PictureBox& box = f().tlpcs(slot);
        // A drop places the piece's corner 4 pixels above and left of the pointer.
        const float x = box.left() + box.width() / 2 + 4, y = box.top() + box.height() / 2 + 4;
        tk::drive::press(f().tlrz, cellX(p), cellY(p));
        tk::drive::move(f(), x, y);
        tk::drive::release(f(), x, y);
    }

    // Records the game from three sides: the saved form of its state, the fields that form leaves
    // to the window, and the pixels on show.
    Look look() {
        const auto& t = tilemod;
        Look l{pzl::fromState(t),
               t.TileW,
               t.TileH,
               t.PuzzleOn,
               f().cb_grid.tag,
               f().cb_type.tag,
               f().cb_grid.picture(),
               f().cb_type.picture(),
               f().tlrz.image(),
               {},
               {}};
        // Hidden slots add a false to slotShown and nothing to slots, so an index into slots
        // counts shown slots and is not a slot number.
        for (int i = 0; i < TraySlots; ++i) {
            l.slotShown.push_back(f().tlpcs(i).visible());
            if (f().tlpcs(i).visible()) l.slots.push_back(inside(f().tlpcs(i).image()));
        }
        return l;
    }

    // The button pictures are left out because what they should be depends on the test;
    // LoadRoundTrip and LoadRefused check them on their own.
    void expectSame(const Look& want, const Look& got) {
        EXPECT_TRUE(got.puzzle == want.puzzle) << "the puzzle's state differs";
        EXPECT_EQ(got.tileW, want.tileW);
        EXPECT_EQ(got.tileH, want.tileH);
        EXPECT_EQ(got.puzzleOn, want.puzzleOn);
        EXPECT_EQ(got.gridTag, want.gridTag);
        EXPECT_EQ(got.typeTag, want.typeTag);
        EXPECT_PRED_FORMAT2(sameImage, got.board, want.board) << "the board";
        EXPECT_EQ(got.slotShown, want.slotShown);
        // This must stop the comparison, since the loop below indexes got.slots up to want's size.
        ASSERT_EQ(got.slots.size(), want.slots.size());
        for (size_t i = 0; i < want.slots.size(); ++i)
            EXPECT_PRED_FORMAT2(sameImage, got.slots[i], want.slots[i]) << "tray slot " << i;
        // The pointer and the bars are read from the screen now, not from got, so this has to be
        // called straight after the command being tested.
        EXPECT_EQ(tk::Screen::mousePointer(), tk::PointerDefault);
        for (const tk::Label* bar : {&f().tlfr_t, &f().tlfr_b, &f().tlfr_l, &f().tlfr_r})
            EXPECT_FALSE(bar->visible()) << bar->name();
    }

    // Compares every box since shown was last cleared, in order, so an extra box fails as surely
    // as a missing one. An empty list means that no box may have appeared.
    void expectBoxes(const std::vector<tk::ScriptedDialogs::Shown>& want) {
        const auto& shown = dialogs().shown;
        std::string all;
        for (const auto& b : shown) all += "\n  " + b.title + ": " + b.text;
        ASSERT_EQ(shown.size(), want.size()) << "boxes shown:" << all;
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(shown[i].style, want[i].style) << i;
            EXPECT_EQ(shown[i].title, want[i].title) << i;
            EXPECT_EQ(shown[i].text, want[i].text) << i;
        }
    }
};

const tk::ScriptedDialogs::Shown Saved{64, "Saved", "Puzzle Saved"};

struct RoundTrip {
    const char* name;
    Game saved;
    Game meanwhile; // the puzzle in play when the save is loaded
};

// googletest finds this by argument-dependent lookup and prints the case's name; without it a
// failure would show the struct's raw bytes.
void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

// SaveLoad is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second testing::Test base.
class LoadRoundTrip : public SaveLoad, public testing::WithParamInterface<RoundTrip> {};

TEST_P(LoadRoundTrip, BringsBackTheSavedGameExactly) {
    const RoundTrip& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(c.saved));
    ASSERT_NO_FATAL_FAILURE(play());
    const Look before = look();
    // An older, longer save must leave nothing behind.
    writeBytes(savePath(), Bytes(4000, 0xAB));

    f().cb_save_Click();
    expectBoxes({Saved});
    // The expected bytes come from the state recorded before the click, so this also shows that
    // saving wrote that state and that no tail of the longer file remains.
    const auto bytes = pzl::encode(before.puzzle);
    ASSERT_TRUE(bytes.ok());
    EXPECT_TRUE(fileBytes(savePath()) == *bytes.value) << "the file is not the puzzle's encoding";
    EXPECT_TRUE(look().board == before.board) << "saving changed the board";

    ASSERT_NO_FATAL_FAILURE(start(c.meanwhile));
    // The box from the save is still listed and would be counted against the load.
    dialogs().shown.clear();
    f().cb_load_Click();
    expectBoxes({});
    const Look after = look();
    expectSame(before, after);
    // FindMode and DragIndex are not part of Look: a loaded game must start with no search and no
    // piece in hand.
    EXPECT_FALSE(tilemod.FindMode);
    EXPECT_EQ(tilemod.DragIndex, -1);
    EXPECT_TRUE(after.gridPicture ==
                (tilemod.GridColor == GridBlack ? f().cb_new.dragIcon : f().cb_lib.dragIcon));
    EXPECT_TRUE(after.typePicture == (tilemod.GameType == 'D' ? f().icon() : f().cb_type.dragIcon));
    // Only drag games show a tray, with as many slots as the board has columns: a grid of 4 shows
    // slots 0 to 3.
    for (int i = 0; i < TraySlots; ++i) {
        EXPECT_EQ(after.slotShown[size_t(i)], tilemod.GameType == 'D' && i < tilemod.GridSize)
            << "slot " << i;
        if (after.slotShown[size_t(i)]) {
            EXPECT_TRUE(framed(f().tlpcs(i).image(), tilemod.GridColor)) << "slot " << i;
        }
    }

    // Play goes on from the loaded board.
    ASSERT_NO_FATAL_FAILURE(play());
}

// The grid size differs between the two games in each case, and in Sliding, DragBlackGrid and
// StretchedStrip so do type, colour and picture. Whatever the load forgot to set would then keep
// the other game's value and show.
INSTANTIATE_TEST_SUITE_P(
    Commands, LoadRoundTrip,
    testing::Values(
        RoundTrip{"Sliding", {'S', 4, false, "wide.bmp"}, {'D', 6, true, "tall.bmp"}},
        RoundTrip{"DragBlackGrid", {'D', 4, true, "tall.bmp"}, {'S', 3, false, "wide.bmp"}},
        RoundTrip{"SlidingLargest", {'S', 11, true, "tall.bmp"}, {'S', 5, false, "wide.bmp"}},
        RoundTrip{"DragLargest", {'D', 11, false, "wide.bmp"}, {'D', 3, false, "wide.bmp"}},
        RoundTrip{"StretchedStrip", {'D', 2, false, "strip.bmp"}, {'S', 4, true, "wide.bmp"}}),
    [](const auto& p) { return std::string(p.param.name); });

// Every way a load can fail leaves the game in play as it was, with one box that says why.
struct LoadFailure {
    const char* name;
    // Runs after the second game is in play and before it is recorded, so the damage itself is not
    // taken for a change made by the load.
    std::function<void(const fs::path& folder, const fs::path& save)> spoil;
    int style;
    const char* title;
    const char* says; // part of the text
};

void PrintTo(const LoadFailure& c, std::ostream* os) { *os << c.name; }

class LoadRefused : public SaveLoad, public testing::WithParamInterface<LoadFailure> {};

TEST_P(LoadRefused, LeavesTheGameInPlayAsItWas) {
    const LoadFailure& c = GetParam();
    // The save names tall.bmp while the game in play uses wide.bmp, so a case can spoil the saved
    // picture without touching the one on the board.
    ASSERT_NO_FATAL_FAILURE(start({'S', 4, true, "tall.bmp"}));
    f().cb_save_Click();
    ASSERT_NO_FATAL_FAILURE(start({'D', 5, false, "wide.bmp"}));
    ASSERT_NO_FATAL_FAILURE(play());
    c.spoil(folder(), savePath());
    const Look before = look();
    dialogs().shown.clear();

    f().cb_load_Click();
    // Must stop the test when it fails, as the next checks read the first box.
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0].style, c.style);
    EXPECT_EQ(dialogs().shown[0].title, c.title);
    EXPECT_NE(dialogs().shown[0].text.find(c.says), std::string::npos) << dialogs().shown[0].text;
    const Look after = look();
    expectSame(before, after);
    EXPECT_TRUE(after.gridPicture == before.gridPicture) << "cb_grid changed its picture";
    EXPECT_TRUE(after.typePicture == before.typePicture) << "cb_type changed its picture";
    ASSERT_NO_FATAL_FAILURE(play());
}

void overwrite(const fs::path& path, std::string_view text) {
    writeBytes(path, Bytes(text.begin(), text.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, LoadRefused,
    testing::Values(
        LoadFailure{"NoSave", [](auto&, auto& save) { fs::remove(save); }, 64, "Load Saved Puzzle",
                    "No Saved Puzzle Found"},
        LoadFailure{"SaveIsADanglingLink",
                    [](auto& dir, auto& save) {
                        // The old save goes first, because a link cannot be made under a name
                        // already in use.
                        fs::remove(save);
                        fs::create_symlink(dir / "gone.pzl", save);
                    },
                    64, "Load Saved Puzzle", "No Saved Puzzle Found"},
        LoadFailure{"NotASave", [](auto&, auto& save) { overwrite(save, "just some text"); }, 16,
                    "Open - ERROR", "not a saved Zolta puzzle"},
        LoadFailure{"CutShort",
                    [](auto&, auto& save) {
                        Bytes b = fileBytes(save);
                        b.pop_back();
                        writeBytes(save, b);
                    },
                    16, "Open - ERROR", "damaged"},
        LoadFailure{"SaveIsAFolder",
                    [](auto&, auto& save) {
                        fs::remove(save);
                        fs::create_directory(save);
                    },
                    16, "Open - ERROR", "is a folder"},
        LoadFailure{"PictureGone", [](auto& dir, auto&) { fs::remove(dir / "tall.bmp"); }, 16,
                    "Open - ERROR", "is no longer there"},
        LoadFailure{"PictureUnreadable",
                    [](auto& dir, auto&) { overwrite(dir / "tall.bmp", "not a picture"); }, 16,
                    "Open - ERROR", "cannot be opened"}),
    [](const auto& p) { return std::string(p.param.name); });

// Saved offsets that no longer fit the board the picture gets: the pieces are cut again where
// their homes lie, and the puzzle plays on.
TEST_F(SaveLoad, LoadCutsPiecesForTheBoardThePictureGetsNow) {
    struct Case {
        const char* name;
        bool pictureChanges; // after the save, before the load
        bool changeGridAfterPicture;
    };
    const Case cases[] = {
        {"grid size changed after the picture was opened", false, true},
        {"picture changed size", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& t = tilemod;
        ASSERT_NO_FATAL_FAILURE(start({'D', 6, false, "tall.bmp"}));
        if (c.changeGridAfterPicture) { // as the size dialog does: the board keeps its fit
            // Only the grid changes; LoadPic is not called again, so the saved offsets belong to a
            // board fitted for 6 cells a side, while the load fits the picture for 7.
            t.GridSize = 7;
            t.TileCount = 49;
            f().ScrResize();
            f().Scramble();
        }
        ASSERT_NO_FATAL_FAILURE(play());
        const pzl::SavedPuzzle before = pzl::fromState(t);
        f().cb_save_Click();
        // Swapping width and height gives the board another shape, so the tile size stored offsets
        // were made for no longer applies.
        if (c.pictureChanges) writePicture(folder() / "tall.bmp", 400, 300);
        ASSERT_NO_FATAL_FAILURE(start({'S', 3, false, "wide.bmp"}));
        dialogs().shown.clear();

        f().cb_load_Click();
        expectBoxes({});
        ASSERT_TRUE(t.PuzzleOn);
        const pzl::SavedPuzzle after = pzl::fromState(t);
        EXPECT_TRUE(cutFromHomes(after, t.TileW, t.TileH)) << "pieces cut out of place";
        // Only the homes are compared: which piece lies where must survive, while SrcX and SrcY
        // are expected to change.
        for (int16_t p = 0; p < t.TileCount; ++p)
            EXPECT_EQ(after.Board[size_t(p)].HomePos, before.Board[size_t(p)].HomePos) << p;
        for (int i = 0; i < TraySlots; ++i)
            EXPECT_EQ(after.Tray[size_t(i)].HomePos, before.Tray[size_t(i)].HomePos) << i;
        // What each occupied cell shows is its piece's own block of the picture.
        const tk::Surface& board = f().tlrz.image();
        const tk::Surface& whole = f().tlrz_s.image();
        // One pixel from the middle of each cell is enough, since neighbouring pixels differ, and
        // it stays clear of lines along the edges. With GridSize 7 and TileW 40, cell 9 is in
        // column 2 and is read at x = 100.
        for (int16_t p = 0; p < t.TileCount; ++p) {
            const TileRec& r = t.Board[size_t(p)];
            if (r.HomePos < 0) continue;
            const int x = p % t.GridSize * t.TileW + t.TileW / 2;
            const int y = p / t.GridSize * t.TileH + t.TileH / 2;
            EXPECT_EQ(board.pixel(x, y), whole.pixel(r.SrcX + t.TileW / 2, r.SrcY + t.TileH / 2))
                << "cell " << p;
        }
        // The next case starts from the same file and needs it at its first size.
        writePicture(folder() / "tall.bmp", 300, 400);
    }
}

TEST_F(SaveLoad, LoadDoesNothingInFindMode) {
    ASSERT_NO_FATAL_FAILURE(start({'S', 4, false, "tall.bmp"}));
    f().cb_save_Click();
    ASSERT_NO_FATAL_FAILURE(start({'D', 5, false, "wide.bmp"}));
    f().cb_help_Click();
    ASSERT_TRUE(tilemod.FindMode);
    tk::Screen::setMousePointer(tk::PointerDefault); // look() compares it
    const Look before = look();
    dialogs().shown.clear();

    f().cb_load_Click();
    expectBoxes({});
    expectSame(before, look());
    EXPECT_TRUE(tilemod.FindMode);
}

// A save that cannot act touches nothing; one that fails keeps the last save whole.
struct SaveCase {
    const char* name;
    // Called with the old save already on disk, just before the click. One case changes SavePath,
    // which is why the test keeps its own copy of the path.
    std::function<void(tlmain& f, const fs::path& folder)> arrange;
    const char* says; // nullptr: no box at all
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class SaveCommand : public SaveLoad, public testing::WithParamInterface<SaveCase> {};

TEST_P(SaveCommand, KeepsTheLastSave) {
    const SaveCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start({'D', 4, false, "wide.bmp"}));
    const fs::path save = savePath();
    const Bytes old(200, 0x5A);
    writeBytes(save, old);
    c.arrange(f(), folder());
    dialogs().shown.clear();

    f().cb_save_Click();
    if (c.says) {
        ASSERT_EQ(dialogs().shown.size(), 1u);
        EXPECT_EQ(dialogs().shown[0].style, 16);
        EXPECT_EQ(dialogs().shown[0].title, "Save - ERROR");
        EXPECT_NE(dialogs().shown[0].text.find(c.says), std::string::npos)
            << dialogs().shown[0].text;
    } else {
        expectBoxes({});
    }
    EXPECT_TRUE(fileBytes(save) == old);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder())) names.push_back(e.path().filename());
    // Five entries are the lib folder, the three pictures and the save itself.
    EXPECT_EQ(names.size(), 5u) << "a stray file was left beside the save"; // lib, 3 pictures
}

// PathTooLong makes 1 + 32767 = 32768 characters, one more than LongestPathStillSaves uses, so the
// two tests fix the limit from both sides. The last case alters RightCount alone, so that the
// count no longer agrees with the board.
INSTANTIATE_TEST_SUITE_P(
    Commands, SaveCommand,
    testing::Values(
        SaveCase{"NoPicture",
                 [](tlmain&, auto&) {
                     tilemod.PicPath.clear();
                     tilemod.PuzzleOn = false;
                 },
                 nullptr},
        SaveCase{"NotInPlay", [](tlmain&, auto&) { tilemod.PuzzleOn = false; }, nullptr},
        SaveCase{"FindMode", [](tlmain& f, auto&) { f.cb_help_Click(); }, nullptr},
        SaveCase{"PathTooLong",
                 [](tlmain&, auto&) { tilemod.PicPath = "/" + std::string(32767, 'p'); },
                 "too long"},
        SaveCase{"FolderNotWritable",
                 [](tlmain&, auto& folder) {
                     // Root may write anywhere, but not over a folder.
                     tilemod.SavePath = (folder / "lib").native();
                 },
                 "could not be written"},
        SaveCase{"PuzzleThatWouldNotLoad",
                 [](tlmain&, auto&) { tilemod.RightCount = int16_t(tilemod.RightCount + 1); },
                 "could not be loaded again"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SaveLoad, LongestPathStillSaves) {
    ASSERT_NO_FATAL_FAILURE(start({'S', 2, false, "wide.bmp"}));
    // 1 + 32766 gives 32767 characters. No such picture exists, and the save must work all the
    // same; the 4 in the size below is the tile count of the 2 x 2 board.
    tilemod.PicPath = "/" + std::string(32766, 'p');
    f().cb_save_Click();
    expectBoxes({Saved});
    EXPECT_EQ(fs::file_size(savePath()), pzl::fileSize(32767, 4));
}

// The exit offers to save only a puzzle in play, and always ends the program.
struct ExitCase {
    const char* name;
    bool inPlay, findMode, brokenSave;
    int answer; // 0 for none
    // Not compared when brokenSave is set; the test then checks the second box by itself.
    std::vector<tk::ScriptedDialogs::Shown> boxes;
    bool saves;
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class ExitCommand : public SaveLoad, public testing::WithParamInterface<ExitCase> {};

TEST_P(ExitCommand, EndsTheProgram) {
    const ExitCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start({'S', 3, false, "wide.bmp"}));
    if (!c.inPlay) tilemod.PuzzleOn = false;
    if (c.findMode) f().cb_help_Click();
    ASSERT_EQ(tilemod.FindMode, c.findMode);
    if (c.brokenSave) tilemod.SavePath = (folder() / "lib").native();
    // The answer has to be waiting before the click, because the question is asked and answered
    // inside it.
    if (c.answer) dialogs().answers.push_back(c.answer);
    dialogs().shown.clear();

    // In the tests the end of the program arrives as an exception, so a normal return from the
    // click means that the exit did not happen.
    try {
        f().cb_exit_Click();
        ADD_FAILURE() << "the program did not end";
    } catch (const ProgramEnded& e) {
        EXPECT_EQ(e.code, 0);
    }
    if (c.brokenSave) {
        ASSERT_EQ(dialogs().shown.size(), 2u);
        EXPECT_EQ(dialogs().shown[1].title, "Save - ERROR");
        EXPECT_EQ(dialogs().shown[1].style, 16);
    } else {
        expectBoxes(c.boxes);
    }
    // The name is spelled out because a broken save has moved SavePath to the lib folder. Nothing
    // before the exit saves, so the file can exist only if the exit wrote it.
    EXPECT_EQ(fs::exists(folder() / "zolta.pzl"), c.saves);
    EXPECT_FALSE(tilemod.FindMode);
    EXPECT_EQ(tk::Screen::mousePointer(), tk::PointerDefault);
}

const tk::ScriptedDialogs::Shown SaveOnExit{36, "Save on Exit", "Save Current Puzzle"};

INSTANTIATE_TEST_SUITE_P(
    Commands, ExitCommand,
    testing::Values(
        ExitCase{"NothingInPlay", false, false, false, 0, {}, false},
        ExitCase{"AnsweredNo", true, false, false, tk::IdNo, {SaveOnExit}, false},
        ExitCase{"AnsweredYes", true, false, false, tk::IdYes, {SaveOnExit, Saved}, true},
        ExitCase{"YesInFindMode", true, true, false, tk::IdYes, {SaveOnExit, Saved}, true},
        ExitCase{"YesButTheSaveFails", true, false, true, tk::IdYes, {}, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SaveLoad, SavedFileLoadsInANewGame) {
    ASSERT_NO_FATAL_FAILURE(start({'D', 4, true, "wide.bmp"}));
    ASSERT_NO_FATAL_FAILURE(play());
    const Look before = look();
    f().cb_save_Click();

    // A new run of the program in the same folder.
    main_.reset();
    tilemod = TileMod{};
    main_ = std::make_unique<tlmain>();
    main_->show();
    f().cb_load_Click();
    expectSame(before, look());
}

TEST_F(SaveLoad, TheSavedPictureIsDecodedOnceAtTheBoardsSize) {
    // The load decodes the picture before it gives up the game in play, and LoadPic takes
    // that decode instead of making another: the board looks exactly as a fresh one would.
    for (const Game& g : {Game{'S', 6, false, "wide.bmp"}, Game{'D', 11, true, "wide.bmp"}}) {
        ASSERT_NO_FATAL_FAILURE(start(g));
        ASSERT_NO_FATAL_FAILURE(play());
        const Look before = look();
        f().cb_save_Click();
        main_.reset();
        tilemod = TileMod{};
        main_ = std::make_unique<tlmain>();
        main_->show();
        // The counter runs on through the whole program, so only its growth during the load is
        // compared.
        const int decodes = tk::pictureFileDecodes();
        f().cb_load_Click();
        EXPECT_EQ(tk::pictureFileDecodes() - decodes, 1) << g.grid;
        expectSame(before, look());
    }
}

} // namespace
