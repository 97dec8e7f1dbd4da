// What every control shares: the conversions to Qt, the container and control base, and the
// painting and hit testing of the lightweight controls, which have no widget of their own.
#include "toolkit/widgets/controls.h"

#include "toolkit/numeric.h"
#include "toolkit/pictures/picture_impl.h"
#include "toolkit/widgets/application.h"
#include "toolkit/widgets/widgets.h"

#include <QPaintEvent>

#include <algorithm>

namespace tk {
namespace detail {

QColor toQColor(Color c) {
    if (c & 0x80000000u) return QColor(0xD4, 0xD0, 0xC8); // system colours: the classic face
    return QColor(red(c), green(c), blue(c));
}

// Points become pixels at 96 to the inch: 8.25 points give 11 pixels. At least 1 is kept because
// Qt refuses a pixel size of zero or less.
QFont toQFont(const Font& f) {
    QFont q(QString::fromUtf8(fontFamilyFor(f.name.c_str())));
    q.setPixelSize(std::max(1, roundEven(f.size * 96.0 / 72.0)));
    q.setBold(f.bold);
    return q;
}

// The image shares the surface's memory, so it must not outlive the surface or be used after its
// pixels are reallocated.
QImage wrap(Surface& s) {
    if (s.empty()) return {};
    return QImage(reinterpret_cast<uchar*>(s.bits()), s.deviceWidth(), s.deviceHeight(),
                  s.deviceWidth() * 4, QImage::Format_RGB32);
}

// Built on const memory, this image is read-only: painting on it would make Qt copy the pixels
// first and leave the surface unchanged.
QImage wrap(const Surface& s) {
    if (s.empty()) return {};
    return QImage(reinterpret_cast<const uchar*>(s.bits()), s.deviceWidth(), s.deviceHeight(),
                  s.deviceWidth() * 4, QImage::Format_RGB32);
}

void drawPicture(QPainter& p, const Picture& pic, const QRectF& r) {
    if (!pic.empty()) pic.impl()->draw(p, r);
}

QPixmap pictureToPixmap(const Picture& pic, int w, int h, qreal dpr) {
    QPixmap pm(int(w * dpr), int(h * dpr));
    pm.fill(Qt::transparent);
    {
        // The painter works in device pixels and must be finished before the ratio is set; set
        // earlier, the ratio would scale the drawing twice. A 16 by 16 picture at ratio 2 fills 32
        // by 32 pixels.
        QPainter p(&pm);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        drawPicture(p, pic, QRectF(0, 0, w * dpr, h * dpr));
    }
    pm.setDevicePixelRatio(dpr);
    return pm;
}

QWidget* containerWidget(const Container& c) {
    return c.nativeContainer() ? c.nativeContainer()->qw : nullptr;
}

// Controls hold positions inside their container's client area; this is what must be added to get
// the container widget's own pixels. It is 0 for a container that is not a SurfaceWidget.
int containerInset(const Container& c) {
    auto* sw = dynamic_cast<SurfaceWidget*>(c.nativeContainer());
    return sw ? sw->inset : 0;
}

// Children are painted in list order, so later ones cover earlier ones; windowed controls have
// widgets that paint themselves. paintImage is also told whether the clip covers the whole
// control.
void paintLightweights(QPainter& p, Container& c, const QRegion& clip) {
    for (Control* ch : c.children()) {
        if (ch->windowed() || !ch->visible()) continue;
        const QRect r(ch->x(), ch->y(), ch->w(), ch->h());
        if (!clip.intersects(r)) continue;
        if (auto* s = dynamic_cast<Shape*>(ch))
            paintShape(p, *s);
        else if (auto* l = dynamic_cast<Label*>(ch))
            paintLabel(p, *l);
        else if (auto* im = dynamic_cast<ImageCtl*>(ch))
            paintImage(p, *im, (QRegion(r) - clip).isEmpty());
    }
}

// Searches from the end of the list, so the control painted last is found first. One without a
// mouse handler lets the press through to what lies behind it. The right and bottom edges are
// outside: x 10 and width 20 take 10 to 29.
Control* lightweightAt(Container& c, int x, int y) {
    const auto& ch = c.children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) {
        Control* k = *it;
        if (k->windowed() || !k->visible() || k->mouseTransparent()) continue;
        if (x < k->x() || y < k->y() || x >= k->x() + k->w() || y >= k->y() + k->h()) continue;
        const bool takesMouse = k->MouseDown || k->MouseUp || k->MouseMove || k->Click ||
                                k->DblClick || k->DragOver || k->DragDrop;
        if (takesMouse) return k;
    }
    return nullptr;
}

void ClientWidget::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.fillRect(e->rect(), toQColor(form->backColor()));
    paintLightweights(p, *form, e->region());
}

} // namespace detail

// ---- Container and Control ----

Container::~Container() { detail::accessContainerDestroyed(this); }

