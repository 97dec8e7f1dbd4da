#include "toolkit/widgets/controls.h"

#include "toolkit/numeric.h"
#include "toolkit/pictures/picture_impl.h"
#include "toolkit/widgets/widgets.h"

#include <QPaintEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tk {
namespace detail {

void BoxWidget::paintEvent(QPaintEvent* e) {
    auto* box = static_cast<PictureBox*>(ctl);
    box->repaintPending_ = false;
    // Some platforms change a window's scale with no word of it but the next paint.
    box->form().checkRatioSoon();
    QPainter p(this);
    if (inset) {
        // A sunken 2-pixel border, as classic boxes with a border have.
        const QRect r = rect();
        p.fillRect(r, QColor(0x80, 0x80, 0x80));
        p.fillRect(r.adjusted(1, 1, 0, 0), QColor(0xFF, 0xFF, 0xFF));
        p.fillRect(r.adjusted(1, 1, -1, -1), QColor(0x40, 0x40, 0x40));
        p.fillRect(r.adjusted(2, 2, -1, -1), QColor(0xD4, 0xD0, 0xC8));
    }
    p.translate(inset, inset);
    const QRegion clip = e->region().translated(-inset, -inset);
    p.setClipRect(QRect(0, 0, box->clientW(), box->clientH()));
    const Surface& img = std::as_const(*box).image();
    const QImage pixels = wrap(img);
    const QTransform toDevice = p.deviceTransform();
    const double r = img.ratio();
    if (toDevice.type() > QTransform::TxScale || std::abs(toDevice.m11() - r) > 1e-6 ||
        std::abs(toDevice.m22() - r) > 1e-6) {
        // Another scale than the window's (a test's own): stretched to the box.
        p.drawImage(QRectF(0, 0, img.width(), img.height()), pixels,
                    QRectF(0, 0, img.deviceWidth(), img.deviceHeight()));
    } else {
        // The window's own scale: the image's pixels go to the screen one to one. A box on a
        // half device pixel gets one pixel more or less on screen than its image has; then a
        // column (row) of the picture next to the far edge is left out or repeated, so the
        // lines at the edge keep their width.
        const QPointF o = toDevice.map(QPointF(0, 0));
        const QPointF end = toDevice.map(QPointF(img.width(), img.height()));
        const int x0 = qRound(o.x()), y0 = qRound(o.y());
        struct Span {
            int from, length, to, toLength;
        };
        auto spans = [lw = img.lineWidth()](int have, int shown) {
            std::vector<Span> v;
            if (have == shown) return std::vector<Span>{{0, have, 0, have}};
            const int keep = std::max(0, std::min(have, shown) - lw);
            if (keep > 0) v.push_back({0, keep, 0, keep});
            if (shown > have && keep > 0) v.push_back({keep - 1, 1, keep, shown - have});
            const int tail = std::min({lw, have, shown});
            v.push_back({have - tail, tail, shown - tail, tail});
            return v;
        };
        const int shownW = qRound(end.x()) - x0, shownH = qRound(end.y()) - y0;
        if (shownW == img.deviceWidth() && shownH == img.deviceHeight()) {
            if (r == 1.0 && x0 == o.x() && y0 == o.y())
                p.drawImage(QPoint(0, 0), pixels);
            else
                p.drawImage(QRectF((x0 - o.x()) / r, (y0 - o.y()) / r, shownW / r, shownH / r),
                            pixels, QRectF(0, 0, shownW, shownH));
            paintLightweights(p, *box, clip);
            return;
        }
        const auto xs = spans(img.deviceWidth(), shownW);
        const auto ys = spans(img.deviceHeight(), shownH);
        for (const Span& sy : ys)
            for (const Span& sx : xs)
                p.drawImage(QRectF((x0 + sx.to - o.x()) / r, (y0 + sy.to - o.y()) / r,
                                   sx.toLength / r, sy.toLength / r),
                            pixels, QRectF(sx.from, sy.from, sx.length, sy.length));
    }
    paintLightweights(p, *box, clip);
}

} // namespace detail

void PictureBox::paintChanged() {
    if (repaintPending_) return;
    // Qt drops an update of a widget it does not show, and shows it whole later anyway.
    repaintPending_ = native_->qw->isVisible();
    native_->qw->update();
}

