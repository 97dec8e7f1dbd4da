// The save must survive every way a write can go wrong: the old file stays whole and no stray
// file is left that could be taken for it. Faults are real: a small tmpfs that fills up, a
// read-only mount, a folder the writer may not change, a file size limit, a killed writer.
#include "support/game.h"
#include "toolkit/platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <grp.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing_support::Bytes;
using testing_support::fileBytes;

Bytes bytesOf(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Compares without printing a quarter of a megabyte when it fails.
void expectSameFile(const fs::path& path, const Bytes& expected) {
    const Bytes now = fileBytes(path);
    EXPECT_TRUE(now == expected) << path << " holds " << now.size() << " other bytes instead of "
                                 << expected.size();
}

std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::string quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

// A fresh folder that others may enter, removed with its contents afterwards.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "zolta-files-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
        fs::permissions(path_, fs::perms(0755));
    }
    ~TempDir() {
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A small tmpfs; an empty result from mount() means it is there.
class Tmpfs {
public:
    ~Tmpfs() {
        if (!at_.empty()) ::umount2(at_.c_str(), MNT_DETACH);
    }
    std::string mount(const fs::path& at) {
        if (::mount("tmpfs", at.c_str(), "tmpfs", 0, Options) != 0) return std::strerror(errno);
        at_ = at;
        return {};
    }
    void makeReadOnly() {
        ASSERT_EQ(::mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, Options), 0)
            << std::strerror(errno);
    }

private:
    static constexpr const char* Options = "size=64k,mode=0755";
    fs::path at_;
};

// Runs body in a child process; what body returns comes back through a pipe.
class Child {
public:
    explicit Child(const std::function<std::string()>& body) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const std::string said = body();
            [[maybe_unused]] auto n = ::write(fds[1], said.data(), said.size());
            ::_exit(0);
        }
        ::close(fds[1]);
        pipe_ = fds[0];
    }
    bool started() const { return pid_ > 0; }
    void kill(int signal) const { ::kill(pid_, signal); }
    // Waits for the end; returns the wait status.
    int wait() {
        char buffer[512];
        ssize_t n;
        while ((n = ::read(pipe_, buffer, sizeof buffer)) > 0) said_.append(buffer, std::size_t(n));
        ::close(pipe_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        return status;
    }
    const std::string& said() const { return said_; }

private:
    pid_t pid_ = -1;
    int pipe_ = -1;
    std::string said_;
};

std::string errorText(const std::optional<std::string>& error) {
    return error.value_or("no error");
}

// Qt can name the first file; the second one's bytes are not UTF-8 and must work all the same.
struct Names {
    const char* label;
    const char* folder;
    const char* file;
};

void PrintTo(const Names& names, std::ostream* os) { *os << names.label; }

class AtomicWrite : public testing::TestWithParam<Names> {
protected:
    void SetUp() override { fs::create_directory(dir()); }

    fs::path dir() const { return tmp_.path() / GetParam().folder; }
    fs::path target() const { return dir() / GetParam().file; }

    void writeOldSave() { testing_support::writeBytes(target(), oldSave_); }
    void mountTmpfs() {
        const std::string why = tmpfs_.mount(dir());
        if (!why.empty()) GTEST_SKIP() << "cannot mount a tmpfs here: " << why;
    }
    void makeMountReadOnly() { tmpfs_.makeReadOnly(); }

    void expectOldSaveAlone() {
        expectSameFile(target(), oldSave_);
        EXPECT_EQ(namesIn(dir()), std::vector<std::string>{GetParam().file});
    }

    const Bytes oldSave_ = bytesOf("the old save, which must survive");
    const Bytes newSave_ = Bytes(256 * 1024, 0x5A); // larger than the tmpfs

private:
    TempDir tmp_;
    Tmpfs tmpfs_; // unmounted before the folder is removed
};

TEST_P(AtomicWrite, ReplacesTheFileAndLeavesNothingElse) {
    writeOldSave();
    EXPECT_EQ(tk::writeFileAtomic(target(), newSave_), std::nullopt);
    expectSameFile(target(), newSave_);
    EXPECT_EQ(namesIn(dir()), std::vector<std::string>{GetParam().file});

    Bytes read;
    EXPECT_EQ(tk::readFile(target(), read, newSave_.size()), std::nullopt);
    EXPECT_TRUE(read == newSave_);

    const fs::path copy = dir() / (std::string(GetParam().file) + ".copy");
    EXPECT_EQ(tk::copyFileAtomic(target(), copy), std::nullopt);
    expectSameFile(copy, newSave_);
}

