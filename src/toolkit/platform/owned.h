// What of the player's own the game may use: the files it writes anew and the folders it keeps
// them in. Another user's file or folder, or a link into one, must never receive the player's
// data nor lend it its permissions.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tk {

// A file already where the game writes one anew. Only a regular file of the player's own counts,
// looked at without following a link: the new file takes its permission bits, and its write
// protection is the player's wish to keep it. Anything else there (a link, another user's file,
// a device) is simply replaced, and the new file gets the default mode under the umask.
struct OwnFile {
    bool present = false; // a regular file of the player's own is there
    unsigned mode = 0;    // its permission bits
    bool writable = true; // the player may write it
};
// `name` in the open folder `dirFd`, or a whole path (dirFd = AT_FDCWD).
OwnFile ownFileAt(int dirFd, const std::string& name);
OwnFile ownFile(const std::filesystem::path& path);

// Why `folder` is no place for the player's files, or nothing when it is one: a real folder
// (links on the way resolved) that the player owns and no one else may write to, inside folders
// that only the player or root may change. A link of the player's own (or root's) to such a
// folder is fine.
std::optional<std::string> foreignFolder(const std::filesystem::path& folder);
// The same for the folders on the way to `folder` that are there already: where it may be made.
std::optional<std::string> foreignWayTo(const std::filesystem::path& folder);

} // namespace tk
