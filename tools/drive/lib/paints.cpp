#include "drive/lib/paints.h"

#include "toolkit/widgets/host.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QWidget>

#include <utility>

namespace tk::drive {

struct PaintWatch::Impl : QObject {
    QWidget* client = nullptr;
    std::vector<PaintedRect> rects;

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

PaintWatch::PaintWatch(Form& f) : impl_(std::make_unique<Impl>()) {
    impl_->client = host::client(f);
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
