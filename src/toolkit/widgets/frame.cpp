/*
 * A windowed control that holds others: it fills the damaged area with its back colour, then
 * paints its lightweight children on top.
 */
#include "toolkit/widgets/controls.h"

#include "toolkit/widgets/widgets.h"

#include <QPaintEvent>

namespace tk {
namespace detail {

void FrameWidget::paintEvent(QPaintEvent* e) {
    auto* fr = static_cast<Frame*>(ctl);
    QPainter p(this);
    p.fillRect(e->rect(), toQColor(fr->backColor()));
    paintLightweights(p, *fr, e->region());
}

} // namespace detail

Frame::Frame(Container& parent, std::string name) : Control(parent, std::move(name), true) {
    auto* w = new detail::FrameWidget(detail::containerWidget(parent), &parent.form(), this, this);
    native_ = w;
    // The same widget also stands for the container, as the frame's children are drawn on it.
    containerNative_ = w;
    w->setVisible(true);
}

void Frame::setBackColor(Color c) {
    back_ = c;
    paintChanged();
}

} // namespace tk
