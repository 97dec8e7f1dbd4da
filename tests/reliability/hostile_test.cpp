// The game in hostile places, with real files: "lib" a plain file, a saved puzzle that is no
// saved puzzle, a library of a thousand pictures, pictures that change while the browser shows
// them, a saved puzzle whose picture went bad. Each gives a clear message or works, and none
// costs the game in play or a file. A program folder the player may not write is
// tests/e2e/hostile_folder.sh; a saved puzzle whose picture changed size, a save that cannot
// be read back and a picture gone are in tests/savefile/commands_test.cpp (LoadRefused,
// LoadCutsPiecesForTheBoardThePictureGetsNow).
#include "drive/lib/drive.h"
#include "library/libfrm.h"
#include "savefile/pzlfile.h"
#include "support/game.h"
#include "toolkit/pictures/decode_status.h"
#include "toolkit/pictures/picture.h"
#include "toolkit/platform/screen.h"
#include "toolkit/platform/system.h"
#include "toolkit/widgets/form.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::Bytes;
using testing_support::dialogs;
using testing_support::fileBytes;
using testing_support::fixture;
using testing_support::writeBytes;

void writeText(const fs::path& p, const std::string& s) {
    writeBytes(p, Bytes(s.begin(), s.end()));
}

// A picture of one colour, written whole under its name as a player's program would.
void writePicture(const fs::path& p, int w, int h, tk::Color c) {
    const fs::path tmp = p.parent_path() / ".picture.tmp";
    ASSERT_TRUE(tk::saveBmp(tk::Surface(w, h, c), tmp));
    fs::rename(tmp, p);
}

tk::Color centre(const tk::Surface& s) { return s.pixel(s.width() / 2, s.height() / 2); }

class Hostile : public testing_support::GameTest {
protected:
    fs::path lib() const { return folder() / "lib"; }
    fs::path photo() const { return folder() / "photos" / "photo.bmp"; }

    void SetUp() override {
        GameTest::SetUp();
        fs::create_directory(folder() / "photos");
        writePicture(photo(), 400, 300, Photo);
    }

    // The program starts again in the same folder, after `arrange` has changed what lies there.
    void restart(const std::function<void()>& arrange) {
        main_.reset();
        arrange();
        tilemod = TileMod{};
        dialogs() = tk::ScriptedDialogs{};
        main_ = std::make_unique<tlmain>();
        main_->show();
    }

    void browse(const std::function<void(libfrm&)>& act) {
        ASSERT_TRUE(testing_support::browseLibrary(f(), act)) << "the browser did not open";
    }

    // What a thumbnail shows in its middle.
    static tk::Color shown(libfrm& d, int k) {
        const tk::ImageCtl& s = d.libimg(k);
        return tk::drive::screenPixel(d, s.x() + s.w() / 2, s.y() + s.h() / 2);
    }

    // A scrambled sliding puzzle of the photo, one piece already moved.
    void startPuzzle() {
        auto& t = tilemod;
        t.PicPath = photo().native();
        f().LoadPic("Load");
        ASSERT_EQ(t.PicPath, photo().native());
        f().Scramble();
        ASSERT_TRUE(t.PuzzleOn);
        const int16_t blank = t.BlankPos, next = blank % t.GridSize ? blank - 1 : blank + 1;
        f().Find_XY(next);
        tk::drive::press(f().tlrz, float(t.FoundX + 5), float(t.FoundY + 5));
        tk::drive::release(f(), f().tlrz.left() + float(t.FoundX + 5),
                           f().tlrz.top() + float(t.FoundY + 5));
        ASSERT_EQ(t.BlankPos, next);
    }

    // The game in play as play goes on from it.
    struct Game {
        pzl::SavedPuzzle state;
        bool on;
        tk::Surface board;
        bool operator==(const Game&) const = default;
    };
    Game game() const { return {pzl::fromState(tilemod), tilemod.PuzzleOn, main_->tlrz.image()}; }

    void expectOneBox(int style, const std::string& title, const std::string& says) {
        const auto& shown = dialogs().shown;
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].style, style);
        EXPECT_EQ(shown[0].title, title);
        EXPECT_NE(shown[0].text.find(says), std::string::npos) << shown[0].text;
    }

    static constexpr tk::Color Photo = tk::rgb(30, 140, 220);
};

// ---- "lib" is a plain file ----

