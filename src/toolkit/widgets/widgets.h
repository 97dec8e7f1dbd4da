// Toolkit internals: the Qt widgets behind windowed controls and forms.
#pragma once

#include "toolkit/widgets/native.h"

#include <QAbstractButton>
#include <QDropEvent>
#include <QEventLoop>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

namespace tk::detail {

// A widget that the toolkit paints and routes mouse input for: a form's client area, a picture
// box, a frame.
class SurfaceWidget : public QWidget, public Native {
public:
    SurfaceWidget(QWidget* parent, Form* f, Container* c, Control* k)
        : QWidget(parent), form(f), cont(c), ctl(k) {
        qw = this;
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
    }
    Form* form;
    Container* cont;
    Control* ctl;  // nullptr for a form's client area
    int inset = 0; // border width of a picture box
};

class ClientWidget : public SurfaceWidget {
public:
    using SurfaceWidget::SurfaceWidget;
    void paintEvent(QPaintEvent* e) override;
};

class BoxWidget : public SurfaceWidget {
public:
    using SurfaceWidget::SurfaceWidget;
    void paintEvent(QPaintEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};

class FrameWidget : public SurfaceWidget {
public:
    using SurfaceWidget::SurfaceWidget;
    void paintEvent(QPaintEvent* e) override;
};

class ButtonWidget : public QToolButton, public Native {
public:
    ButtonWidget(QWidget* parent, CommandButton* b);
    CommandButton* button;
    void paintEvent(QPaintEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void refreshLook();
};

class ScrollWidget : public QScrollBar, public Native {
public:
    ScrollWidget(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) { qw = this; }
};

class OptionWidget : public QRadioButton, public Native {
public:
    OptionWidget(QWidget* parent) : QRadioButton(parent) { qw = this; }
};

class FormWindow : public QWidget, public Native {
public:
    FormWindow(Form* f, Qt::WindowFlags flags);
    Form* form;
    ClientWidget* client = nullptr;
    int border = 0;
    QSize ownSize; // the last size the toolkit gave the window
    QEventLoop* modalLoop = nullptr;
    bool minimiseWhenExposed = false;
    bool settingState = false;
    void setState(int s); // the toolkit's own window state request, not reported back
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override; // the window's exposure
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;
    // Files dropped from outside (filedrop.cpp).
    std::function<bool()> dropAccept;
    std::function<void(const std::vector<std::string>&)> dropTake;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
};

Form* primaryForm();

} // namespace tk::detail
