#include "toolkit/platform/instance.h"

#include "toolkit/platform/system.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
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
QLocalServer* server = nullptr;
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

void answer(QLocalSocket* s) {
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(s, &QLocalSocket::readyRead, s, [s, buffer] {
        *buffer += s->readAll();
        const qsizetype end = buffer->indexOf('\0');
        if (end < 0) {
            if (buffer->size() > MaxMessage) s->abort();
            return;
        }
        const std::string picture = buffer->left(end).toStdString();
        buffer->clear();
        if (!picture.empty() && taker) taker(picture);
        s->write("1");
        s->flush();
        s->disconnectFromServer();
    });
    QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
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
    for (const std::string& folder : {sessionFolder(), tmpFolder()}) {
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
    if (server) {
        server->close(); // removes the socket file
        server = nullptr;
    }
    // Unlinked while still locked: a copy starting now either sees our lock or a fresh file.
    if (!lockFile.empty()) ::unlink(lockFile.c_str());
    ::close(lockFd);
    lockFd = -1;
    lockFile.clear();
}

bool handOver(const std::string& picture) {
    if (socketFile.empty() || picture.empty()) return false;
    QLocalSocket s;
    QElapsedTimer clock;
    clock.start();
    // The running copy listens only once its window is up: a start right beside it waits.
    for (;;) {
        s.connectToServer(QFile::decodeName(QByteArray::fromStdString(socketFile)));
        if (s.waitForConnected(1000)) break;
        if (clock.elapsed() > 5000) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    QByteArray message = QByteArray::fromStdString(picture);
    message.append('\0');
    s.write(message);
    if (!s.waitForBytesWritten(3000)) return false;
    while (s.bytesAvailable() < 1)
        if (!s.waitForReadyRead(5000)) return false;
    return s.read(1) == "1";
}

void listenForHandOver(std::function<void(const std::string&)> take) {
    taker = std::move(take);
    if (lockFd < 0 || lockFile.empty() || socketFile.empty() || server) return;
    const QString name = QFile::decodeName(QByteArray::fromStdString(socketFile));
    // Only a copy holding the lock gets here, so a socket file left there is a dead copy's.
    QLocalServer::removeServer(name);
    server = new QLocalServer(QCoreApplication::instance());
    QObject::connect(server, &QObject::destroyed, [] { server = nullptr; });
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(server, &QLocalServer::newConnection, server, [] {
        while (QLocalSocket* s = server->nextPendingConnection()) answer(s);
    });
    if (!server->listen(name)) {
        delete server;
        server = nullptr;
        return;
    }
    std::memcpy(socketToRemove, socketFile.c_str(), socketFile.size() + 1);
}

} // namespace tk::app
