// The platform's accessibility for the toolkit's own widgets. Qt describes the widgets it draws
// itself (option buttons, the scroll bar, message boxes); the surfaces, command buttons and the
// lightweight controls drawn on a surface are described here, from what the game said of them.
#include "toolkit/widgets/access.h"

#include "toolkit/widgets/native.h"
#include "toolkit/widgets/widgets.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFile>
#include <QMetaEnum>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace tk::access {
namespace {

// What the game has said of one control, together with the interfaces made for it. The ids stored
// here are what accessControlDestroyed uses to free those interfaces, so an id must not be
// overwritten while its interface lives.
struct Props {
    Role role = Role::Default;
    std::string name, description, shortcut, group;
    std::vector<std::string> descriptionAssets; // the first there is read when first asked for
    bool selected = false;
    // Borrowed, not owned: the grid must stay alive until setGrid puts another or null in its
    // place, or the control goes.
    const CellGrid* grid = nullptr;
    // Row by row from 0, as CellInterface counts; -1 is no cell.
    int focusCell = -1;
    std::vector<QAccessible::Id> cells; // the grid's cells, made when first asked for
    // The size the cells were made for, which cellsOf compares with the grid's present size.
    int cellRows = 0, cellColumns = 0;
    QAccessible::Id light = 0; // the interface of a lightweight control
};

// A std::map keeps references to its entries valid while others are added. Callers rely on this:
// they hold a Props& across calls that may create the entry of another control.
std::map<const Control*, Props>& table() {
    static std::map<const Control*, Props> t;
    return t;
}

// Looks without adding an entry, unlike props(), so questions about a control leave the table as
// it was.
const Props* find(const Control* c) {
    const auto it = table().find(c);
    return it == table().end() ? nullptr : &it->second;
}

Props& props(const Control& c) { return table()[&c]; }

// The names are tried in order and the first asset that opens replaces the description. The list
// is then emptied even if none opened, so the files are tried once and any earlier description
// stays.
const std::string& descriptionOf(const Control& c) {
    Props& p = props(c);
    for (const std::string& name : p.descriptionAssets) {
        QFile f(QStringLiteral(":/assets/") + QString::fromStdString(name));
        if (!f.open(QIODevice::ReadOnly)) continue;
        p.description = f.readAll().trimmed().toStdString();
        break;
    }
    p.descriptionAssets.clear();
    return p.description;
}

// The item that has the screen reader's focus without the keyboard's, if any.
const Control* focusedItem = nullptr;

// The lists made of grouped controls, by container and name.
std::map<std::pair<const Container*, std::string>, QAccessible::Id>& groups() {
    // The container is part of the key, so two containers may use the same list name for separate
    // lists.
    static std::map<std::pair<const Container*, std::string>, QAccessible::Id> g;
    return g;
}

QString qtext(const std::string& s) { return QString::fromUtf8(s.c_str()); }

// A caption without its access key's marker: "&Cancel" is "Cancel".
std::string plainCaption(const std::string& caption) {
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        // The character after a marker is copied as it is: "Save && quit" becomes "Save & quit".
        // An ampersand at the very end marks nothing and is kept.
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        out += caption[i];
    }
    return out;
}

// The access key a caption marks, as "Alt+C".
std::string accessKey(const std::string& caption) {
    for (size_t i = 0; i + 1 < caption.size(); ++i)
        if (caption[i] == '&' && caption[i + 1] != '&')
            return std::string("Alt+") +
                   char(std::toupper(static_cast<unsigned char>(caption[i + 1])));
    return {};
}

// A control without an entry counts as Default, the same as one whose role was not set.
Role roleOf(const Control& c) {
    const Props* p = find(&c);
    return p ? p->role : Role::Default;
}

QAccessibleInterface* interfaceOf(const Control& c);
QAccessibleInterface* containerInterface(const Container& c);

