#include "toolkit/platform/instance.h"

#include "toolkit/platform/system.h"
#include "toolkit/text.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace tk::app {
namespace {

bool checkOn = true;
bool atExitSet = false;
int lockFd = -1;
std::string lockFile; // removed at the end
std::string folderUsed;
std::string socketFile; // of the copy that holds the lock, ours or the other's
class Listener;
Listener* server = nullptr;
std::function<void(const std::string&)> taker;

// A handed-over path is one file name; anything longer is not a copy of this game talking.
constexpr qsizetype MaxMessage = 64 * 1024;
// Later starts each send one short message at once: more callers than this at a time, or one
// that keeps silent, is not a copy of this game, and must not use up the game's descriptors.
constexpr int MaxCallers = 16;
constexpr int SilentCallerMs = 3000;
// Out of descriptors, accepting again at once would only fail again.
constexpr int AcceptPauseMs = 200;

bool privateFolder(const std::string& p) {
    struct stat st {};
    if (p.empty() || p[0] != '/' || ::lstat(p.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0 &&
           ::access(p.c_str(), W_OK | X_OK) == 0;
}

std::string withoutTrailingSlash(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

std::string sessionFolderName() {
    const char* x = std::getenv("XDG_RUNTIME_DIR");
    return x ? std::string(x) : std::string();
}

std::string sessionFolder() {
    const std::string x = sessionFolderName();
    return privateFolder(x) ? x : std::string();
}

std::string tmpFolderName() {
    const char* t = std::getenv("TMPDIR");
    return withoutTrailingSlash(t && t[0] == '/' ? t : "/tmp") + "/zolta-" +
           std::to_string(::geteuid());
}

// The player's own home from the password database: HOME may be unset, or someone else's.
std::string homeFolder() {
    const passwd* pw = ::getpwuid(::geteuid());
    return pw && pw->pw_dir && pw->pw_dir[0] == '/' ? withoutTrailingSlash(pw->pw_dir)
                                                    : std::string();
}

std::string cacheFolderName() {
    const char* c = std::getenv("XDG_CACHE_HOME");
    if (c && c[0] == '/') return withoutTrailingSlash(c) + "/zolta";
    const std::string home = homeFolder();
    return home.empty() ? std::string() : home + "/.cache/zolta";
}

// Made on first use; refused when someone else made it or opened it up.
std::string madePrivate(const std::string& d, bool withParent) {
    if (d.empty()) return {};
    if (withParent) ::mkdir(std::filesystem::path(d).parent_path().c_str(), 0700);
    if (::mkdir(d.c_str(), 0700) != 0 && errno != EEXIST) return {};
    return privateFolder(d) ? d : std::string();
}

std::string tmpFolder() { return madePrivate(tmpFolderName(), false); }
// The last place, in the player's own cache: no other user can take it.
std::string cacheFolder() { return madePrivate(cacheFolderName(), true); }

// One lock per program folder: its name comes from the folder's path.
std::string key() {
    std::error_code ec;
    const std::string folder = std::filesystem::absolute(path(), ec).lexically_normal().native();
    return QCryptographicHash::hash(QByteArray::fromStdString(folder), QCryptographicHash::Sha1)
        .toHex()
        .left(16)
        .toStdString();
}

enum class Lock { Ours, Theirs, Unusable };

// flock on a file that an ending copy may unlink at any moment: the lock only counts while
// the name still leads to the file that is locked.
Lock lockIn(const std::string& file) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return Lock::Unusable;
        // Someone else's file, even in a folder of ours, is no lock of ours.
        struct stat own {};
        if (::fstat(fd, &own) != 0 || !S_ISREG(own.st_mode) || own.st_uid != ::geteuid() ||
            ((own.st_mode & 077) != 0 && ::fchmod(fd, 0600) != 0)) {
            ::close(fd);
            return Lock::Unusable;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            ::close(fd);
            return err == EWOULDBLOCK ? Lock::Theirs : Lock::Unusable;
        }
        struct stat held {
        }, named{};
        if (::fstat(fd, &held) == 0 && ::stat(file.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            lockFd = fd;
            return Lock::Ours;
        }
        ::close(fd); // removed under us by a copy that just ended: take the new one
    }
    return Lock::Unusable;
}

void setSocketFile(const std::string& folder, const std::string& k) {
    const std::string s = folder + "/zolta-" + k + ".sock";
    socketFile = s.size() < sizeof(sockaddr_un{}.sun_path) ? s : std::string();
}

// The hand-over runs on plain local sockets: a network library would cost every start a few
// milliseconds of loading for this one message.
sockaddr_un socketAddress(const std::string& file) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, file.c_str(), file.size() + 1); // setSocketFile checked the length
    return a;
}

// One later start telling us its picture: the path and a 0 byte, answered by "1" when it is
// taken and "0" when refused.
class Caller : public QObject {
public:
    Caller(int fd, QObject* parent, std::function<void()> ended)
        : QObject(parent), fd_(fd), n_(new QSocketNotifier(fd, QSocketNotifier::Read, this)),
          ended_(std::move(ended)) {
        QObject::connect(n_, &QSocketNotifier::activated, this, [this] { readable(); });
        QTimer::singleShot(SilentCallerMs, this, [this] {
            if (!answering_) end();
        });
    }
    ~Caller() override {
        delete n_;
        ::close(fd_);
        if (ended_) ended_();
    }

private:
    void readable() {
        char chunk[4096];
        for (;;) {
            const ssize_t got = ::read(fd_, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            if (got > 0) buffer_.append(chunk, got);
            // Complete: taken whatever the caller does next, a half-close included.
            if (const qsizetype zero = buffer_.indexOf('\0'); zero >= 0)
                return answer(buffer_.left(zero).toStdString());
            if (got <= 0 || buffer_.size() > MaxMessage) return end();
        }
    }
    void answer(const std::string& picture) {
        answering_ = true;
        // The game may let events run while it takes the picture: this caller waits meanwhile.
        n_->setEnabled(false);
        // A relative path would be read from the game's own working folder, not the caller's.
        const bool taken = !picture.empty() && picture[0] == '/';
        if (taken && taker) taker(picture);
        while (::send(fd_, taken ? "1" : "0", 1, MSG_NOSIGNAL) < 0 && errno == EINTR) {}
        end();
    }
    void end() {
        n_->setEnabled(false);
        deleteLater();
    }

    int fd_;
    QSocketNotifier* n_;
    std::function<void()> ended_;
    QByteArray buffer_;
    bool answering_ = false;
};

// The listening socket; its file goes when it does, as the application object ends.
class Listener : public QObject {
public:
    Listener(int fd, std::string file, QObject* parent)
        : QObject(parent), fd_(fd), file_(std::move(file)), s_(std::make_shared<Accepting>()) {
        s_->n = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        QObject::connect(s_->n, &QSocketNotifier::activated, this, [this] { acceptAll(); });
    }
    ~Listener() override {
        delete s_->n;
        s_->n = nullptr; // the callers go with the listener and need not be counted
        ::close(fd_);
        ::unlink(file_.c_str());
        server = nullptr;
    }

private:
    // Shared with the callers, which may end after the listener has begun to.
    struct Accepting {
        QSocketNotifier* n = nullptr;
        int callers = 0;
        bool paused = false;
        void resume() {
            if (n && !paused && callers < MaxCallers) n->setEnabled(true);
        }
    };

