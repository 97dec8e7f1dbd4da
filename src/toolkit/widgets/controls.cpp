#include "toolkit/widgets/controls.h"

#include "toolkit/numeric.h"
#include "toolkit/pictures/decode_pool.h"
#include "toolkit/pictures/decode_status.h"
#include "toolkit/pictures/picture_impl.h"
#include "toolkit/platform/system.h"
#include "toolkit/text.h"
#include "toolkit/widgets/application.h"
#include "toolkit/widgets/host.h"
#include "toolkit/widgets/widgets.h"

#include <QPaintEvent>
#include <QStyleOptionToolButton>

#include <algorithm>
#include <cmath>

namespace tk {
namespace detail {

QColor toQColor(Color c) {
    if (c & 0x80000000u) return QColor(0xD4, 0xD0, 0xC8); // system colours: the classic face
    return QColor(red(c), green(c), blue(c));
}

QFont toQFont(const Font& f) {
    QFont q(QString::fromUtf8(fontFamilyFor(f.name.c_str())));
    q.setPixelSize(std::max(1, roundEven(f.size * 96.0 / 72.0)));
    q.setBold(f.bold);
    return q;
}

QImage wrap(Surface& s) {
    if (s.empty()) return {};
    return QImage(reinterpret_cast<uchar*>(s.bits()), s.deviceWidth(), s.deviceHeight(),
                  s.deviceWidth() * 4, QImage::Format_RGB32);
}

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

static int containerInset(const Container& c) {
    auto* sw = dynamic_cast<SurfaceWidget*>(c.nativeContainer());
    return sw ? sw->inset : 0;
}

} // namespace detail

struct ImageCtl::Cache {
    QImage img;
    QSize size;
    Picture pic;
    std::shared_ptr<detail::Decode> decode; // a picture file still decoding on a worker
    bool failed = false;
    bool painted = false; // shown as it finally looks
};

struct detail::ImageCache {
    static std::shared_ptr<ImageCtl::Cache>& of(ImageCtl& im) { return im.cache; }
    static const std::shared_ptr<ImageCtl::Cache>& of(const ImageCtl& im) { return im.cache; }
};

namespace detail {

static void paintShape(QPainter& p, Shape& s) {
    const QRect r(s.x(), s.y(), s.w(), s.h());
    if (s.filled) p.fillRect(r, toQColor(s.fillColor));
    if (s.bordered && s.borderWidth > 0) {
        const int b = std::min({s.borderWidth, s.w() / 2 + 1, s.h() / 2 + 1});
        const QColor c = toQColor(s.borderColor);
        p.fillRect(QRect(r.left(), r.top(), r.width(), b), c);
        p.fillRect(QRect(r.left(), r.bottom() - b + 1, r.width(), b), c);
        p.fillRect(QRect(r.left(), r.top(), b, r.height()), c);
        p.fillRect(QRect(r.right() - b + 1, r.top(), b, r.height()), c);
    }
}

static void paintLabel(QPainter& p, Label& l) {
    const QRect r(l.x(), l.y(), l.w(), l.h());
    if (l.opaque) p.fillRect(r, toQColor(l.backColor));
    if (l.caption.empty()) return;
    p.setPen(toQColor(l.foreColor));
    p.setFont(toQFont(l.font));
    int align = Qt::AlignVCenter | Qt::TextSingleLine;
    align |= l.alignment == Label::AlignCenter  ? Qt::AlignHCenter
             : l.alignment == Label::AlignRight ? Qt::AlignRight
                                                : Qt::AlignLeft;
    p.drawText(r, align, QString::fromUtf8(l.caption.c_str()));
}

static void paintUnreadable(QPainter& p, const QRect& r) {
    p.fillRect(r, QColor(0x3a, 0x3a, 0x3a));
    p.setPen(QPen(QColor(0xef, 0x6a, 0x5a), 2));
    const QRect icon(r.center().x() - 12, r.top() + r.height() / 2 - 22, 24, 20);
    p.drawRect(icon);
    p.drawLine(icon.topLeft(), icon.bottomRight());
    p.setPen(QColor(0xe0, 0xe0, 0xe0));
    QFont f(QString::fromUtf8(fontFamilyFor("Arial")));
    f.setPixelSize(12);
    p.setFont(f);
    p.drawText(r.adjusted(2, r.height() / 2 + 2, -2, -2), Qt::AlignHCenter | Qt::AlignTop,
               // TRANSLATORS: over a library picture that cannot be read, about 100 pixels wide.
               QString::fromUtf8(tk::tr("unreadable")));
}

// A picture file on its way from a worker.
static void paintLoading(QPainter& p, const QRect& r) {
    p.fillRect(r, QColor(0x4a, 0x4d, 0x54));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x9a, 0xa0, 0xab));
    const QPoint c = r.center();
    for (int i = -1; i <= 1; ++i) p.drawEllipse(QPoint(c.x() + 8 * i, c.y()), 2, 2);
}