// The game starts and plays as ever; the library shows empty, and adding to it fails silently,
// as adding to any library that cannot be written does. The file itself is never touched.
TEST_F(Hostile, ALibThatIsAPlainFileLeavesAnEmptyLibraryAndAGameThatPlays) {
    const Bytes notes = {'m', 'y', ' ', 'n', 'o', 't', 'e', 's'};
    restart([&] {
        fs::remove_all(lib());
        writeBytes(lib(), notes);
    });
    EXPECT_TRUE(dialogs().shown.empty());

    browse([&](libfrm& d) {
        EXPECT_EQ(d.libfiles.listCount(), 0);
        EXPECT_EQ(d.libscroll.max(), 2);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(d.libimg(k).tag, "") << k;
        dialogs().files.push_back(photo().native());
        tk::drive::click(d.cb_add);
        EXPECT_EQ(d.libfiles.listCount(), 0);
        tk::drive::dblclick(d.libimg(0));
        EXPECT_TRUE(d.isShown());
    });
    EXPECT_TRUE(dialogs().shown.empty());
    EXPECT_EQ(tilemod.PicPath, "");
    EXPECT_TRUE(fs::is_regular_file(lib()));
    EXPECT_EQ(fileBytes(lib()), notes);
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder())) names.insert(e.path().filename());
    EXPECT_EQ(names, (std::set<std::string>{"lib", "photos"})) << "a stray file was left";

    dialogs().files.push_back(photo().native());
    f().cb_new_Click();
    ASSERT_EQ(tilemod.PicPath, photo().native());
    EXPECT_EQ(centre(f().tlrz.image()), Photo);
    f().Scramble();
    f().cb_save_Click();
    expectOneBox(tk::MbIconInformation, "Saved", "Puzzle Saved");
}

// ---- the saved puzzle and its picture ----

// Whatever lies where the saved puzzle or its picture should be, loading says why under
// "Open - ERROR" and the game in play goes on exactly as it was. None of them may keep the
// game waiting (a named pipe would, if it were opened for reading).
struct Spoilt {
    const char* name;
    std::function<void(const fs::path& save, const fs::path& picture)> spoil;
    const char* says;
};

void PrintTo(const Spoilt& c, std::ostream* os) { *os << c.name; }

class LoadFromHostilePlaces : public Hostile, public testing::WithParamInterface<Spoilt> {};

TEST_P(LoadFromHostilePlaces, SaysWhyAndKeepsTheGameInPlay) {
    ASSERT_NO_FATAL_FAILURE(startPuzzle());
    f().cb_save_Click();
    const Bytes saved = fileBytes(tilemod.SavePath);
    ASSERT_FALSE(saved.empty());
    ASSERT_NO_FATAL_FAILURE(startPuzzle()); // another deal of the same picture is in play
    GetParam().spoil(tilemod.SavePath, photo());
    if (IsSkipped()) return;
    const Game before = game();
    dialogs().shown.clear();

    f().cb_load_Click();
    expectOneBox(tk::MbIconStop, "Open - ERROR", GetParam().says);
    EXPECT_TRUE(game() == before) << "the game in play changed";
    EXPECT_EQ(tk::Screen::mousePointer(), tk::PointerDefault);
}

INSTANTIATE_TEST_SUITE_P(
    Reliability, LoadFromHostilePlaces,
    testing::Values(Spoilt{"SaveIsANamedPipe",
                           [](auto& save, auto&) {
                               fs::remove(save);
                               ASSERT_EQ(::mkfifo(save.c_str(), 0600), 0);
                           },
                           "is not an ordinary file"},
                    Spoilt{"SaveIsALinkToAFolder",
                           [](auto& save, auto&) {
                               fs::remove(save);
                               fs::create_directory_symlink(save.parent_path() / "photos", save);
                           },
                           "is a folder"},
                    Spoilt{"SaveIsRandomBytes",
                           [](auto& save, auto&) {
                               // As long as a real save, so only its content gives it away.
                               Bytes b(fs::file_size(save));
                               std::mt19937 random(11);
                               for (uint8_t& x : b) x = uint8_t(random());
                               writeBytes(save, b);
                           },
                           "not a saved Zolta puzzle"},
                    Spoilt{"SaveIsEmpty", [](auto& save, auto&) { writeBytes(save, {}); },
                           "not a saved Zolta puzzle"},
                    Spoilt{"SaveMayNotBeRead",
                           [](auto& save, auto&) {
                               if (::geteuid() == 0) GTEST_SKIP() << "root may read any file";
                               fs::permissions(save, fs::perms::none);
                           },
                           "Permission denied"},
                    Spoilt{"PictureIsAFolder",
                           [](auto&, auto& picture) {
                               fs::remove(picture);
                               fs::create_directory(picture);
                           },
                           "it is a folder, not a picture file"},
                    Spoilt{"PictureIsANamedPipe",
                           [](auto&, auto& picture) {
                               fs::remove(picture);
                               ASSERT_EQ(::mkfifo(picture.c_str(), 0600), 0);
                           },
                           "it is not an ordinary file"},
                    // Its header is sound, so it opens; the damage shows only when it is decoded.
                    Spoilt{"PictureDamagedPastItsHeader",
                           [](auto&, auto& picture) {
                               fs::copy_file(fixture("reliability/damaged_after_header.jpg"),
                                             picture, fs::copy_options::overwrite_existing);
                           },
                           "could not be decoded"}),
    [](const auto& p) { return std::string(p.param.name); });

