#include "drive/lib/drive.h"

#include "toolkit/widgets/host.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QKeySequence>
#include <QListView>
#include <QMimeData>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace tk::drive {
namespace {

// The window that took the first press of the buttons now held: the window system keeps
// sending it the pointer until the last button is up.
QPointer<QWindow> grabWindow;

QWindow* windowOf(Form& f) {
    QWidget* w = host::window(f);
    if (!w->windowHandle()) w->winId();
    return w->windowHandle();
}

QPointF windowPos(Form& f, float x, float y) {
    const int b = host::border(f);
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
    if (auto* r = dynamic_cast<QRadioButton*>(host::widget(c))) {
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

bool key(const std::string& sequence) {
    const QKeySequence seq = QKeySequence::fromString(QString::fromStdString(sequence));
    if (seq.count() != 1 || seq[0].key() == Qt::Key_unknown || seq[0].key() == 0) return false;
    QWindow* target = nullptr;
    if (QWidget* modal = QApplication::activeModalWidget()) target = modal->windowHandle();
    if (!target) target = QGuiApplication::focusWindow();
    if (!target) {
        const auto shown = shownForms();
        if (shown.empty()) return false;
        target = windowOf(*shown.back());
    }
    QTest::keyClick(target, seq[0].key(), seq[0].keyboardModifiers());
    QApplication::processEvents();
    return true;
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
    act(host::window(f));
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
        host::stateChanged(f, StateMinimized);
        host::deactivated(f);
    });
}

void restore(Form& f) {
    asWindowManager(f, [&f](QWidget* w) {
        if (f.windowState() == StateMinimized) host::stateChanged(f, StateMinimized);
        w->showNormal();
        host::stateChanged(f, StateNormal);
        if (f.isShown()) {
            w->activateWindow();
            host::activated(f);
        }
    });
}

bool dropFiles(Form& f, float x, float y, const std::vector<std::string>& paths) {
    QList<QUrl> urls;
    for (const std::string& p : paths)
        urls << QUrl::fromEncoded("file://" + QByteArray::fromStdString(p).toPercentEncoding("/"));
    QMimeData data;
    data.setUrls(urls);
    QWindow* w = windowOf(f);
    const QPoint at = windowPos(f, x, y).toPoint();
    const Qt::DropActions actions = Qt::CopyAction | Qt::LinkAction;
    QApplication::processEvents();
    // The events a window gets from the platform's drag: enter, a move, then the drop, or a
    // leave when the window refuses it.
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &enter);
    bool taken = enter.isAccepted();
    if (taken) {
        QDragMoveEvent over(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &over);
        taken = over.isAccepted();
    }
    if (taken) {
        QDropEvent drop(QPointF(at), actions, &data, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &drop);
        taken = drop.isAccepted();
    } else {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(w, &leave);
    }
    QApplication::processEvents();
    return taken;
}

bool shot(Form& f, const std::filesystem::path& png) {
    const QPixmap pm = host::window(f)->grab();
    return pm.save(QFile::decodeName(QByteArray::fromStdString(png.native())), "PNG");
}

Color screenPixel(Form& f, int x, int y) {
    const int b = host::border(f);
    // The whole window in device pixels, read where the logical pixel begins: the same rounding
    // as the picture boxes' own pixels.
    const QImage img = host::window(f)->grab().toImage();
    if (img.isNull()) return 0;
    const double r = img.devicePixelRatio();
    const int dx = int(std::nearbyint((x + b) * r)), dy = int(std::nearbyint((y + b) * r));
    if (!img.valid(dx, dy)) return 0;
    const QRgb v = img.pixel(dx, dy);
    return rgb(qRed(v), qGreen(v), qBlue(v));
}

void onNextFileDialog(const std::filesystem::path& folder,
                      std::function<void(const FileDialogView&)> look) {
    struct Watch {
        QElapsedTimer since;
        QPointer<QFileDialog> dialog;
        bool loaded = false;
        int rows = -1, steady = 0;
    };
    auto watch = std::make_shared<Watch>();
    watch->since.start();
    auto* timer = new QTimer(qApp);
    const QString dir = QFile::decodeName(QByteArray::fromStdString(folder.native()));
    QObject::connect(timer, &QTimer::timeout, [timer, watch, dir, look = std::move(look)] {
        auto stop = [&] {
            if (watch->dialog) watch->dialog->reject();
            timer->stop();
            timer->deleteLater();
        };
        if (!watch->dialog) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) watch->dialog = d;
            if (watch->dialog) {
                if (auto* model = watch->dialog->findChild<QFileSystemModel*>())
                    QObject::connect(model, &QFileSystemModel::directoryLoaded,
                                     [watch](const QString&) { watch->loaded = true; });
                watch->dialog->setDirectory(dir);
            }
        }
        if (watch->since.elapsed() > 5000) return stop();
        auto* list = watch->dialog ? watch->dialog->findChild<QListView*>("listView") : nullptr;
        auto* types =
            watch->dialog ? watch->dialog->findChild<QComboBox*>("fileTypeCombo") : nullptr;
        if (!list || !types || !watch->loaded) return;
        // The listing is filtered and sorted after the folder has been read: wait until it
        // holds still.
        const QAbstractItemModel* m = list->model();
        const int rows = m->rowCount(list->rootIndex());
        watch->steady = rows == watch->rows ? watch->steady + 1 : 0;
        watch->rows = rows;
        if (watch->steady < 5) return;
        FileDialogView view;
        for (int i = 0; i < types->count(); ++i)
            view.filters.push_back(types->itemText(i).toStdString());
        for (int r = 0; r < rows; ++r) {
            const QModelIndex index = m->index(r, 0, list->rootIndex());
            if (m->flags(index) & Qt::ItemIsEnabled)
                view.names.push_back(index.data().toString().toStdString());
        }
        std::sort(view.names.begin(), view.names.end());
        look(view);
        stop();
    });
    timer->start(20);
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
