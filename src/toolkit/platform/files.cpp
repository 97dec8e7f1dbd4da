#include "toolkit/platform/files.h"
#include "toolkit/text.h"

#include "toolkit/platform/owned.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <random>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace tk {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t ChunkBytes = 64 * 1024;

std::string quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

std::string writeError(const fs::path& path, const std::string& why) {
    // TRANSLATORS: %1 is the file's name in quotes, %2 the system's reason.
    return tk::fill(tk::tr("The file %1 could not be written: %2."), {quoted(path), why});
}

std::string readError(const fs::path& path, const std::string& why) {
    // TRANSLATORS: %1 is the file's name in quotes, %2 the system's reason.
    return tk::fill(tk::tr("The file %1 could not be read: %2."), {quoted(path), why});
}

// Returns 0 or the errno of the failed write.
int writeAll(int fd, const uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        data += n;
        size -= std::size_t(n);
    }
    return 0;
}

class Fd {
public:
    Fd() = default;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // Closing reports the last write errors on some file systems, so it is checked.
    int close() {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc == 0 ? 0 : errno;
    }

private:
    int fd_ = -1;
};

// A killed writer leaves its temporary behind, so the name marks it as one of ours beyond doubt:
// hidden, with a fixed marker, then six letters. Start-up removes exactly these.
constexpr std::string_view PendingMarker = ".saving-";
constexpr std::size_t PendingLetters = 6;
constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The temporary of a write of the target named `target`, or with `anyAfter`, of any target
// whose name is `target` followed by more.
bool isPendingName(const std::string& candidate, const std::string& target, bool anyAfter) {
    const std::size_t tail = PendingMarker.size() + PendingLetters;
    if (candidate.size() < 1 + tail || candidate[0] != '.') return false;
    const std::string_view name(candidate.data() + 1, candidate.size() - 1 - tail);
    if (anyAfter ? name.size() <= target.size() || !name.starts_with(target) : name != target)
        return false;
    if (candidate.compare(candidate.size() - tail, PendingMarker.size(), PendingMarker) != 0)
        return false;
    return std::all_of(candidate.end() - std::ptrdiff_t(PendingLetters), candidate.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

void removeStale(const fs::path& dir, const std::string& name, bool anyAfter) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string candidate = it->path().filename().native();
        if (!isPendingName(candidate, name, anyAfter)) continue;
        // Only the player's own files: another user's of that name is no leftover of ours.
        if (!ownFile(it->path()).present) continue;
        std::error_code kind;
        fs::remove(it->path(), kind); // one that cannot go stays; the game does not depend on it
    }
}

// A new file growing beside its target, through POSIX calls so that any name works and every
// failure keeps the system's own reason. The target is replaced only by a successful commit();
// destroying an uncommitted file removes it.
class PendingFile {
public:
    explicit PendingFile(const fs::path& path) : path_(path) {}
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile() {
        file_.reset();
        if (!tempName_.empty()) ::unlinkat(dir_.get(), tempName_.c_str(), 0);
    }

    std::optional<std::string> open() {
        const fs::path dir = path_.has_parent_path() ? path_.parent_path() : fs::path(".");
        dir_.reset(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!dir_.valid()) return failure(errno);
        // Only a regular file of the player's own lends the new one its permissions, and only
        // its write protection is the player's wish to keep it; a link is replaced, never
        // followed, and what it pointed at is left as it was.
        const OwnFile old = ownFileAt(dir_.get(), name());
        if (old.present && !old.writable && ::faccessat(dir_.get(), name().c_str(), W_OK, 0) != 0)
            return failure(errno);
        // Until it takes the old file's permissions, nobody else may read the new one.
        if (auto err = createTemp(old.present ? 0600 : 0666)) return failure(err);
        if (old.present && ::fchmod(file_.get(), old.mode) != 0) return failure(errno);
        return std::nullopt;
    }
    std::optional<std::string> write(const uint8_t* data, std::size_t size) {
        if (auto err = writeAll(file_.get(), data, size)) return failure(err);
        return std::nullopt;
    }
    std::optional<std::string> commit() {
        if (::fsync(file_.get()) != 0) return failure(errno);
        if (auto err = file_.close()) return failure(err);
        if (::renameat(dir_.get(), tempName_.c_str(), dir_.get(), name().c_str()) != 0)
            return failure(errno);
        tempName_.clear();
        ::fsync(dir_.get()); // the rename is done; a failure to persist it is not the save's
        return std::nullopt;
    }

private:
    std::string name() const { return path_.filename().native(); }

    int createTemp(mode_t mode) {
        static std::mt19937 random{std::random_device{}()};
        std::uniform_int_distribution<int> pick(0, int(sizeof Letters) - 2);
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string temp = "." + name() + std::string(PendingMarker);
            for (std::size_t i = 0; i < PendingLetters; ++i) temp += Letters[pick(random)];
            file_.reset(
                ::openat(dir_.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
            if (file_.valid()) {
                tempName_ = temp;
                return 0;
            }
            if (errno != EEXIST) return errno;
        }
        return EEXIST;
    }

    std::string failure(int err) { return writeError(path_, std::strerror(err)); }

    fs::path path_;
    Fd dir_;
    Fd file_;
    std::string tempName_; // set while a temporary file exists
};

// Reading takes POSIX calls for every name, so names that are not UTF-8 need no second path.
// With regularOnly, O_NONBLOCK keeps a pipe from holding the open until it can be refused; a
// copy takes any stream but a folder.
std::optional<std::string> openSource(const fs::path& path, bool regularOnly, Fd& fd,
                                      struct stat& st) {
    fd.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0)));
    if (!fd.valid()) return readError(path, std::strerror(errno));
    if (::fstat(fd.get(), &st) != 0) return readError(path, std::strerror(errno));
    // TRANSLATORS: %1 is the file's name in quotes.
    if (S_ISDIR(st.st_mode)) return tk::fill(tk::tr("%1 is a folder, not a file."), {quoted(path)});
    if (regularOnly && !S_ISREG(st.st_mode))
        return tk::fill(tk::tr("%1 is not an ordinary file."), {quoted(path)});
    return std::nullopt;
}