// Whether a control is shown to a screen reader at all. Windowed controls are, hidden or not
// (a hidden button says so); a lightweight one only while it shows something.
bool listed(const Control& c) {
    const Role r = roleOf(c);
    if (r == Role::Ignored) return false;
    if (c.windowed()) {
        const Props* p = find(&c);
        // Picture boxes and frames often just hold other controls, so they need a role or a name
        // to be listed. childrenOf does not look inside one it leaves out, so its contents drop
        // out of the tree as well.
        if (dynamic_cast<const PictureBox*>(&c) || dynamic_cast<const Frame*>(&c))
            return r != Role::Default || (p && !p->name.empty());
        return true;
    }
    if (!c.visible()) return false;
    const Props* p = find(&c);
    const auto* l = dynamic_cast<const Label*>(&c);
    // A label can be read by its caption. Other lightweight controls need both a name and a role.
    const bool named = (p && !p->name.empty()) || (l && !l->caption.empty());
    if (!named) return false;
    return r != Role::Default || l;
}

// A container's children as a screen reader reads them: grouped controls as one list.
std::vector<QAccessibleInterface*> childrenOf(const Container& cont) {
    std::vector<QAccessibleInterface*> out;
    std::set<std::string> seen;
    for (Control* k : cont.children()) {
        if (!listed(*k)) continue;
        const Props* p = find(k);
        if (p && !p->group.empty()) {
            // The first listed member decides where the list stands among its siblings. Later
            // members add nothing here, because the list finds them itself through membersOf.
            if (seen.insert(p->group).second) {
                auto& id = groups()[{&cont, p->group}];
                if (QAccessibleInterface* g = QAccessible::accessibleInterface(id))
                    out.push_back(g);
            }
            continue;
        }
        if (QAccessibleInterface* i = interfaceOf(*k)) out.push_back(i);
    }
    return out;
}

// Applies the same listed() test as childrenOf and keeps the container's order, so the list's
// count, children and indexes agree with each other.
std::vector<Control*> membersOf(const Container& cont, const std::string& group) {
    std::vector<Control*> out;
    for (Control* k : cont.children())
        if (const Props* p = find(k); p && p->group == group && listed(*k)) out.push_back(k);
    return out;
}

// Goes through the form's client area: the control's place in the form is mapped to the screen
// from there. A form without a client widget gives an empty rectangle.
QRect globalRect(const Control& c) {
    int fx = 0, fy = 0;
    c.formRect(fx, fy);
    QWidget* client = detail::containerWidget(c.form());
    if (!client) return {};
    return QRect(client->mapToGlobal(QPoint(fx, fy)), QSize(c.w(), c.h()));
}

// Null as well while the window has no native handle yet.
QWindow* windowOf(const Container& c) {
    QWidget* w = detail::containerWidget(const_cast<Container&>(c).form());
    return w && w->window() ? w->window()->windowHandle() : nullptr;
}

std::function<void(Event, const std::string&)>& hook() {
    static std::function<void(Event, const std::string&)> h;
    return h;
}

// Whether anyone hears what is announced: a screen reader, or the hook.
bool heard() { return QAccessible::isActive() || hook(); }

// The hook and the screen reader are served separately, so tests can hear events on a machine
// without a reader. The name is read back from the interface, so a caller must store the new value
// before it announces it.
void announce(QAccessibleInterface* iface, QAccessible::Event e) {
    if (!iface) return;
    if (hook()) {
        const Event what = e == QAccessible::NameChanged ? Event::NameChanged
                           : e == QAccessible::Focus     ? Event::Focus
                                                         : Event::Other;
        hook()(what, iface->text(QAccessible::Name).toStdString());
    }
    if (!QAccessible::isActive()) return;
    QAccessibleEvent ev(iface, e);
    QAccessible::updateAccessibility(&ev);
}

// ---- the grid's cells ----

