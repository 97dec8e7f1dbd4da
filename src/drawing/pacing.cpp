/*
 * Spreads a run's steps over DurationMs by giving each a due time, and repaints only when a
 * frame's worth of time has built up.
 */
#include "drawing/pacing.h"

#include "toolkit/platform/system.h"
#include "toolkit/widgets/form.h"

namespace {
std::function<void()>& observer() {
    static std::function<void()> o;
    return o;
}
} // namespace

void FramePacer::setObserver(std::function<void()> o) { observer() = std::move(o); }

FramePacer::FramePacer(tk::Form& form, int steps)
    : form_(form), steps_(steps > 0 ? steps : 1), start_(tk::nowMs()), lastFrame_(start_) {}

void FramePacer::step() {
    ++done_;
    if (observer()) observer()();
    if (!form_.isShown()) return;
    // In a run of 1854 steps, step 60 is due 16 ms after the start and is the first to repaint.
    const int64_t due = start_ + int64_t(DurationMs) * done_ / steps_;
    // The last step gets past this test however little time has built up.
    if (due - lastFrame_ < FrameMs && done_ < steps_) return;
    // A repaint draws the form as it is now; it runs no input events.
    if (!tk::instantTime()) tk::repaintNow(form_);
    const int64_t now = tk::nowMs();
    if (due > now) tk::sleepMs(int(due - now));
    lastFrame_ = tk::nowMs();
}

void FramePacer::finish() {
    if (!tk::instantTime() && form_.isShown()) tk::repaintNow(form_);
}