// Reads one chunk; returns 0 at the end, -1 after an error (errno set).
ssize_t readChunk(int fd, uint8_t* buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n >= 0 || errno != EINTR) return n;
    }
}

} // namespace

std::optional<std::string> writeFileAtomic(const fs::path& path,
                                           const std::vector<uint8_t>& bytes) {
    PendingFile file(path);
    if (auto err = file.open()) return err;
    if (auto err = file.write(bytes.data(), bytes.size())) return err;
    return file.commit();
}

std::optional<std::string> copyFileAtomic(const fs::path& src, const fs::path& dst) {
    Fd in;
    struct stat st {};
    if (auto err = openSource(src, false, in, st)) return err;
    PendingFile out(dst);
    if (auto err = out.open()) return err;
    std::vector<uint8_t> chunk(ChunkBytes);
    for (;;) {
        const ssize_t n = readChunk(in.get(), chunk.data(), chunk.size());
        if (n < 0) return readError(src, std::strerror(errno));
        if (n == 0) break;
        if (auto err = out.write(chunk.data(), std::size_t(n))) return err;
    }
    return out.commit();
}

void removeStaleTemporaries(const fs::path& target) {
    removeStale(target.has_parent_path() ? target.parent_path() : fs::path("."),
                target.filename().native(), false);
}

void removeStaleTemporariesIn(const fs::path& folder, const std::string& prefix) {
    removeStale(folder, prefix, true);
}

bool isOwnFile(const struct stat& st) {
    // The policy of every side file (platform/owned.h): a regular file of the player's own.
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

std::optional<std::string> appendLine(const fs::path& path, const std::string& line) {
    Fd fd;
    fd.reset(::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                    0600));
    if (!fd.valid()) return writeError(path, std::strerror(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return writeError(path, std::strerror(errno));
    if (!isOwnFile(st)) return writeError(path, tk::tr("it is not a file of the player's own"));
    std::string bytes = line;
    if (st.st_size > 0) {
        char last = '\n';
        if (::pread(fd.get(), &last, 1, st.st_size - 1) != 1)
            return writeError(path, std::strerror(errno));
        if (last != '\n') bytes.insert(bytes.begin(), '\n');
    }
    // One write: O_APPEND puts all of it at the end, after anything another writer added.
    const ssize_t n = ::write(fd.get(), bytes.data(), bytes.size());
    if (n < 0) return writeError(path, std::strerror(errno));
    if (std::size_t(n) != bytes.size()) {
        // A full disk took part of it: the cut line is skipped when read, and the next one
        // starts afresh.
        return writeError(path, tk::tr("the disk took only part of the line"));
    }
    if (::fsync(fd.get()) != 0) return writeError(path, std::strerror(errno));
    if (auto err = fd.close()) return writeError(path, std::strerror(err));
    return std::nullopt;
}

namespace {

std::optional<std::string> readOpened(const fs::path& path, Fd& in, const struct stat& st,
                                      std::vector<uint8_t>& out, std::uintmax_t maxBytes) {
    auto tooLarge = [&](std::uintmax_t size) {
        // TRANSLATORS: %1 is the file's name in quotes, %2 and %3 counts of bytes.
        return tk::fill(
            tk::tr("The file %1 is too large to read: it has %2 bytes, and at most %3 are read."),
            {quoted(path), std::to_string(size), std::to_string(maxBytes)});
    };
    if (std::uintmax_t(st.st_size) > maxBytes) return tooLarge(std::uintmax_t(st.st_size));

    std::vector<uint8_t> bytes;
    bytes.reserve(std::size_t(st.st_size));
    std::vector<uint8_t> chunk(ChunkBytes);
    for (;;) {
        const ssize_t n = readChunk(in.get(), chunk.data(), chunk.size());
        if (n < 0) return readError(path, std::strerror(errno));
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + n);
        if (bytes.size() > maxBytes) return tooLarge(bytes.size()); // it grew while read
    }
    out = std::move(bytes);
    return std::nullopt;
}

} // namespace

std::optional<std::string> readFile(const fs::path& path, std::vector<uint8_t>& out,
                                    std::uintmax_t maxBytes) {
    Fd in;
    struct stat st {};
    if (auto err = openSource(path, true, in, st)) return err;
    return readOpened(path, in, st, out, maxBytes);
}

std::optional<std::string> readOwnFile(const fs::path& path, std::vector<uint8_t>& out,
                                       std::uintmax_t maxBytes) {
    Fd in;
    in.reset(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!in.valid()) return readError(path, std::strerror(errno));
    struct stat st {};
    if (::fstat(in.get(), &st) != 0) return readError(path, std::strerror(errno));
    if (!isOwnFile(st)) return readError(path, tk::tr("it is not a file of the player's own"));
    return readOpened(path, in, st, out, maxBytes);
}

} // namespace tk
