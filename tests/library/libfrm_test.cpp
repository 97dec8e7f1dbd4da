// The library browser on the real windows: paging, picking, deleting by drag and drop, with
// picture files on disk.
#include "drive/lib/drive.h"
#include "library/libfrm.h"
#include "library/samples.h"
#include "support/game.h"
#include "toolkit/pictures/picture.h"
#include "toolkit/platform/system.h"
#include "toolkit/widgets/form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::dialogs;

// The colour addPicture() gives the file that must not be listed, and the one a slot marked
// unreadable must not show. No colourOf() value equals it: 20 + 15 * i is never 128.
constexpr tk::Color Grey = tk::rgb(128, 128, 128);

// Fixture for the browser tests. A test fills lib() with one-coloured bitmaps, hands browse() an
// act to run while the browser is open, and checks files, dialogs and tilemod once browse() has
// returned. Name and colour both follow from a picture's index, so a slot can be checked by its
// tag and by the pixel it draws. Whatever the act needs from a dialog has to be queued in
// dialogs() before the click or drop that raises it.
class Library : public testing_support::GameTest {
protected:
    fs::path lib() const { return folder() / "lib"; }

    // A small picture of one colour, under exactly this name (any bytes).
    void addPicture(const std::string& name, tk::Color c) {
        // Written under a plain name outside lib() and then renamed, so the bitmap writer never
        // has to cope with the odd bytes in name, and the library never holds a half-written file.
        const fs::path tmp = folder() / "picture.tmp.bmp";
        // In a helper, a failed ASSERT returns from the helper only; the test that called it runs
        // on.
        ASSERT_TRUE(tk::saveBmp(tk::Surface(40, 30, c), tmp));
        fs::rename(tmp, lib() / name);
    }
    // n pictures p100.bmp, p101.bmp, ... each of its own colour.
    void addPictures(int n) {
        for (int i = 0; i < n; ++i) addPicture(nameOf(i), colourOf(i));
    }
    // Starting at 100 keeps the numbers three digits wide, so sorting by name gives the same order
    // as the index: p109.bmp comes before p110.bmp.
    static std::string nameOf(int i) { return "p" + std::to_string(100 + i) + ".bmp"; }
    // Each channel stays within 0 to 255 up to i = 15, where red reaches 245. The largest set here
    // has 13 pictures, so i ends at 12.
    static tk::Color colourOf(int i) { return tk::rgb(20 + 15 * i, 200 - 10 * i, 60 + 5 * i); }

    // Runs act on the open browser and returns after it has closed, even if act left it open. An
    // ASSERT that fails inside act leaves only the lambda, not the test.
    void browse(const std::function<void(libfrm&)>& act) {
        opened_ = testing_support::browseLibrary(f(), act);
    }

    // The tags of the six slots in slot order, with "" for an empty one, so that one comparison
    // also covers the slots that should be empty.
    std::vector<std::string> tags(const libfrm& d) const {
        std::vector<std::string> out;
        for (int k = 0; k < 6; ++k) out.push_back(d.libimg(k).tag);
        return out;
    }
    // The same native string the browser puts into a slot's tag and into tilemod.PicPath, so the
    // two can be compared byte for byte.
    std::string path(const std::string& name) const { return (lib() / name).native(); }

    // What a slot shows in its middle.
    static tk::Color shown(libfrm& d, int k) {
        // The middle is used because a 40 by 30 picture may not fill the slot to its edges.
        const tk::ImageCtl& s = d.libimg(k);
        return tk::drive::screenPixel(d, s.x() + s.w() / 2, s.y() + s.h() / 2);
    }

    // Drags slot k's thumbnail and lets go over the basket, or beside it.
    static void dragToBasket(libfrm& d, int k, bool onBasket = true) {
        // The press is given in the thumbnail's own coordinates, the moves and the release in the
        // form's.
        tk::drive::press(d.libimg(k), 50, 40);
        tk::drive::move(d, 150, 200); // between the thumbnails
        // Both drops are at the same height, so only the horizontal position decides between
        // basket and no basket.
        const float x = onBasket ? d.cb_del.left() + 12 : 80, y = d.cb_del.top() + 12;
        tk::drive::move(d, x, y);
        tk::drive::release(d, x, y);
    }