class CellInterface : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    // Keeps the box and the index but not the grid, which is looked up at each question; a cell
    // therefore answers from the grid set at that moment.
    CellInterface(PictureBox* box, int index) : box_(box), index_(index) {}
    // A grid that has shrunk makes the cells beyond its end invalid: index 12 is no cell of a 3 by
    // 4 grid.
    bool isValid() const override { return grid() && index_ < rows() * columns(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return windowOf(*box_); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return interfaceOf(*box_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !isValid()) return {};
        return QString::fromUtf8(grid()->cellName(rowIndex(), columnIndex()).c_str());
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const QRect b = globalRect(*box_);
        // Must come before the divisions below: a valid cell implies that neither rows nor columns
        // is 0.
        if (!isValid()) return {};
        // Whole pixels, rounded down: a box 100 wide with 3 columns has cells of 33, and the last
        // pixel belongs to none.
        const int w = box_->w() / columns(), h = box_->h() / rows();
        return QRect(b.x() + columnIndex() * w, b.y() + rowIndex() * h, w, h);
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.focusable = true;
        s.selectable = true;
        const Props* p = find(box_);
        QWidget* w = box_->native() ? box_->native()->qw : nullptr;
        // The cell has the focus when the box has the keyboard and no item has taken the reader's
        // focus through focusItem; otherwise two places would claim it at once.
        if (p && p->focusCell == index_ && w && box_->hasFocus() && !focusedItem) s.focused = true;
        if (!box_->shownOnScreen()) s.invisible = true;
        return s;
    }
    // The cast matters: the result is a void pointer, and the table cell base lies at another
    // address than the object's first base.
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    // Cells are numbered row by row: with 5 columns, index 7 is column 2 of row 1. Without a grid
    // there are 0 columns, and the answer is 0 instead of a division by zero.
    int columnIndex() const override { return columns() ? index_ % columns() : 0; }
    int rowIndex() const override { return columns() ? index_ / columns() : 0; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return interfaceOf(*box_); }

private:
    const CellGrid* grid() const {
        const Props* p = find(box_);
        return p ? p->grid : nullptr;
    }
    int rows() const { return grid() ? grid()->rows() : 0; }
    int columns() const { return grid() ? grid()->columns() : 0; }
    PictureBox* box_;
    int index_;
};

// Deleting by id also destroys the CellInterface objects, so no pointer to one may be used
// afterwards. The zeroed size makes cellsOf build them again when next asked.
void dropCells(Props& p) {
    for (QAccessible::Id id : p.cells) QAccessible::deleteAccessibleInterface(id);
    p.cells.clear();
    p.cellRows = p.cellColumns = 0;
}

// The cells as the grid is now: none while the box is not shown.
const std::vector<QAccessible::Id>& cellsOf(PictureBox& box) {
    // The result refers into this entry and changes with the next rebuild, so callers use it at
    // once and do not keep it.
    Props& p = props(box);
    // A hidden box counts as 0 by 0, so hiding it and asking again frees its cells.
    const int r = p.grid && box.shownOnScreen() ? p.grid->rows() : 0;
    const int c = r ? p.grid->columns() : 0;
    // Compares sizes alone. A new grid of the same size would keep the old cells, which is why
    // setGrid and gridReplaced drop them explicitly.
    if (r != p.cellRows || c != p.cellColumns) {
        dropCells(p);
        for (int i = 0; i < r * c; ++i)
            p.cells.push_back(QAccessible::registerAccessibleInterface(new CellInterface(&box, i)));
        p.cellRows = r, p.cellColumns = c;
    }
    return p.cells;
}

// ---- surfaces: a form's client area, picture boxes, frames ----

