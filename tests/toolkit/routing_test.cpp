// Mouse routing through the real window, as the game's drag and click handlers rely on it.
#include "drive/lib/drive.h"
#include "toolkit/platform/screen.h"
#include "toolkit/platform/system.h"
#include "toolkit/widgets/form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Board : tk::Form {
    tk::PictureBox box{*this, "box"};
    tk::PictureBox floater{*this, "floater"};
    tk::Shape shape{*this, "shape"};
    std::vector<std::string> log;

    Board() : Form("board", Borderless, 300, 200) {
        box.move(50, 40, 100, 80);
        floater.move(60, 50, 30, 30);
        floater.setMouseTransparent(true);
        shape.move(0, 0, 300, 200);
        auto note = [this](const char* what) {
            return [this, what](const tk::MouseArgs& a) {
                log.push_back(std::string(what) + " " + std::to_string(int(a.x)) + "," +
                              std::to_string(int(a.y)) + " b" + std::to_string(a.button));
            };
        };
        box.MouseDown = note("box-down");
        box.MouseMove = [this, note](const tk::MouseArgs& a) {
            if (a.button) note("box-move")(a); // hovering moves are not part of these gestures
        };
        box.MouseUp = note("box-up");
        box.Click = [this] { log.push_back("box-click"); };
    }
    void Form_MouseDown(int b, int, float x, float y) override { put("form-down", x, y, b); }
    void Form_MouseMove(int b, int, float x, float y) override {
        if (b) put("form-move", x, y, b);
    }
    void Form_MouseUp(int b, int, float x, float y) override { put("form-up", x, y, b); }
    void put(const char* what, float x, float y, int b) {
        log.push_back(std::string(what) + " " + std::to_string(int(x)) + "," +
                      std::to_string(int(y)) + " b" + std::to_string(b));
    }
};

class Routing : public ::testing::Test {
protected:
    void SetUp() override { b.show(); }
    Board b;
};

TEST_F(Routing, PressMoveReleaseFollowThePressedBox) {
    tk::drive::press(b.box, 10, 10);
    tk::drive::move(b, 200, 150); // far outside the box: it still gets the move
    tk::drive::release(b, 200, 150);
    EXPECT_EQ(b.log, (std::vector<std::string>{"box-down 10,10 b1", "box-move 150,110 b1",
                                               "box-up 150,110 b1"}));
}

TEST_F(Routing, ClickNeedsTheReleaseOverTheBox) {
    tk::drive::press(b.box, 10, 10);
    tk::drive::release(b, 70, 60);
    EXPECT_EQ(b.log.back(), "box-click");
    b.log.clear();
    tk::drive::press(b.box, 10, 10);
    tk::drive::release(b, 250, 60);
    EXPECT_EQ(b.log.back(), "box-up 200,20 b1");
}

TEST_F(Routing, DisabledBoxPassesItsPressToTheForm) {
    b.box.setEnabled(false);
    tk::drive::press(b.box, 5, 6, tk::RightButton);
    tk::drive::release(b, 55, 46, tk::RightButton);
    EXPECT_EQ(b.log, (std::vector<std::string>{"form-down 55,46 b2", "form-up 55,46 b2"}));
}

TEST_F(Routing, BoxDisabledDuringItsPressHandsMovesAndReleaseToTheForm) {
    // The drag pick-up: the press disables the box; the rest of the gesture is the form's,
    // including a release outside the window.
    b.box.MouseDown = [this](const tk::MouseArgs&) {
        b.log.push_back("pickup");
        b.box.setEnabled(false);
    };
    tk::drive::press(b.box, 10, 10);
    tk::drive::move(b, 120, 90);
    tk::drive::release(b, 400, -30);
    EXPECT_EQ(b.log, (std::vector<std::string>{"pickup", "form-move 120,90 b1",
                                               "form-move 400,-30 b1", "form-up 400,-30 b1"}));
}

TEST_F(Routing, MouseTransparentBoxLetsThePressThrough) {
    tk::drive::press(b.floater, 5, 5); // over the box, under the floater
    tk::drive::release(b, 65, 55);
    EXPECT_EQ(b.log.front(), "box-down 15,15 b1");
}

TEST_F(Routing, ShapesWithoutHandlersDoNotTakeInput) {
    tk::drive::pressForm(b, 5, 5); // on the shape only
    tk::drive::release(b, 5, 5);
    EXPECT_EQ(b.log, (std::vector<std::string>{"form-down 5,5 b1", "form-up 5,5 b1"}));
}

TEST_F(Routing, DoubleClickWithoutHandlerCountsAsTwoPresses) {
    tk::drive::dblclick(b.box);
    int downs = 0;
    for (auto& l : b.log) downs += l.rfind("box-down", 0) == 0;
    EXPECT_EQ(downs, 2);
}

TEST_F(Routing, DoubleClickReachesDblClick) {
    int dbl = 0;
    b.box.DblClick = [&] { ++dbl; };
    tk::drive::dblclick(b.box);
    EXPECT_EQ(dbl, 1);
}

// A click that opens a modal dialog returns only when the dialog closes, so the dialog's first
// press follows that click at once. Where it lands on the same spot of the screen, it must still
// be a press of its own and not the second half of a double click.
TEST_F(Routing, FirstPressInADialogOpenedByAClickIsASinglePress) {
    struct Dialog : tk::Form {
        tk::PictureBox box{*this, "dbox"};
        Dialog() : Form("dialog", Form::Dialog, 300, 200) { box.move(0, 0, 300, 200); }
    } d;
    int downs = 0, doubles = 0;
    d.box.MouseDown = [&](const tk::MouseArgs&) { ++downs; };
    d.box.DblClick = [&] { ++doubles; };
    b.box.Click = [&] { d.show(1); };
    const float tpp = tk::Screen::twipsPerPixelX();
    tk::setModalHooks(
        [&] {
            // Where the click on b.box was (its centre, inside the 3-pixel border), in d's pixels.
            const float x = b.left() / tpp + 3 + 100 - d.left() / tpp;
            const float y = b.top() / tpp + 3 + 80 - d.top() / tpp;
            ASSERT_TRUE(x >= 0 && y >= 0 && x < 300 && y < 200) << x << "," << y;
            tk::drive::press(d.box, x, y);
            tk::drive::release(d, x, y);
            d.hide();
        },
        {});
    tk::drive::click(b.box);
    tk::setModalHooks({}, {});
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(doubles, 0);
}

TEST_F(Routing, InputIsDroppedWhileBlocked) {
    {
        tk::InputBlock block;
        tk::drive::press(b.box, 10, 10);
        tk::drive::release(b, 60, 50);
    }
    EXPECT_TRUE(b.log.empty());
}

} // namespace