PictureBox::PictureBox(Container& parent, std::string name)
    : Control(parent, std::move(name), true) {
    auto* w = new detail::BoxWidget(detail::containerWidget(parent), &parent.form(), this, this);
    native_ = w;
    containerNative_ = w;
    w->setVisible(true);
}

void detail::BoxWidget::focusInEvent(QFocusEvent* e) {
    SurfaceWidget::focusInEvent(e);
    tellFocus(ctl, e);
}

void detail::BoxWidget::focusOutEvent(QFocusEvent* e) {
    SurfaceWidget::focusOutEvent(e);
    if (ctl && ctl->LostFocus) ctl->LostFocus();
}

void PictureBox::setTabStop(int tabIndex) {
    tabStop_ = tabIndex;
    native_->qw->setFocusPolicy(tabIndex >= 0 ? Qt::StrongFocus : Qt::NoFocus);
}

PictureBox::~PictureBox() {
    // Children go first (they unregister from this container); the widget with them.
    while (!Container::children_.empty()) delete Container::children_.back();
}

Surface& PictureBox::image() {
    materialise();
    clean_ = false;
    return image_;
}
const Surface& PictureBox::image() const {
    materialise();
    return image_;
}

void PictureBox::materialise() const {
    if (imageLive_) return;
    imageLive_ = true;
    auto* self = const_cast<PictureBox*>(this);
    self->placePending();
    std::vector<PendingLine> lines = std::move(self->pendingLines_);
    const int y = currentY_;
    self->redrawPicture();
    for (const PendingLine& l : lines) self->drawLine(l);
    self->currentY_ = y;
}

double PictureBox::deviceRatio() const {
    return fixedRatio_ > 0 ? fixedRatio_ : Control::form().deviceRatio();
}

void PictureBox::adoptRatio() {
    const double r = deviceRatio();
    if (!imageLive_ || image_.ratio() == r) return;
    if (clean_) {
        const std::vector<PendingLine> lines = std::move(printed_);
        const int y = currentY_;
        redrawPicture();
        for (const PendingLine& l : lines) drawLine(l);
        currentY_ = y;
    } else {
        Surface n(clientW(), clientH(), back_, r);
        QImage to = detail::wrap(n);
        // A box of no size (a tray slot the grid size leaves unused) has nothing to scale.
        if (!to.isNull()) {
            QPainter p(&to);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRect(0, 0, n.deviceWidth(), n.deviceHeight()), detail::wrap(image_));
        }
        image_ = std::move(n);
    }
    paintChanged();
}

void PictureBox::redrawPicture() {
    pendingLines_.clear();
    printed_.clear();
    clean_ = true;
    image_ = Surface(clientW(), clientH(), back_, deviceRatio());
    if (!picture_.empty())
        tk::paintPicture(image_, picture_, 0, 0, picture_.width(), picture_.height());
    currentY_ = 0;
}

void PictureBox::setBackColor(Color c) {
    back_ = c;
    if (imageLive_)
        redrawPicture();
    else
        pendingLines_.clear(), currentY_ = 0;
    paintChanged();
}

void PictureBox::setBorder(bool b) {
    if (!pendingLines_.empty()) materialise(); // the lines were printed at the old size
    border_ = b;
    static_cast<detail::SurfaceWidget*>(native_)->inset = b ? 2 : 0;
    if (imageLive_) image_.resize(clientW(), clientH(), back_);
    paintChanged();
}

void PictureBox::setPicture(const Picture& p) {
    picture_ = p;
    if (autoSize_ && !p.empty()) {
        const int extra = border_ ? 4 : 0;
        move(left(), top(), float(p.width() + extra), float(p.height() + extra));
    }
    if (imageLive_ || shownOnScreen()) {
        imageLive_ = true;
        redrawPicture();
    } else {
        pendingLines_.clear(), currentY_ = 0;
    }
    paintChanged();
}

void PictureBox::setPictureFromImage(const PictureBox& other) {
    setPicture(Picture::fromSurface(other.image()));
}

void PictureBox::cls() {
    if (imageLive_)
        redrawPicture();
    else
        pendingLines_.clear(), currentY_ = 0;
    paintChanged();
}

