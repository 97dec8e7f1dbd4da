// The solve history on disk: appended a line at a time, read back with damage skipped, never
// through a link or into another's file, and kept to its most lines by one rewrite.
#include "savefile/solvelog.h"
#include "support/game.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace solves {
// It has to stand in the namespace of Entry, where the test library finds it by argument lookup.
// Failures then show the line as written to disk.
void PrintTo(const Entry& e, std::ostream* os) { *os << encodeLine(e); }
} // namespace solves

namespace {

namespace fs = std::filesystem;
using solves::Entry;

// Every test gets a folder of its own, and the log's path in it names nothing until the test or
// the log creates it.
class SolveHistory : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so the pattern must be a writable string.
        std::string pattern = (fs::temp_directory_path() / "zolta-solves-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        path_ = dir_ / "zolta.solves";
    }
    void TearDown() override {
        // The mount goes first: a mount point cannot be removed, and nothing can be deleted from a
        // folder mounted read-only. Detaching works even if something in it is still open.
        if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    // A small tmpfs over the folder, or a reason it cannot be had.
    std::string mountTmpfs(unsigned long flags = 0) {
        if (::mount("tmpfs", dir_.c_str(), "tmpfs", flags, "size=16k,mode=0700") != 0)
            return std::strerror(errno);
        // Set only after a successful mount, so TearDown leaves an ordinary folder alone.
        mounted_ = true;
        return {};
    }
    std::string text() const {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Only the moves and the time vary, so the moves identify an entry: solve(50) takes 50007 ms.
    // The odd 7 would be lost if times were kept in whole seconds.
    static Entry solve(int moves) {
        Entry e;
        e.when = "2027-01-04T19:30:05+01:00";
        e.type = 'S';
        e.grid = 4;
        e.kind = progress::ScrambleKind::Full;
        e.moves = moves;
        e.ms = moves * 1000 + 7;
        e.picture = "photo.jpg";
        return e;
    }
    fs::path dir_, path_;
    bool mounted_ = false;
};

TEST_F(SolveHistory, WhatIsAddedReadsBackInAFreshGame) {
    {
        // The scope ends this log before the file is looked at, so the next one has to get its
        // entries from disk.
        SolveLog log(path_);
        EXPECT_TRUE(log.entries().empty()) << "no file yet";
        log.add(solve(50));
        log.add(solve(60));
    }
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the player's own, as the other side files";
    SolveLog again(path_);
    again.prefetch(); // read on a worker, as a dealt puzzle has it read
    EXPECT_EQ(again.entries(), (std::vector<Entry>{solve(50), solve(60)}));
    EXPECT_EQ(again.lines(), 2u);
}

TEST_F(SolveHistory, ACutLastLineAndNonsenseCostOnlyThemselves) {
    const std::string good = solves::encodeLine(solve(50));
    // A good line, a line of nonsense, another good line, then the first 30 bytes of a line with
    // no newline after them.
    std::ofstream(path_, std::ios::binary) << good << "\x01\x02 not a solve at all\n"
                                           << solves::encodeLine(solve(51)) << good.substr(0, 30);
    ::chmod(path_.c_str(), 0600);
    SolveLog log(path_);
    EXPECT_EQ(log.entries(), (std::vector<Entry>{solve(50), solve(51)}));
    log.add(solve(52));
    // The cut line ends where it was cut; the new one starts a line of its own.
    SolveLog again(path_);
    EXPECT_EQ(again.entries(), (std::vector<Entry>{solve(50), solve(51), solve(52)}));
    // The cut piece stays in the file and is skipped on each read. Without the newline put after
    // it, the new solve would be joined to it and lost as well.
    EXPECT_TRUE(text().ends_with("\n" + good.substr(0, 30) + "\n" + solves::encodeLine(solve(52))));
}

TEST_F(SolveHistory, PastTheMostLinesTheOldestGoInOneRewrite) {
    {
        std::string all;
        // Below 90000 the moves equal the line's index, which lets the check on the first kept
        // entry tell how many were dropped.
        for (size_t i = 0; i < solves::MaxLines; ++i)
            all += solves::encodeLine(solve(int(i % 90000)));
        std::ofstream(path_, std::ios::binary) << all;
        ::chmod(path_.c_str(), 0600);
    }
    SolveLog log(path_);
    ASSERT_EQ(log.entries().size(), solves::MaxLines);
    log.add(solve(4321)); // the 100 001st
    const size_t kept = solves::MaxLines + 1 - solves::DropLines;
    EXPECT_EQ(log.lines(), kept);
    EXPECT_EQ(log.entries().size(), kept);
    EXPECT_EQ(log.entries().front(), solve(int(solves::DropLines)));
    EXPECT_EQ(log.entries().back(), solve(4321));
    // A second log shows that the rewritten file agrees with what the first holds in memory.
    SolveLog again(path_);
    EXPECT_EQ(again.entries(), log.entries());
    for (const auto& f : fs::directory_iterator(dir_))
        EXPECT_EQ(f.path().filename(), "zolta.solves") << "the rewrite left its temporary";
}

TEST_F(SolveHistory, NeverThroughALinkNorIntoAFolderOrAnothersFile) {
    const fs::path elsewhere = dir_ / "elsewhere";
    std::ofstream(elsewhere) << "keep me\n";
    fs::create_symlink(elsewhere, path_);
    {
        SolveLog log(path_);
        log.add(solve(50));
        // Refusing the file does not drop the solve from memory, so the list and the disk may
        // differ.
        EXPECT_EQ(log.entries().size(), 1u) << "this game's solve is still shown";
    }
    std::ifstream in(elsewhere);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me\n");
    // The link must also survive as a link, not be replaced by a regular file.
    EXPECT_TRUE(fs::is_symlink(path_));

    fs::remove(path_);
    fs::create_directory(path_);
    SolveLog(path_).add(solve(50)); // costs nothing
    EXPECT_TRUE(fs::is_directory(path_));

    // Another user's file: only root can make one here.
    if (::geteuid() != 0) return;
    fs::remove(path_);
    std::ofstream(path_, std::ios::binary) << solves::encodeLine(solve(40));
    // Root could open this file whatever its mode, so what keeps the log out has to be the owner
    // and not the permissions.
    ASSERT_EQ(::chown(path_.c_str(), 65534, 65534), 0);
    {
        SolveLog log(path_);
        // Another's file is not read either, so the solve of 40 moves does not appear.
        EXPECT_TRUE(log.entries().empty());
        log.add(solve(50));
    }
    EXPECT_EQ(text(), solves::encodeLine(solve(40)));
}

TEST_F(SolveHistory, AReadOnlyFolderOrAFullDiskCostsTheGameNothing) {
    if (const std::string why = mountTmpfs(); !why.empty())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << why;
    {
        SolveLog log(path_);
        log.add(solve(50));
    }
    // Filled to the last byte: the next line cannot be written whole.
    {
        std::ofstream fill(dir_ / "fill", std::ios::binary);
        const std::string block(512, 'x');
        // Each block is flushed so that a full disk shows at once and ends the loop.
        while (fill.write(block.data(), std::streamsize(block.size())) && fill.flush()) {}
    }
    {
        SolveLog log(path_);
        Entry big = solve(51);
        // Tmpfs hands out whole pages, so the log's own page still has room after the fill. A
        // short line would fit there and prove nothing.
        big.picture = std::string(6000, 'p') + ".jpg"; // more than the page the file has left
        log.add(big);
        EXPECT_EQ(log.entries().size(), 2u);
    }
    // The solve that did not fit was listed while its log lived, but a fresh read finds just the
    // first one.
    EXPECT_EQ(SolveLog(path_).entries(), std::vector<Entry>{solve(50)})
        << "only the line being written is lost";

    // The remount is refused while a file there is open for writing, so the fill stream and the
    // earlier logs are closed by their scopes first.
    ASSERT_EQ(::mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=16k"), 0)
        << std::strerror(errno);
    SolveLog log(path_);
    log.add(solve(52));
    // One entry read from disk and one held in memory, although the append could not be made.
    EXPECT_EQ(log.entries().size(), 2u);
    EXPECT_EQ(SolveLog(path_).entries(), std::vector<Entry>{solve(50)});
}

} // namespace
