// How a start-up benchmark knows its window is on screen: the first paint of the window (or of
// anything in it) is followed, once the event loop comes round again, by the frame being
// flushed; at that moment the program writes the steady clock (the same clock in every
// process) to standard output and ends.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace bench {

class FirstPaint : public QObject {
public:
    FirstPaint(QWidget* window, std::function<void()> then)
        : window_(window), then_(std::move(then)) {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (seen_ || e->type() != QEvent::Paint || !o->isWidgetType() ||
            static_cast<QWidget*>(o)->window() != window_)
            return false;
        seen_ = true;
        QTimer::singleShot(0, [this] { then_(); });
        return false;
    }

private:
    QWidget* window_;
    std::function<void()> then_;
    bool seen_ = false;
};

inline long long steadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Milestones of a start, printed as they pass: "main" (the program's own code begins, the
// libraries loaded and linked), "app" (the application object made), "window" (the window
// built) and "painted" (the first frame).
inline void milestone(const char* name) { std::printf("%s %lld\n", name, steadyNowNs()); }

// Prints the time of the first frame and ends at once, as a start-up measurement wants.
inline void reportAndQuit() {
    milestone("painted");
    std::fflush(stdout);
    std::_Exit(0);
}

} // namespace bench