bool PictureBox::paintPicture(const Picture& p, float x, float y, float w, float h,
                              std::string* error) {
    const int lx = roundEven(x), ly = roundEven(y), lw = roundEven(w), lh = roundEven(h);
    if (!imageLive_ && !p.empty() && lw > 0 && lh > 0) {
        // A box with no pixels yet gets them after the decode: a large photo's decode and the
        // box's image never have to fit in memory at the same time.
        const Surface ruler(1, 1, 0, deviceRatio());
        const int x0 = ruler.edge(lx), y0 = ruler.edge(ly);
        const int dw = ruler.edge(lx + lw) - x0, dh = ruler.edge(ly + lh) - y0;
        if (dw <= 0 || dh <= 0) return true;
        const QImage img = p.impl()->render(dw, dh, error);
        if (img.isNull()) return false;
        QImage target = detail::wrap(image());
        if (!target.isNull()) QPainter(&target).drawImage(QRect(x0, y0, dw, dh), img);
        paintChanged();
        return true;
    }
    const bool ok = tk::paintPicture(image(), p, lx, ly, lw, lh, error);
    paintChanged();
    return ok;
}

void PictureBox::line(float x1, float y1, float x2, float y2, Color c) {
    image().line(roundEven(x1), roundEven(y1), roundEven(x2), roundEven(y2), c,
                 drawStyle_ == DrawDot);
    paintChanged();
}

void PictureBox::lines(const std::vector<Segment>& segments, Color c) {
    Surface& s = image();
    for (const Segment& l : segments) s.line(l.x1, l.y1, l.x2, l.y2, c, l.dotted);
    paintChanged();
}

void PictureBox::outline(float x1, float y1, float x2, float y2, Color c) {
    image().outline(roundEven(x1), roundEven(y1), roundEven(x2), roundEven(y2), c);
    paintChanged();
}

void PictureBox::print(const std::string& text) {
    // A box nobody sees yet keeps its lines until it is drawn: a large picture under them is
    // then rendered only when it is needed, not at start-up, and the lines are placed only
    // then too (measuring a font loads it).
    if (!imageLive_ && !shownOnScreen()) {
        pendingLines_.push_back({text, font_, fore_, -1});
        return;
    }
    placePending();
    const PendingLine l{text, font_, fore_, currentY_};
    currentY_ += QFontMetrics(detail::toQFont(font_)).height();
    drawLine(l), paintChanged();
}

void PictureBox::placePending() {
    for (PendingLine& l : pendingLines_) {
        if (l.y >= 0) continue;
        l.y = currentY_;
        currentY_ += QFontMetrics(detail::toQFont(l.font)).height();
    }
}

void PictureBox::drawLine(const PendingLine& l) {
    materialise();
    printed_.push_back(l);
    QImage img = detail::wrap(image_);
    if (l.text.empty() || img.isNull()) return;
    // Text is laid out in the box's pixels and drawn at the device's.
    img.setDevicePixelRatio(image_.ratio());
    const QFont f = detail::toQFont(l.font);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(f);
    p.setPen(detail::toQColor(l.color));
    p.drawText(QRect(8, l.y, clientW() - 8, QFontMetrics(f).height()),
               Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(l.text.c_str()));
}

void PictureBox::refresh() {
    if (native_ && shownOnScreen()) native_->qw->repaint();
}

void PictureBox::copyPropertiesFrom(const PictureBox& o) {
    back_ = o.back_;
    fore_ = o.fore_;
    autoSize_ = o.autoSize_;
    setBorder(o.border_);
    drawStyle_ = o.drawStyle_;
    font_ = o.font_;
    tag = o.tag;
    setMouseTransparent(o.mouseTransparent());
    move(o.left(), o.top(), o.width(), o.height());
    // A new element stacks just above its predecessor, as if created with it.
    native_->qw->stackUnder(o.native_->qw);
    o.native_->qw->stackUnder(native_->qw);
}

void PictureBox::geometryChanged(int oldW, int oldH) {
    if (!pendingLines_.empty()) {
        // The lines were printed on the box at its old size: draw them there first.
        std::swap(w_, oldW), std::swap(h_, oldH);
        materialise();
        std::swap(w_, oldW), std::swap(h_, oldH);
    }
    if (imageLive_) image_.resize(clientW(), clientH(), back_);
}

void BitBlt(PictureBox& dst, int x, int y, int w, int h, const PictureBox& src, int sx, int sy) {
    bitBlt(dst.image(), x, y, w, h, src.image(), sx, sy);
    dst.changed();
}

} // namespace tk
