/*
 * Forces and observes painting of a form's client widget. One function repaints given parts,
 * another reads a pixel the screen already holds, and PaintWatch records paint events through a
 * filter on the whole application, which its destructor takes off again. The records gather in
 * Impl until take() empties them.
 */
#include "drive/lib/paints.h"

#include "toolkit/widgets/host.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <QWidget>

#include <utility>

namespace tk::drive {

struct PaintWatch::Impl : QObject {
    QWidget* client = nullptr;
    std::vector<PaintedRect> rects;

    // Returns false on every path, so the event still reaches its widget. Rectangles are mapped to
    // the client's coordinates, whichever child painted.
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (e->type() != QEvent::Paint) return false;
        auto* w = qobject_cast<QWidget*>(obj);
        if (!w || (w != client && !client->isAncestorOf(w))) return false;
        for (const QRect& r : static_cast<QPaintEvent*>(e)->region()) {
            const QPoint p = w->mapTo(client, r.topLeft());
            rects.push_back({p.x(), p.y(), r.width(), r.height()});
        }
        return false;
    }
};

void repaintParts(Form& f, const std::vector<PaintedRect>& parts) {
    QRegion region;
    for (const PaintedRect& r : parts) region += QRect(r.x, r.y, r.w, r.h);
    host::client(f)->repaint(region);
}

Color shownPixel(Form& f, int x, int y) {
    QWidget* w = host::window(f);
    const int b = host::border(f);
    const QImage img = w->screen()->grabWindow(w->winId(), x + b, y + b, 1, 1).toImage();
    if (img.isNull()) return 0;
    const QRgb v = img.pixel(0, 0);
    return rgb(qRed(v), qGreen(v), qBlue(v));
}

PaintWatch::PaintWatch(Form& f) : impl_(std::make_unique<Impl>()) {
    impl_->client = host::client(f);
    // Pending events run before the filter goes in, so paints already due are not recorded.
    QApplication::processEvents();
    qApp->installEventFilter(impl_.get());
}

PaintWatch::~PaintWatch() { qApp->removeEventFilter(impl_.get()); }

std::vector<PaintedRect> PaintWatch::take() {
    // Window updates come on the platform's next frame, not at once.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 50) QApplication::processEvents(QEventLoop::AllEvents, 10);
    return std::exchange(impl_->rects, {});
}

} // namespace tk::drive
