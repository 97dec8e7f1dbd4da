/*
 * Paints a shape straight onto its parent's painter, fill first and border over it, so the painter
 * must use the parent's coordinates.
 */
#include "toolkit/widgets/controls.h"

#include "toolkit/widgets/widgets.h"

#include <algorithm>

namespace tk {

namespace detail {

void paintShape(QPainter& p, Shape& s) {
    const QRect r(s.x(), s.y(), s.w(), s.h());
    if (s.filled) p.fillRect(r, toQColor(s.fillColor));
    if (s.bordered && s.borderWidth > 0) {
        // Caps the border just past half the size: width 20 on a 10 by 10 shape becomes 6,
        // covering it without spilling outside.
        const int b = std::min({s.borderWidth, s.w() / 2 + 1, s.h() / 2 + 1});
        const QColor c = toQColor(s.borderColor);
        p.fillRect(QRect(r.left(), r.top(), r.width(), b), c);
        p.fillRect(QRect(r.left(), r.bottom() - b + 1, r.width(), b), c);
        p.fillRect(QRect(r.left(), r.top(), b, r.height()), c);
        p.fillRect(QRect(r.right() - b + 1, r.top(), b, r.height()), c);
    }
}

} // namespace detail

Shape::Shape(Container& parent, std::string name) : Control(parent, std::move(name), false) {}

} // namespace tk
