/*
 * Shows a push button in one of two looks, chosen when it is made. The graphical one is painted by
 * hand from the button's picture; the other hands Qt an icon and a text and lets Qt paint them.
 * Setting the picture or the caption stores it in the control and then calls refreshLook, which
 * brings the widget up to date. Clicks and focus travel the other way, from the Qt widget to the
 * control's own handlers.
 */
#include "toolkit/widgets/controls.h"

#include "toolkit/widgets/widgets.h"

#include <QStyleOptionToolButton>

#include <algorithm>

namespace tk {
namespace detail {

ButtonWidget::ButtonWidget(QWidget* parent, CommandButton* b) : QToolButton(parent), button(b) {
    qw = this;
    // A QToolButton by itself takes the focus by Tab but not by a click; this allows both.
    setFocusPolicy(Qt::StrongFocus);
    setAutoRaise(false);
    setToolButtonStyle(b->style() == CommandButton::Graphical ? Qt::ToolButtonIconOnly
                                                              : Qt::ToolButtonTextUnderIcon);
    QObject::connect(this, &QAbstractButton::clicked, [this] {
        // Click is looked up at each press, so it may be set or replaced after the button is made.
        if (button->Click) button->Click();
    });
}

void ButtonWidget::focusInEvent(QFocusEvent* e) {
    QToolButton::focusInEvent(e);
    tellFocus(button, e);
}

void ButtonWidget::refreshLook() {
    if (button->style() == CommandButton::PictureAboveCaption) {
        const Picture& pic = button->picture();
        // The icon is a square of the longer side: a 32 by 24 picture gets 32 by 32, rendered as
        // 64 by 64 device pixels. An empty picture clears the earlier icon.
        const int s = pic.empty() ? 0 : std::max(pic.width(), pic.height());
        setIconSize(QSize(s, s));
        setIcon(pic.empty() ? QIcon() : QIcon(pictureToPixmap(pic, s, s, 2.0)));
        setText(QString::fromUtf8(button->caption().c_str()));
    }
    update();
}

void ButtonWidget::paintEvent(QPaintEvent* e) {
    if (button->style() != CommandButton::Graphical) return QToolButton::paintEvent(e);
    // The command bar's own look: a dark raised face that lights up under the pointer.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Pressed wins over hovered in the colours below, and a disabled button does not light up.
    const bool down = isDown();
    const bool hot = underMouse() && isEnabled();
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, down  ? QColor(0x2a, 0x2e, 0x37)
                    : hot ? QColor(0x5a, 0x62, 0x73)
                          : QColor(0x45, 0x4b, 0x58));
    g.setColorAt(1, down  ? QColor(0x3a, 0x3f, 0x4b)
                    : hot ? QColor(0x3c, 0x42, 0x4e)
                          : QColor(0x2f, 0x34, 0x3e));
    p.setPen(QColor(0x16, 0x18, 0x1d));
    p.setBrush(g);
    p.drawRoundedRect(r, 3, 3);
    p.setPen(down ? QColor(0x22, 0x25, 0x2c) : QColor(0x6b, 0x73, 0x84));
    p.drawLine(QPointF(r.left() + 2, r.top() + 1), QPointF(r.right() - 2, r.top() + 1));
    if (hasFocus()) {
        p.setPen(QPen(QColor(0xf5, 0xb9, 0x42), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 2, 2);
    }
    const Picture& pic = button->picture();
    if (!pic.empty()) {
        // The picture is drawn at its own size or smaller, leaving at least a pixel on each side.
        // A 24 by 24 picture on a 32 by 28 button lands at (4, 2), and one pixel lower while
        // pressed.
        const QSizeF s(std::min(pic.width(), width() - 2), std::min(pic.height(), height() - 2));
        QRectF ir(QPointF((width() - s.width()) / 2.0, (height() - s.height()) / 2.0), s);
        if (down) ir.translate(0, 1);
        drawPicture(p, pic, ir);
    }
}

} // namespace detail

CommandButton::CommandButton(Container& parent, std::string name, Style style)
    : Control(parent, std::move(name), true), style_(style) {
    // The widget's constructor asks for style(), so style_ must already be set, as the initialiser
    // list does.
    auto* w = new detail::ButtonWidget(detail::containerWidget(parent), this);
    native_ = w;
    w->setVisible(true);
}

void CommandButton::setPicture(const Picture& p) {
    picture_ = p;
    static_cast<detail::ButtonWidget*>(native_)->refreshLook();
}

void CommandButton::setCaption(const std::string& c) {
    caption_ = c;
    static_cast<detail::ButtonWidget*>(native_)->refreshLook();
}

void CommandButton::setFont(const Font& f) { native_->qw->setFont(detail::toQFont(f)); }

} // namespace tk