    // What browseLibrary() returned for the latest browse(); false when the browser did not open.
    bool opened_ = false;
};

// The scroll value is 2 on the first page, and slot 0 shows entry value - 2. The maximum is the
// number of pictures rounded up to even, less 4, but at least 2: 7 gives 8 - 4 = 4, and 13 gives
// 14 - 4 = 10.
TEST_F(Library, PagesThroughTheLibrary) {
    const struct {
        int n, max, value;
        int first;  // entry in slot 0
        int filled; // slots with a picture
    } cases[] = {
        {0, 2, 2, 0, 0}, {6, 2, 2, 0, 6},    {7, 4, 4, 2, 5},
        {8, 4, 4, 2, 6}, {13, 10, 10, 8, 5}, {13, 10, 3, 1, 6}, // odd: the thumb dragged
    };
    for (const auto& c : cases) {
        // All cases share one library folder, so what the previous case left would be counted in
        // this one.
        for (const auto& e : fs::directory_iterator(lib())) fs::remove(e.path());
        addPictures(c.n);
        browse([&](libfrm& d) {
            EXPECT_EQ(d.libscroll.value(), 2);
            EXPECT_EQ(d.libscroll.max(), c.max);
            d.libscroll.setValue(c.value);
            for (int k = 0; k < 6; ++k) {
                if (k < c.filled) {
                    EXPECT_EQ(d.libimg(k).tag, path(nameOf(c.first + k))) << c.n << "/" << k;
                    EXPECT_EQ(shown(d, k), colourOf(c.first + k)) << c.n << "/" << k;
                } else {
                    // A slot filled on the first page has to be emptied again. With 13 pictures at
                    // value 10, slots 0 to 4 show entries 8 to 12, while slot 5 held entry 5
                    // before the scroll.
                    EXPECT_EQ(d.libimg(k).tag, "");
                    EXPECT_TRUE(d.libimg(k).picture().empty());
                }
            }
        });
    }
}

// Going from value 2 to 4 moves entries 2 to 5 from slots 2 to 5 into slots 0 to 3. Only entries 6
// and 7 are new and have to come from disk.
TEST_F(Library, MovingOnAColumnKeepsThePicturesAlreadyShown) {
    addPictures(10);
    browse([&](libfrm& d) {
        std::vector<tk::Picture> before;
        for (int k = 0; k < 6; ++k) {
            shown(d, k); // drawn, so decoded
            before.push_back(d.libimg(k).picture());
        }
        // Files read again now would no longer be there.
        for (int i = 2; i < 6; ++i) fs::remove(lib() / nameOf(i));
        d.libscroll.setValue(4);
        for (int k = 0; k < 4; ++k) {
            EXPECT_TRUE(d.libimg(k).picture() == before[size_t(k + 2)]) << k;
            EXPECT_EQ(shown(d, k), colourOf(k + 2)) << k;
            EXPECT_FALSE(d.libimg(k).unreadable()) << k;
        }
        EXPECT_EQ(shown(d, 4), colourOf(6));
        EXPECT_EQ(shown(d, 5), colourOf(7));
    });
}

