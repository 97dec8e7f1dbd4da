/*
 * Puts two controls for figures on Qt widgets: a read-only list of rows and a chart painted by
 * hand. The table keeps its own copy of the heads, the rows and the selected row; a pick in the Qt
 * widget arrives through currentCellChanged, while select() blocks that signal, and both paths end
 * in Change. Columns have to be set before rows, since setRows drops cells past the column count.
 * The chart turns its figures into pixels in plotOf, which both the painting and the search for a
 * tip call, so a point is found where it is drawn.
 */
#include "toolkit/widgets/chart.h"

#include "toolkit/widgets/native.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainterPath>
#include <QTableWidget>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace tk {
namespace detail {

class TableWidget : public QTableWidget, public Native {
public:
    explicit TableWidget(QWidget* parent) : QTableWidget(parent) {
        qw = this;
        setEditTriggers(NoEditTriggers);
        setSelectionBehavior(SelectRows);
        setSelectionMode(SingleSelection);
        setAlternatingRowColors(true);
        setWordWrap(false);
        setShowGrid(false);
        setCornerButtonEnabled(false);
        // Tab moves the focus on to the next control instead of stepping from cell to cell.
        setTabKeyNavigation(false);
        verticalHeader()->setVisible(false);
        horizontalHeader()->setSectionsClickable(false);
        horizontalHeader()->setHighlightSections(false);
        horizontalHeader()->setMinimumSectionSize(24);
        // With no way to scroll sideways, text wider than its column is simply cut; clippedColumns
        // reports where that happens.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
};

class ChartWidget : public QWidget, public Native {
public:
    ChartWidget(QWidget* parent, Chart* c) : QWidget(parent), chart(c) {
        qw = this;
        // Without tracking, Qt sends mouse moves only while a button is held, and hovering would
        // show no tip.
        setMouseTracking(true);
    }
    Chart* chart;
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override {
        const QPoint p = e->position().toPoint();
        const std::string tip = chart->tipAt(p.x(), p.y());
        if (tip.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(e->globalPosition().toPoint(), QString::fromUtf8(tip.c_str()), this);
    }
};

} // namespace detail

// Table names this struct as its friend, so picked can reach the private selectedByPlayer.
struct TableAccess {
    static void picked(Table& t, int row) { t.selectedByPlayer(row); }
};

Table::Table(Container& parent, std::string name) : Control(parent, std::move(name), true) {
    auto* w = new detail::TableWidget(detail::containerWidget(parent));
    native_ = w;
    // Of the four numbers only the new row matters. The signal also comes when just the column
    // changes, and selectedByPlayer drops that case.
    QObject::connect(w, &QTableWidget::currentCellChanged,
                     [this](int row, int, int, int) { TableAccess::picked(*this, row); });
    setFont(Font{});
    w->setVisible(true);
}

void Table::setFont(const Font& f) {
    auto* w = static_cast<detail::TableWidget*>(native_);
    const QFont q = detail::toQFont(f);
    w->setFont(q);
    w->horizontalHeader()->setFont(q);
    // The row height follows the font, with 6 pixels to spare, so a change of font has to go
    // through here and not straight to the widget.
    w->verticalHeader()->setDefaultSectionSize(QFontMetrics(q).height() + 6);
}

void Table::setColumns(const std::vector<std::string>& heads, const std::vector<int>& widths) {
    heads_ = heads;
    auto* w = static_cast<detail::TableWidget*>(native_);
    w->setColumnCount(int(heads.size()));
    QStringList labels;
    for (const auto& h : heads) labels << QString::fromUtf8(h.c_str());
    w->setHorizontalHeaderLabels(labels);
    // The last column stretches over what is left, so a width given for it has no lasting effect.
    // With three heads, columns 0 and 1 keep their widths and column 2 stretches; a column with no
    // entry in widths keeps Qt's default.
    for (int c = 0; c < int(heads.size()); ++c) {
        if (c < int(widths.size())) w->setColumnWidth(c, widths[size_t(c)]);
        w->horizontalHeader()->setSectionResizeMode(
            c, c + 1 == int(heads.size()) ? QHeaderView::Stretch : QHeaderView::Interactive);
        if (auto* item = w->horizontalHeaderItem(c))
            item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                          : Qt::AlignRight | Qt::AlignVCenter);
    }
}

void Table::setRows(const std::vector<std::vector<std::string>>& rows) {
    rows_ = rows;
    auto* w = static_cast<detail::TableWidget*>(native_);
    // Emptying and resizing the widget can move its current cell; unblocked, that would reach
    // selectedByPlayer and raise Change halfway through the refill.
    const QSignalBlocker block(w);
    w->clearContents();
    w->setRowCount(int(rows.size()));
    // A short row leaves its last cells empty, and cells past the column count are left out. The
    // widget owns each item once setItem has it.
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(rows[size_t(r)].size()) && c < w->columnCount(); ++c) {
            auto* item =
                new QTableWidgetItem(QString::fromUtf8(rows[size_t(r)][size_t(c)].c_str()));
            item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                          : Qt::AlignRight | Qt::AlignVCenter);
            w->setItem(r, c, item);
        }
    // The selection is forgotten without raising Change, so a caller that shows details of the
    // selected row must refresh them itself.
    selected_ = -1;
}