TEST_P(AtomicWrite, KeepsThePermissionsOfTheOldFile) {
    writeOldSave();
    fs::permissions(target(), fs::perms(0640));
    ASSERT_EQ(tk::writeFileAtomic(target(), newSave_), std::nullopt);
    EXPECT_EQ(fs::status(target()).permissions() & fs::perms::mask, fs::perms(0640));
}

TEST_P(AtomicWrite, FullDiskKeepsTheOldFile) {
    mountTmpfs();
    if (IsSkipped()) return;
    writeOldSave();
    const auto error = tk::writeFileAtomic(target(), newSave_);
    EXPECT_EQ(errorText(error),
              "The file " + quoted(target()) + " could not be written: No space left on device.");
    expectOldSaveAlone();
}

// The disk fills part way through the write, after some bytes went in: the system's reason is
// still the one given. Small saves fill the first page; large ones go past the buffers.
TEST_P(AtomicWrite, DiskFullPartWaySaysWhy) {
    mountTmpfs();
    if (IsSkipped()) return;
    writeOldSave();
    for (const std::size_t size : {std::size_t(6000), std::size_t(256 * 1024)}) {
        const fs::path filler = dir() / "filler";
        struct statvfs free {};
        ASSERT_EQ(::statvfs(dir().c_str(), &free), 0);
        const std::size_t page = free.f_bsize, room = free.f_bavail * free.f_bsize;
        ASSERT_GT(room, page);
        testing_support::writeBytes(filler, Bytes(room - page, 0)); // one page stays free
        ASSERT_LT(page, size);
        const auto error = tk::writeFileAtomic(target(), Bytes(size, 0x5A));
        EXPECT_EQ(errorText(error), "The file " + quoted(target()) +
                                        " could not be written: No space left on device.")
            << size << " bytes";
        fs::remove(filler);
        expectOldSaveAlone();
    }
}

