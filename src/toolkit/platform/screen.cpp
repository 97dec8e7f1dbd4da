/*
 * Settles which cursor the whole application shows and reports screen measures in twips. The
 * pointer setters store their value in file-level state and then call apply(), which picks one
 * cursor from that state and hands it to Qt as an override. The size functions go through pixels()
 * or available(), where a pretended size replaces the real screen, and multiply the result by 15.
 */
#include "toolkit/platform/screen.h"

#include "toolkit/pictures/picture_impl.h"
#include "toolkit/widgets/native.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>

namespace tk {
namespace {

int pointer = PointerDefault;
Picture customIcon;
// Borrowed, not copied: the picture must stay alive until setDragCursor is called with null or
// another picture.
const Picture* dragIcon = nullptr;
bool overrideOn = false;
int overrideW = 0, overrideH = 0;

QCursor cursorFrom(const Picture& pic) {
    const int w = pic.width() > 0 ? pic.width() : 32;
    const int h = pic.height() > 0 ? pic.height() : 32;
    const qreal dpr = qApp->devicePixelRatio();
    return QCursor(detail::pictureToPixmap(pic, w, h, dpr), pic.hotspotX(), pic.hotspotY());
}

void apply() {
    QCursor c;
    bool want = true;
    if (dragIcon && !dragIcon->empty())
        c = cursorFrom(*dragIcon);
    else if (pointer == PointerHourglass)
        c = QCursor(Qt::WaitCursor);
    else if (pointer == PointerCustom && !customIcon.empty())
        c = cursorFrom(customIcon);
    else
        want = false;
    // Qt stacks override cursors, so the previous one is popped before a new one goes on;
    // overrideOn keeps apply() from popping an entry it did not push.
    if (overrideOn) QApplication::restoreOverrideCursor();
    overrideOn = want;
    if (want) QApplication::setOverrideCursor(c);
}

} // namespace

void setDragCursor(const Picture* icon) {
    dragIcon = icon;
    apply();
}

namespace Screen {

static QSize pixels() {
    // The width alone decides whether a pretended size counts: 1024 × 768 gives width() 15360 and
    // height() 11520 twips.
    if (overrideW > 0) return {overrideW, overrideH};
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().size() : QSize(800, 600);
}

float width() { return float(pixels().width()) * twipsPerPixelX(); }
float height() { return float(pixels().height()) * twipsPerPixelY(); }
static QRect available() {
    if (overrideW > 0) return {0, 0, overrideW, overrideH};
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 800, 600);
}

float availableLeft() { return float(available().left()) * twipsPerPixelX(); }
float availableTop() { return float(available().top()) * twipsPerPixelY(); }
float availableWidth() { return float(available().width()) * twipsPerPixelX(); }
float availableHeight() { return float(available().height()) * twipsPerPixelY(); }
float twipsPerPixelX() { return 15.0f; }
float twipsPerPixelY() { return 15.0f; }

void setMousePointer(int p) {
    pointer = p;
    apply();
}
int mousePointer() { return pointer; }
void setMouseIcon(const Picture& icon) {
    customIcon = icon;
    apply();
}

bool sizeOverridden(int& wPx, int& hPx) {
    if (overrideW <= 0) return false;
    wPx = overrideW, hPx = overrideH;
    return true;
}

void overrideSize(int wPx, int hPx) {
    overrideW = wPx;
    overrideH = hPx;
}

} // namespace Screen
} // namespace tk