class SurfaceInterface : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit SurfaceInterface(detail::SurfaceWidget* w) : QAccessibleWidget(w), w_(w) {}

    QAccessible::Role role() const override {
        // A surface without a control is a form's client area; text() names that one by the
        // window's title.
        if (!w_->ctl) return QAccessible::Client;
        // A grid wins over any role that was set, because the table interface is offered on the
        // same condition.
        if (grid()) return QAccessible::Table;
        switch (roleOf(*w_->ctl)) {
        case Role::ToolBar: return QAccessible::ToolBar;
        case Role::ListItem: return QAccessible::ListItem;
        case Role::StatusBar: return QAccessible::StatusBar;
        case Role::Graphic: return QAccessible::Graphic;
        default: return QAccessible::Pane;
        }
    }
    QString text(QAccessible::Text t) const override {
        if (!w_->ctl) return t == QAccessible::Name ? w_->window()->windowTitle() : QString{};
        const Props* p = find(w_->ctl);
        if (!p) return {};
        if (t == QAccessible::Name) return qtext(p->name);
        if (t == QAccessible::Description) return qtext(descriptionOf(*w_->ctl));
        return {};
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (w_->ctl) {
            if (!w_->ctl->shownOnScreen()) s.invisible = true;
            if (const Props* p = find(w_->ctl); p && roleOf(*w_->ctl) == Role::ListItem) {
                s.selectable = true;
                s.selected = p->selected;
            }
            if (w_->ctl == focusedItem) s.focused = true;
        }
        return s;
    }
    QAccessibleInterface* parent() const override {
        // A grouped surface hangs under its list, as childrenOf arranges it. Going up the tree
        // must lead back the way a reader came down.
        if (w_->ctl)
            if (const Props* p = find(w_->ctl); p && !p->group.empty())
                return QAccessible::accessibleInterface(groups()[{&w_->ctl->parent(), p->group}]);
        return QAccessibleWidget::parent();
    }
    int childCount() const override { return int(children().size()); }
    QAccessibleInterface* child(int i) const override {
        const auto c = children();
        return i >= 0 && i < int(c.size()) ? c[size_t(i)] : nullptr;
    }
    // Comparing pointers works because the children come from registered interfaces, which Qt
    // hands out again for the same id or widget.
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto c = children();
        const auto it = std::find(c.begin(), c.end(), child);
        return it == c.end() ? -1 : int(it - c.begin());
    }
    QAccessibleInterface* focusChild() const override {
        // The keyboard focus sits on the box as a whole, so a board answers with the cell last
        // given to focusCell. A cell out of range falls back to Qt's own answer.
        if (const Props* p = grid() ? find(w_->ctl) : nullptr; p && w_->ctl->hasFocus()) {
            const auto& cells = cellsOf(*box());
            if (p->focusCell >= 0 && p->focusCell < int(cells.size()))
                return QAccessible::accessibleInterface(cells[size_t(p->focusCell)]);
        }
        return QAccessibleWidget::focusChild();
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        // Offered with a grid alone, so that readers do not take an ordinary picture box or frame
        // for a table.
        if (t == QAccessible::TableInterface && grid())
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The table of a board.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        const int n = columnCount();
        if (row < 0 || column < 0 || row >= rowCount() || column >= n) return nullptr;
        return QAccessible::accessibleInterface(cellsOf(*box())[size_t(row * n + column)]);
    }
    // The board has no notion of selection: these queries answer none, and the calls that would
    // select or unselect refuse.
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return grid() ? props(*box()).cellColumns : 0; }
    int rowCount() const override {
        if (!grid()) return 0;
        // Called for its effect: it brings the stored size in line with the grid and with whether
        // the box is shown.
        cellsOf(*box());
        return props(*box()).cellRows;
    }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    // Null for a client area and for a control that is no picture box, which limits grids to
    // picture boxes.
    PictureBox* box() const { return dynamic_cast<PictureBox*>(w_->ctl); }
    const CellGrid* grid() const {
        const Props* p = box() ? find(w_->ctl) : nullptr;
        return p ? p->grid : nullptr;
    }
    // With a grid the cells stand in for the box's children, and controls placed on such a box are
    // not reported.
    std::vector<QAccessibleInterface*> children() const {
        if (PictureBox* b = box(); b && grid()) {
            std::vector<QAccessibleInterface*> out;
            for (QAccessible::Id id : cellsOf(*b))
                out.push_back(QAccessible::accessibleInterface(id));
            return out;
        }
        return w_->cont ? childrenOf(*w_->cont) : std::vector<QAccessibleInterface*>{};
    }
    detail::SurfaceWidget* w_;
};

// ---- command buttons ----