// A save onto a folder named zolta.pzl says why, and loses neither the folder's content nor the
// game in play.
TEST_F(Hostile, SavingOntoAFolderSaysWhyAndLosesNothing) {
    ASSERT_NO_FATAL_FAILURE(startPuzzle());
    const fs::path save = tilemod.SavePath;
    fs::create_directory(save);
    writeText(save / "keep.txt", "the player's");
    const Game before = game();

    f().cb_save_Click();
    expectOneBox(tk::MbIconStop, "Save - ERROR", save.string());
    EXPECT_TRUE(fs::is_directory(save));
    EXPECT_EQ(fileBytes(save / "keep.txt"),
              (Bytes{'t', 'h', 'e', ' ', 'p', 'l', 'a', 'y', 'e', 'r', '\'', 's'}));
    EXPECT_TRUE(game() == before);
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder())) names.insert(e.path().filename());
    EXPECT_EQ(names, (std::set<std::string>{"lib", "photos", "zolta.pzl"}));
}

// ---- a library of a thousand pictures ----

// Opens the library's files seen by the kernel, so the test counts what the game really reads:
// the pictures opened (to look at their header, or to decode them) and the listings of the
// folder itself.
class OpenWatch {
public:
    explicit OpenWatch(const fs::path& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0) ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN);
    }
    ~OpenWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;
    bool ok() const { return fd_ >= 0; }

    struct Seen {
        std::set<std::string> files;
        int listings = 0;
    };
    // What was opened since the last call, once nothing more has been opened for a tenth of a
    // second (thumbnails may be decoded on other threads).
    Seen take() {
        Seen s;
        alignas(inotify_event) char buf[16 * 1024];
        pollfd p{fd_, POLLIN, 0};
        while (::poll(&p, 1, 100) > 0) {
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                if (e->len == 0) // the folder itself
                    ++s.listings;
                else
                    s.files.insert(e->name);
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
        return s;
    }

private:
    int fd_;
};

TEST_F(Hostile, PagingReadsOnlyThePicturesComingIntoViewHoweverLargeTheLibrary) {
    const fs::path one = folder() / "one.bmp";
    writePicture(one, 16, 12, tk::rgb(200, 60, 60));
    const Bytes picture = fileBytes(one);
    auto nameOf = [](int i) {
        char name[32];
        std::snprintf(name, sizeof name, "p%04d.bmp", i);
        return std::string(name);
    };
    // Views are scroll values; the value v shows entries v - 2 to v + 3.
    auto view = [&](int v, int n) {
        std::set<std::string> s;
        for (int i = v - 2; i < v + 4 && i < n; ++i) s.insert(nameOf(i));
        return s;
    };
    struct Move {
        const char* what;
        int to; // 0: the last view
    };
    const Move moves[] = {{"one column on", 4},
                          {"a page and more on", 10},
                          {"one column back", 8},
                          {"to the end", 0}};

    for (const int n : {14, 1000}) {
        SCOPED_TRACE(std::to_string(n) + " pictures");
        fs::remove_all(lib());
        fs::create_directory(lib());
        for (int i = 0; i < n; ++i) writeBytes(lib() / nameOf(i), picture);
        OpenWatch watch(lib());
        ASSERT_TRUE(watch.ok()) << "no inotify";

        // The slots' files are read when they are drawn, by their decodes off the UI thread.
        auto drawn = [](libfrm& d) {
            for (int k = 0; k < 6; ++k) shown(d, k);
            while (tk::decodesInFlight() > 0) tk::doEvents();
        };
        browse([&](libfrm& d) {
            drawn(d);
            const OpenWatch::Seen opening = watch.take();
            EXPECT_EQ(opening.listings, 1) << "the folder is listed once, when the browser opens";
            EXPECT_EQ(opening.files, view(2, n));
            int at = 2;
            for (const Move& m : moves) {
                SCOPED_TRACE(m.what);
                const int to = m.to ? m.to : d.libscroll.max();
                std::set<std::string> want = view(to, n);
                if (to > at) // moving on, the slots hand on the pictures they already have
                    for (const std::string& s : view(at, n)) want.erase(s);
                d.libscroll.setValue(to);
                drawn(d);
                const OpenWatch::Seen seen = watch.take();
                EXPECT_EQ(seen.listings, 0);
                EXPECT_EQ(seen.files, want);
                EXPECT_EQ(d.libimg(0).tag, (lib() / nameOf(to - 2)).native());
                at = to;
            }
            EXPECT_EQ(d.libscroll.max(), n - 4);
        });
    }
}

