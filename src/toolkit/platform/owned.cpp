#include "toolkit/platform/owned.h"

#include "toolkit/text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tk {
namespace {

namespace fs = std::filesystem;

// The player's own group, where the player is its only member: a home made under the umask 002
// of private groups gives it write access, and nobody else gains any.
bool privateGroup(gid_t gid) {
    if (gid != ::getegid()) return false;
    const passwd* me = ::getpwuid(::geteuid());
    const std::string name = me && me->pw_name ? me->pw_name : "";
    const group* g = ::getgrgid(gid);
    if (!g) return false;
    for (char** m = g->gr_mem; m && *m; ++m)
        if (name != *m) return false;
    return true;
}

// Other users may write in it.
bool othersMayWrite(const struct stat& st) {
    return (st.st_mode & S_IWOTH) != 0 || ((st.st_mode & S_IWGRP) != 0 && !privateGroup(st.st_gid));
}

// Others may add, rename or remove names in it: a sticky folder (/tmp) lets each keep their own.
bool othersMayChange(const struct stat& st) {
    return othersMayWrite(st) && (st.st_mode & S_ISVTX) == 0;
}

bool ownOrRoot(const struct stat& st) { return st.st_uid == ::geteuid() || st.st_uid == 0; }

// The folders and links on the way to `path`, `path` itself left out, each as lstat sees it;
// with `madeLater`, only those there already.
std::optional<std::string> safeWay(const fs::path& path, bool madeLater = false) {
    fs::path at;
    for (const fs::path& part : path.parent_path()) {
        at /= part;
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0) {
            if (madeLater && errno == ENOENT) return std::nullopt;
            // TRANSLATORS: %1 is a folder, %2 the system's reason.
            return tk::fill(tk::tr("The folder %1 on the way to it cannot be read: %2"),
                            {at.native(), std::strerror(errno)});
        }
        if (!ownOrRoot(st))
            return tk::fill(S_ISLNK(st.st_mode)
                                // TRANSLATORS: %1 is a link.
                                ? tk::tr("The link %1 on the way to it belongs to another user")
                                // TRANSLATORS: %1 is a folder.
                                : tk::tr("The folder %1 on the way to it belongs to another user"),
                            {at.native()});
        if (S_ISDIR(st.st_mode) && othersMayChange(st))
            // TRANSLATORS: %1 is a folder.
            return tk::fill(tk::tr("The folder %1 it lies in may be changed by other users"),
                            {at.native()});
    }
    return std::nullopt;
}

// TRANSLATORS: the folder cannot be looked at; %1 is the system's reason.
std::string unreadable() {
    return tk::fill(tk::tr("It cannot be read: %1"), {std::strerror(errno)});
}

fs::path normal(const fs::path& p) {
    std::error_code ec;
    fs::path n = fs::absolute(p, ec).lexically_normal();
    if (!n.has_filename() && n.has_parent_path() && n != n.root_path()) n = n.parent_path();
    return n;
}

} // namespace

OwnFile ownFileAt(int dirFd, const std::string& name) {
    struct stat st {};
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid())
        return {};
    return {true, unsigned(st.st_mode & 0777), ::faccessat(dirFd, name.c_str(), W_OK, 0) == 0};
}

OwnFile ownFile(const fs::path& path) { return ownFileAt(AT_FDCWD, path.native()); }

std::optional<std::string> foreignWayTo(const fs::path& folder) {
    return safeWay(normal(folder), true);
}

std::optional<std::string> foreignFolder(const fs::path& folder) {
    const fs::path named = normal(folder);
    // As named: the links and folders on the way; then where the links lead.
    if (auto why = safeWay(named)) return why;
    struct stat st {};
    if (::lstat(named.c_str(), &st) != 0) return unreadable();
    if (S_ISLNK(st.st_mode) && !ownOrRoot(st)) return tk::tr("It is a link of another user");
    std::error_code ec;
    const fs::path real = fs::canonical(named, ec);
    // TRANSLATORS: a link that leads to nothing; %1 is the system's reason.
    if (ec) return tk::fill(tk::tr("It leads nowhere: %1"), {ec.message()});
    if (real != named)
        if (auto why = safeWay(real)) return why;
    if (::lstat(real.c_str(), &st) != 0) return unreadable();
    if (!S_ISDIR(st.st_mode)) return tk::tr("It is not a folder");
    if (st.st_uid != ::geteuid()) return tk::tr("It belongs to another user");
    if (othersMayWrite(st)) return tk::tr("Other users may write to it");
    return std::nullopt;
}

} // namespace tk
