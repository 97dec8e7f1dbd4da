#include "library/samples.h"
#include "support/game.h"
#include "toolkit/platform/system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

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

TEST_F(StartupFolder, WhatKilledWritesLeftIsRemovedAndNothingElse) {
    const char* const left[] = {".zolta.pzl.saving-qWeRty",      ".zolta.records.saving-abcdef",
                                ".zolta.progress.saving-ABCDEF", ".zolta.conf.saving-zzzZZZ",
                                ".zolta.solves.saving-QqQqQq",   "lib/.TL_cat.jpg.saving-abcDEF"};
    const char* const kept[] = {"zolta.pzl", "zolta.pzl.qWeRty", ".zolta.notes.saving-abcdef",
                                "lib/TL_cat.jpg", "lib/.cat.jpg.saving-abcDEF"};
    fs::create_directory(dir.path() / "lib");
    for (const char* name : left) std::ofstream(dir.path() / name) << "cut short";
    for (const char* name : kept) std::ofstream(dir.path() / name) << "the player's";
    tk::app::setPath(dir.path());
    tlmain f;
    f.load();
    for (const char* name : left) EXPECT_FALSE(fs::exists(dir.path() / name)) << name;
    for (const char* name : kept) EXPECT_TRUE(fs::exists(dir.path() / name)) << name;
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

// Installed for every player: the files go to the player's data folder, not the program's.
class PlayerFolderStart : public StartupFolder {
protected:
    void SetUp() override {
        StartupFolder::SetUp();
        fs::create_directories(program());
        fs::create_directories(photos());
        tk::app::setPath(program());
        tk::app::setFilesKind(tk::app::FilesKind::PlayerFolder, data());
        sampleSource() = photos();
        std::ofstream(photos() / "Aqua.jpg") << "aqua";
        std::ofstream(photos() / "Storm.jpg") << "storm";
        std::ofstream(photos() / "Unlisted.jpg") << "not one of the samples";
    }
    void TearDown() override {
        tk::app::setFilesKind(tk::app::FilesKind::ProgramFolder);
        sampleSource() = "/usr/share/backgrounds/mate/nature";
        StartupFolder::TearDown();
    }
    fs::path program() const { return dir.path() / "usr/games"; }
    fs::path photos() const { return dir.path() / "photos"; }
    fs::path data() const { return dir.path() / "home/.local/share/zolta"; }
    static std::string text(const fs::path& p) {
        std::ostringstream s;
        s << std::ifstream(p).rdbuf();
        return s.str();
    }
};

TEST_F(PlayerFolderStart, FirstStartMakesTheFolderWithTheSamplePhotos) {
    tlmain f;
    f.load();
    EXPECT_EQ(tilemod.SavePath, (data() / "zolta.pzl").native());
    EXPECT_EQ(tilemod.LibPath, (data() / "lib").native());
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(data() / "lib")) {
        names.push_back(e.path().filename());
        EXPECT_FALSE(e.is_symlink()) << e.path() << " is a link, not a copy";
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"TL_Aqua.jpg", "TL_Storm.jpg"}));
    EXPECT_EQ(text(data() / "lib/TL_Storm.jpg"), "storm");
    EXPECT_TRUE(fs::is_empty(program())) << "the program folder was written";
    EXPECT_TRUE(dialogs().shown.empty());
}

TEST_F(PlayerFolderStart, AnEmptiedLibraryIsNotFilledAgain) {
    {
        tlmain f;
        f.load();
    }
    for (const auto& e : fs::directory_iterator(data() / "lib")) fs::remove(e.path());
    tlmain again;
    again.load();
    EXPECT_TRUE(fs::is_empty(data() / "lib"));
}

// The photos package installed after the player's first start: its photos come at the next
// start, unless the player has changed the library since.
TEST_F(PlayerFolderStart, PhotosInstalledLaterComeUntilThePlayerChangesTheLibrary) {
    struct Case {
        const char* name;
        bool playerChanged;
        std::vector<std::string> want;
    } cases[] = {
        {"untouched", false, {"TL_Aqua.jpg", "TL_Storm.jpg"}},
        {"changed by the player", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data());
        const fs::path away = dir.path() / "photos-not-installed";
        fs::rename(photos(), away);
        {
            tlmain f;
            f.load();
        }
        EXPECT_TRUE(fs::is_empty(data() / "lib"));
        EXPECT_FALSE(fs::exists(samplesMarker(data()))) << "marked with nothing given";
        if (c.playerChanged) markLibraryTouched();
        fs::rename(away, photos());
        tlmain again;
        again.load();
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(data() / "lib"))
            names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.want);
        EXPECT_TRUE(fs::exists(samplesMarker(data())));
    }
}

// A library with pictures and no marker comes from a game before the marker: the player's own.
TEST_F(PlayerFolderStart, PicturesFromBeforeTheMarkerAreThePlayersOwn) {
    fs::create_directories(data() / "lib");
    std::ofstream(data() / "lib/holiday.JPG") << "the player's";
    tlmain f;
    f.load();
    EXPECT_FALSE(fs::exists(data() / "lib/TL_Aqua.jpg"));
    EXPECT_TRUE(fs::exists(samplesMarker(data())));
}

TEST_F(PlayerFolderStart, ProgramFolderKindGetsNoPhotos) {
    tk::app::setFilesKind(tk::app::FilesKind::ProgramFolder);
    tlmain f;
    f.load();
    EXPECT_EQ(tilemod.LibPath, (program() / "lib").native());
    EXPECT_TRUE(fs::is_empty(program() / "lib"));
    EXPECT_FALSE(fs::exists(data()));
}