class ButtonInterface : public QAccessibleWidget {
public:
    explicit ButtonInterface(detail::ButtonWidget* w)
        : QAccessibleWidget(w, QAccessible::Button), w_(w) {}
    QString text(QAccessible::Text t) const override {
        const CommandButton& b = *w_->button;
        const Props* p = find(&b);
        // The name falls back in steps: the one set by the game, then the caption without its
        // marker, then the tooltip, which serves buttons that show just a picture.
        switch (t) {
        case QAccessible::Name:
            if (p && !p->name.empty()) return qtext(p->name);
            if (!b.caption().empty()) return qtext(plainCaption(b.caption()));
            return qtext(b.toolTip());
        case QAccessible::Description: return p ? qtext(p->description) : QString{};
        case QAccessible::Accelerator: return qtext(shortcut());
        default: return {};
        }
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (!w_->button->enabled()) s.disabled = true;
        if (!w_->button->shownOnScreen()) s.invisible = true;
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    // The widget is the timer's context, so a press still waiting when the button is destroyed is
    // dropped. A press on a disabled or hidden button is left to the base class.
    void doAction(const QString& action) override {
        // Later, as a click would come: the screen reader's call returns first, even when the
        // command opens a modal form or a message box.
        if (action == pressAction() && w_->button->enabled() && w_->button->shownOnScreen())
            QTimer::singleShot(0, w_, [w = w_] { w->click(); });
        else
            QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == pressAction() && !shortcut().empty()) return {qtext(shortcut())};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    // Keys given with setShortcut go before the access key in the caption, which is the fallback.
    std::string shortcut() const {
        const Props* p = find(w_->button);
        if (p && !p->shortcut.empty()) return p->shortcut;
        return accessKey(w_->button->caption());
    }
    detail::ButtonWidget* w_;
};

// ---- lightweight controls and lists ----

class LightInterface : public QAccessibleInterface {
public:
    explicit LightInterface(Control* c) : c_(c) {}
    // Can be constant because accessControlDestroyed deletes this interface together with the
    // control's entry, so it does not outlast c_.
    bool isValid() const override { return true; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return windowOf(c_->parent()); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // Grouped controls answer with their list, others with their container, to match childrenOf.
    QAccessibleInterface* parent() const override {
        if (const Props* p = find(c_); p && !p->group.empty())
            return QAccessible::accessibleInterface(groups()[{&c_->parent(), p->group}]);
        return containerInterface(c_->parent());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        const Props* p = find(c_);
        if (t == QAccessible::Name) {
            if (p && !p->name.empty()) return QString::fromUtf8(p->name.c_str());
            if (auto* l = dynamic_cast<const Label*>(c_))
                return QString::fromUtf8(l->caption.c_str());
        }
        if (t == QAccessible::Description && p) return qtext(descriptionOf(*c_));
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return globalRect(*c_); }
    QAccessible::Role role() const override {
        switch (roleOf(*c_)) {
        case Role::StatusBar: return QAccessible::StatusBar;
        case Role::Graphic: return QAccessible::Graphic;
        case Role::ListItem: return QAccessible::ListItem;
        case Role::Pane: return QAccessible::Pane;
        case Role::ToolBar: return QAccessible::ToolBar;
        // Covers Default, which listed() lets through for labels.
        default: return QAccessible::StaticText;
        }
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!c_->shownOnScreen()) s.invisible = true;
        if (roleOf(*c_) == Role::ListItem) {
            s.selectable = true;
            const Props* p = find(c_);
            s.selected = p && p->selected;
        }
        return s;
    }

private:
    Control* c_;
};

class ListInterface : public QAccessibleInterface {
public:
    // Holds no members, just the container and the name. The members are collected anew at each
    // question, so controls that join, leave or hide need no notice here.
    ListInterface(const Container* cont, std::string name) : cont_(cont), name_(std::move(name)) {}
    // The list is deleted by accessContainerDestroyed, so it relies on that call coming before the
    // container's memory goes.
    bool isValid() const override { return true; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return windowOf(*cont_); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return containerInterface(*cont_); }
    QAccessibleInterface* child(int i) const override {
        const auto m = membersOf(*cont_, name_);
        return i >= 0 && i < int(m.size()) ? interfaceOf(*m[size_t(i)]) : nullptr;
    }
    int childCount() const override { return int(membersOf(*cont_, name_).size()); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto m = membersOf(*cont_, name_);
        for (size_t i = 0; i < m.size(); ++i)
            if (interfaceOf(*m[i]) == child) return int(i);
        return -1;
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? QString::fromUtf8(name_.c_str()) : QString{};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        QRect r;
        // Starts from a null rectangle, which adds nothing to a union; a list without members
        // stays empty.
        for (Control* k : membersOf(*cont_, name_)) r = r.united(globalRect(*k));
        return r;
    }
    QAccessible::Role role() const override { return QAccessible::List; }
    QAccessible::State state() const override {
        QAccessible::State s;
        const auto m = membersOf(*cont_, name_);
        // none_of is true for no members, so an empty list counts as invisible too.
        s.invisible =
            std::none_of(m.begin(), m.end(), [](Control* k) { return k->shownOnScreen(); });
        return s;
    }

private:
    const Container* cont_;
    std::string name_;
};

// A control with a native widget gets its interface from Qt, which asks factory() for it. A
// lightweight one has no QObject to ask by, so its interface is made here on the first call and
// found again by the stored id; 0 means none made yet.
QAccessibleInterface* interfaceOf(const Control& c) {
    if (c.native()) return QAccessible::queryAccessibleInterface(c.native()->qw);
    Props& p = props(c);
    if (!p.light)
        p.light =
            QAccessible::registerAccessibleInterface(new LightInterface(const_cast<Control*>(&c)));
    return QAccessible::accessibleInterface(p.light);
}

// The container's widget leads to the same interface Qt knows, a SurfaceInterface where the widget
// is a surface.
QAccessibleInterface* containerInterface(const Container& c) {
    QWidget* w = detail::containerWidget(c);
    return w ? QAccessible::queryAccessibleInterface(w) : nullptr;
}

// A form's window: a frame or a dialog, named by its title.
class WindowInterface : public QAccessibleWidget {
public:
    explicit WindowInterface(detail::FormWindow* w)
        : QAccessibleWidget(w, w->border ? QAccessible::Window : QAccessible::Dialog) {}
};

// Qt calls this for an object that needs an interface and takes ownership of the result. Null
// passes the object on to Qt's own descriptions, as for option buttons.
QAccessibleInterface* factory(const QString&, QObject* o) {
    if (auto* f = dynamic_cast<detail::FormWindow*>(o)) return new WindowInterface(f);
    if (auto* b = dynamic_cast<detail::ButtonWidget*>(o)) return new ButtonInterface(b);
    if (auto* s = dynamic_cast<detail::SurfaceWidget*>(o)) return new SurfaceInterface(s);
    return nullptr;
}

// Said of a control that may be on screen: its interface, or nothing when none is made yet
// and no screen reader listens.
QAccessibleInterface* existing(const Control& c) {
    if (!heard()) return nullptr;
    return interfaceOf(c);
}

} // namespace

