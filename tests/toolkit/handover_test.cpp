// The hand-over socket of a running copy, as later starts and anything else of the player's
// may talk to it: each message answered once complete, relative paths refused, and callers that
// keep silent or come in crowds never costing the game its descriptors or its CPU.
#include "support/game.h"
#include "toolkit/platform/instance.h"
#include "toolkit/platform/system.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

int openFds() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

double cpuSeconds() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Lets the event loop run, sleeping while nothing happens, for `ms` or until `done`.
void runEvents(int ms, const std::function<bool()>& done = {}) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms && !(done && done())) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

class HandOverSocket : public ::testing::Test {
protected:
    void SetUp() override {
        tk::app::releaseInstance(); // an earlier test's game may hold one
        if (const char* r = std::getenv("XDG_RUNTIME_DIR")) runtimeBefore_ = r;
        run_ = dir_.path() / "run";
        fs::create_directory(run_);
        fs::permissions(run_, fs::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", run_.c_str(), 1);
        fs::create_directory(dir_.path() / "game");
        tk::app::setPath(dir_.path() / "game");
        ASSERT_FALSE(tk::app::prevInstance());
        tk::app::listenForHandOver([this](const std::string& p) { taken_.push_back(p); });
        for (const auto& e : fs::directory_iterator(run_))
            if (e.path().extension() == ".sock") socket_ = e.path();
        ASSERT_FALSE(socket_.empty()) << "the game does not listen";
    }
    void TearDown() override {
        tk::app::releaseInstance();
        tk::app::listenForHandOver({});
        if (runtimeBefore_)
            ::setenv("XDG_RUNTIME_DIR", runtimeBefore_->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }

    // A caller connected to the game, or -1.
    int call() const {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, socket_.c_str(), sizeof a.sun_path - 1);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    // What the game answered: its byte, "" for a close without one, nullopt while it has not.
    static std::optional<std::string> answer(int fd) {
        char c;
        const ssize_t n = ::recv(fd, &c, 1, MSG_DONTWAIT);
        if (n == 1) return std::string(1, c);
        if (n == 0) return std::string();
        return std::nullopt;
    }
    static std::string awaitAnswer(int fd, int ms) {
        std::optional<std::string> got;
        runEvents(ms, [&] { return (got = answer(fd)).has_value(); });
        return got.value_or("(none)");
    }

    testing_support::TempDir dir_;
    fs::path run_, socket_;
    std::optional<std::string> runtimeBefore_;
    std::vector<std::string> taken_;
};

TEST_F(HandOverSocket, AnswersEachCompleteMessageAndTakesOnlyFullPaths) {
    using namespace std::string_literals;
    const struct Case {
        const char* name;
        std::string message;
        bool halfClose;   // the caller shuts its writing side after the message
        std::string said; // "1" taken, "0" refused, "" closed without an answer
    } cases[] = {
        {"full path", "/pictures/a.jpg\0"s, false, "1"},
        {"full path, then a half-close", "/pictures/a.jpg\0"s, true, "1"},
        {"relative path", "a.jpg\0"s, false, "0"},
        {"relative path, then a half-close", "./a.jpg\0"s, true, "0"},
        {"no end to the message", "/pictures/a.jpg"s, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        taken_.clear();
        const int fd = call();
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::send(fd, c.message.data(), c.message.size(), MSG_NOSIGNAL),
                  ssize_t(c.message.size()));
        if (c.halfClose) ::shutdown(fd, SHUT_WR);
        EXPECT_EQ(awaitAnswer(fd, 2000), c.said);
        EXPECT_EQ(taken_, c.said == "1" ? std::vector<std::string>{"/pictures/a.jpg"}
                                        : std::vector<std::string>{});
        ::close(fd);
    }
}

TEST_F(HandOverSocket, ASilentCallerIsClosedWithinSeconds) {
    const int fd = call();
    ASSERT_GE(fd, 0);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(awaitAnswer(fd, 8000), "");
    EXPECT_LT(t.elapsed(), 6000);
    ::close(fd);
}

// Callers that connect and say nothing, from a process of their own; its end closes them.
class Crowd {
public:
    Crowd(const fs::path& socket, int callers) {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, socket.c_str(), sizeof a.sun_path - 1);
        pid_ = ::fork();
        if (pid_ != 0) return;
        // Gone with the test, whatever ends it, and holding none of its output open.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(1), ::close(2);
        rlimit all{}; // the game's own limit may have been lowered
        if (::getrlimit(RLIMIT_NOFILE, &all) == 0) {
            all.rlim_cur = all.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &all);
        }
        for (int i = 0; i < callers; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0)
                ::_exit(1);
        }
        for (;;) ::pause();
    }
    ~Crowd() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;

private:
    pid_t pid_;
};

TEST_F(HandOverSocket, ACrowdOfSilentCallersCostsFewDescriptorsAndAStartGetsThrough) {
    const int before = openFds();
    Crowd crowd(socket_, 24);
    runEvents(500);
    EXPECT_LE(openFds(), before + 16);
    // A later start beside them is answered once the silent ones are gone.
    const int fd = call();
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::send(fd, "/pictures/b.gif", 16, MSG_NOSIGNAL), 16);
    EXPECT_EQ(awaitAnswer(fd, 15000), "1");
    EXPECT_EQ(taken_, std::vector<std::string>{"/pictures/b.gif"});
    ::close(fd);
}

TEST_F(HandOverSocket, OutOfDescriptorsTheGameWaitsInsteadOfSpinning) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' own checks need free descriptors";
#endif
    rlimit was{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &was), 0);
    rlimit low = was;
    low.rlim_cur = rlim_t(openFds() + 4);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    double cpu = 0;
    {
        Crowd crowd(socket_, 40);
        runEvents(300);
        const double start = cpuSeconds();
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        cpu = cpuSeconds() - start;
    }
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &was), 0);
    EXPECT_LT(cpu, 0.3) << "seconds of CPU in one second of waiting";
}

} // namespace
