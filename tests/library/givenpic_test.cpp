// A picture from outside (command line, drop, a later start) opens only at rest: these are the
// states the driver cannot stop in, because no script line runs until they are over.
#include "commands/findhelp.h"
#include "core/play_fixture.h"
#include "library/givenpic.h"
#include "toolkit/platform/system.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace play_testing;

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

} // namespace