// Nothing is announced, so a role is best set before the control is shown.
void setRole(Control& c, Role r) { props(c).role = r; }

void setName(Control& c, const std::string& name, bool announceIt) {
    Props& p = props(c);
    if (p.name == name) return;
    // Stored before the announcement for two reasons: listed() may depend on the name, and
    // listeners read it back through the interface.
    p.name = name;
    // Widgets that Qt describes itself do not look in the table; they learn the name this way.
    if (c.native()) c.native()->qw->setAccessibleName(QString::fromUtf8(name.c_str()));
    if (announceIt && c.shownOnScreen() && listed(c))
        announce(existing(c), QAccessible::NameChanged);
}

void setDescription(Control& c, const std::string& description) {
    Props& p = props(c);
    // Setting the same text again is silent, so callers may repeat it freely without making a
    // reader speak.
    if (p.description == description) return;
    p.description = description;
    if (c.native())
        c.native()->qw->setAccessibleDescription(QString::fromUtf8(description.c_str()));
    if (c.shownOnScreen() && listed(c)) announce(existing(c), QAccessible::DescriptionChanged);
}

// Only notes the names; descriptionOf opens the files when a description is asked for. A new list
// replaces one not yet read.
void setDescriptionAsset(Control& c, const std::vector<std::string>& assetNames) {
    props(c).descriptionAssets = assetNames;
}

