// The open-image dialog: what it offers, what it refuses and with which words, asking again
// after each refusal; and the "Open Image" command that puts the accepted picture in play.
#include "drive/lib/drive.h"
#include "library/openpic.h"
#include "support/game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::dialogs;
using testing_support::fixture;

// The tests queue the player's answers in a script, run OpenPic or the cb_new_Click command, then
// read back the outcome. OpenPic takes the answers in the order queued and leaves its result in
// the shared tilemod, as DlgFile and DlgTitle. The script also records each request and message
// box, which is how a refusal and the asking that follows are counted. The command tests go one
// step further, to the picture path, the puzzle flag and the board. One test takes the script away
// to look at the real dialog.
constexpr const char* Filter = "Graphic Files(*.jpg;*.gif;*.bmp)|*.jpg;*.gif;*.bmp";
constexpr const char* InLibrary = "This Picture is Already in the Library";
constexpr const char* BadExtension = "File Extension Must Be jpg, gif, or bmp";

class OpenImage : public testing_support::GameTest {
protected:
    fs::path photos() const { return folder() / "photos"; }
    // The content is the same JPEG whatever the name, so "notes.txt" and "scan.bmp" differ only by
    // name, and a refusal can only come from the name or the place.
    std::string photo(const std::string& name) {
        fs::create_directories(photos());
        const fs::path p = photos() / name;
        fs::copy_file(fixture("pictures/quad.jpg"), p, fs::copy_options::overwrite_existing);
        return p.string();
    }
    // Answers are used first in, first out; std::nullopt is the player pressing Cancel.
    void choose(const std::optional<std::string>& file) { dialogs().files.push_back(file); }
};

TEST_F(OpenImage, AcceptsAPictureOutsideTheLibrary) {
    choose(photo("beach.jpg"));
    OpenPic();
    EXPECT_EQ(tilemod.DlgFile, (photos() / "beach.jpg").string());
    EXPECT_EQ(tilemod.DlgTitle, "beach.jpg");
    // An ASSERT, because the next line indexes the first request.
    ASSERT_EQ(dialogs().fileRequests.size(), 1u);
    EXPECT_EQ(dialogs().fileRequests[0], Filter);
    const tk::CommonDialog& d = f().CMDialog1;
    EXPECT_TRUE(d.cancelError);
    EXPECT_EQ(d.flags, 7172);
    EXPECT_TRUE(dialogs().shown.empty());
}

// The real dialog, as the player reads it: its one entry in the words given, listing the
// pictures of the three kinds, in any case, and nothing else.
TEST_F(OpenImage, TheRealDialogShowsItsEntryOnceAndListsThePictures) {
    // Ten files, of which six should be listed; "i.JPEG" checks that the longer spelling of the
    // extension is left out.
    for (const char* name : {"a.jpg", "b.gif", "c.bmp", "d.txt", "e.png", "F.JPG", "g.Gif", "h.BMP",
                             "i.JPEG", "j.PNG"})
        photo(name);
    // Must come before the click, which would otherwise be answered by the script.
    tk::setDialogProvider(nullptr);
    bool looked = false;
    tk::drive::onNextFileDialog(photos(), [&](const tk::drive::FileDialogView& v) {
        looked = true;
        EXPECT_EQ(v.filters, std::vector<std::string>{"Graphic Files(*.jpg;*.gif;*.bmp)"});
        // The order of the listing is not under test. Sorted by byte value, capitals come first,
        // so "F.JPG" precedes "a.jpg".
        std::vector<std::string> names = v.names;
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names,
                  (std::vector<std::string>{"F.JPG", "a.jpg", "b.gif", "c.bmp", "g.Gif", "h.BMP"}));
    });
    f().cb_new_Click();
    // The provider is shared by the whole program and main sets it only once, so later tests need
    // the script put back.
    tk::setDialogProvider(&dialogs());
    // Without this flag the test would pass even if the callback, and the checks in it, never ran.
    EXPECT_TRUE(looked);
    EXPECT_EQ(tilemod.DlgFile, "");
    EXPECT_TRUE(tilemod.PicPath.empty());
}

TEST_F(OpenImage, CancelLeavesNoChoiceAndKeepsTheLastTitle) {
    // Both fields start filled, so a cleared one can be told from one that was left alone.
    tilemod.DlgFile = "old";
    tilemod.DlgTitle = "last.jpg";
    choose(std::nullopt);
    OpenPic();
    EXPECT_EQ(tilemod.DlgFile, "");
    EXPECT_EQ(tilemod.DlgTitle, "last.jpg");
}