// Takes a finished decode into the cache; false while it is still running.
static bool take(ImageCtl::Cache& c) {
    if (!c.decode || !c.decode->done()) return false;
    c.img = c.decode->image();
    c.failed = c.img.isNull();
    c.decode.reset();
    return true;
}

// Every control showing the cache (a library slot hands its cache on) shows the result.
static void showEverywhere(const std::shared_ptr<ImageCtl::Cache>& c) {
    for (Form* f : forms())
        for (Control* ctl : f->allControls())
            if (auto* im = dynamic_cast<ImageCtl*>(ctl); im && ImageCache::of(*im) == c) {
                if (c->failed) im->setUnreadable(true);
                im->paintChanged();
            }
}

static void paintImage(QPainter& p, ImageCtl& im, bool whole) {
    const QRect r(im.x(), im.y(), im.w(), im.h());
    const Picture& pic = im.picture();
    if (im.unreadable()) return paintUnreadable(p, r); // also a file that could not be opened
    if (pic.empty()) return;
    if (!im.stretch) {
        drawPicture(p, pic, QRectF(r.x(), r.y(), pic.width(), pic.height()));
        return;
    }
    // The form's ratio, not the painter's: a window told of a new scale decodes anew at once.
    const qreal dpr = im.form().deviceRatio();
    const QSize want(int(r.width() * dpr), int(r.height() * dpr));
    auto& cache = ImageCache::of(im);
    if (!cache || !(cache->pic == pic) || cache->size != want) {
        auto c = std::make_shared<ImageCtl::Cache>();
        c->pic = pic;
        c->size = want;
        if (decodesSlowly(pic)) {
            // The window goes on meanwhile; the picture is shown when it comes.
            std::weak_ptr<ImageCtl::Cache> weak = c;
            c->decode = Decode::start(pic, want.width(), want.height(), weak, [weak] {
                if (auto k = weak.lock(); k && take(*k)) showEverywhere(k);
            });
        } else {
            c->img = pic.impl()->render(want.width(), want.height(), nullptr);
            c->failed = c->img.isNull();
        }
        cache = c;
    }
    // With instant time (tests, the driver) what is drawn is always the final look.
    if (cache->decode && instantTime()) cache->decode->wait();
    if (cache->decode) {
        if (!take(*cache)) return paintLoading(p, r);
        // It came in a paint of part of the control: the rest still shows it on its way, and
        // its arrival will not ask for a paint any more.
        if (!whole) im.paintChanged();
    }
    cache->painted = true;
    if (cache->failed) {
        im.setUnreadable(true);
        return paintUnreadable(p, r);
    }
    p.drawImage(QRectF(r), cache->img);
}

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

void FrameWidget::paintEvent(QPaintEvent* e) {
    auto* fr = static_cast<Frame*>(ctl);
    QPainter p(this);
    p.fillRect(e->rect(), toQColor(fr->backColor()));
    paintLightweights(p, *fr, e->region());
}

ButtonWidget::ButtonWidget(QWidget* parent, CommandButton* b) : QToolButton(parent), button(b) {
    qw = this;
    setFocusPolicy(Qt::StrongFocus);
    setAutoRaise(false);
    setToolButtonStyle(b->style() == CommandButton::Graphical ? Qt::ToolButtonIconOnly
                                                              : Qt::ToolButtonTextUnderIcon);
    QObject::connect(this, &QAbstractButton::clicked, [this] {
        if (button->Click) button->Click();
    });
}