// A row out of range counts as none: with 5 rows, both 5 and -3 become -1.
void Table::select(int row) {
    if (row < 0 || row >= rowCount()) row = -1;
    auto* w = static_cast<detail::TableWidget*>(native_);
    {
        // Blocked so that moving the current cell does not also call selectedByPlayer; Change is
        // then raised once, below.
        const QSignalBlocker block(w);
        if (row < 0)
            w->clearSelection();
        else {
            w->setCurrentCell(row, 0);
            w->selectRow(row);
            w->scrollToItem(w->item(row, 0));
        }
    }
    // selected_ is updated before Change runs, so the handler reads the new row, and a handler
    // that selects the same row again finds nothing changed and does not recurse.
    const bool changed = row != selected_;
    selected_ = row;
    if (changed && Change) Change();
}

void Table::selectedByPlayer(int row) {
    if (row == selected_ || row < 0) return;
    selected_ = row;
    if (Change) Change();
}

std::vector<std::string> Table::clippedColumns() const {
    auto* w = static_cast<detail::TableWidget*>(native_);
    // sizeHintForColumn is public in QAbstractItemView but protected in QTableView, hence the call
    // through the base class.
    const QAbstractItemView* view = w;
    std::vector<std::string> out;
    for (int c = 0; c < w->columnCount() && c < int(heads_.size()); ++c) {
        const int need =
            std::max(w->horizontalHeader()->sectionSizeHint(c), view->sizeHintForColumn(c));
        if (need > w->columnWidth(c))
            out.push_back(heads_[size_t(c)] + " needs " + std::to_string(need) + " of " +
                          std::to_string(w->columnWidth(c)));
    }
    return out;
}

// ---- Chart ----

namespace {

// The margins hold the axis numbers at the sides, the legend above and the solve numbers below.
// The side numbers get 6 pixels less than their margin: 40 on the left, 34 on the right.
constexpr int PadLeft = 46, PadRight = 40, PadTop = 24, PadBottom = 22;
constexpr int HitPixels = 6;

constexpr int AxisSteps = 4;

// The top of an axis of AxisSteps round steps (1, 2, 2.5 or 5 times a power of ten) that holds
// v; whole steps for a series of whole numbers.
double niceTop(double v, bool whole) {
    // A top of 9 gives raw 2.25: the step is 2.5 and the axis ends at 10. For whole numbers 2.5 is
    // passed over, so the step is 5 and the axis ends at 20.
    double raw = v / AxisSteps;
    // Zero or less would break the logarithm below, so an empty or all-zero series gets an axis up
    // to 4 (whole) or 1.
    if (!(raw > 0)) raw = whole ? 1 : 0.25;
    if (whole) raw = std::max(raw, 1.0);
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        const double step = m * p;
        if (whole && step != std::floor(step)) continue;
        if (step >= raw) return step * AxisSteps;
    }
    return 10 * p * AxisSteps;
}

// Maps solve numbers and values to widget pixels. Pixels grow downwards, so a value of 0 lies on
// area.bottom() and a value equal to the axis top on area.top().
struct Plot {
    QRectF area;
    double leftTop = 1, rightTop = 1;
    size_t count = 0;
    double x(size_t i) const {
        // A single solve sits in the middle, which also avoids dividing by zero. With 5 solves
        // over 400 pixels from 46, they stand at 46, 146, 246, 346 and 446.
        if (count <= 1) return area.center().x();
        return area.left() + area.width() * double(i) / double(count - 1);
    }
    double yLeft(double v) const { return area.bottom() - area.height() * v / leftTop; }
    double yRight(double v) const { return area.bottom() - area.height() * v / rightTop; }
};

Plot plotOf(const Chart& c) {
    const auto& f = c.figures();
    Plot p;
    // The area stays at least 10 pixels each way, even while the control is smaller than its
    // margins.
    p.area = QRectF(PadLeft, PadTop, std::max(10, c.w() - PadLeft - PadRight),
                    std::max(10, c.h() - PadTop - PadBottom));
    // The line is not counted here, so it must be no longer than the longer of the two series, or
    // it would run past the right edge.
    p.count = std::max(f.left.size(), f.right.size());
    double maxLeft = 0, maxRight = 0;
    for (const auto& v : f.left)
        if (v) maxLeft = std::max(maxLeft, *v);
    for (const auto& v : f.line)
        if (v) maxLeft = std::max(maxLeft, *v);
    for (double v : f.right) maxRight = std::max(maxRight, v);
    // The 5 percent keeps the highest point off the top edge: a maximum of 10 becomes 10.5 and the
    // axis goes to 20, where 10 alone would end it at 10.
    p.leftTop = niceTop(maxLeft * 1.05, false);
    p.rightTop = niceTop(maxRight * 1.05, true);
    return p;
}