void setShortcut(Control& c, const std::string& keys) { props(c).shortcut = keys; }

void setSelected(Control& c, bool selected) {
    Props& p = props(c);
    if (p.selected == selected) return;
    p.selected = selected;
    // The new state is kept even when nobody can be told, so a control shown later reports it
    // correctly.
    if (!c.shownOnScreen() || !listed(c)) return;
    if (QAccessibleInterface* i = existing(c)) {
        QAccessible::State s;
        // In a state change event a set bit means that this state changed, not that it is now on.
        // It is therefore true for deselecting too, and the reader asks state() for the value.
        s.selected = true;
        if (QAccessible::isActive()) {
            QAccessibleStateChangeEvent ev(i, s);
            QAccessible::updateAccessibility(&ev);
        }
        // The hook hears of a selection here, as Event::Other. A deselection reaches just the
        // screen reader, through the event above.
        if (selected) announce(i, QAccessible::Selection);
    }
}

// An empty name takes the control out of its list. The list's interface stays registered until the
// container is destroyed, ready for other members.
void setGroup(Control& c, const std::string& listName) {
    props(c).group = listName;
    if (listName.empty()) return;
    auto& id = groups()[{&c.parent(), listName}];
    // The first member to name a list creates it; the id is 0 until then, and later members find
    // it set.
    if (!id)
        id = QAccessible::registerAccessibleInterface(new ListInterface(&c.parent(), listName));
}

// The old cells are dropped before the new grid goes in, even if both have the same size. Null
// turns the box back into a plain surface. Nothing is announced here.
void setGrid(PictureBox& box, const CellGrid* grid) {
    Props& p = props(box);
    dropCells(p);
    p.grid = grid;
    p.focusCell = -1;
}

void cellsChanged(PictureBox& box, const std::vector<int>& cells) {
    // Leaves before cellsOf, so that a board nobody listens to does not build an interface for
    // each cell.
    if (!heard() || !box.shownOnScreen()) return;
    const auto& ids = cellsOf(box);
    // Indexes outside the grid are skipped, so a caller may pass neighbours of an edge cell
    // unchecked.
    for (int i : cells)
        if (i >= 0 && i < int(ids.size()))
            announce(QAccessible::accessibleInterface(ids[size_t(i)]), QAccessible::NameChanged);
}

void gridReplaced(PictureBox& box) {
    Props& p = props(box);
    p.focusCell = -1;
    // Without a screen reader the cells are just dropped, and cellsOf makes them again on demand.
    // The hook hears nothing in that case.
    if (!QAccessible::isActive()) return dropCells(p);
    // The old cells go, and the table says its children changed.
    QAccessibleInterface* table = interfaceOf(box);
    // Must come before dropCells: the event refers to an interface, and after the drop the id no
    // longer leads to one.
    for (size_t i = 0; i < p.cells.size(); ++i) {
        QAccessibleEvent gone(QAccessible::accessibleInterface(p.cells[i]),
                              QAccessible::ObjectDestroyed);
        QAccessible::updateAccessibility(&gone);
    }
    dropCells(p);
    // cellsOf builds the new set here, as its stored size was zeroed. If the box is not shown the
    // set is empty and the loop does nothing.
    for (QAccessible::Id id : cellsOf(box)) {
        QAccessibleEvent made(QAccessible::accessibleInterface(id), QAccessible::ObjectCreated);
        QAccessible::updateAccessibility(&made);
    }
    // Comes last, so that a reader which asks the table for its children on this event finds the
    // new ones.
    announce(table, QAccessible::ObjectReorder);
}

void focusItem(Control& item) {
    // Kept even when nothing is announced, because the state() of surfaces and cells consults it
    // later.
    focusedItem = &item;
    if (heard() && item.shownOnScreen() && listed(item))
        announce(interfaceOf(item), QAccessible::Focus);
}

