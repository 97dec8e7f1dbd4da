// The zoom's steps against the screens the window must fit, and the remembered zoom's text.
#include "window/zoomsteps.h"

#include <gtest/gtest.h>

namespace {

using namespace zoomsteps;

TEST(ZoomSteps, TheWindowsDeviceSizeAndTheFit) {
    EXPECT_EQ(deviceSide(806, 1.25), 1008);
    EXPECT_EQ(deviceSide(606, 1.25), 758);
    EXPECT_EQ(deviceSide(806, 1.5), 1209);
    EXPECT_EQ(deviceSide(606, 1.5), 909);
    EXPECT_TRUE(fits(1.25, 1008, 758));
    EXPECT_FALSE(fits(1.25, 1007, 758));
    EXPECT_FALSE(fits(1.25, 1008, 757));
}

TEST(ZoomSteps, SettlesOnTheLargestStepThatFits) {
    struct Case {
        double wanted;
        int w, h;
        double got;
    } cases[] = {
        {1, 2560, 1440, 1},      {2, 2560, 1440, 2},
        {3, 2560, 1440, 2}, // 2.5: 1515 high
        {2, 1024, 768, 1.25},    {1.5, 1024, 768, 1.25},
        {1.3, 2560, 1440, 1.3}, // a ratio of its own
        {1.3, 1024, 768, 1.25},  {2, 800, 600, 1},
        {0.5, 1920, 1080, 1}, // never below 1
        {1.75, 1920, 1040, 1.5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settle(c.wanted, c.w, c.h), c.got) << c.wanted << " on " << c.w << "x" << c.h;
}

TEST(ZoomSteps, KeysStepInAndOutWithinTheScreen) {
    struct Case {
        double z;
        int w, h;
        double in, out;
    } cases[] = {
        {1, 2560, 1440, 1.25, 1},   {1.25, 2560, 1440, 1.5, 1}, {1.3, 2560, 1440, 1.5, 1.25},
        {2, 2560, 1440, 2, 1.75},   {3, 4000, 3000, 3, 2.5},    {1, 1024, 768, 1.25, 1},
        {1.25, 1024, 768, 1.25, 1}, {1, 800, 600, 1, 1},        {2.5, 1600, 1300, 2.5, 1.75},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zoomIn(c.z, c.w, c.h), c.in) << c.z << " on " << c.w << "x" << c.h;
        EXPECT_EQ(zoomOut(c.z, c.w, c.h), c.out) << c.z << " on " << c.w << "x" << c.h;
    }
}

TEST(ZoomSteps, TheRememberedZoomReadsBackAndNothingElseCounts) {
    for (double s : Steps) {
        const auto r = parseSettings(settingsText({false, s}));
        ASSERT_TRUE(r) << s;
        EXPECT_FALSE(r->screen);
        EXPECT_EQ(r->zoom, s);
    }
    EXPECT_EQ(settingsText({false, 1.25}), "zoom=1.25\n");
    EXPECT_EQ(settingsText({false, 2}), "zoom=2\n");
    EXPECT_TRUE(parseSettings("zoom=screen\n")->screen);
    EXPECT_EQ(parseSettings("other=1\r\nzoom=1.5\r\n")->zoom, 1.5); // other settings stay theirs
    for (const char* bad : {"", "zoom=1.3\n", "zoom=\n", "zoom=1.5x\n", "zoom=2.50\n", "junk\n",
                            "zoom=1.5\n\x01\x02garbage", "other=1\n"})
        EXPECT_FALSE(parseSettings(bad)) << bad;
}

TEST(ZoomSteps, AZoomKeepsTheSettingsItDoesNotKnow) {
    const Remembered z{false, 1.5};
    const struct {
        const char* old;
        const char* written;
    } cases[] = {
        {"", "zoom=1.5\n"},
        {"zoom=2\n", "zoom=1.5\n"},
        {"sound=off\nzoom=2\ntheme=dark\n", "sound=off\nzoom=1.5\ntheme=dark\n"},
        {"sound=off\r\ntheme=dark", "sound=off\ntheme=dark\nzoom=1.5\n"},
        {"zoom=2\nsound=off\nzoom=3\n", "zoom=1.5\nsound=off\n"},
        {"junk\nsound=off\n\n", "sound=off\nzoom=1.5\n"}, // readable again
        {"zoom=1.3\nsound=\n", "zoom=1.5\nsound=\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withZoom(c.old, z), c.written) << c.old;
        EXPECT_EQ(parseSettings(withZoom(c.old, z))->zoom, 1.5) << c.old;
    }
    EXPECT_EQ(withZoom("sound=off\n", {}), "sound=off\nzoom=screen\n");
}

} // namespace