QString axisText(double v) { return QString::number(v, 'g', 6); }

const QColor TimeInk(0x1f, 0x5f, 0xbf), LineInk(0xe0, 0x80, 0x10), MovesInk(0x3a, 0x9a, 0x4a),
    MarkInk(0xd0, 0x20, 0x20), GridInk(0xdc, 0xdc, 0xdc), TextInk(0x30, 0x30, 0x30),
    DimInk(0xa0, 0xa0, 0xa0);

} // namespace

Chart::Chart(Container& parent, std::string name) : Control(parent, std::move(name), true) {
    auto* w = new detail::ChartWidget(detail::containerWidget(parent), this);
    native_ = w;
    setFont(Font{});
    w->setVisible(true);
}

void Chart::setFont(const Font& f) { native_->qw->setFont(detail::toQFont(f)); }

// The captions are plain fields that ask for no repaint, so set them before this call, which does.
void Chart::setFigures(Figures f) {
    figures_ = std::move(f);
    paintChanged();
    native_->qw->update();
}

int Chart::legendWidth() const {
    // As the legend is drawn: a mark, the text, a gap to the next.
    const QFontMetrics fm(native_->qw->font());
    // The steps of 16, 2 and 14 must match entry() in paintEvent. With two captions 50 and 30
    // pixels wide, the first ends at 114, the second starts at 126 and the result is 174; the gap
    // after the last is not counted, and no captions give 0.
    int x = PadLeft, end = 0;
    for (const std::string* text : {&leftCaption, &lineCaption, &rightCaption, &markCaption}) {
        if (text->empty()) continue;
        const int advance = fm.horizontalAdvance(QString::fromUtf8(text->c_str()));
        end = x + 16 + advance + 2;
        x += 16 + advance + 14;
    }
    return end;
}

std::string Chart::tipAt(int x, int y) const {
    const Plot p = plotOf(*this);
    // Distances are compared squared: starting at 37 lets a point exactly 6 pixels away (36) still
    // count. On a tie the first one found stays.
    double best = HitPixels * HitPixels + 1;
    int found = -1;
    for (size_t i = 0; i < p.count; ++i) {
        std::vector<double> ys;
        // A solve without a time can still be found by its square on the right axis. Points of the
        // average line are not searched.
        if (i < figures_.left.size() && figures_.left[i]) ys.push_back(p.yLeft(*figures_.left[i]));
        if (i < figures_.right.size()) ys.push_back(p.yRight(figures_.right[i]));
        for (double py : ys) {
            const double dx = p.x(i) - x, dy = py - y, d = dx * dx + dy * dy;
            if (d < best) best = d, found = int(i);
        }
    }
    if (found < 0 || size_t(found) >= figures_.tips.size()) return {};
    return figures_.tips[size_t(found)];
}