// A new control joins the end of its parent's list, the front of its layer. The parent is held by
// reference and must outlive it.
Control::Control(Container& parent, std::string name, bool windowed)
    : parent_(parent), name_(std::move(name)), windowed_(windowed) {
    parent_.children_.push_back(this);
    parent_.form().registerControl(this);
}

Control::~Control() {
    detail::routerControlDestroyed(this);
    detail::accessControlDestroyed(this);
    auto& ch = parent_.children_;
    ch.erase(std::remove(ch.begin(), ch.end(), this), ch.end());
    parent_.form().unregisterControl(this);
    if (native_) delete native_->qw; // the widget owns nothing of ours
}

// Negative sizes become 0, and a move that changes nothing after rounding returns before any
// repaint.
void Control::move(float l, float t, float w, float h) {
    const int nx = roundEven(l), ny = roundEven(t);
    const int nw = std::max(0, roundEven(w)), nh = std::max(0, roundEven(h));
    if (nx == x_ && ny == y_ && nw == w_ && nh == h_) return;
    const int ow = w_, oh = h_;
    // A lightweight control is repainted twice: here to clear the old place, and again below to
    // draw the new one.
    if (!windowed_) paintChanged();
    x_ = nx, y_ = ny, w_ = nw, h_ = nh;
    if (native_) {
        const int in = detail::containerInset(parent_);
        native_->qw->setGeometry(x_ + in, y_ + in, w_, h_);
    } else {
        paintChanged();
    }
    // Called once the new size is in place, with the old one passed along; a move without resizing
    // does not call it.
    if (ow != w_ || oh != h_) geometryChanged(ow, oh);
}

void Control::geometryChanged(int, int) {}

void Control::setVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    if (native_)
        native_->qw->setVisible(v);
    else {
        // paintChanged ignores a hidden control, so it counts as visible for the moment of the
        // call; otherwise hiding it would leave its picture on the container.
        visible_ = true;
        paintChanged();
        visible_ = v;
    }
}

bool Control::shownOnScreen() const {
    if (!visible_) return false;
    const Container* c = &parent_;
    while (auto* ctl = dynamic_cast<const Control*>(c)) {
        if (!ctl->visible_) return false;
        c = &ctl->parent_;
    }
    // The climb ends at the first container that is not a control, which is taken to be the form;
    // a new kind of container must be one or the other.
    return static_cast<const Form*>(c)->isShown();
}

void Control::setMouseTransparent(bool t) {
    transparent_ = t;
    if (native_) native_->qw->setAttribute(Qt::WA_TransparentForMouseEvents, t);
}

// The list runs back to front, so the front is its end. Any position but 0 sends the control to
// the back.
void Control::zOrder(int position) {
    auto& ch = parent_.children_;
    ch.erase(std::remove(ch.begin(), ch.end(), this), ch.end());
    if (position == 0)
        ch.push_back(this);
    else
        ch.insert(ch.begin(), this);
    if (native_) {
        if (position == 0)
            native_->qw->raise();
        else
            native_->qw->lower();
    }
    paintChanged();
}

// The window's own focus, as keys are routed: offscreen, or before the window system activates
// the window, the application has none, yet the window's keys go to this control.
void detail::tellFocus(Control* c, const QFocusEvent* e) {
    // A Tab reason alone is not enough: a Tab key must also be under way, or the handler is told
    // false.
    const bool byTab =
        (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason) &&
        handlingTabKey();
    if (c && c->GotFocus) c->GotFocus(byTab);
}

bool Control::hasFocus() const {
    // Asks the window which widget holds its focus, as QWidget::hasFocus would say no in an
    // inactive window.
    return native_ && native_->qw->window()->focusWidget() == native_->qw;
}

void Control::setFocus() {
    if (native_) native_->qw->setFocus(Qt::OtherFocusReason);
}

void Control::setToolTip(const std::string& text) {
    toolTip_ = text;
    if (native_) native_->qw->setToolTip(QString::fromUtf8(text.c_str()));
}

// Adds up the offsets of each enclosing control: a button at (10, 5) in a box at (100, 50) with an
// inset of 2 gives (112, 57).
void Control::formRect(int& fx, int& fy) const {
    fx = x_, fy = y_;
    const Container* c = &parent_;
    while (auto* ctl = dynamic_cast<const Control*>(c)) {
        const int in = detail::containerInset(*c);
        fx += ctl->x_ + in;
        fy += ctl->y_ + in;
        c = &ctl->parent_;
    }
}

// A lightweight control has no widget to update, so its rectangle on the container's widget is
// marked instead.
void Control::paintChanged() {
    if (native_) {
        native_->qw->update();
        return;
    }
    if (!visible_) return;
    if (QWidget* w = detail::containerWidget(parent_)) {
        const int in = detail::containerInset(parent_);
        w->update(QRect(x_ + in, y_ + in, w_, h_));
    }
}
} // namespace tk
