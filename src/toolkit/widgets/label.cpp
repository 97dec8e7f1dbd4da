/*
 * Draws a label with its container's painter, in the container's coordinates, as a label has no
 * widget of its own.
 */
#include "toolkit/widgets/controls.h"

#include "toolkit/widgets/widgets.h"

namespace tk {

namespace detail {

void paintLabel(QPainter& p, Label& l) {
    const QRect r(l.x(), l.y(), l.w(), l.h());
    if (l.opaque) p.fillRect(r, toQColor(l.backColor));
    // Tested only after the fill, so an opaque label without text still covers what lies behind
    // it.
    if (l.caption.empty()) return;
    p.setPen(toQColor(l.foreColor));
    p.setFont(toQFont(l.font));
    int align = Qt::AlignVCenter | (l.wrap ? Qt::TextWordWrap : Qt::TextSingleLine);
    align |= l.alignment == Label::AlignCenter  ? Qt::AlignHCenter
             : l.alignment == Label::AlignRight ? Qt::AlignRight
                                                : Qt::AlignLeft;
    p.drawText(r, align, QString::fromUtf8(l.caption.c_str()));
}

} // namespace detail

Label::Label(Container& parent, std::string name) : Control(parent, std::move(name), false) {}

} // namespace tk