TEST_F(OpenImage, RefusesByLibraryPlaceThenByExtensionAndAsksAgain) {
    const std::string lib = tilemod.LibPath;
    fs::create_directories(fs::path(lib) / "old");
    // Plain text joining, not a path step: a library at ".../lib" gives ".../library", a sibling
    // that shares its first letters.
    fs::create_directories(lib + "rary");
    // For an accepted file, text is null and style and title are not looked at. The library paths
    // are not created as files here, so the verdict rests on the path alone.
    struct Case {
        std::string file;
        const char* text; // nullptr: accepted
        int style;
        const char* title;
    } cases[] = {
        {photo("photo.jpeg"), BadExtension, tk::MbOk, "Open - ERROR"},
        {photo("photo.JPEG"), BadExtension, tk::MbOk, "Open - ERROR"},
        {photo("photo.png"), BadExtension, tk::MbOk, "Open - ERROR"},
        {photo("photo.PNG"), BadExtension, tk::MbOk, "Open - ERROR"},
        {photo("photo.JPG.txt"), BadExtension, tk::MbOk, "Open - ERROR"},
        {photo("xjpg"), BadExtension, tk::MbOk, "Open - ERROR"},
        {photo("notes.txt"), BadExtension, tk::MbOk, "Open - ERROR"},
        {photo("jpg"), BadExtension, tk::MbOk, "Open - ERROR"},
        {lib + "/TL_cat.jpg", InLibrary, tk::MbIconInformation, "Open"},
        {lib + "/old/dog.gif", InLibrary, tk::MbIconInformation, "Open"},
        // A folder beside the library whose name starts with the library's is another folder.
        {lib + "rary/cow.bmp", nullptr, 0, nullptr},
        {lib + ".old/cow.bmp", nullptr, 0, nullptr},
        {lib + "/deep/er/cow.bmp", InLibrary, tk::MbIconInformation, "Open"},
        // The library test comes first.
        {lib + "/notes.txt", InLibrary, tk::MbIconInformation, "Open"},
        {photo("cat.gif"), nullptr, 0, nullptr},
        {photo("scan.bmp"), nullptr, 0, nullptr},
        // Cameras write capitals.
        {photo("IMG_0001.JPG"), nullptr, 0, nullptr},
        {photo("anim.Gif"), nullptr, 0, nullptr},
        {photo("SCAN.BMP"), nullptr, 0, nullptr},
    };
    for (const Case& c : cases) {
        // An accepted file leaves the Cancel below unused in the queue; a fresh script drops it,
        // along with the boxes of the case before.
        dialogs() = tk::ScriptedDialogs{};
        choose(c.file);
        // Ends the asking after a refusal, and accounts for the second request counted below.
        choose(std::nullopt);
        OpenPic();
        if (!c.text) {
            EXPECT_EQ(tilemod.DlgFile, c.file);
            EXPECT_TRUE(dialogs().shown.empty()) << c.file;
            continue;
        }
        ASSERT_EQ(dialogs().shown.size(), 1u) << c.file;
        EXPECT_EQ(dialogs().shown[0].text, c.text) << c.file;
        EXPECT_EQ(dialogs().shown[0].style, c.style) << c.file;
        EXPECT_EQ(dialogs().shown[0].title, c.title) << c.file;
        EXPECT_EQ(dialogs().fileRequests.size(), 2u) << "asked again after " << c.file;
        EXPECT_EQ(tilemod.DlgFile, "");
    }
}

TEST_F(OpenImage, AcceptsAfterRefusals) {
    // One refusal for each reason, then a good file: two boxes, three requests.
    choose(photo("a.png"));
    choose(tilemod.LibPath + "/TL_x.jpg");
    choose(photo("b.jpg"));
    OpenPic();
    EXPECT_EQ(tilemod.DlgFile, (photos() / "b.jpg").string());
    EXPECT_EQ(dialogs().shown.size(), 2u);
    EXPECT_EQ(dialogs().fileRequests.size(), 3u);
}

TEST_F(OpenImage, OpenImagePutsTheChosenPictureInPlayWhole) {
    // A puzzle in play is given up without a question.
    fakePicture(300, 300);
    tilemod.Board.assign(37, TileRec{});
    tilemod.PuzzleOn = true;
    choose(photo("beach.jpg"));
    f().cb_new_Click();
    EXPECT_EQ(tilemod.PicPath, (photos() / "beach.jpg").string());
    EXPECT_FALSE(tilemod.PuzzleOn);
    EXPECT_EQ(f().tlrz.w(), 517);
    EXPECT_EQ(f().tlrz.image(), f().tlrz_s.image());
    EXPECT_TRUE(f().tlfr_t.visible());
    EXPECT_TRUE(dialogs().shown.empty());
}

TEST_F(OpenImage, OpenImageCancelledLeavesThePuzzle) {
    fakePicture(300, 300);
    tilemod.PuzzleOn = true;
    f().FrAnimate();
    // Taken before the command runs, to compare with the board after the cancel.
    const tk::Surface board = f().tlrz.image();
    choose(std::nullopt);
    f().cb_new_Click();
    EXPECT_EQ(tilemod.PicPath, "fake.jpg");
    EXPECT_TRUE(tilemod.PuzzleOn);
    EXPECT_EQ(f().tlrz.image(), board);
    EXPECT_TRUE(f().tlfr_t.visible());
}

TEST_F(OpenImage, OpenImageDoesNothingInFindMode) {
    tilemod.FindMode = true;
    // This file would be accepted, so an empty request list shows that the command stopped before
    // asking.
    choose(photo("beach.jpg"));
    f().cb_new_Click();
    EXPECT_TRUE(dialogs().fileRequests.empty());
    EXPECT_EQ(tilemod.PicPath, "");
}

TEST_F(OpenImage, OpenImageOfABrokenPictureSaysSoAndLeavesNoPicture) {
    fakePicture(300, 300);
    tilemod.PuzzleOn = true;
    fs::create_directories(photos());
    const fs::path p = photos() / "broken.jpg";
    // The name ends in ".jpg" and lies outside the library, so the dialog accepts it and the
    // failure comes only when the picture is loaded.
    fs::copy_file(fixture("pictures/broken/truncated.jpg"), p);
    choose(p.string());
    f().cb_new_Click();
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0].title, "Open - ERROR");
    // Unlike a cancel, a failed load does not bring back the earlier picture or its puzzle.
    EXPECT_EQ(tilemod.PicPath, "");
    EXPECT_FALSE(tilemod.PuzzleOn);
    EXPECT_TRUE(f().tlrz.picture().empty());
}

} // namespace
