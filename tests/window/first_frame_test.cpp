// The main window's first frame takes its icons and logo from the drawings the build made of
// them, on 1 x and 2 x screens alike, and looks as it does when they are drawn from their SVG.
#include "support/game.h"
#include "toolkit/pictures/picture.h"
#include "toolkit/widgets/form.h"
#include "toolkit/widgets/host.h"
#include "window/tlmain.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// A new main window drawn at the ratio, at device pixels.
QImage firstFrame(double ratio) {
    tlmain form;
    form.show();
    QWidget* w = tk::host::window(form);
    QImage img(int(w->width() * ratio), int(w->height() * ratio),
               QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(ratio);
    img.fill(Qt::black);
    w->render(&img);
    return img;
}

class FirstFrame : public testing_support::GameTest {
protected:
    void TearDown() override {
        tk::detail::usePrerenderedAssets(true);
        tk::setDeviceRatio(0);
        GameTest::TearDown();
    }
};

TEST_F(FirstFrame, DrawsNoSvgAndLooksAsTheSvgDrawingsDo) {
    main_.reset(); // the game has one main window at a time
    for (const double ratio : {1.0, 2.0}) {
        tk::setDeviceRatio(ratio);
        const int before = tk::detail::svgAssetUses();
        const QImage drawn = firstFrame(ratio);
        EXPECT_EQ(tk::detail::svgAssetUses(), before) << "at " << ratio << " x";

        tk::detail::usePrerenderedAssets(false);
        const QImage fromSvg = firstFrame(ratio);
        tk::detail::usePrerenderedAssets(true);
        ASSERT_GT(tk::detail::svgAssetUses(), before + 10) << "the comparison drew no SVG";

        ASSERT_EQ(drawn.size(), fromSvg.size());
        int most = 0, differ = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb a = drawn.pixel(x, y), b = fromSvg.pixel(x, y);
                const int d =
                    std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
                most = std::max(most, d);
                differ += d > 0;
            }
        // A drawing laid over the button's face rounds some edge pixels a step away from the same
        // shapes drawn onto it; a drawing cut short where it spills out of its box differs by far
        // more.
        EXPECT_LE(most, 2) << "at " << ratio << " x, " << differ << " pixels differ";
    }
}

} // namespace
