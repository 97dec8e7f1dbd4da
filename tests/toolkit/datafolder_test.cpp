/*
 * Checks which data folder tk::playerDataFolder picks from HOME, XDG_DATA_HOME, a root flag and
 * the password entry's home. Each Env row becomes one run of the single parameterised test, which
 * hands absent values over as null and compares the whole path.
 */
#include "toolkit/platform/datafolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// An unset optional stands for a value that is absent, an empty string for one that is set but
// blank; the rows try both.
struct Env {
    const char* name;
    std::optional<std::string> home, xdgDataHome;
    bool root;
    std::optional<std::string> passwdHome;
    // Empty when no folder can be named, as for root without a password entry, even though HOME is
    // set.
    std::string want;
};

// The pointer reaches into the string `s` holds, so it is good only while that string lives
// unchanged.
const char* c(const std::optional<std::string>& s) { return s ? s->c_str() : nullptr; }

class PlayerDataFolder : public ::testing::TestWithParam<Env> {};

TEST_P(PlayerDataFolder, FollowsHomeAndDataHome) {
    const Env& e = GetParam();
    EXPECT_EQ(tk::playerDataFolder(c(e.home), c(e.xdgDataHome), e.root, c(e.passwdHome)), e.want);
}

const std::string ann = "/home/ann/.local/share/zolta";

// The row's name becomes part of the test's name, so googletest needs it unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Env, PlayerDataFolder,
    ::testing::Values(
        Env{"HomeOnly", "/home/ann", {}, false, "/home/pw", ann},
        Env{"HomeWithSlashes", "/home/ann//", {}, false, "/home/pw", ann},
        Env{"DataHome", "/home/ann", "/data/ann", false, "/home/pw", "/data/ann/zolta"},
        Env{"DataHomeWithSlash", "/home/ann", "/data/ann/", false, "/home/pw", "/data/ann/zolta"},
        Env{"RelativeDataHomeIgnored", "/home/ann", "share", false, "/home/pw", ann},
        Env{"EmptyDataHomeIgnored", "/home/ann", "", false, "/home/pw", ann},
        Env{"RootHome", "/", {}, false, "/home/pw", "/.local/share/zolta"},
        // Without HOME the password entry decides, and XDG_DATA_HOME is not read.
        Env{"NoHome", {}, "/data/ann", false, "/home/pw", "/home/pw/.local/share/zolta"},
        Env{"EmptyHome", "", {}, false, "/home/pw", "/home/pw/.local/share/zolta"},
        Env{"RelativeHome", "ann", {}, false, "/home/pw", "/home/pw/.local/share/zolta"},
        Env{"NoHomeAtAll", {}, {}, false, {}, ""},
        Env{"NoHomeRelativeEntry", {}, {}, false, "home", ""},
        // sudo keeps the caller's HOME and XDG_DATA_HOME; root's files stay in root's home.
        Env{"Root", "/home/ann", "/home/ann/.local/share", true, "/root",
            "/root/.local/share/zolta"},
        Env{"RootWithoutEntry", "/home/ann", {}, true, {}, ""}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
