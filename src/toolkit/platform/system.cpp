/*
 * Wraps the event loop, random numbers, timers, the clock and the program's folder and ending for
 * the rest of the toolkit. The state sits in plain variables of this file that nothing locks;
 * postToUi is the way in from other threads. sleepMs and nowMs obey one switch between real and
 * virtual time. path and filesFolder return what setPath and setFilesKind stored, or else find a
 * folder and keep it. When they find none they go through fatal to end, which runs the hook,
 * releases the instance lock and exits.
 */
#include "toolkit/platform/system.h"

#include "toolkit/platform/datafolder.h"
#include "toolkit/platform/instance.h"
#include "toolkit/text.h"
#include "toolkit/widgets/dialogs.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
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
app::FilesKind kindOfFiles = app::FilesKind::ProgramFolder;
std::filesystem::path playerFolder;
std::function<void(int)> endHook;

} // namespace

namespace {
// A depth and not a flag: an event handler may call doEvents itself, and the inner return must
// leave the outer call still counted.
int eventsDepth = 0;
} // namespace

void doEvents() {
    ++eventsDepth;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    --eventsDepth;
}
bool doingEvents() { return eventsDepth > 0; }

// An installed source is passed on unchecked. The built-in way keeps the upper 24 of 32 bits, so
// its largest result is 16777215 / 16777216.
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

void callLater(int ms, std::function<void()> f) {
    QTimer::singleShot(ms, QCoreApplication::instance(), std::move(f));
}

void postToUi(std::function<void()> f) {
    // After the application has gone there is no event loop left to run it.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(f), Qt::QueuedConnection);
}

struct Timer::Impl {
    QTimer timer;
    std::function<void()> f;
};

Timer::Timer() : impl_(std::make_unique<Impl>()) {
    impl_->timer.setSingleShot(true);
    // The slot holds the Impl, not the Timer. The QTimer is a member of that Impl, so the
    // connection ends with it.
    QObject::connect(&impl_->timer, &QTimer::timeout, [impl = impl_.get()] {
        if (impl->f) impl->f();
    });
}

Timer::~Timer() = default;

// Starting a running QTimer restarts its wait, and a negative wait counts as 0.
void Timer::start(int ms, std::function<void()> f) {
    impl_->f = std::move(f);
    impl_->timer.start(std::max(0, ms));
}

void Timer::stop() { impl_->timer.stop(); }

bool Timer::active() const { return impl_->timer.isActive(); }

// Virtual time moves by the length of the wait, so pacing that compares nowMs still advances:
// after sleepMs(50) from 0, nowMs gives 50.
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
    if (!programFolder.empty()) return programFolder;
    // The kernel's own bytes: a folder name that is not UTF-8 survives, where Qt's decoded
    // path would come back empty.
    std::string exe(4096, '\0');
    // readlink adds no terminator and cuts a long path silently, so a completely filled buffer is
    // treated as too long.
    const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
    std::string why = n < 0 ? std::strerror(errno) : tk::tr("its path is too long");
    if (n > 0 && size_t(n) < exe.size()) {
        exe.resize(size_t(n));
        const std::string deleted = " (deleted)"; // replaced on disk while running
        if (exe.size() > deleted.size() && exe.ends_with(deleted))
            exe.resize(exe.size() - deleted.size());
        // "/opt/game/zolta" gives "/opt/game". "/zolta" has its slash at 0 and gives "/", since an
        // empty folder would read as not yet found.
        const size_t slash = exe.rfind('/');
        if (slash != std::string::npos && exe[0] == '/') {
            programFolder = slash == 0 ? std::string("/") : exe.substr(0, slash);
            return programFolder;
        }
        why = tk::tr("its path is not absolute");
    }
    // TRANSLATORS: %1 is the reason.
    fatal(tk::fill(tk::tr("Zolta cannot find its program folder: %1.\n\nThe game keeps its "
                          "picture library and saved puzzle there."),
                   {why}));
}

void setPath(const std::filesystem::path& folder) { programFolder = folder; }

void setFilesKind(FilesKind kind, const std::filesystem::path& folder) {
    kindOfFiles = kind;
    playerFolder = folder;
}

FilesKind filesKind() { return kindOfFiles; }

std::filesystem::path filesFolder() {
    if (kindOfFiles == FilesKind::ProgramFolder) return path();
    if (playerFolder.empty()) playerFolder = playerDataFolder();
    if (playerFolder.empty())
        fatal(tk::tr("Zolta cannot find your home folder: neither HOME nor your user's entry "
                     "names one.\n\nThe game keeps your picture library and saved puzzle there."));
    return playerFolder;
}

void setEndHook(std::function<void(int)> hook) { endHook = std::move(hook); }

// _Exit runs no destructors or exit handlers and need not flush streams, so the lock and the
// buffered output are dealt with before it.
void end(int code) {
    if (endHook) endHook(code);
    releaseInstance();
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