TEST_F(Library, AnUnreadableFileIsMarkedAndTheOthersStillShow) {
    addPictures(3);
    // Two ways to be unreadable: plain text under a .bmp name, and a .jpg that starts like a JPEG
    // but has no image behind it. By name they take slots 1 and 3, between and after the good
    // pictures.
    std::ofstream(lib() / "p101.bmp", std::ios::trunc) << "not a picture";
    std::ofstream(lib() / "p103.jpg") << "\xff\xd8\xff\xe0 truncated";
    browse([&](libfrm& d) {
        EXPECT_EQ(shown(d, 0), colourOf(0));
        EXPECT_EQ(shown(d, 2), colourOf(2));
        for (int k : {1, 3}) {
            // The slot has to be drawn before unreadable() is asked, since the file is only
            // decoded on drawing.
            shown(d, k);
            EXPECT_TRUE(d.libimg(k).unreadable()) << k;
            EXPECT_NE(shown(d, k), Grey) << k; // the placeholder, not an empty slot
        }
        EXPECT_EQ(d.libimg(3).tag, path("p103.jpg")); // still there to be deleted
    });
}

TEST_F(Library, DoubleClickPicksAndCloses) {
    addPictures(8);
    tilemod.PuzzleOn = true;
    browse([&](libfrm& d) {
        d.libscroll.setValue(4);
        // At value 4, slot 3 holds entry 4 - 2 + 3 = 5. Using the slot number alone would pick
        // p103.bmp instead.
        tk::drive::dblclick(d.libimg(3));
        EXPECT_FALSE(d.isShown());
    });
    EXPECT_EQ(tilemod.PicPath, path(nameOf(5)));
    EXPECT_FALSE(tilemod.PuzzleOn);
    // The running puzzle is given up without a question.
    EXPECT_TRUE(dialogs().shown.empty());
    EXPECT_EQ(fs::exists(lib() / nameOf(5)), true);
}

TEST_F(Library, EmptySlotsDoNothing) {
    addPictures(1);
    // The picture in play before, which the close box leaves in place to be shown again.
    const fs::path before = folder() / "before.bmp";
    ASSERT_TRUE(tk::saveBmp(tk::Surface(40, 30, tk::rgb(5, 90, 200)), before));
    tilemod.PicPath = before.native();
    browse([&](libfrm& d) {
        // Number of the one filled slot. Should the drop from empty slot 4 go by a value left
        // here, p100.bmp would be at stake, and the checks for a dialog and for the file would
        // show it.
        d.DragImg = 0;
        dragToBasket(d, 4); // an empty slot starts no drag
        tk::drive::dblclick(d.libimg(5));
        EXPECT_TRUE(d.isShown());
        EXPECT_TRUE(dialogs().shown.empty());
    });
    EXPECT_TRUE(fs::exists(lib() / nameOf(0)));
    EXPECT_EQ(tilemod.PicPath, before.native());
    // The path alone would not prove that the picture came back, so the board's middle pixel is
    // compared too.
    const tk::Surface& board = f().tlrz.image();
    EXPECT_EQ(board.pixel(board.width() / 2, board.height() / 2), tk::rgb(5, 90, 200));
}

TEST_F(Library, CancelEndsThePuzzleInPlay) {
    addPictures(2);
    fakePicture(400, 300);
    // A picture that would open again: only the cancel can leave the board empty.
    tilemod.PicPath = path(nameOf(1));
    tilemod.PuzzleOn = true;
    browse([&](libfrm& d) {
        EXPECT_TRUE(f().tlrz.picture().empty()); // the board went blank before the browser
        tk::drive::click(d.cb_cancel);
    });
    EXPECT_EQ(tilemod.PicPath, "");
    EXPECT_FALSE(tilemod.PuzzleOn);
    EXPECT_TRUE(f().tlrz.picture().empty());
    EXPECT_TRUE(dialogs().shown.empty());
}

TEST_F(Library, FindModeKeepsTheBrowserShut) {
    tilemod.FindMode = true;
    browse([](libfrm&) {});
    // The act is empty, so this result is the only sign of whether the browser opened.
    EXPECT_FALSE(opened_);
}

