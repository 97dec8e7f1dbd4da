#include "toolkit/platform/datafolder.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace tk {
namespace {

bool absolute(const char* p) { return p && p[0] == '/'; }

// "a" and "b" with one slash between them, whatever slashes "a" ends in.
std::string joined(std::string a, const std::string& b) {
    while (!a.empty() && a.back() == '/') a.pop_back();
    return a + "/" + b;
}

} // namespace

std::string playerDataFolder(const char* home, const char* xdgDataHome, bool root,
                             const char* passwdHome) {
    // An empty or relative HOME is no home at all.
    if (root || !absolute(home)) {
        if (!absolute(passwdHome)) return {};
        home = passwdHome;
        xdgDataHome = nullptr;
    }
    // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
    const std::string base =
        absolute(xdgDataHome) ? std::string(xdgDataHome) : joined(home, ".local/share");
    return joined(base, "zolta");
}

std::string playerDataFolder() {
    const uid_t euid = ::geteuid();
    const char* passwdHome = nullptr;
    std::string held;
    if (const passwd* pw = ::getpwuid(euid); pw && pw->pw_dir) {
        held = pw->pw_dir; // the next getpw* call may overwrite the entry
        passwdHome = held.c_str();
    }
    return playerDataFolder(std::getenv("HOME"), std::getenv("XDG_DATA_HOME"), euid == 0,
                            passwdHome);
}

} // namespace tk
