// A picture from outside (command line, drop, a later start) opens only at rest: these are the
// states the driver cannot stop in, because no script line runs until they are over.
#include "commands/findhelp.h"
#include "core/play_fixture.h"
#include "core/playmodel.h"
#include "drive/lib/drive.h"
#include "library/givenpic.h"
#include "support/game.h"
#include "toolkit/pictures/picture_file.h"
#include "toolkit/platform/screen.h"
#include "toolkit/platform/system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace play_testing;
using testing_support::dialogs;

class GivenPicture : public PlayTest {
protected:
    void TearDown() override {
        findhelp::setWaitHook(nullptr);
        PlayTest::TearDown();
    }
    std::vector<bool> seen; // atRestForGivenPicture() while the game was under way
};

TEST_F(GivenPicture, WaitsThroughTheFindHelpAnimationAndTheWalk) {
    startPuzzle('S', 3);
    EXPECT_TRUE(atRestForGivenPicture());

    // The find-help answer lets events run between its waits, after find mode is already off.
    findhelp::setWaitHook([this](int) { seen.push_back(atRestForGivenPicture()); });
    tk::drive::click(f().cb_help);
    EXPECT_FALSE(atRestForGivenPicture());
    clickCell(tilemod.BlankPos == 0 ? 1 : 0); // the blank has no home to show
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen, std::vector<bool>(seen.size(), false));
    EXPECT_TRUE(atRestForGivenPicture());

    // The sliding walk lets events run at every step.
    seen.clear();
    ScriptedRandom random;
    tk::setRandomSource([&] {
        seen.push_back(atRestForGivenPicture());
        return random();
    });
    tk::drive::click(f().cb_scramble);
    tk::setRandomSource(nullptr);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen, std::vector<bool>(seen.size(), false));
    EXPECT_TRUE(atRestForGivenPicture());
}

// A picture from outside is checked and decoded before the puzzle in play is given up for it:
// nobody chose to end the puzzle for a file that cannot be shown.
TEST_F(GivenPicture, APictureThatCannotBeShownLeavesThePuzzleInPlay) {
    startPuzzle('D', 3);
    f().FrAnimate();
    dragCell(0, dropX(1), dropY(1));
    ASSERT_NE(playModel().history().lastDone(), nullptr);
    takeGivenPictures();
    const fs::path text = folder() / "notes.jpg", cut = folder() / "short.jpg";
    fs::copy_file(testing_support::fixture("pictures/broken/text.jpg"), text);
    // Whole as a file, but its frame claims twice the rows its data holds: only the decode
    // finds that.
    std::vector<uint8_t> jpeg =
        testing_support::fileBytes(testing_support::fixture("pictures/quad.jpg"));
    const uint8_t frame[] = {0xFF, 0xC0};
    const auto sof = std::search(jpeg.begin(), jpeg.end(), std::begin(frame), std::end(frame));
    ASSERT_NE(sof, jpeg.end());
    sof[5] = 0, sof[6] = 48;
    testing_support::writeBytes(cut, jpeg);
    const TileMod before = tilemod;
    const tk::Surface board = f().tlrz.image(), tray = f().tlpcs(0).image();
    for (const fs::path& p : {folder() / "gone.jpg", text, cut}) {
        SCOPED_TRACE(p.filename().string());
        dialogs().shown.clear();
        ASSERT_TRUE(tk::drive::dropFiles(f(), 300, 200, {p.string()}));
        ASSERT_EQ(dialogs().shown.size(), 1u);
        EXPECT_EQ(dialogs().shown[0].title, "Open - ERROR");
        EXPECT_EQ(dialogs().shown[0].text.rfind(
                      "The picture \"" + p.string() + "\" cannot be opened: ", 0),
                  0u)
            << dialogs().shown[0].text;
        EXPECT_TRUE(tilemod.PuzzleOn);
        EXPECT_EQ(tilemod.PicPath, before.PicPath);
        EXPECT_EQ(tilemod.Board, before.Board);
        EXPECT_EQ(tilemod.Tray, before.Tray);
        EXPECT_EQ(f().tlrz.image(), board);
        EXPECT_EQ(f().tlpcs(0).image(), tray);
        EXPECT_TRUE(f().tlfr_t.visible());
        EXPECT_NE(playModel().history().lastDone(), nullptr);
        EXPECT_EQ(tk::Screen::mousePointer(), tk::PointerDefault);
    }
}

// A picture that can be shown is decoded once, at the board's size in either game.
TEST_F(GivenPicture, APictureThatCanBeShownIsDecodedOnce) {
    takeGivenPictures();
    const fs::path p = folder() / "photo.jpg";
    fs::copy_file(testing_support::fixture("pictures/quad.jpg"), p);
    for (const char type : {'S', 'D'}) {
        for (const int16_t grid : {2, 6}) {
            SCOPED_TRACE(std::string(1, type) + " " + std::to_string(grid));
            startPuzzle(type, grid);
            const int decodes = tk::pictureFileDecodes();
            ASSERT_TRUE(tk::drive::dropFiles(f(), 300, 200, {p.string()}));
            EXPECT_EQ(tilemod.PicPath, p.string());
            EXPECT_FALSE(tilemod.PuzzleOn);
            EXPECT_EQ(tk::pictureFileDecodes() - decodes, 1);
            EXPECT_TRUE(dialogs().shown.empty());
        }
    }
}

} // namespace