void focusCell(PictureBox& box, int cell) {
    // The focus returns from an item to the board. This must precede the announcement, since a
    // cell does not report itself focused while an item holds the reader's focus.
    focusedItem = nullptr;
    Props& p = props(box);
    // Remembered before the tests below, so that focusChild finds the right cell if a reader
    // starts or the box gains the keyboard later.
    p.focusCell = cell;
    QWidget* w = box.native() ? box.native()->qw : nullptr;
    if (!heard() || !box.shownOnScreen() || !w || !box.hasFocus()) return;
    const auto& ids = cellsOf(box);
    if (cell >= 0 && cell < int(ids.size()))
        announce(QAccessible::accessibleInterface(ids[size_t(cell)]), QAccessible::Focus);
}

namespace {

// Translates a chosen few of Qt's state bits, in a fixed order, so that two trees can be compared
// word by word.
std::vector<std::string> statesOf(const QAccessible::State& s) {
    std::vector<std::string> out;
    auto add = [&](bool on, const char* word) {
        if (on) out.push_back(word);
    };
    add(s.checked, "checked");
    add(s.disabled, "disabled");
    add(s.focusable, "focusable");
    add(s.focused, "focused");
    add(s.invisible, "invisible");
    add(s.selected, "selected");
    return out;
}

// Writes a node before its children, so the flat list with its depths still describes the tree:
// depths 0, 1, 2, 1 are a root with two children, the first having one of its own.
void walk(QAccessibleInterface* i, int depth, std::vector<Node>& out) {
    if (!i || !i->isValid()) return;
    Node n;
    n.depth = depth;
    n.role = QMetaEnum::fromType<QAccessible::Role>().valueToKey(i->role());
    n.name = i->text(QAccessible::Name).toStdString();
    n.description = i->text(QAccessible::Description).toStdString();
    n.states = statesOf(i->state());
    out.push_back(std::move(n));
    const int count = i->childCount();
    for (int k = 0; k < count; ++k) walk(i->child(k), depth + 1, out);
}

} // namespace

// Starts at the window and not at the client area, so the first node is the window itself at depth
// 0. A form without a client widget gives an empty list.
std::vector<Node> tree(Form& f) {
    std::vector<Node> out;
    QWidget* client = detail::containerWidget(f);
    if (client) walk(QAccessible::queryAccessibleInterface(client->window()), 0, out);
    return out;
}

// An empty function removes the hook; heard() and announce() test for that.
void setEventHook(std::function<void(Event, const std::string&)> h) { hook() = std::move(h); }

// Reaches message boxes and other modal windows that have no Form to pass to tree(). Empty while
// none is open.
std::vector<Node> modalTree() {
    std::vector<Node> out;
    if (QWidget* w = QApplication::activeModalWidget())
        walk(QAccessible::queryAccessibleInterface(w), 0, out);
    return out;
}

} // namespace tk::access

namespace tk::detail {

void installAccess() {
    // The static's initializer runs once, so calling this again does not register the factory a
    // second time.
    static const bool installed = [] {
        QAccessible::installFactory(access::factory);
        return true;
    }();
    (void)installed;
}

void accessControlDestroyed(const Control* c) {
    // Comes before the table lookup because focusItem stores the address even of a control that
    // has no entry. A stale address could match a later control made in the same place.
    if (access::focusedItem == c) access::focusedItem = nullptr;
    auto& t = access::table();
    const auto it = t.find(c);
    if (it == t.end()) return;
    // The ids live in the entry, so the interfaces must be deleted before it is erased. They hold
    // a raw pointer to the control and would otherwise dangle.
    access::dropCells(it->second);
    if (it->second.light) QAccessible::deleteAccessibleInterface(it->second.light);
    t.erase(it);
}

// Deletes the lists that point to this container, whatever their names. A leftover entry could
// also be taken for that of a new container at the same address.
void accessContainerDestroyed(const Container* c) {
    auto& g = access::groups();
    for (auto gi = g.begin(); gi != g.end();)
        if (gi->first.first == c) {
            QAccessible::deleteAccessibleInterface(gi->second);
            // erase returns the next entry, so the loop steps forward itself just in the other
            // branch.
            gi = g.erase(gi);
        } else {
            ++gi;
        }
}

} // namespace tk::detail
