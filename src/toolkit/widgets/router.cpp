// Mouse routing for the game's own surfaces, with the classic rules: a press goes to the
// control under the pointer, or to its form when that control is disabled; moves and the
// release follow the pressed control while it stays enabled and shown, and go to the form
// otherwise (wherever the pointer is, so a drag never loses its drop). Also the toolkit's
// drag and drop, and dropping input while an InputBlock lives.
#include "toolkit/platform/screen.h"
#include "toolkit/platform/system.h"
#include "toolkit/widgets/native.h"
#include "toolkit/widgets/widgets.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace tk {

void setDragCursor(const Picture* icon); // screen.cpp

namespace detail {
namespace {

struct Router : QObject {
    Form* form = nullptr;       // the form of the press in progress
    Control* capture = nullptr; // nullptr = the form itself
    bool pressed = false;
    Control* dragSource = nullptr;
    Control* dragTarget = nullptr;

    bool eventFilter(QObject* obj, QEvent* e) override;
    bool mouse(SurfaceWidget* sw, QMouseEvent* e);
    void endDrag();
};

Router* router = nullptr;

int buttonOf(Qt::MouseButton b) {
    switch (b) {
    case Qt::RightButton: return RightButton;
    case Qt::MiddleButton: return MiddleButton;
    default: return LeftButton;
    }
}

int shiftOf(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

QPointF formPos(Form& f, const QPointF& global) {
    QWidget* client = containerWidget(f);
    return client->mapFromGlobal(global);
}

QPointF controlPos(const Control& c, const QPointF& fp) {
    int fx, fy;
    c.formRect(fx, fy);
    return fp - QPointF(fx, fy);
}

bool inside(const Control& c, const QPointF& p) {
    return p.x() >= 0 && p.y() >= 0 && p.x() < c.w() && p.y() < c.h();
}

// The control under a point of a surface widget, or nullptr for the form.
Control* targetAt(SurfaceWidget* sw, const QPointF& local) {
    const int x = int(std::floor(local.x())) - sw->inset;
    const int y = int(std::floor(local.y())) - sw->inset;
    if (Control* lw = lightweightAt(*sw->cont, x, y)) return lw;
    return sw->ctl;
}

// Hit test by geometry over a whole form, front to back: for drag targets.
Control* controlAtForm(Container& c, int x, int y) {
    const auto& ch = c.children();
    for (int pass = 0; pass < 2; ++pass) // windowed controls lie above lightweight ones
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) {
            Control* k = *it;
            if (k->windowed() != (pass == 0) || !k->visible() || k->mouseTransparent()) continue;
            if (x < k->x() || y < k->y() || x >= k->x() + k->w() || y >= k->y() + k->h()) continue;
            if (auto* inner = dynamic_cast<Container*>(k)) {
                if (Control* deeper = controlAtForm(*inner, x - k->x(), y - k->y())) return deeper;
            }
            return k;
        }
    return nullptr;
}

void deliver(Form& f, Control* c, QEvent::Type type, const MouseArgs& formArgs) {
    MouseArgs a = formArgs;
    if (c) {
        const QPointF p = controlPos(*c, QPointF(a.x, a.y));
        a.x = float(p.x());
        a.y = float(p.y());
        auto& h = type == QEvent::MouseButtonPress ? c->MouseDown
                  : type == QEvent::MouseMove      ? c->MouseMove
                                                   : c->MouseUp;
        if (h) h(a);
        return;
    }
    if (type == QEvent::MouseButtonPress)
        f.Form_MouseDown(a.button, a.shift, a.x, a.y);
    else if (type == QEvent::MouseMove)
        f.Form_MouseMove(a.button, a.shift, a.x, a.y);
    else
        f.Form_MouseUp(a.button, a.shift, a.x, a.y);
}

bool Router::mouse(SurfaceWidget* sw, QMouseEvent* e) {
    Form& f = *sw->form;
    const QPointF fp = formPos(pressed && form ? *form : f, e->globalPosition());
    MouseArgs a;
    a.shift = shiftOf(e->modifiers());
    a.x = float(fp.x());
    a.y = float(fp.y());

    if (dragSource) {
        Form& df = dragSource->form();
        Control* t = controlAtForm(df, int(std::floor(fp.x())), int(std::floor(fp.y())));
        if (t == dragSource) t = nullptr;
        auto over = [&](Control* c, int state) {
            if (!c || !c->DragOver) return;
            const QPointF p = controlPos(*c, fp);
            c->DragOver(*dragSource, float(p.x()), float(p.y()), state);
        };
        if (e->type() == QEvent::MouseMove) {
            if (t != dragTarget) {
                over(dragTarget, DragLeave);
                dragTarget = t;
                over(dragTarget, DragEnter);
            } else {
                over(t, DragOver);
            }
            if (dragSource) setDragCursor(&dragSource->dragIcon);
        } else if (e->type() == QEvent::MouseButtonRelease) {
            Control* src = dragSource;
            endDrag();
            pressed = false;
            if (t && t->DragDrop) {
                const QPointF p = controlPos(*t, fp);
                t->DragDrop(*src, float(p.x()), float(p.y()));
            }
        }
        return true;
    }

    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        Control* t = targetAt(sw, e->position());
        if (t && !t->enabled()) t = nullptr;
        a.button = buttonOf(e->button());
        form = &f;
        capture = t;
        pressed = true;
        // A double click goes to a control's DblClick; anything else takes it as a press,
        // so quick clicks on the board are never lost.
        if (e->type() == QEvent::MouseButtonDblClick && t && t->DblClick) {
            t->DblClick();
            return true;
        }
        deliver(f, t, QEvent::MouseButtonPress, a);
        return true;
    }
    case QEvent::MouseMove: {
        a.button = (e->buttons() & Qt::LeftButton ? LeftButton : 0) |
                   (e->buttons() & Qt::RightButton ? RightButton : 0) |
                   (e->buttons() & Qt::MiddleButton ? MiddleButton : 0);
        if (pressed && form) {
            Control* c =
                capture && capture->enabled() && capture->shownOnScreen() ? capture : nullptr;
            deliver(*form, c, QEvent::MouseMove, a);
            return true;
        }
        Control* t = targetAt(sw, e->position());
        if (t && !t->enabled()) t = nullptr;
        deliver(f, t, QEvent::MouseMove, a);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        a.button = buttonOf(e->button());
        if (!pressed || !form) return true;
        Form& pf = *form;
        Control* c = capture && capture->enabled() && capture->shownOnScreen() ? capture : nullptr;
        pressed = false;
        form = nullptr;
        capture = nullptr;
        deliver(pf, c, QEvent::MouseButtonRelease, a);
        if (c && c->Click && inside(*c, controlPos(*c, fp))) c->Click();
        return true;
    }
    default: return false;
    }
}