// Paints from back to front: grid, moves, average, times, the marked ring, then the legend, so the
// time dots lie over the two lines.
void detail::ChartWidget::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    g.fillRect(rect(), Qt::white);
    g.setPen(QColor(0x80, 0x80, 0x80));
    // The half pixel puts the one-pixel pen on the middle of the edge pixels, so the frame is not
    // smeared over two.
    g.drawRect(QRectF(0.5, 0.5, width() - 1, height() - 1));
    const auto& f = chart->figures();
    const Plot p = plotOf(*chart);
    const QFontMetrics fm(font());
    g.setFont(font());
    if (p.count == 0) {
        g.setPen(TextInk);
        g.drawText(rect(), Qt::AlignCenter, QString::fromUtf8(chart->emptyText.c_str()));
        return;
    }

    // Grid and axes: four steps up each side.
    for (int k = 0; k <= AxisSteps; ++k) {
        // Step 0 is the foot, drawn darker. With a left top of 20 the numbers read 0, 5, 10, 15
        // and 20, each centred on its line.
        const double y = p.area.bottom() - p.area.height() * k / AxisSteps;
        g.setPen(QPen(k == 0 ? QColor(0x90, 0x90, 0x90) : GridInk, 1));
        g.drawLine(QPointF(p.area.left(), y), QPointF(p.area.right(), y));
        g.setPen(TimeInk);
        g.drawText(QRectF(0, y - fm.height() / 2.0, PadLeft - 6, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, axisText(p.leftTop * k / AxisSteps));
        g.setPen(MovesInk);
        g.drawText(QRectF(p.area.right() + 6, y - fm.height() / 2.0, PadRight - 6, fm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, axisText(p.rightTop * k / AxisSteps));
    }
    // The solves' numbers along the bottom, at the first and the last.
    g.setPen(TextInk);
    const double by = p.area.bottom() + 3;
    g.drawText(QRectF(p.x(0) - 20, by, 40, fm.height()), Qt::AlignHCenter | Qt::AlignTop, "1");
    if (p.count > 1)
        g.drawText(QRectF(p.x(p.count - 1) - 20, by, 40, fm.height()),
                   Qt::AlignHCenter | Qt::AlignTop, QString::number(qulonglong(p.count)));

    // Moves: a thin line with small squares, behind the times.
    {
        QPainterPath path;
        for (size_t i = 0; i < f.right.size(); ++i) {
            const QPointF pt(p.x(i), p.yRight(f.right[i]));
            i == 0 ? path.moveTo(pt) : path.lineTo(pt);
        }
        g.setPen(QPen(MovesInk, 1));
        g.setBrush(Qt::NoBrush);
        g.drawPath(path);
        g.setBrush(MovesInk);
        g.setPen(Qt::NoPen);
        for (size_t i = 0; i < f.right.size(); ++i)
            g.drawRect(QRectF(p.x(i) - 2, p.yRight(f.right[i]) - 2, 4, 4));
    }
    // The running average, broken where it is not known.
    {
        QPainterPath path;
        // False means the next known value starts a new piece. For none, 12, 11, none, 10 a line
        // joins 12 to 11, while the lone 10 is just a moveTo and draws nothing.
        bool open = false;
        for (size_t i = 0; i < f.line.size(); ++i) {
            if (!f.line[i]) {
                open = false;
                continue;
            }
            const QPointF pt(p.x(i), p.yLeft(*f.line[i]));
            open ? path.lineTo(pt) : path.moveTo(pt);
            open = true;
        }
        g.setPen(QPen(LineInk, 2));
        g.setBrush(Qt::NoBrush);
        g.drawPath(path);
    }
    // Times, and a mark at the foot for a solve that has none.
    for (size_t i = 0; i < f.left.size(); ++i) {
        if (!f.left[i]) {
            g.setPen(QPen(DimInk, 1.5));
            g.drawLine(QPointF(p.x(i), p.area.bottom() - 4), QPointF(p.x(i), p.area.bottom() + 4));
            continue;
        }
        g.setPen(Qt::NoPen);
        g.setBrush(TimeInk);
        g.drawEllipse(QPointF(p.x(i), p.yLeft(*f.left[i])), 3, 3);
    }
    // The ring needs a time to surround, so a mark of -1, one past the series or one on a solve
    // without a time draws nothing.
    if (f.marked >= 0 && size_t(f.marked) < f.left.size() && f.left[size_t(f.marked)]) {
        g.setPen(QPen(MarkInk, 2));
        g.setBrush(Qt::NoBrush);
        g.drawEllipse(QPointF(p.x(size_t(f.marked)), p.yLeft(*f.left[size_t(f.marked)])), 6.5, 6.5);
    }

    // The legend along the top.
    double x = PadLeft;
    const double y = 4, h = fm.height();
    // Draws one entry and moves x on to the next; an empty caption takes no room. Kind 0 is a dot,
    // 1 a line, 2 a square and 3 a ring, the same shapes the chart uses.
    auto entry = [&](const std::string& text, const QColor& ink, int kind) {
        if (text.empty()) return;
        g.setPen(kind == 1 ? QPen(ink, 2) : QPen(ink, kind == 3 ? 2 : 1));
        g.setBrush(kind == 0 || kind == 2 ? QBrush(ink) : QBrush(Qt::NoBrush));
        const QPointF c(x + 6, y + h / 2);
        if (kind == 0)
            g.drawEllipse(c, 3, 3);
        else if (kind == 1)
            g.drawLine(QPointF(x, c.y()), QPointF(x + 12, c.y()));
        else if (kind == 2)
            g.drawRect(QRectF(c.x() - 2, c.y() - 2, 4, 4));
        else
            g.drawEllipse(c, 5, 5);
        g.setPen(TextInk);
        const QString s = QString::fromUtf8(text.c_str());
        g.drawText(QRectF(x + 16, y, fm.horizontalAdvance(s) + 2, h),
                   Qt::AlignLeft | Qt::AlignVCenter, s);
        x += 16 + fm.horizontalAdvance(s) + 14;
    };
    entry(chart->leftCaption, TimeInk, 0);
    entry(chart->lineCaption, LineInk, 1);
    entry(chart->rightCaption, MovesInk, 2);
    entry(chart->markCaption, MarkInk, 3);
}

} // namespace tk