// In a child: a file may grow to `bytes` and no further.
void limitFileSize(rlim_t bytes) {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

TEST_P(AtomicWrite, FileSizeLimitKeepsTheOldFile) {
    writeOldSave();
    Child child([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        limitFileSize(4096);
        return errorText(tk::writeFileAtomic(target(), newSave_));
    });
    ASSERT_TRUE(child.started());
    const int status = child.wait();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(child.said(),
              "The file " + quoted(target()) + " could not be written: File too large.");
    expectOldSaveAlone();
}

TEST_P(AtomicWrite, ReadOnlyMountKeepsTheOldFile) {
    mountTmpfs();
    if (IsSkipped()) return;
    writeOldSave();
    makeMountReadOnly();
    const auto error = tk::writeFileAtomic(target(), newSave_);
    EXPECT_NE(errorText(error).find("Read-only file system"), std::string::npos)
        << errorText(error);
    expectOldSaveAlone();
}

// Root ignores permission bits, so the writer runs as nobody.
TEST_P(AtomicWrite, UnwritableFolderKeepsTheOldFile) {
    writeOldSave();
    fs::permissions(target(), fs::perms(0666));
    fs::permissions(dir(), fs::perms(0555));
    Child child([&]() -> std::string {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            return std::string("cannot drop root: ") + std::strerror(errno);
        return errorText(tk::writeFileAtomic(target(), newSave_));
    });
    ASSERT_TRUE(child.started());
    child.wait();
    if (child.said().starts_with("cannot drop root")) GTEST_SKIP() << child.said();
    EXPECT_NE(child.said().find("Permission denied"), std::string::npos) << child.said();
    expectOldSaveAlone();
}

// Whether a name is that of a temporary of `target`: a leading dot, the name, a fixed marker and
// six letters.
bool isTemporaryOf(const std::string& name, const fs::path& target) {
    const std::string stem = "." + target.filename().string() + ".saving-";
    return name.size() == stem.size() + 6 && name.starts_with(stem) &&
           std::all_of(name.begin() + std::ptrdiff_t(stem.size()), name.end(),
                       [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

// A killed writer may leave its half-written temporary file, under a name no player gives a
// file; the save itself is untouched, the next start removes the temporary, and the next save
// still works.
void expectSurvivedKill(const fs::path& target, const Bytes& oldSave) {
    expectSameFile(target, oldSave);
    std::string leftovers;
    for (const auto& name : namesIn(target.parent_path()))
        if (name != target.filename()) {
            leftovers += name + " ";
            EXPECT_TRUE(isTemporaryOf(name, target)) << "left behind: " << name;
        }
    testing::Test::RecordProperty("leftovers", leftovers);
    EXPECT_FALSE(leftovers.empty()); // killed mid-way, the writer had its temporary
    tk::removeStaleTemporaries(target);
    EXPECT_EQ(namesIn(target.parent_path()), std::vector<std::string>{target.filename()});

    const Bytes next = bytesOf("the next save");
    EXPECT_EQ(tk::writeFileAtomic(target, next), std::nullopt);
    EXPECT_EQ(fileBytes(target), next);
}

TEST_P(AtomicWrite, WriterKilledMidWayKeepsTheOldFile) {
    writeOldSave();
    // Crossing the size limit kills the writer with SIGXFSZ after exactly 4096 bytes.
    Child child([&] {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        limitFileSize(4096);
        return errorText(tk::writeFileAtomic(target(), newSave_));
    });
    ASSERT_TRUE(child.started());
    const int status = child.wait();
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer finished: " << child.said();
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    expectSurvivedKill(target(), oldSave_);
}

// Opens the pipe once its reader is there and pushes total bytes in; returns the open end, or
// -1 when the reader did not take them in time.
int feedPipe(const fs::path& pipe, std::size_t total) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int fd = -1;
    while (fd < 0 && std::chrono::steady_clock::now() < deadline) {
        fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const Bytes chunk(16 * 1024, 0x33);
    while (fd >= 0 && total > 0) {
        const ssize_t n = ::write(fd, chunk.data(), std::min(total, chunk.size()));
        if (n > 0) total -= std::size_t(n);
        if (n < 0 && errno != EAGAIN) break;
        if (std::chrono::steady_clock::now() > deadline) break;
        if (n < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (total > 0 && fd >= 0) {
        ::close(fd);
        fd = -1;
    }
    return fd;
}

// The copy reads from a pipe this test feeds and never closes, so it is killed with most of
// the data written: a pipe holds 64 KiB, and the copy has taken all the rest.
TEST_P(AtomicWrite, CopyKilledMidWayKeepsTheOldFile) {
    writeOldSave();
    const fs::path source = dir().parent_path() / "slow-source";
    ASSERT_EQ(::mkfifo(source.c_str(), 0600), 0) << std::strerror(errno);
    const auto oldPipeAction = std::signal(SIGPIPE, SIG_IGN);
    Child child([&] { return errorText(tk::copyFileAtomic(source, target())); });
    ASSERT_TRUE(child.started());

    const int feed = feedPipe(source, 1024 * 1024);
    child.kill(SIGKILL);
    const int status = child.wait();
    if (feed >= 0) ::close(feed);
    std::signal(SIGPIPE, oldPipeAction);
    ASSERT_GE(feed, 0) << "the copy did not read its source";
    ASSERT_TRUE(WIFSIGNALED(status)) << child.said();
    expectSurvivedKill(target(), oldSave_);
}

INSTANTIATE_TEST_SUITE_P(Names, AtomicWrite,
                         testing::Values(Names{"Utf8", "saves", "zolta.pzl"},
                                         Names{"NotUtf8", "saves-\xe9", "zolta-\xff\xfe.pzl"}),
                         [](const testing::TestParamInfo<Names>& p) { return p.param.label; });

// Start-up removes the temporaries a killed save left, and nothing that merely looks like one.
TEST(StaleTemporaries, OnlyThoseOfTheExactFormGo) {
    TempDir tmp;
    const fs::path target = tmp.path() / "zolta.pzl";
    const std::vector<std::string> stale = {".zolta.pzl.saving-abcDEF", ".zolta.pzl.saving-ZZZZZZ"};
    const std::vector<std::string> kept = {
        "zolta.pzl",
        "zolta.pzl.abcDEF",          // Qt's own temporaries were named so; a player may be too
        "zolta.pzl.saving-abcDEF",   // no leading dot
        ".zolta.pzl.saving-abcDE",   // five letters
        ".zolta.pzl.saving-abcDEFG", // seven
        ".zolta.pzl.saving-abc1EF",  // not only letters
        ".zolta.pzl.saving-abc.EF",
        ".zolta.pzl.saving_abcDEF", // another marker
        ".other.pzl.saving-abcDEF", // another file's
        ".TL_cat.jpg.saving-abcDEF",
    };
    for (const auto& name : stale) testing_support::writeBytes(tmp.path() / name, bytesOf("x"));
    for (const auto& name : kept) testing_support::writeBytes(tmp.path() / name, bytesOf("x"));
    fs::create_directory(tmp.path() / ".zolta.pzl.saving-folder"); // not a file
    fs::create_symlink(tmp.path() / "zolta.pzl", tmp.path() / ".zolta.pzl.saving-linked");

    tk::removeStaleTemporaries(target);

    std::vector<std::string> expected = kept;
    expected.push_back(".zolta.pzl.saving-folder");
    expected.push_back(".zolta.pzl.saving-linked");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(tmp.path()), expected);
    tk::removeStaleTemporaries(tmp.path() / "missing-folder" / "zolta.pzl"); // no folder: nothing
}

// A side file the game rewrites that is no regular file of the player's own: a link to another
// user's file open to all, a link to a device, another user's file itself. Both writers replace
// it by a new file of the default mode under the umask, and leave what a link led to alone.
TEST(SideFiles, WhatIsNotThePlayersOwnLendsTheNewFileNothing) {
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* what;
        bool needsRoot; // another user's file, which only root can make
        std::function<void(const fs::path& target, const fs::path& elsewhere)> make;
    };
    const Case cases[] = {
        {"a link to another user's file open to all", false,
         [&](const fs::path& target, const fs::path& elsewhere) {
             testing_support::writeBytes(elsewhere, bytesOf("theirs"));
             fs::permissions(elsewhere, fs::perms(0666));
             if (root) {
                 ASSERT_EQ(::chown(elsewhere.c_str(), 65534, 65534), 0);
             }
             fs::create_symlink(elsewhere, target);
         }},
        {"a link to /dev/zero", false,
         [](const fs::path& target, const fs::path&) { fs::create_symlink("/dev/zero", target); }},
        {"another user's file open to all", true,
         [](const fs::path& target, const fs::path&) {
             testing_support::writeBytes(target, bytesOf("theirs"));
             fs::permissions(target, fs::perms(0666));
             ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
         }},
    };
    const mode_t was = ::umask(022);
    for (const Case& c : cases) {
        if (c.needsRoot && !root) continue;
        for (const bool copy : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (copy ? ", copied over" : ", written over"));
            TempDir tmp;
            const fs::path target = tmp.path() / "zolta.records", elsewhere = tmp.path() / "theirs";
            c.make(target, elsewhere);
            const fs::path source = tmp.path() / "source";
            testing_support::writeBytes(source, bytesOf("new"));
            EXPECT_EQ(copy ? tk::copyFileAtomic(source, target)
                           : tk::writeFileAtomic(target, bytesOf("new")),
                      std::nullopt);
            const auto st = fs::symlink_status(target);
            EXPECT_EQ(st.type(), fs::file_type::regular);
            EXPECT_EQ(st.permissions() & fs::perms::mask, fs::perms(0644));
            expectSameFile(target, bytesOf("new"));
            if (fs::exists(elsewhere)) {
                expectSameFile(elsewhere, bytesOf("theirs"));
                EXPECT_EQ(fs::status(elsewhere).permissions() & fs::perms::mask, fs::perms(0666));
            }
        }
    }
    ::umask(was);
    EXPECT_EQ(fs::status("/dev/zero").type(), fs::file_type::character);
}

// The player's own write-protected file is the player's wish to keep it. Root ignores permission
// bits, so the writer runs as nobody, who owns the file and its folder.
TEST(SideFiles, ThePlayersOwnWriteProtectionKeepsAFile) {
    TempDir tmp;
    const fs::path own = tmp.path() / "zolta.conf";
    testing_support::writeBytes(own, bytesOf("old"));
    fs::permissions(own, fs::perms(0444));
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(tmp.path().c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0);
    }
    Child child([&]() -> std::string {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            return std::string("cannot drop root: ") + std::strerror(errno);
        return errorText(tk::writeFileAtomic(own, bytesOf("new")));
    });
    ASSERT_TRUE(child.started());
    child.wait();
    if (child.said().starts_with("cannot drop root")) GTEST_SKIP() << child.said();
    EXPECT_NE(child.said().find("Permission denied"), std::string::npos) << child.said();
    expectSameFile(own, bytesOf("old"));
}

// The library's leftovers: every picture's temporaries, and no other file's.
TEST(StaleTemporaries, TheLibrarysGoByThePicturesPrefix) {
    TempDir tmp;
    const std::vector<std::string> names = {
        ".TL_cat.jpg.saving-abcDEF", ".TL_x.saving-QWErty", ".TL_.saving-abcDEF",
        ".zolta.pzl.saving-abcDEF",  "TL_cat.jpg",          ".TL_cat.jpg.saving-abc"};
    for (const auto& name : names) testing_support::writeBytes(tmp.path() / name, bytesOf("x"));
    tk::removeStaleTemporariesIn(tmp.path(), "TL_");
    EXPECT_EQ(namesIn(tmp.path()),
              (std::vector<std::string>{".TL_.saving-abcDEF", ".TL_cat.jpg.saving-abc",
                                        ".zolta.pzl.saving-abcDEF", "TL_cat.jpg"}));
}

// Another user's file that looks like a leftover of ours is not ours to remove.
TEST(StaleTemporaries, AnotherUsersFileStays) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make another user's file here";
    TempDir tmp;
    const fs::path theirs = tmp.path() / ".zolta.conf.saving-abcDEF";
    testing_support::writeBytes(theirs, bytesOf("x"));
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    tk::removeStaleTemporaries(tmp.path() / "zolta.conf");
    EXPECT_TRUE(fs::exists(theirs));
}

class FileRefusal : public testing::Test {
protected:
    fs::path at(const char* name) const { return tmp_.path() / name; }
    TempDir tmp_;
};

TEST_F(FileRefusal, ReadsUpToTheLimitAndNoFurther) {
    testing_support::writeBytes(at("ten"), bytesOf("0123456789"));
    Bytes out = bytesOf("kept");
    EXPECT_EQ(tk::readFile(at("ten"), out, 10), std::nullopt);
    EXPECT_EQ(out, bytesOf("0123456789"));

    out = bytesOf("kept");
    EXPECT_EQ(errorText(tk::readFile(at("ten"), out, 9)),
              "The file " + quoted(at("ten")) +
                  " is too large to read: it has 10 bytes, and at most 9 are read.");
    EXPECT_EQ(out, bytesOf("kept"));
}

TEST_F(FileRefusal, RefusesWhatIsNotAFile) {
    fs::create_directory(at("zolta.pzl"));
    ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0600), 0);
    Bytes out;
    EXPECT_EQ(errorText(tk::readFile(at("zolta.pzl"), out, 1000)),
              quoted(at("zolta.pzl")) + " is a folder, not a file.");
    EXPECT_EQ(errorText(tk::readFile(at("pipe"), out, 1000)),
              quoted(at("pipe")) + " is not an ordinary file.");
    EXPECT_EQ(errorText(tk::readFile(at("missing"), out, 1000)),
              "The file " + quoted(at("missing")) +
                  " could not be read: No such file or directory.");
}

TEST_F(FileRefusal, CopyLeavesTheTargetAloneWhenTheSourceFails) {
    testing_support::writeBytes(at("target"), bytesOf("old"));
    fs::create_directory(at("folder"));
    EXPECT_EQ(errorText(tk::copyFileAtomic(at("folder"), at("target"))),
              quoted(at("folder")) + " is a folder, not a file.");
    EXPECT_EQ(errorText(tk::copyFileAtomic(at("missing"), at("target"))),
              "The file " + quoted(at("missing")) +
                  " could not be read: No such file or directory.");
    EXPECT_EQ(fileBytes(at("target")), bytesOf("old"));
    EXPECT_EQ(namesIn(tmp_.path()), (std::vector<std::string>{"folder", "target"}));
}

TEST_F(FileRefusal, WriteOverAFolderFails) {
    fs::create_directory(at("zolta.pzl"));
    EXPECT_NE(tk::writeFileAtomic(at("zolta.pzl"), bytesOf("new")), std::nullopt);
    EXPECT_TRUE(fs::is_directory(at("zolta.pzl")));
    EXPECT_EQ(namesIn(tmp_.path()), std::vector<std::string>{"zolta.pzl"});
}

} // namespace