// The classic key number of a Qt key, or 0 for a key the forms are not told of.
int keyCodeOf(int key, bool keypad) {
    if (keypad && key == Qt::Key_0) return KeyNumpad0;
    if (keypad && key == Qt::Key_Plus) return KeyAdd;
    if (keypad && key == Qt::Key_Minus) return KeySubtract;
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key; // the same numbers
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return KeyF1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return KeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return KeyReturn;
    case Qt::Key_Space: return KeySpace;
    case Qt::Key_Delete: return KeyDelete;
    case Qt::Key_Escape: return KeyEscape;
    case Qt::Key_Left: return KeyLeft;
    case Qt::Key_Up: return KeyUp;
    case Qt::Key_Right: return KeyRight;
    case Qt::Key_Down: return KeyDown;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return KeyOemPlus; // + is the shifted = on most layouts, its own key on some
    case Qt::Key_Minus: return KeyOemMinus;
    default: return 0;
    }
}

// A key press goes to the form of its window first. Qt offers a key the focused control leaves
// to each of its parents in turn; the form is asked only once, on the first.
bool formKey(QObject* obj, QKeyEvent* e) {
    auto* w = qobject_cast<QWidget*>(obj);
    if (!w) return false;
    // The window's own focus: offscreen, or before the window system activates it, the
    // application has no focus widget, yet the window hands its keys to that one.
    QWidget* first = w->window()->focusWidget();
    if (first ? w != first : w != w->window()) return false;
    auto* fw = dynamic_cast<FormWindow*>(w->window());
    const int code = keyCodeOf(e->key(), e->modifiers() & Qt::KeypadModifier);
    if (!fw || !fw->form || code == 0) return false;
    return fw->form->Form_KeyDown(code, shiftOf(e->modifiers()));
}

void Router::endDrag() {
    dragSource = nullptr;
    dragTarget = nullptr;
    setDragCursor(nullptr);
}

bool Router::eventFilter(QObject* obj, QEvent* e) {
    if (InputBlock::active() && isPlayerInput(e->type()) && obj->isWidgetType()) return true;
    switch (e->type()) {
    case QEvent::KeyPress: return formKey(obj, static_cast<QKeyEvent*>(e));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        if (auto* sw = dynamic_cast<SurfaceWidget*>(obj)) {
            if (!sw->isEnabled()) return false;
            // Qt sends a move to each widget under the pointer; the router wants one per move.
            return mouse(sw, static_cast<QMouseEvent*>(e));
        }
        if (dragSource && e->type() == QEvent::MouseButtonRelease && obj->isWidgetType()) {
            endDrag();
            pressed = false;
        }
        return false;
    default: return false;
    }
}

} // namespace

void installRouter() {
    if (router) return;
    router = new Router;
    qApp->installEventFilter(router);
}

void routerFormDestroyed(Form* f) {
    if (!router) return;
    if (router->form == f)
        router->form = nullptr, router->capture = nullptr, router->pressed = false;
    if (router->dragSource && &router->dragSource->form() == f) router->endDrag();
}

void routerControlDestroyed(Control* c) {
    if (!router) return;
    if (router->capture == c) router->capture = nullptr;
    if (router->dragTarget == c) router->dragTarget = nullptr;
    if (router->dragSource == c) router->endDrag();
}

void beginDrag(Control* c) {
    if (!router) return;
    router->dragSource = c;
    router->dragTarget = nullptr;
    setDragCursor(&c->dragIcon);
}

bool isPlayerInput(QEvent::Type t) {
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride: return true;
    default: return false;
    }
}

} // namespace detail

void Control::drag() { detail::beginDrag(this); }

} // namespace tk
