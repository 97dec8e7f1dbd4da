// A picture box nobody has seen keeps what is printed on it until its image is needed; the
// image must come out as if every line had been drawn at once.
#include "toolkit/widgets/controls.h"
#include "toolkit/widgets/form.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct Panel : tk::Form {
    tk::PictureBox box{*this, "box"};
    Panel() : Form("panel", Borderless, 400, 200) {
        box.setVisible(false);
        box.move(0, 0, 120, 60);
        box.setBackColor(0xFFFFFF);
        box.setForeColor(0xFF0000);
        box.setFont({"Arial", 12.0f, true});
    }
};

using Step = std::function<void(tk::PictureBox&)>;

TEST(PictureBox, LinesPrintedBeforeTheImageExistsComeOutAsIfDrawnAtOnce) {
    // Wider than the box at first, so growing it shows whether the clipped part was kept.
    const Step print = [](tk::PictureBox& b) { b.print("Click here to close the help"); };
    const Step cls = [](tk::PictureBox& b) { b.cls(); };
    const Step grow = [](tk::PictureBox& b) { b.move(0, 0, 320, 90); };
    const Step shrink = [](tk::PictureBox& b) { b.move(0, 0, 50, 20); };
    const Step back = [](tk::PictureBox& b) { b.setBackColor(0xC0C0C0); };
    const Step border = [](tk::PictureBox& b) { b.setBorder(true); };
    const Step picture = [](tk::PictureBox& b) {
        b.setPicture(tk::Picture::fromSurface(tk::Surface(30, 10, 0x00FF00)));
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"two lines", {print, print}},
        {"cleared between", {print, cls, print}},
        {"grown after", {print, grow, print}},
        {"shrunk then grown", {print, shrink, grow}},
        {"new background", {print, back, print}},
        {"border after", {print, border}},
        {"picture after", {print, picture, print}},
    };
    for (const auto& c : cases) {
        Panel live, deferred;
        live.box.image(); // drawn on from the start
        for (const Step& s : c.steps) s(live.box), s(deferred.box);
        const tk::Surface& want = live.box.image();
        EXPECT_TRUE(deferred.box.image() == want) << c.name;
        int inked = 0;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x) inked += want.pixel(x, y) == 0xFF0000;
        EXPECT_GT(inked, 0) << c.name << ": nothing printed shows";
    }
}

} // namespace
