/*
 * Starts the game once in the benchmark process, then measures what it paints and how long its
 * event loop stalls. game() shows the form, lets it settle and only then installs the paint
 * counter, so the start-up paints are left out. The paint functions share that one counter, an
 * application-wide event filter that needs a live QApplication; runBenchmarks makes one before it
 * runs the benchmarks.
 */
#include "game.h"

#include "photos.h"
#include "toolkit/platform/system.h"
#include "toolkit/widgets/application.h"
#include "toolkit/widgets/dialogs.h"
#include "toolkit/widgets/form.h"
#include "toolkit/widgets/host.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>

namespace bench {
namespace {

class PaintCounter : public QObject {
public:
    std::map<QObject*, int> counts;
    QObject* watched = nullptr;
    bool watchedPainted = false;
    std::optional<std::chrono::steady_clock::time_point> otherAfter;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Paint) return false;
        ++counts[o];
        // A paint synchronous with the watched one ends inside it, before any other begins.
        if (o == watched)
            watchedPainted = true;
        else if (watchedPainted && !otherAfter)
            otherAfter = std::chrono::steady_clock::now();
        // False lets the paint go on to the widget; true would swallow it.
        return false;
    }
};

PaintCounter& counter() {
    static PaintCounter* c = [] {
        auto* p = new PaintCounter;
        qApp->installEventFilter(p);
        return p;
    }();
    return *c;
}

} // namespace

StallProbe::StallProbe() : last_(std::chrono::steady_clock::now()) {
    poster_ = std::thread([this] {
        while (running_) {
            QCoreApplication::postEvent(this, new QEvent(QEvent::User));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
}

StallProbe::~StallProbe() {
    running_ = false;
    // Joined before the queue is emptied, so the thread cannot post to this object again while it
    // is being destroyed.
    poster_.join();
    QCoreApplication::removePostedEvents(this);
}

void StallProbe::restart() {
    // Ticks already queued are delivered first, so the gaps they end count before the reset and
    // not after it.
    QCoreApplication::sendPostedEvents(this);
    longest_ = 0;
    last_ = std::chrono::steady_clock::now();
}

bool StallProbe::event(QEvent* e) {
    if (e->type() != QEvent::User) return QObject::event(e);
    const auto now = std::chrono::steady_clock::now();
    // A stall shows as one long gap, with the ticks posted meanwhile in a burst behind it: ticks
    // run at 0, 1 and 41 ms give 40.
    longest_ = std::max(longest_, std::chrono::duration<double, std::milli>(now - last_).count());
    last_ = now;
    return true;
}

std::filesystem::path gameFolder() {
    static const std::filesystem::path dir = [] {
        const auto d = folder() / "game";
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

tlmain& game() {
    static tlmain* form = [] {
        tk::setInstantTime(true);
        static tk::ScriptedDialogs dialogs; // a bench never waits for a person
        tk::setDialogProvider(&dialogs);
        tk::app::setPath(gameFolder());
        auto* f = new tlmain;
        f->show();
        settle();
        counter();
        return f;
    }();
    return *form;
}

void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

int paintsOf(const tk::Control& c) {
    QWidget* w = tk::host::widget(c);
    auto& counts = counter().counts;
    // Reading zeroes the count; a widget not painted yet gets an entry of 0.
    return std::exchange(counts[w], 0);
}

void watchPaintOf(const tk::Control& c) {
    auto& k = counter();
    k.watched = tk::host::widget(c);
    k.watchedPainted = false;
    k.otherAfter.reset();
}

std::optional<std::chrono::steady_clock::time_point> paintAfterWatched() {
    return counter().otherAfter;
}

int runBenchmarks(int argc, char** argv) {
    // The last argument 0 keeps a platform the user has set. Qt reads the variable when the
    // application is made, so this comes first.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    tk::Application app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
