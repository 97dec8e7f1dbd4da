#include "support/game.h"
#include "toolkit/platform/system.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

TEST_F(GameTest, StartsInTheSlidingTypeWithNothingInPlay) {
    const auto& t = tilemod;
    EXPECT_EQ(t.GameType, 'S');
    EXPECT_EQ(t.GridSize, 6);
    EXPECT_EQ(t.TileCount, 36);
    EXPECT_EQ(t.GridColor, GridWhite);
    EXPECT_FALSE(t.PuzzleOn);
    EXPECT_FALSE(t.FindMode);
    EXPECT_EQ(t.DragIndex, -1);
    EXPECT_EQ(t.MinState, -1);
    EXPECT_TRUE(t.PicPath.empty());
    EXPECT_TRUE(t.Board.empty());
    EXPECT_EQ(f().cb_grid.tag, "W");
    EXPECT_EQ(f().cb_type.tag, "S");
    EXPECT_EQ(t.SavePath, (folder() / "zolta.pzl").native());
    EXPECT_EQ(t.LibPath, (folder() / "lib").native());
    EXPECT_TRUE(fs::is_directory(folder() / "lib"));
    EXPECT_EQ(f().tlpcs.count(), 11);
}

TEST_F(GameTest, BoardClickDoesNothingBeforeAPicture) {
    const TileMod before = tilemod;
    f().tlrz_MouseDown(1, 0, 10, 10);
    f().cb_scramble_Click();
    EXPECT_TRUE(tilemod.Board.empty());
    EXPECT_EQ(tilemod.RightCount, before.RightCount);
}

// Start-up with what lies beside the program.
class StartupFolder : public ::testing::Test {
protected:
    void SetUp() override {
        tilemod = TileMod{};
        dialogs() = tk::ScriptedDialogs{};
        tk::app::setEndHook([](int code) { throw ProgramEnded{code}; });
    }
    void TearDown() override { tk::app::setEndHook({}); }
    TempDir dir;
};

TEST_F(StartupFolder, PlainFileNamedLibIsLeftAlone) {
    std::ofstream(dir.path() / "lib") << "not a folder";
    tk::app::setPath(dir.path());
    tlmain f;
    f.load();
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "lib"));
    EXPECT_TRUE(dialogs().shown.empty());
}

TEST_F(StartupFolder, StaleSaveTemporariesAreRemoved) {
    std::ofstream(dir.path() / ".zolta.pzl.saving-qWeRty") << "a save cut short";
    std::ofstream(dir.path() / "zolta.pzl") << "the save";
    std::ofstream(dir.path() / "zolta.pzl.qWeRty") << "the player's";
    tk::app::setPath(dir.path());
    tlmain f;
    f.load();
    EXPECT_FALSE(fs::exists(dir.path() / ".zolta.pzl.saving-qWeRty"));
    EXPECT_TRUE(fs::exists(dir.path() / "zolta.pzl"));
    EXPECT_TRUE(fs::exists(dir.path() / "zolta.pzl.qWeRty"));
}

TEST_F(StartupFolder, LibraryThatCannotBeCreatedEndsWithAMessage) {
    // Nothing can be created under /proc, not even by root.
    tk::app::setPath("/proc/zolta-no-such-folder");
    tlmain f;
    try {
        f.load();
        FAIL() << "start-up went on without its library";
    } catch (const ProgramEnded& e) {
        EXPECT_NE(e.code, 0);
    }
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0].style, 16);
    EXPECT_NE(dialogs().shown[0].text.find("library"), std::string::npos);
}

} // namespace