// ---- pictures that change while the browser shows them ----

// A library picture replaced by another, by garbage, or removed, before its thumbnail is drawn
// or after: the thumbnail shows the new picture or the "unreadable" mark once the slot reads
// its file again, and a pick loads what the file is now or says why, leaving no picture and
// nothing in play.
TEST_F(Hostile, ALibraryPictureThatChangesUnderTheBrowserShowsAndLoadsAsItIsNow) {
    constexpr tk::Color Old = tk::rgb(250, 200, 20), New = tk::rgb(20, 90, 40);
    const struct {
        const char* what;
        std::function<void(const fs::path&)> change;
        bool readable;
        const char* says; // the pick's message; nullptr: the new picture loads
    } changes[] = {
        {"replaced by another picture", [&](const fs::path& p) { writePicture(p, 90, 30, New); },
         true, nullptr},
        {"replaced by garbage", [](const fs::path& p) { writeText(p, "no longer a picture"); },
         false, "cannot be opened"},
        {"removed", [](const fs::path& p) { fs::remove(p); }, false, "the file is not there"},
    };
    for (const auto& c : changes)
        for (const bool drawnFirst : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (drawnFirst ? " after it was drawn" : " at once"));
            fs::remove_all(lib());
            fs::create_directory(lib());
            for (int i = 0; i < 8; ++i)
                writePicture(lib() / ("p" + std::to_string(i) + ".bmp"), 40, 30,
                             i ? tk::rgb(10, 10, 10 * i) : Old);
            const fs::path p = lib() / "p0.bmp";
            ASSERT_NO_FATAL_FAILURE(startPuzzle());
            dialogs().shown.clear();

            browse([&](libfrm& d) {
                if (drawnFirst) {
                    EXPECT_EQ(shown(d, 0), Old);
                    c.change(p);
                    d.libscroll.setValue(4); // away and back: the slot reads its file again
                    d.libscroll.setValue(2);
                } else {
                    c.change(p);
                }
                const tk::Color now = shown(d, 0);
                EXPECT_EQ(d.libimg(0).unreadable(), !c.readable);
                if (c.readable) {
                    EXPECT_EQ(now, New);
                }
                EXPECT_NE(now, Old);
                EXPECT_EQ(d.libimg(0).tag, p.native()); // listed until the list is read again
                tk::drive::dblclick(d.libimg(0));
                EXPECT_FALSE(d.isShown());
            });

            const auto& t = tilemod;
            EXPECT_FALSE(t.PuzzleOn);
            if (c.says) {
                expectOneBox(tk::MbIconStop, "Open - ERROR", c.says);
                EXPECT_EQ(t.PicPath, "");
                EXPECT_TRUE(f().tlrz.picture().empty());
                EXPECT_TRUE(f().tlrz_s.picture().empty());
            } else {
                EXPECT_TRUE(dialogs().shown.empty());
                EXPECT_EQ(t.PicPath, p.native());
                EXPECT_EQ(centre(f().tlrz.image()), New);
            }
            EXPECT_EQ(tk::Screen::mousePointer(), tk::PointerDefault);
        }
}

} // namespace