TEST_F(Library, AddImageCopiesInAndShowsTheFirstPage) {
    addPictures(9);
    const fs::path outside = folder() / "holiday.bmp";
    ASSERT_TRUE(tk::saveBmp(tk::Surface(64, 48, tk::rgb(250, 10, 10)), outside));
    browse([&](libfrm& d) {
        d.libscroll.setValue(6);
        // Each click on cb_add uses up one queued file answer; std::nullopt stands for Cancel.
        dialogs().files.push_back(std::nullopt); // Cancel first: nothing changes
        tk::drive::click(d.cb_add);
        EXPECT_EQ(d.libscroll.value(), 6);
        dialogs().files.push_back(outside.native());
        tk::drive::click(d.cb_add);
        EXPECT_EQ(d.libscroll.value(), 2);
        // The maximum is 6 for nine pictures as well as for ten, because nine is rounded up to
        // ten. The count below is what shows the addition.
        EXPECT_EQ(d.libscroll.max(), 6);
        EXPECT_EQ(d.libfiles.listCount(), 10);
        EXPECT_EQ(d.libimg(0).tag, path("p100.bmp"));
        d.libscroll.setValue(6);
        // The last page starts at entry 6 - 2 = 4, so slot 5 is entry 9, the tenth and newest.
        EXPECT_EQ(d.libimg(5).tag, path("TL_holiday.bmp")); // "p1..." sorts before "TL_"
        EXPECT_EQ(shown(d, 5), tk::rgb(250, 10, 10));
    });
    // The picture is copied, not moved.
    EXPECT_TRUE(fs::exists(outside));
}

// A camera's capital extension opens, is added under its "TL_" name and is listed and shown.
TEST_F(Library, PicturesWithCapitalExtensionsAreAddedAndShown) {
    const fs::path photo = folder() / "PHOTO.JPG", scan = folder() / "SCAN.BMP";
    fs::copy_file(testing_support::fixture("pictures/quad.jpg"), photo);
    ASSERT_TRUE(tk::saveBmp(tk::Surface(64, 48, tk::rgb(250, 10, 10)), scan));
    browse([&](libfrm& d) {
        for (const fs::path& p : {photo, scan}) {
            dialogs().files.push_back(p.native());
            tk::drive::click(d.cb_add);
        }
        ASSERT_EQ(d.libfiles.listCount(), 2);
        EXPECT_EQ(d.libimg(0).tag, path("TL_PHOTO.JPG"));
        EXPECT_EQ(d.libimg(1).tag, path("TL_SCAN.BMP"));
        EXPECT_EQ(shown(d, 1), tk::rgb(250, 10, 10));
    });
    EXPECT_TRUE(dialogs().shown.empty());
    // The bitmap was checked by its colour; the JPEG is checked as an exact copy of its source.
    EXPECT_EQ(testing_support::fileBytes(lib() / "TL_PHOTO.JPG"),
              testing_support::fileBytes(photo));
}

TEST_F(Library, APickedPictureIsShownWhole) {
    addPictures(2);
    browse([&](libfrm& d) { tk::drive::dblclick(d.libimg(1)); });
    EXPECT_EQ(tilemod.PicPath, path(nameOf(1)));
    EXPECT_FALSE(tilemod.PuzzleOn);
    // With Board empty and the middle pixel in the picture's colour, the picture is on display and
    // no puzzle has been laid out from it.
    EXPECT_TRUE(tilemod.Board.empty());
    const tk::Surface& board = f().tlrz.image();
    EXPECT_EQ(board.pixel(board.width() / 2, board.height() / 2), colourOf(1));
}

TEST_F(Library, DragToTheBasketDeletesAfterAYes) {
    addPictures(3);
    browse([&](libfrm& d) {
        // Set before the drag because the question comes up inside dragToBasket(), while the
        // thumbnail still carries its drag cursor.
        dialogs().onShown = [&](const tk::ScriptedDialogs::Shown&) {
            // The cursor while over the basket is the dropping hand.
            EXPECT_TRUE(d.libimg(1).dragIcon == d.cb_del.dragIcon);
        };
        dialogs().answers.push_back(tk::IdYes);
        dragToBasket(d, 1);
        // The entry behind the deleted one moves up: p102.bmp goes from slot 2 to slot 1, and no
        // gap is left.
        EXPECT_EQ(tags(d),
                  (std::vector<std::string>{path(nameOf(0)), path(nameOf(2)), "", "", "", ""}));
    });
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0].text, "Delete '" + path(nameOf(1)) + "'");
    EXPECT_EQ(dialogs().shown[0].title, "Delete Image");
    EXPECT_EQ(dialogs().shown[0].style, tk::MbYesNo | tk::MbIconQuestion);
    EXPECT_FALSE(fs::exists(lib() / nameOf(1)));
    EXPECT_TRUE(fs::exists(lib() / nameOf(0)) && fs::exists(lib() / nameOf(2)));
}

