/*
 * Works out the width in pixels a control needs to show its text in full, from font metrics or
 * Qt's size hint; 0 means it makes no demand.
 */
#include "toolkit/widgets/chart.h"
#include "toolkit/widgets/controls.h"
#include "toolkit/widgets/native.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tk {

int captionWidthNeeded(const Control& c) {
    if (const auto* l = dynamic_cast<const Label*>(&c)) {
        if (l->caption.empty()) return 0;
        const QFontMetricsF m(detail::toQFont(l->font));
        // Rounded up, as 41.2 cut to 41 could clip the last letter.
        return int(std::ceil(m.horizontalAdvance(QString::fromUtf8(l->caption.c_str()))));
    }
    if (const auto* chart = dynamic_cast<const Chart*>(&c)) {
        const QFontMetricsF m(chart->native()->qw->font());
        const int empty =
            int(std::ceil(m.horizontalAdvance(QString::fromUtf8(chart->emptyText.c_str()))));
        return std::max(chart->legendWidth(), empty);
    }
    const auto* b = dynamic_cast<const CommandButton*>(&c);
    if (b && b->style() == CommandButton::Graphical) return 0; // a picture and a tooltip
    // Only option buttons and command buttons that are not graphical get past this line.
    if (!b && !dynamic_cast<const OptionButton*>(&c)) return 0;
    // The style's own room for the text, the margins and the mark.
    return c.native() && c.native()->qw ? c.native()->qw->sizeHint().width() : 0;
}

} // namespace tk