TEST_F(PlayerFolderStart, DataFolderThatCannotBeMadeEndsWithAMessage) {
    tk::app::setFilesKind(tk::app::FilesKind::PlayerFolder, "/proc/zolta-no-such-home/zolta");
    tlmain f;
    EXPECT_THROW(f.load(), ProgramEnded);
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_NE(dialogs().shown[0].text.find("/proc/zolta-no-such-home/zolta"), std::string::npos);
}

// The data folder and its library must be the player's own, where no other user can reach
// them; what is not ends the start with a word, and nothing is made there.
TEST_F(PlayerFolderStart, AFolderAnotherUserCanReachEndsTheStart) {
    const bool root = ::geteuid() == 0;
    const fs::path share = dir.path() / "home/.local/share";
    const fs::path theirs = dir.path() / "theirs";
    auto otherUsers = [](const fs::path& p) { ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0); };
    struct Case {
        const char* what;
        bool needsRoot; // another user's folder, which only root can make
        const char* why;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a link to another user's folder", true, "It belongs to another user",
         [&] {
             fs::create_directories(share);
             fs::create_directory(theirs);
             otherUsers(theirs);
             fs::create_directory_symlink(theirs, data());
         }},
        {"in another user's folder open to all", true, "belongs to another user",
         [&] {
             fs::create_directories(share);
             fs::permissions(share, fs::perms(0777));
             otherUsers(share);
         }},
        {"open to all", false, "Other users may write to it",
         [&] {
             fs::create_directories(data());
             fs::permissions(data(), fs::perms(0777));
         }},
        {"in a folder others may change", false, "may be changed by other users",
         [&] {
             fs::create_directories(share);
             fs::permissions(share, fs::perms(0777));
         }},
        {"a library that links to another user's folder", true, "It belongs to another user",
         [&] {
             fs::create_directories(data());
             fs::create_directory(theirs);
             otherUsers(theirs);
             fs::create_directory_symlink(theirs, data() / "lib");
         }},
        {"a library that is a file", false, "It is not a folder",
         [&] {
             fs::create_directories(data());
             std::ofstream(data() / "lib") << "not a folder";
         }},
    };
    for (const Case& c : cases) {
        if (c.needsRoot && !root) continue;
        SCOPED_TRACE(c.what);
        std::error_code ec;
        fs::remove_all(dir.path() / "home", ec);
        fs::remove_all(theirs, ec);
        dialogs() = tk::ScriptedDialogs{};
        c.make();
        tlmain f;
        EXPECT_THROW(f.load(), ProgramEnded);
        ASSERT_EQ(dialogs().shown.size(), 1u);
        EXPECT_EQ(dialogs().shown[0].style, 16);
        EXPECT_NE(dialogs().shown[0].text.find(c.why), std::string::npos)
            << dialogs().shown[0].text;
        if (fs::exists(theirs)) {
            EXPECT_TRUE(fs::is_empty(theirs)) << "something was made there";
        }
        struct stat st {};
        if (::stat(share.c_str(), &st) == 0 && st.st_uid != ::geteuid()) {
            EXPECT_TRUE(fs::is_empty(share)) << "something was made in their folder";
        }
    }
}

// The player's own link to a folder of theirs elsewhere (another disk) is followed.
TEST_F(PlayerFolderStart, ThePlayersOwnLinkToTheirFolderIsUsed) {
    const fs::path elsewhere = dir.path() / "disk/zolta";
    fs::create_directories(elsewhere);
    fs::permissions(elsewhere, fs::perms(0700));
    fs::create_directories(data().parent_path());
    fs::create_directory_symlink(elsewhere, data());
    tlmain f;
    f.load();
    EXPECT_TRUE(dialogs().shown.empty());
    EXPECT_TRUE(fs::is_directory(elsewhere / "lib"));
    EXPECT_EQ(fs::status(elsewhere / "lib").permissions() & fs::perms::mask, fs::perms(0700));
}

// Made under the umask of private groups, the folders on the way are open to the player's own
// group alone: the game starts, and keeps its own folders to the player.
TEST_F(PlayerFolderStart, ANewFolderIsThePlayersAlone) {
    const mode_t was = ::umask(002);
    tlmain f;
    f.load();
    ::umask(was);
    EXPECT_TRUE(dialogs().shown.empty());
    EXPECT_EQ(fs::status(data()).permissions() & fs::perms::mask, fs::perms(0700));
    EXPECT_EQ(fs::status(data() / "lib").permissions() & fs::perms::mask, fs::perms(0700));
}

// The build tree's script and the game give a new player the same photos.
TEST(SamplePhotos, AreTheOnesTheSampleScriptCopies) {
    std::ifstream script(fs::path(ZOLTA_FIXTURES) / "../../tools/sample-library.sh");
    std::ostringstream all;
    all << script.rdbuf();
    const std::string text = all.str();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, std::regex(R"(\nphotos=\(([^)]*)\))")));
    std::istringstream words(m[1].str());
    std::vector<std::string> listed{std::istream_iterator<std::string>(words), {}};
    EXPECT_EQ(listed, samplePhotos());
    ASSERT_TRUE(std::regex_search(text, std::regex("\nsrc=" + sampleSource().native() + "\n")));
}

} // namespace
