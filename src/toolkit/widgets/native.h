// Toolkit internals: the Qt side of controls and forms. Included only by toolkit .cpp files.
#pragma once

#include "toolkit/widgets/controls.h"
#include "toolkit/widgets/form.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFocusEvent>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QWidget>

namespace tk::detail {

struct Native {
    virtual ~Native() = default;
    QWidget* qw = nullptr;
};

QColor toQColor(Color c);
QFont toQFont(const Font& f);
QImage wrap(Surface& s);       // shares the pixels: painting on it draws on s
QImage wrap(const Surface& s); // read-only view of the pixels

// The mouse, key and wheel events a player makes: what an input block holds back.
bool isPlayerInput(QEvent::Type t);

// Paints the lightweight children of a container that lie in `clip`, back to front. A child
// outside every part of it is left alone even within its bounding box: painting an image takes
// its picture once it has come, and a paint clipped away entirely would lose it.
void paintLightweights(QPainter& p, Container& c, const QRegion& clip);
// The topmost lightweight child of c at (x, y) (container pixels) that takes mouse input.
Control* lightweightAt(Container& c, int x, int y);
// Each lightweight control's own painting (label.cpp, shape.cpp, imagectl.cpp); `whole` when
// the paint covers all of the image.
void paintLabel(QPainter& p, Label& l);
void paintShape(QPainter& p, Shape& s);
void paintImage(QPainter& p, ImageCtl& im, bool whole);

// Draws a picture into a rectangle of a painter (vector assets stay crisp at any scale).
void drawPicture(QPainter& p, const Picture& pic, const QRectF& r);
QPixmap pictureToPixmap(const Picture& pic, int w, int h, qreal dpr);

// The widget a control lives in (its own for windowed controls, its container's otherwise),
// and the offset of the control's container within the form's client area.
QWidget* containerWidget(const Container& c);
// How far a container's border insets its children (a picture box with a border: 2 pixels).
int containerInset(const Container& c);

class ClientWidget; // a form's client area

// For as long as it lives a message box or the open-file dialog is up (modalWaiting()), whoever
// answers it.
struct DialogWait {
    DialogWait();
    ~DialogWait();
    DialogWait(const DialogWait&) = delete;
    DialogWait& operator=(const DialogWait&) = delete;
};

// Mouse routing for the game's surfaces: presses, moves, releases, clicks, double clicks and
// the toolkit's own drag and drop.
void installRouter();
void routerFormDestroyed(Form* f);
void routerControlDestroyed(Control* c);

// Whether a Tab or Shift+Tab key is being handled now.
bool handlingTabKey();
// Tells a control it took the keyboard focus, and whether Tab or Shift+Tab brought it (Qt
// gives a hidden control's focus on with the same reason as Tab's).
void tellFocus(Control* c, const QFocusEvent* e);

// Accessibility: the interfaces of the toolkit's widgets, and what goes with a control or a
// container when it does.
void installAccess();
void accessControlDestroyed(const Control* c);
void accessContainerDestroyed(const Container* c);

} // namespace tk::detail