    void acceptAll() {
        while (s_->callers < MaxCallers) {
            const int c = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (c >= 0) {
                ++s_->callers;
                new Caller(c, this, [s = s_] { --s->callers, s->resume(); });
                continue;
            }
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                s_->paused = true;
                s_->n->setEnabled(false);
                QTimer::singleShot(AcceptPauseMs, this,
                                   [s = s_] { s->paused = false, s->resume(); });
            }
            return;
        }
        // The rest wait in the queue until a caller ends.
        s_->n->setEnabled(false);
    }

    int fd_;
    std::string file_;
    std::shared_ptr<Accepting> s_;
};

// Waits until `fd` is ready for `events`, at most `ms`.
bool ready(int fd, short events, int ms) {
    pollfd p{fd, events, 0};
    for (;;) {
        const int n = ::poll(&p, 1, ms);
        if (n < 0 && errno == EINTR) continue;
        return n > 0;
    }
}

// The files to remove when a signal ends the game (a logout's SIGTERM, Ctrl+C), kept where a
// signal handler may read them.
char lockToRemove[4096];
char socketToRemove[sizeof(sockaddr_un{}.sun_path)];

void onEndSignal(int sig) {
    if (socketToRemove[0]) ::unlink(socketToRemove);
    if (lockToRemove[0]) ::unlink(lockToRemove);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void removeOnSignals() {
    if (lockFile.size() >= sizeof lockToRemove) return;
    std::memcpy(lockToRemove, lockFile.c_str(), lockFile.size() + 1);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction now {};
        if (::sigaction(sig, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) continue;
        struct sigaction a {};
        a.sa_handler = onEndSignal;
        ::sigemptyset(&a.sa_mask);
        ::sigaction(sig, &a, nullptr);
    }
}

} // namespace

void prepareRuntimeFolder() {
    const char* x = std::getenv("XDG_RUNTIME_DIR");
    if (x && privateFolder(x)) return;
    // A compositor's socket there keeps it, private or not: the window needs it.
    if (x && *x) {
        const char* w = std::getenv("WAYLAND_DISPLAY");
        const std::string name = w && *w ? w : "wayland-0";
        struct stat st {};
        if (name[0] != '/' && ::stat((std::string(x) + "/" + name).c_str(), &st) == 0 &&
            S_ISSOCK(st.st_mode))
            return;
    }
    std::string d = tmpFolder();
    if (d.empty()) d = cacheFolder();
    if (!d.empty()) ::setenv("XDG_RUNTIME_DIR", d.c_str(), 1);
}

std::filesystem::path instanceFolder() {
    if (!folderUsed.empty()) return folderUsed;
    std::string d = sessionFolder();
    if (d.empty()) d = tmpFolder();
    return d.empty() ? cacheFolder() : d;
}

bool instanceLockHeld() { return lockFd >= 0; }

void setInstanceCheck(bool on) { checkOn = on; }

bool prevInstance() {
    if (!checkOn || lockFd >= 0) return false;
    const std::string k = key();
    // The session's own folder first; one that cannot hold a lock (read-only, not ours, gone)
    // must not let a second copy run, so the next private place takes over.
    std::string tried;
    for (int place = 0; place < 3; ++place) {
        const std::string name = place == 0   ? sessionFolderName()
                                 : place == 1 ? tmpFolderName()
                                              : cacheFolderName();
        if (name.empty()) continue;
        tried += "\n" + name;
        const std::string folder = place == 0   ? sessionFolder()
                                   : place == 1 ? tmpFolder()
                                                : cacheFolder();
        if (folder.empty()) continue;
        const std::string file = folder + "/zolta-" + k + ".lock";
        const Lock l = lockIn(file);
        if (l == Lock::Unusable) continue;
        folderUsed = folder;
        setSocketFile(folder, k);
        if (l == Lock::Theirs) return true;
        lockFile = file;
        if (!atExitSet) std::atexit(releaseInstance);
        atExitSet = true;
        removeOnSignals();
        return false;
    }
    // A lock anywhere else could be taken by another user, or be no lock at all.
    // TRANSLATORS: %1 is a list of folders, each on a line of its own.
    fatal(tk::fill(tk::tr("Zolta cannot start because it has no private place for its lock.\n\n"
                          "It tried:%1\n\nThe game needs one of these to be a folder of yours "
                          "that only you may use."),
                   {tried}));
}

void releaseInstance() {
    if (lockFd < 0) return;
    socketToRemove[0] = lockToRemove[0] = '\0';
    delete server; // removes the socket file
    // Unlinked while still locked: a copy starting now either sees our lock or a fresh file.
    if (!lockFile.empty()) ::unlink(lockFile.c_str());
    ::close(lockFd);
    lockFd = -1;
    lockFile.clear();
}

bool handOver(const std::string& picture) {
    if (socketFile.empty() || picture.empty()) return false;
    const sockaddr_un address = socketAddress(socketFile);
    const auto started = std::chrono::steady_clock::now();
    int fd = -1;
    // The running copy listens only once its window is up: a start right beside it waits.
    for (;;) {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) break;
        ::close(fd);
        if (std::chrono::steady_clock::now() - started > std::chrono::seconds(5)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    struct Close {
        int fd;
        ~Close() { ::close(fd); }
    } closing{fd};
    std::string message = picture;
    message.push_back('\0');
    for (size_t sent = 0; sent < message.size();) {
        if (!ready(fd, POLLOUT, 3000)) return false;
        const ssize_t n = ::send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += size_t(n);
    }
    char answer = 0;
    for (;;) {
        if (!ready(fd, POLLIN, 5000)) return false;
        const ssize_t n = ::read(fd, &answer, 1);
        if (n < 0 && errno == EINTR) continue;
        return n == 1 && answer == '1';
    }
}

void listenForHandOver(std::function<void(const std::string&)> take) {
    taker = std::move(take);
    if (lockFd < 0 || lockFile.empty() || socketFile.empty() || server) return;
    // Only a copy holding the lock gets here, so a socket file left there is a dead copy's.
    ::unlink(socketFile.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    const sockaddr_un address = socketAddress(socketFile);
    // The folder is private already; the socket is the user's alone all the same.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return;
    }
    if (::chmod(socketFile.c_str(), S_IRWXU) != 0 || ::listen(fd, 50) != 0) {
        ::close(fd);
        ::unlink(socketFile.c_str());
        return;
    }
    server = new Listener(fd, socketFile, QCoreApplication::instance());
    std::memcpy(socketToRemove, socketFile.c_str(), socketFile.size() + 1);
}

} // namespace tk::app
