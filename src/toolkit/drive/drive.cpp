#include "toolkit/drive/drive.h"

#include "toolkit/widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QWindow>

namespace tk::drive {
namespace {

QWindow* windowOf(Form& f) {
    QWidget* w = f.window()->qw;
    if (!w->windowHandle()) w->winId();
    return w->windowHandle();
}

QPoint windowPos(Form& f, float x, float y) {
    const int b = static_cast<detail::FormWindow*>(f.window())->border;
    return QPoint(int(std::floor(x)) + b, int(std::floor(y)) + b);
}

Qt::MouseButton qtButton(int b) {
    return b == RightButton    ? Qt::RightButton
           : b == MiddleButton ? Qt::MiddleButton
                               : Qt::LeftButton;
}

} // namespace

void pressForm(Form& f, float x, float y, int button) {
    QTest::mousePress(windowOf(f), qtButton(button), Qt::NoModifier, windowPos(f, x, y));
}

void press(Control& c, float x, float y, int button) {
    int fx, fy;
    c.formRect(fx, fy);
    pressForm(c.form(), float(fx) + x, float(fy) + y, button);
}

void move(Form& f, float x, float y) { QTest::mouseMove(windowOf(f), windowPos(f, x, y)); }

void release(Form& f, float x, float y, int button) {
    QTest::mouseRelease(windowOf(f), qtButton(button), Qt::NoModifier, windowPos(f, x, y));
}

void click(Control& c) {
    if (auto* b = dynamic_cast<QAbstractButton*>(c.native() ? c.native()->qw : nullptr)) {
        b->click();
        return;
    }
    if (auto* o = dynamic_cast<OptionButton*>(&c)) {
        o->setValue(true);
        return;
    }
    int fx, fy;
    c.formRect(fx, fy);
    const float x = float(fx) + float(c.w()) / 2, y = float(fy) + float(c.h()) / 2;
    pressForm(c.form(), x, y);
    release(c.form(), x, y);
}

void dblclick(Control& c) {
    int fx, fy;
    c.formRect(fx, fy);
    const QPoint p =
        windowPos(c.form(), float(fx) + float(c.w()) / 2, float(fy) + float(c.h()) / 2);
    QTest::mouseDClick(windowOf(c.form()), Qt::LeftButton, Qt::NoModifier, p);
}

bool shot(Form& f, const std::filesystem::path& png) {
    const QPixmap pm = f.window()->qw->grab();
    return pm.save(QFile::decodeName(QByteArray::fromStdString(png.native())), "PNG");
}

Color screenPixel(Form& f, int x, int y) {
    const int b = static_cast<detail::FormWindow*>(f.window())->border;
    const QImage img = f.window()->qw->grab(QRect(x + b, y + b, 1, 1)).toImage();
    if (img.isNull()) return 0;
    const QRgb v = img.pixel(0, 0);
    return rgb(qRed(v), qGreen(v), qBlue(v));
}

void wait(int ms) {
    QElapsedTimer t;
    t.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    } while (t.elapsed() < ms);
}

} // namespace tk::drive

namespace tk::drive {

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
