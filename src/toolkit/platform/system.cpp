#include "toolkit/platform/system.h"

#include "toolkit/widgets/dialogs.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace tk {
namespace {

std::mt19937& generator() {
    static std::mt19937 g{std::random_device{}()};
    return g;
}
std::function<float()> randomSource;
bool instant = false;
int64_t virtualNow = 0;
int blockDepth = 0;
std::filesystem::path programFolder;
std::function<void(int)> endHook;
int lockFd = -1;

} // namespace

namespace {
int eventsDepth = 0;
} // namespace

void doEvents() {
    ++eventsDepth;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    --eventsDepth;
}
bool doingEvents() { return eventsDepth > 0; }

float rnd() {
    if (randomSource) return randomSource();
    // 24 random bits: uniform in [0, 1) and never rounds up to 1 as a float.
    return float(generator()() >> 8) / float(1 << 24);
}

void randomize() {
    generator().seed(uint32_t(std::chrono::steady_clock::now().time_since_epoch().count() ^
                              std::random_device{}()));
}

void setRandomSource(std::function<float()> source) { randomSource = std::move(source); }

void sleepMs(int ms) {
    if (ms <= 0) return;
    if (instant) {
        virtualNow += ms;
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int64_t nowMs() {
    if (instant) return virtualNow;
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void setInstantTime(bool i) { instant = i; }
bool instantTime() { return instant; }

InputBlock::InputBlock() { ++blockDepth; }
InputBlock::~InputBlock() { --blockDepth; }
bool InputBlock::active() { return blockDepth > 0; }

namespace app {

std::filesystem::path path() {
    if (programFolder.empty()) {
        const QByteArray dir = QFile::encodeName(QCoreApplication::applicationDirPath());
        programFolder = std::filesystem::path(dir.toStdString());
    }
    return programFolder;
}

void setPath(const std::filesystem::path& folder) { programFolder = folder; }

bool prevInstance() {
    if (lockFd >= 0) return false; // this process holds it
    // One lock per program folder, in the user's runtime folder: the kernel drops it with the
    // process, however the process ends.
    const std::string folder = std::filesystem::absolute(path()).lexically_normal().native();
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(folder), QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    QString runtime = xdg && *xdg ? QFile::decodeName(xdg) : QDir::tempPath();
    const QByteArray lockPath = QFile::encodeName(runtime + "/zolta-" + hash + ".lock");
    const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false; // cannot tell: let this copy run
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return true;
    }
    lockFd = fd;
    return false;
}

void setEndHook(std::function<void(int)> hook) { endHook = std::move(hook); }

void end(int code) {
    if (endHook) endHook(code);
    std::fflush(nullptr);
    std::_Exit(code);
}

void fatal(const std::string& message) {
    msgBox(message, 16, "Zolta");
    std::fprintf(stderr, "zolta: %s\n", message.c_str());
    end(1);
}

} // namespace app
} // namespace tk