// In the install for every player a picture the player adds or deletes makes the library
// theirs, so no sample photos come into it later; a cancelled add or a No leaves it as it was.
TEST_F(Library, AddingOrDeletingMarksThePlayersLibrary) {
    addPictures(2);
    const fs::path outside = folder() / "holiday.bmp";
    ASSERT_TRUE(tk::saveBmp(tk::Surface(64, 48, tk::rgb(250, 10, 10)), outside));
    tk::app::setFilesKind(tk::app::FilesKind::PlayerFolder, folder());
    const fs::path marker = samplesMarker(folder());
    const struct {
        const char* what;
        std::function<void(libfrm&)> act;
        bool marked;
    } cases[] = {
        {"add cancelled",
         [](libfrm& d) {
             dialogs().files.push_back(std::nullopt);
             tk::drive::click(d.cb_add);
         },
         false},
        {"delete answered No",
         [](libfrm& d) {
             dialogs().answers.push_back(tk::IdNo);
             dragToBasket(d, 0);
         },
         false},
        {"added",
         [&](libfrm& d) {
             dialogs().files.push_back(outside.native());
             tk::drive::click(d.cb_add);
         },
         true},
        {"deleted",
         [](libfrm& d) {
             dialogs().answers.push_back(tk::IdYes);
             dragToBasket(d, 0);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(marker);
        browse(c.act);
        EXPECT_EQ(fs::exists(marker), c.marked);
    }
    tk::app::setFilesKind(tk::app::FilesKind::ProgramFolder);
}

TEST_F(Library, LeavingTheBasketBringsTheCarryingHandBack) {
    addPictures(2);
    browse([&](libfrm& d) {
        tk::drive::press(d.libimg(0), 50, 40);
        // libscroll.dragIcon holds the carrying hand and cb_del.dragIcon the dropping one. The
        // dragged slot's own dragIcon switches between them as the pointer enters and leaves the
        // basket.
        EXPECT_TRUE(d.libimg(0).dragIcon == d.libscroll.dragIcon);
        tk::drive::move(d, d.cb_del.left() + 10, d.cb_del.top() + 10);
        EXPECT_TRUE(d.libimg(0).dragIcon == d.cb_del.dragIcon);
        tk::drive::move(d, d.cb_del.left() + 40, d.cb_del.top() + 10);
        EXPECT_TRUE(d.libimg(0).dragIcon == d.libscroll.dragIcon);
        tk::drive::release(d, d.cb_del.left() + 40, d.cb_del.top() + 10);
    });
    EXPECT_TRUE(dialogs().shown.empty());
    EXPECT_TRUE(fs::exists(lib() / nameOf(0)));
}

TEST_F(Library, DeleteCases) {
    // value is the scroll position before the drag and slot the thumbnail dragged. asked says
    // whether the question must appear, deleted whether the entry must leave the list. A file that
    // had already vanished counts as deleted, so its entry has to go too.
    const struct {
        const char* what;
        int pictures, value, slot;
        bool onBasket;
        int answer;
        bool goneBefore; // the file vanished behind the game's back
        bool asked, deleted;
    } cases[] = {
        {"answered No", 3, 2, 0, true, tk::IdNo, false, true, false},
        {"dropped beside the basket", 3, 2, 0, false, tk::IdYes, false, false, false},
        {"from the third page", 13, 10, 2, true, tk::IdYes, false, true, true},
        {"the only picture", 1, 2, 0, true, tk::IdYes, false, true, true},
        {"already gone", 3, 2, 1, true, tk::IdYes, true, true, true},
    };
    for (const auto& c : cases) {
        for (const auto& e : fs::directory_iterator(lib())) fs::remove(e.path());
        // A drop beside the basket never uses its queued Yes. Without fresh dialogs that answer
        // would be left for the next case.
        dialogs() = tk::ScriptedDialogs{};
        addPictures(c.pictures);
        // The entry under the dragged slot: value 10 and slot 2 give 10 - 2 + 2 = 8, which is
        // p108.bmp.
        const int victim = c.value - 2 + c.slot;
        std::vector<std::string> left;
        for (int i = 0; i < c.pictures; ++i)
            if (i != victim || !c.deleted) left.push_back(path(nameOf(i)));
        browse([&](libfrm& d) {
            d.libscroll.setValue(c.value);
            if (c.goneBefore) fs::remove(lib() / nameOf(victim));
            dialogs().answers.push_back(c.answer);
            dragToBasket(d, c.slot, c.onBasket);
            // After a delete the view is back on the first page; otherwise it has not moved.
            const int value = c.deleted ? 2 : c.value;
            EXPECT_EQ(d.libscroll.value(), value) << c.what;
            for (int k = 0; k < 6; ++k) {
                const size_t i = size_t(value - 2 + k);
                // Past the end of left, a slot must be empty. After the only picture is deleted,
                // left is empty and so all six must be.
                EXPECT_EQ(d.libimg(k).tag, i < left.size() ? left[i] : "") << c.what << " " << k;
            }
        });
        EXPECT_EQ(dialogs().shown.size(), c.asked ? 1u : 0u) << c.what;
        // For the file that was gone beforehand this holds in any case; there the slot tags above
        // show that the entry was dropped.
        EXPECT_EQ(fs::exists(lib() / nameOf(victim)), !c.deleted) << c.what;
        for (const std::string& p : left) EXPECT_TRUE(fs::exists(p)) << c.what << " " << p;
    }
}

// Names are bytes: blanks at either end, spaces, UTF-8 beyond ASCII and bytes that are not
// UTF-8 at all each name exactly one file, which is the one listed, shown, picked and deleted.
TEST_F(Library, AnyFileNameIsTheFileItNames) {
    // Five names fit on one page of six slots, so no scrolling is needed. " cat.bmp" and "cat.bmp"
    // would become one file if blanks were trimmed anywhere.
    const std::vector<std::string> names = {" cat.bmp", "cat.bmp", "my photo.bmp",
                                            "Caf\xc3\xa9 \xc3\xbc.bmp", "\xff\xfe raw.bmp"};
    for (size_t i = 0; i < names.size(); ++i) addPicture(names[i], colourOf(int(i)));
    addPicture("cat.bmp ", Grey); // not a .bmp name, so never listed; never touched either
    std::vector<std::string> listed;
    // This first visit only records the order in which the browser lists the names, which need not
    // be the order of the array.
    browse([&](libfrm& d) {
        for (int i = 0; i < d.libfiles.listCount(); ++i) listed.push_back(d.libfiles.list(i));
    });
    ASSERT_EQ(listed.size(), names.size());

    for (const std::string& name : names) {
        // Position in the list, which is also the slot, because the browser opens on its first
        // page.
        const int k = int(std::find(listed.begin(), listed.end(), name) - listed.begin());
        ASSERT_LT(k, 6) << name;
        // The colour goes by the position in names, not in the list, so a slot showing another
        // file's picture is noticed.
        const int colour = int(std::find(names.begin(), names.end(), name) - names.begin());
        browse([&](libfrm& d) {
            EXPECT_EQ(d.libimg(k).tag, path(name));
            EXPECT_EQ(shown(d, k), colourOf(colour)) << name;
            tk::drive::dblclick(d.libimg(k));
        });
        EXPECT_EQ(tilemod.PicPath, path(name));
        const tk::Surface& board = f().tlrz.image();
        EXPECT_EQ(board.pixel(board.width() / 2, board.height() / 2), colourOf(colour)) << name;
        EXPECT_TRUE(dialogs().shown.empty()) << name;
    }

    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        dialogs() = tk::ScriptedDialogs{};
        tilemod.PicPath.clear(); // nothing to load again after the browser
        browse([&](libfrm& d) {
            // Looked up by tag each time, because every deletion moves the later entries to other
            // slots.
            int k = 0;
            while (k < 6 && d.libimg(k).tag != path(name)) ++k;
            // A failure here leaves only the lambda; the check for exactly one dialog after
            // browse() then ends the test.
            ASSERT_LT(k, 6) << name;
            dialogs().answers.push_back(tk::IdYes);
            dragToBasket(d, k);
        });
        ASSERT_EQ(dialogs().shown.size(), 1u);
        EXPECT_EQ(dialogs().shown[0].text, "Delete '" + path(name) + "'");
        // Files go in array order, so after round i exactly those behind i remain. Once "cat.bmp"
        // is deleted at i = 1, the last three must still exist.
        for (size_t j = 0; j < names.size(); ++j)
            EXPECT_EQ(fs::exists(lib() / names[j]), j > i) << "deleting " << name;
    }
    EXPECT_TRUE(fs::exists(lib() / "cat.bmp "));
}

} // namespace

