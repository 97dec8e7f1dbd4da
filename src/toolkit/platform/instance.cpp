#include "toolkit/platform/instance.h"

#include "toolkit/platform/system.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace tk::app {
namespace {

bool checkOn = true;
int lockFd = -1;
std::string lockFile; // removed at the end; empty for the program folder's own lock
std::string folderUsed;
std::string socketFile; // of the copy that holds the lock, ours or the other's
class Listener;
Listener* server = nullptr;
std::function<void(const std::string&)> taker;

// A handed-over path is one file name; anything longer is not a copy of this game talking.
constexpr qsizetype MaxMessage = 64 * 1024;

bool privateFolder(const std::string& p) {
    struct stat st {};
    if (p.empty() || p[0] != '/' || ::lstat(p.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0 &&
           ::access(p.c_str(), W_OK | X_OK) == 0;
}

std::string sessionFolder() {
    const char* x = std::getenv("XDG_RUNTIME_DIR");
    return x && privateFolder(x) ? std::string(x) : std::string();
}

// Made on first use; refused when someone else made it or opened it up.
std::string tmpFolder() {
    const char* t = std::getenv("TMPDIR");
    std::string base = t && t[0] == '/' ? t : "/tmp";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    const std::string d = base + "/zolta-" + std::to_string(::geteuid());
    if (::mkdir(d.c_str(), 0700) != 0 && errno != EEXIST) return {};
    return privateFolder(d) ? d : std::string();
}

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

// One later start telling us its picture: the path and a 0 byte, answered by "1".
class Caller : public QObject {
public:
    Caller(int fd, QObject* parent)
        : QObject(parent), fd_(fd), n_(new QSocketNotifier(fd, QSocketNotifier::Read, this)) {
        QObject::connect(n_, &QSocketNotifier::activated, this, [this] { readable(); });
    }
    ~Caller() override {
        delete n_;
        ::close(fd_);
    }

private:
    void readable() {
        char chunk[4096];
        for (;;) {
            const ssize_t got = ::read(fd_, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            if (got <= 0) return end();
            buffer_.append(chunk, got);
        }
        const qsizetype zero = buffer_.indexOf('\0');
        if (zero < 0) {
            if (buffer_.size() > MaxMessage) end();
            return;
        }
        const std::string picture = buffer_.left(zero).toStdString();
        buffer_.clear();
        // The game may let events run while it takes the picture: this caller waits meanwhile.
        n_->setEnabled(false);
        if (!picture.empty() && taker) taker(picture);
        while (::write(fd_, "1", 1) < 0 && errno == EINTR) {}
        end();
    }
    void end() {
        n_->setEnabled(false);
        deleteLater();
    }

    int fd_;
    QSocketNotifier* n_;
    QByteArray buffer_;
};

// The listening socket; its file goes when it does, as the application object ends.
class Listener : public QObject {
public:
    Listener(int fd, std::string file, QObject* parent)
        : QObject(parent), fd_(fd), file_(std::move(file)),
          n_(new QSocketNotifier(fd, QSocketNotifier::Read, this)) {
        QObject::connect(n_, &QSocketNotifier::activated, this, [this] {
            for (int c; (c = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;)
                new Caller(c, this);
        });
    }
    ~Listener() override {
        delete n_;
        ::close(fd_);
        ::unlink(file_.c_str());
        server = nullptr;
    }

private:
    int fd_;
    std::string file_;
    QSocketNotifier* n_;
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
    const std::string d = tmpFolder();
    if (!d.empty()) ::setenv("XDG_RUNTIME_DIR", d.c_str(), 1);
}

std::filesystem::path instanceFolder() {
    if (!folderUsed.empty()) return folderUsed;
    std::string d = sessionFolder();
    return d.empty() ? tmpFolder() : d;
}

bool instanceLockHeld() { return lockFd >= 0; }

void setInstanceCheck(bool on) { checkOn = on; }

bool prevInstance() {
    if (!checkOn || lockFd >= 0) return false;
    const std::string k = key();
    // The session's own folder first; one that cannot hold a lock (read-only, not ours, gone)
    // must not let a second copy run, so the next private place takes over.
    for (int place = 0; place < 2; ++place) {
        const std::string folder = place == 0 ? sessionFolder() : tmpFolder();
        if (folder.empty()) continue;
        const std::string file = folder + "/zolta-" + k + ".lock";
        const Lock l = lockIn(file);
        if (l == Lock::Unusable) continue;
        folderUsed = folder;
        setSocketFile(folder, k);
        if (l == Lock::Theirs) return true;
        lockFile = file;
        std::atexit(releaseInstance);
        removeOnSignals();
        return false;
    }
    // No private place at all: the program folder itself holds the lock, and no picture can be
    // handed over.
    const int fd = ::open(path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false; // the start-up's own folder checks will tell the player
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return true;
    }
    lockFd = fd;
    return false;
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