void ButtonWidget::refreshLook() {
    if (button->style() == CommandButton::PictureAboveCaption) {
        const Picture& pic = button->picture();
        const int s = pic.empty() ? 0 : std::max(pic.width(), pic.height());
        setIconSize(QSize(s, s));
        setIcon(pic.empty() ? QIcon() : QIcon(pictureToPixmap(pic, s, s, 2.0)));
        setText(QString::fromUtf8(button->caption().c_str()));
    }
    update();
}

void ButtonWidget::paintEvent(QPaintEvent* e) {
    if (button->style() != CommandButton::Graphical) return QToolButton::paintEvent(e);
    // The command bar's own look: a dark raised face that lights up under the pointer.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool down = isDown();
    const bool hot = underMouse() && isEnabled();
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, down  ? QColor(0x2a, 0x2e, 0x37)
                    : hot ? QColor(0x5a, 0x62, 0x73)
                          : QColor(0x45, 0x4b, 0x58));
    g.setColorAt(1, down  ? QColor(0x3a, 0x3f, 0x4b)
                    : hot ? QColor(0x3c, 0x42, 0x4e)
                          : QColor(0x2f, 0x34, 0x3e));
    p.setPen(QColor(0x16, 0x18, 0x1d));
    p.setBrush(g);
    p.drawRoundedRect(r, 3, 3);
    p.setPen(down ? QColor(0x22, 0x25, 0x2c) : QColor(0x6b, 0x73, 0x84));
    p.drawLine(QPointF(r.left() + 2, r.top() + 1), QPointF(r.right() - 2, r.top() + 1));
    if (hasFocus()) {
        p.setPen(QPen(QColor(0xf5, 0xb9, 0x42), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 2, 2);
    }
    const Picture& pic = button->picture();
    if (!pic.empty()) {
        const QSizeF s(std::min(pic.width(), width() - 2), std::min(pic.height(), height() - 2));
        QRectF ir(QPointF((width() - s.width()) / 2.0, (height() - s.height()) / 2.0), s);
        if (down) ir.translate(0, 1);
        drawPicture(p, pic, ir);
    }
}

} // namespace detail

// ---- Container and Control ----

Container::~Container() = default;

Control::Control(Container& parent, std::string name, bool windowed)
    : parent_(parent), name_(std::move(name)), windowed_(windowed) {
    parent_.children_.push_back(this);
    parent_.form().registerControl(this);
}

Control::~Control() {
    detail::routerControlDestroyed(this);
    auto& ch = parent_.children_;
    ch.erase(std::remove(ch.begin(), ch.end(), this), ch.end());
    parent_.form().unregisterControl(this);
    if (native_) delete native_->qw; // the widget owns nothing of ours
}

void Control::move(float l, float t, float w, float h) {
    const int nx = roundEven(l), ny = roundEven(t);
    const int nw = std::max(0, roundEven(w)), nh = std::max(0, roundEven(h));
    if (nx == x_ && ny == y_ && nw == w_ && nh == h_) return;
    const int ow = w_, oh = h_;
    if (!windowed_) paintChanged();
    x_ = nx, y_ = ny, w_ = nw, h_ = nh;
    if (native_) {
        const int in = detail::containerInset(parent_);
        native_->qw->setGeometry(x_ + in, y_ + in, w_, h_);
    } else {
        paintChanged();
    }
    if (ow != w_ || oh != h_) geometryChanged(ow, oh);
}

void Control::geometryChanged(int, int) {}

void Control::setVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    if (native_)
        native_->qw->setVisible(v);
    else {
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
    return static_cast<const Form*>(c)->isShown();
}

void Control::setMouseTransparent(bool t) {
    transparent_ = t;
    if (native_) native_->qw->setAttribute(Qt::WA_TransparentForMouseEvents, t);
}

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

void Control::setToolTip(const std::string& text) {
    toolTip_ = text;
    if (native_) native_->qw->setToolTip(QString::fromUtf8(text.c_str()));
}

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

// ---- PictureBox ----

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

// ---- Lightweight controls ----

