#include "drive/lib/drive.h"

#include "toolkit/widgets/widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace tk::drive {
namespace {

// The window that took the first press of the buttons now held: the window system keeps
// sending it the pointer until the last button is up.
QPointer<QWindow> grabWindow;

QWindow* windowOf(Form& f) {
    QWidget* w = f.window()->qw;
    if (!w->windowHandle()) w->winId();
    return w->windowHandle();
}

QPointF windowPos(Form& f, float x, float y) {
    const int b = static_cast<detail::FormWindow*>(f.window())->border;
    return QPointF(double(x) + b, double(y) + b);
}

Qt::MouseButton qtButton(int b) {
    return b == RightButton    ? Qt::RightButton
           : b == MiddleButton ? Qt::MiddleButton
                               : Qt::LeftButton;
}

// One mouse event as the window system delivers it. Shares QTest's clock and button state, so
// tests may mix these with QTest's own calls.
void send(QWindow* w, const QPointF& local, QEvent::Type type, Qt::MouseButton button) {
    auto& held = QTestPrivate::qtestMouseButtons;
    const QPointF global = w->mapToGlobal(local);
    if (type == QEvent::MouseButtonPress && held == Qt::NoButton) grabWindow = w;
    // A window that went away during the press no longer holds the pointer.
    QWindow* target =
        held != Qt::NoButton && grabWindow && grabWindow->isVisible() ? grabWindow.data() : w;
    if (type == QEvent::MouseButtonPress) held.setFlag(button, true);
    if (type == QEvent::MouseButtonRelease) held.setFlag(button, false);
    QTest::lastMouseTimestamp += 1;
    qt_handleMouseEvent(target, target->mapFromGlobal(global), global, held,
                        type == QEvent::MouseMove ? Qt::NoButton : button, type, Qt::NoModifier,
                        QTest::lastMouseTimestamp);
    if (held == Qt::NoButton) grabWindow = nullptr;
    QApplication::processEvents();
}

void separateClicks() {
    // Two clicks this close in time would be taken as a double click.
    QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
}

// Where a player clicks a control, in form client pixels.
QPointF clickPoint(Control& c) {
    int fx, fy;
    c.formRect(fx, fy);
    double x = fx + c.w() / 2.0, y = fy + c.h() / 2.0;
    if (auto* r = dynamic_cast<QRadioButton*>(c.native() ? c.native()->qw : nullptr)) {
        // An option button takes clicks on its mark and caption only; the mark is sure.
        const int mark = r->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, r);
        x = fx + std::min(mark / 2 + 1, c.w() / 2);
    }
    return QPointF(x, y);
}

} // namespace

void pressForm(Form& f, float x, float y, int button) {
    send(windowOf(f), windowPos(f, x, y), QEvent::MouseButtonPress, qtButton(button));
}

void press(Control& c, float x, float y, int button) {
    int fx, fy;
    c.formRect(fx, fy);
    pressForm(c.form(), float(fx) + x, float(fy) + y, button);
}

void move(Form& f, float x, float y) {
    send(windowOf(f), windowPos(f, x, y), QEvent::MouseMove, Qt::NoButton);
}

void release(Form& f, float x, float y, int button) {
    // Separated before the release: a release that opens a modal form returns only when it
    // closes, and the presses made in the form meanwhile must not pair with this click's.
    if (QTestPrivate::qtestMouseButtons == qtButton(button)) separateClicks();
    send(windowOf(f), windowPos(f, x, y), QEvent::MouseButtonRelease, qtButton(button));
}

void click(Control& c) {
    const QPointF p = clickPoint(c);
    pressForm(c.form(), float(p.x()), float(p.y()));
    release(c.form(), float(p.x()), float(p.y()));
}

void dblclick(Control& c) {
    const QPointF p = windowPos(c.form(), 0, 0) + clickPoint(c);
    QWindow* w = windowOf(c.form());
    for (int i = 0; i < 2; ++i) {
        send(w, p, QEvent::MouseButtonPress, Qt::LeftButton);
        send(w, p, QEvent::MouseButtonRelease, Qt::LeftButton);
    }
    separateClicks();
}

namespace {
// The window manager acts on a window only once what is pending for it has happened; a player
// could not act sooner either.
template <class Act>
void asWindowManager(Form& f, Act act) {
    QApplication::processEvents();
    QApplication::processEvents();
    act(f.window()->qw);
    QApplication::processEvents();
}
} // namespace

void closeBox(Form& f) {
    asWindowManager(f, [](QWidget* w) { w->close(); });
}

// Minimising and restoring are told as an X11 window manager tells them: the new state, and
// the window activated on its way back. Offscreen, nothing else would ever tell the game.
void minimize(Form& f) {
    asWindowManager(f, [&f](QWidget* w) {
        w->showMinimized();
        f.platformStateChanged(StateMinimized);
        f.platformDeactivated();
    });
}

void restore(Form& f) {
    asWindowManager(f, [&f](QWidget* w) {
        if (f.windowState() == StateMinimized) f.platformStateChanged(StateMinimized);
        w->showNormal();
        f.platformStateChanged(StateNormal);
        if (f.isShown()) {
            w->activateWindow();
            f.platformActivated();
        }
    });
}

bool shot(Form& f, const std::filesystem::path& png) {
    const QPixmap pm = f.window()->qw->grab();
    return pm.save(QFile::decodeName(QByteArray::fromStdString(png.native())), "PNG");
}

Color screenPixel(Form& f, int x, int y) {
    const int b = static_cast<detail::FormWindow*>(f.window())->border;
    // The whole window in device pixels, read where the logical pixel begins: the same rounding
    // as the picture boxes' own pixels.
    const QImage img = f.window()->qw->grab().toImage();
    if (img.isNull()) return 0;
    const double r = img.devicePixelRatio();
    QWidget* window = f.window()->qw;
    int dx = int(std::nearbyint((x + b) * r)), dy = int(std::nearbyint((y + b) * r));
    // Over a picture box: where the box puts that pixel of its image, from the device pixel the
    // box begins at, so the window and the box agree at every scale.
    if (auto* box = dynamic_cast<detail::BoxWidget*>(window->childAt(x + b, y + b))) {
        const QPoint at = box->mapTo(window, QPoint(box->inset, box->inset));
        const Surface& s = std::as_const(*static_cast<PictureBox*>(box->ctl)).image();
        const int lx = x + b - at.x(), ly = y + b - at.y();
        if (lx >= 0 && ly >= 0 && lx < s.width() && ly < s.height())
            dx = qRound(at.x() * r) + s.edge(lx), dy = qRound(at.y() * r) + s.edge(ly);
    }
    if (!img.valid(dx, dy)) return 0;
    const QRgb v = img.pixel(dx, dy);
    return rgb(qRed(v), qGreen(v), qBlue(v));
}

void wait(int ms) {
    QApplication::processEvents();
    if (ms <= 0) return;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

std::vector<Form*> shownForms() {
    std::vector<Form*> out;
    for (Form* f : forms())
        if (f->isShown() && !f->isModal()) out.push_back(f);
    for (Form* f : forms())
        if (f->isShown() && f->isModal()) out.push_back(f);
    return out;
}

Form* formByName(const std::string& name) {
    Form* found = nullptr;
    for (Form* f : forms())
        if (f->name() == name && (!found || f->isShown())) found = f;
    return found;
}

} // namespace tk::drive
