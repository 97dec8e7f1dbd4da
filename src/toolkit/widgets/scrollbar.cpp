/*
 * Keeps a scroll bar's range and value in step with a native Qt widget, calling Change once per
 * new value, whether the player or code set it.
 */
#include "toolkit/widgets/controls.h"

#include "toolkit/widgets/widgets.h"

#include <algorithm>

namespace tk {

HScrollBar::HScrollBar(Container& parent, std::string name)
    : Control(parent, std::move(name), true) {
    auto* w = new detail::ScrollWidget(detail::containerWidget(parent));
    native_ = w;
    // The value changes when the player lets go of the thumb, not on every pixel of a drag.
    w->setTracking(false);
    QObject::connect(w, &QScrollBar::valueChanged, [this](int v) {
        if (v == value_) return;
        value_ = v;
        if (Change) Change();
    });
    sync();
    w->setVisible(true);
}

void HScrollBar::sync() {
    auto* w = static_cast<detail::ScrollWidget*>(native_);
    // Without the blocker, a value Qt adjusts here would re-enter the valueChanged handler and
    // call Change from inside sync.
    const QSignalBlocker block(w);
    // The range goes first because Qt clamps setValue to it.
    w->setRange(min_, std::max(min_, max_));
    w->setValue(value_);
    w->setSingleStep(smallChange);
    w->setPageStep(largeChange);
}

void HScrollBar::setSteps(int small, int large) {
    smallChange = small;
    largeChange = large;
    sync();
}

void HScrollBar::setMin(int v) {
    min_ = v;
    if (value_ < min_) setValue(min_);
    sync();
}

void HScrollBar::setMax(int v) {
    max_ = v;
    if (value_ > max_) setValue(max_);
    sync();
}

void HScrollBar::setValue(int v) {
    // A maximum below the minimum collapses the range: with 5 and 3, every value becomes 5.
    v = std::clamp(v, min_, std::max(min_, max_));
    if (v == value_) return;
    value_ = v;
    sync();
    if (Change) Change();
}

} // namespace tk
