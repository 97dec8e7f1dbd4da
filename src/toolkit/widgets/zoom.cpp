#include "toolkit/widgets/zoom.h"

#include "toolkit/platform/screen.h"
#include "toolkit/widgets/form.h"
#include "toolkit/widgets/native.h"

#include <QApplication>
#include <QBackingStore>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <private/qhighdpiscaling_p.h>
#include <qpa/qplatformscreen.h>

namespace tk::zoom {
namespace {

QScreen* screen() { return QGuiApplication::primaryScreen(); }

double ownRatio = 0;
// Device pixels to the pixel at a screen factor of 1: the global scale factor times the
// platform's own ratio. Qt keeps it private, so it is measured once.
double unitRatio = 0;
double chosen = 0; // the ratio last asked for, which the platform may give back a bit off

// Every widget is drawn again, not only the window: an update of the window alone leaves its
// opaque children's old device pixels in the backing store.
void sendScreenChange(QWidget* w) {
    QEvent e(QEvent::ScreenChangeInternal);
    QCoreApplication::sendEvent(w, &e);
    w->update();
    for (QObject* o : w->children())
        if (auto* c = qobject_cast<QWidget*>(o)) sendScreenChange(c);
}

} // namespace

double screenRatio() {
    if (ownRatio == 0) ownRatio = screen() ? screen()->devicePixelRatio() : 1.0;
    return ownRatio;
}

double ratio() {
    if (chosen > 0) return chosen;
    return screen() ? screen()->devicePixelRatio() : 1.0;
}

static QSize available() {
    // A pretended screen is as large at the screen's own ratio.
    if (int w = 0, h = 0; Screen::sizeOverridden(w, h))
        return QSize(int(w * screenRatio() + 0.5), int(h * screenRatio() + 0.5));
    QScreen* s = screen();
    return s && s->handle() ? s->handle()->availableGeometry().size() : QSize(800, 600);
}

int availableWidth() { return available().width(); }
int availableHeight() { return available().height(); }

void setRatio(double r) {
    QScreen* s = screen();
    if (!s || r <= 0) return;
    screenRatio();
    if (std::abs(r - ratio()) < 1e-9) return;
    chosen = r;
    // Qt's scaling is left off until a ratio other than the screen's is asked for: once on, it
    // is on for good, and then every event and paint looks the screen's factor up by name.
    const bool wasScaling = QHighDpiScaling::isActive();
    if (unitRatio == 0) {
        // A factor of 1 would leave the platform's own in force until another was set.
        QHighDpiScaling::setScreenFactor(s, 2.0);
        unitRatio = s->devicePixelRatio() / 2.0;
    }
    // Each window keeps its size in pixels; its native window takes the new device size.
    std::vector<std::pair<QWidget*, QRect>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() && w->windowHandle()->handle()) windows.push_back({w, w->geometry()});
    QHighDpiScaling::setScreenFactor(s, r / unitRatio);
    for (auto& [w, g] : windows) {
        sendScreenChange(w);
        w->windowHandle()->setGeometry(g);
        // Qt sizes a backing store again for a new ratio only where its scaling was on when it
        // last painted: from a start at 1 the store would keep the old device size, and the
        // window's new part would never be painted. Where it was on, Qt does it at the next
        // paint; done here too, it would leave Qt's scaled view of the store on freed pixels.
        if (!wasScaling)
            if (QBackingStore* b = w->backingStore()) b->resize(b->size());
    }
    for (Form* f : forms()) {
        f->checkRatio();
        f->notifyResize();
    }
}

} // namespace tk::zoom
