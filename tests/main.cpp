// One test program for the whole game. The toolkit runs offscreen, time is instant and every
// dialog is answered by a script, so nothing waits for a person.
#include "support/game.h"
#include "toolkit/platform/system.h"
#include "toolkit/widgets/application.h"
#include "toolkit/widgets/dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // Test discovery runs this binary at build time without the test environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testing::InitGoogleTest(&argc, argv);
    tk::Application app(argc, argv);
    tk::setInstantTime(true);
    tk::setDialogProvider(&testing_support::dialogs());
    return RUN_ALL_TESTS();
}
