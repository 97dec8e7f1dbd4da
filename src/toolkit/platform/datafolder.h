// Where a system install keeps one player's files.
#pragma once

#include <string>

namespace tk {

// The player's folder for the game, "<data home>/zolta", from the environment's HOME and
// XDG_DATA_HOME (null when unset) and the home of the password entry of the effective user.
// Root, and a process without a HOME (unset, empty or relative), go by the password entry
// alone, so that `sudo zolta` never writes into the calling player's folder. Empty when no
// absolute home is known.
std::string playerDataFolder(const char* home, const char* xdgDataHome, bool root,
                             const char* passwdHome);

// The same for this process.
std::string playerDataFolder();

} // namespace tk