Label::Label(Container& parent, std::string name) : Control(parent, std::move(name), false) {}
Shape::Shape(Container& parent, std::string name) : Control(parent, std::move(name), false) {}
ImageCtl::ImageCtl(Container& parent, std::string name) : Control(parent, std::move(name), false) {}

int ImageCtl::decodedWidth() const {
    return cache && cache->pic == picture_ && !cache->decode ? cache->size.width() : 0;
}

bool imageShown(const ImageCtl& im) {
    if (im.unreadable() || im.picture().empty() || !im.stretch) return true;
    const auto& cache = detail::ImageCache::of(im);
    return cache && cache->pic == im.picture() && cache->painted;
}

const void* host::decodedPicture(const ImageCtl& im) { return detail::ImageCache::of(im).get(); }

void ImageCtl::setPicture(const Picture& p) {
    picture_ = p;
    unreadable_ = false;
    cache.reset();
    paintChanged();
}

void ImageCtl::takePictureOf(const ImageCtl& giver) {
    picture_ = giver.picture_;
    unreadable_ = giver.unreadable_;
    cache = giver.cache;
    paintChanged();
}

// ---- CommandButton ----

CommandButton::CommandButton(Container& parent, std::string name, Style style)
    : Control(parent, std::move(name), true), style_(style) {
    auto* w = new detail::ButtonWidget(detail::containerWidget(parent), this);
    native_ = w;
    w->setVisible(true);
}

void CommandButton::setPicture(const Picture& p) {
    picture_ = p;
    static_cast<detail::ButtonWidget*>(native_)->refreshLook();
}

void CommandButton::setCaption(const std::string& c) {
    caption_ = c;
    static_cast<detail::ButtonWidget*>(native_)->refreshLook();
}

void CommandButton::setFont(const Font& f) { native_->qw->setFont(detail::toQFont(f)); }

// ---- Frame ----

Frame::Frame(Container& parent, std::string name) : Control(parent, std::move(name), true) {
    auto* w = new detail::FrameWidget(detail::containerWidget(parent), &parent.form(), this, this);
    native_ = w;
    containerNative_ = w;
    w->setVisible(true);
}

void Frame::setBackColor(Color c) {
    back_ = c;
    paintChanged();
}

// ---- HScrollBar ----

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
    const QSignalBlocker block(w);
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
    v = std::clamp(v, min_, std::max(min_, max_));
    if (v == value_) return;
    value_ = v;
    sync();
    if (Change) Change();
}

// ---- OptionButton ----

OptionButton::OptionButton(Container& parent, std::string name)
    : Control(parent, std::move(name), true) {
    auto* w = new detail::OptionWidget(detail::containerWidget(parent));
    native_ = w;
    w->setAutoFillBackground(true);
    QObject::connect(w, &QAbstractButton::toggled, [this](bool on) {
        if (on && !value_) setValue(true);
    });
    w->setVisible(true);
}

void OptionButton::setCaption(const std::string& c) {
    caption_ = c;
    static_cast<QRadioButton*>(native_->qw)->setText(QString::fromUtf8(c.c_str()));
}

void OptionButton::setFont(const Font& f) { native_->qw->setFont(detail::toQFont(f)); }

void OptionButton::setBackColor(Color c) {
    QPalette pal = native_->qw->palette();
    // A button fills its background with the Button role, its parent's with Window.
    pal.setColor(QPalette::Window, detail::toQColor(c));
    pal.setColor(QPalette::Button, detail::toQColor(c));
    native_->qw->setPalette(pal);
}

void OptionButton::setValue(bool v) {
    if (v == value_) return;
    value_ = v;
    auto* w = static_cast<QRadioButton*>(native_->qw);
    {
        const QSignalBlocker block(w);
        w->setChecked(v);
    }
    if (!v) return;
    for (Control* c : parent_.children())
        if (auto* o = dynamic_cast<OptionButton*>(c); o && o != this && o->value_) {
            o->value_ = false;
            const QSignalBlocker block(o->native_->qw);
            static_cast<QRadioButton*>(o->native_->qw)->setChecked(false);
        }
    if (Click) Click();
}

} // namespace tk