namespace {

// The thumbnails by keyboard: the arrows walk the columns and page as the scroll bar does, Enter
// picks as a double click, Delete asks as a drop on the basket.
TEST_F(Library, TheKeyboardSelectsPicksAndDeletes) {
    addPictures(9);
    browse([&](libfrm& d) {
        struct Step {
            const char* key;
            int value;    // the scroll bar after it
            int selected; // the slot selected
        };
        const Step steps[] = {
            {"Right", 2, 0}, // the first arrow selects the view's first picture
            {"Down", 2, 1},  {"Down", 2, 1},  {"Up", 2, 0},    {"Left", 2, 0},
            {"Right", 2, 2}, {"Right", 2, 4}, {"Right", 4, 4}, // a column on: entry 6
            {"Right", 6, 4},                                   // entry 8, the last
            {"Down", 6, 4},                                    // no entry 9
            {"Right", 6, 4}, {"Left", 6, 2},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.key);
            ASSERT_TRUE(tk::drive::key(s.key));
            EXPECT_EQ(d.libscroll.value(), s.value);
            // The outline stands around the selected slot.
            const tk::Control* mark = d.findControl("libselect");
            ASSERT_NE(mark, nullptr);
            const tk::ImageCtl& slot = d.libimg(s.selected);
            EXPECT_EQ(mark->x() + 3, slot.x());
            EXPECT_EQ(mark->y() + 3, slot.y());
        }
        // Delete, answered No, then Yes: entry 6 (slot 2 at value 6) goes.
        dialogs().answers.push_back(tk::IdNo);
        ASSERT_TRUE(tk::drive::key("Delete"));
        EXPECT_TRUE(fs::exists(lib() / nameOf(6)));
        dialogs().answers.push_back(tk::IdYes);
        ASSERT_TRUE(tk::drive::key("Delete"));
        EXPECT_FALSE(fs::exists(lib() / nameOf(6)));
        ASSERT_EQ(dialogs().shown.size(), 2u);
        EXPECT_EQ(dialogs().shown[1].text, "Delete '" + path(nameOf(6)) + "'");
        EXPECT_EQ(d.libscroll.value(), 2) << "back on the first page";
        // Enter picks the selection, now on the first page's last slot.
        ASSERT_TRUE(tk::drive::key("Return"));
        EXPECT_FALSE(d.isShown());
    });
    EXPECT_EQ(tilemod.PicPath, path(nameOf(5)));
}

} // namespace
