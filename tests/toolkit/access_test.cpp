// The toolkit's accessibility as a screen reader's bridge queries it: roles, names, states and
// children of its own widgets, the table of a board's cells, lists of grouped controls, and the
// events that follow a change.
#include "toolkit/widgets/access.h"
#include "toolkit/widgets/form.h"
#include "toolkit/widgets/host.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QWidget>

#include <string>
#include <vector>

namespace {

namespace ax = tk::access;

struct Grid : ax::CellGrid {
    int n = 3;
    int rows() const override { return n; }
    int columns() const override { return n == 0 ? 0 : 2; }
    std::string cellName(int r, int c) const override {
        return "cell " + std::to_string(r) + "," + std::to_string(c);
    }
};

struct Window : tk::Form {
    tk::Frame bar{*this, "bar"};
    tk::CommandButton open{bar, "open"};
    tk::CommandButton hidden{bar, "hidden"};
    tk::CommandButton off{bar, "off"};
    tk::CommandButton cancel{*this, "cancel", tk::CommandButton::PictureAboveCaption};
    tk::PictureBox board{*this, "board"};
    tk::PictureBox scratch{*this, "scratch"};
    tk::PictureBox slot0{*this, "slot0"}, slot1{*this, "slot1"};
    tk::Label status{*this, "status"};
    tk::Label blank{*this, "blank"};
    Grid grid;

    Window() : Form("window", Dialog, 300, 200) {
        setCaption("A window");
        open.setToolTip("Open Image");
        ax::setDescription(open, "Ctrl+O");
        hidden.setToolTip("Hidden");
        hidden.setVisible(false);
        off.setToolTip("Off");
        off.setEnabled(false);
        cancel.setCaption("&Cancel");
        ax::setRole(bar, ax::Role::ToolBar);
        ax::setName(bar, "Commands");
        board.move(10, 40, 121, 91);
        ax::setName(board, "Board");
        ax::setGrid(board, &grid);
        for (tk::PictureBox* s : {&slot0, &slot1}) {
            ax::setRole(*s, ax::Role::ListItem);
            ax::setGroup(*s, "Tray");
        }
        ax::setName(slot0, "slot one");
        ax::setName(slot1, "slot two");
        ax::setSelected(slot1, true);
        ax::setRole(status, ax::Role::StatusBar);
        ax::setName(status, "Solved!");
    }
    ~Window() override { ax::setGrid(board, nullptr); }
};

QAccessibleInterface* of(const tk::Control& c) {
    return QAccessible::queryAccessibleInterface(tk::host::widget(c));
}

QAccessibleInterface* childNamed(QAccessibleInterface* parent, const std::string& name) {
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(QAccessible::Name).toStdString() == name)
            return parent->child(i);
    return nullptr;
}

std::vector<ax::Event> seen;
std::vector<std::string> seenNames;

class Access : public ::testing::Test {
protected:
    void SetUp() override {
        w.show();
        seen.clear();
        seenNames.clear();
    }
    void TearDown() override { ax::setEventHook(nullptr); }
    void listen() {
        ax::setEventHook([](ax::Event e, const std::string& name) {
            seen.push_back(e);
            seenNames.push_back(name);
        });
    }
    Window w;
};

TEST_F(Access, ButtonsAreNamedByTooltipOrCaptionAndSayTheirState) {
    struct Case {
        tk::CommandButton Window::*button;
        const char* name;
        const char* description;
        const char* key;
        bool invisible, disabled;
    };
    const Case cases[] = {
        {&Window::open, "Open Image", "Ctrl+O", "", false, false},
        {&Window::hidden, "Hidden", "", "", true, false},
        {&Window::off, "Off", "", "", false, true},
        {&Window::cancel, "Cancel", "", "Alt+C", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAccessibleInterface* i = of(w.*c.button);
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->role(), QAccessible::Button);
        EXPECT_EQ(i->text(QAccessible::Name).toStdString(), c.name);
        EXPECT_EQ(i->text(QAccessible::Description).toStdString(), c.description);
        EXPECT_EQ(i->text(QAccessible::Accelerator).toStdString(), c.key);
        EXPECT_EQ(bool(i->state().invisible), c.invisible);
        EXPECT_EQ(bool(i->state().disabled), c.disabled);
    }
    QAccessibleInterface* bar = of(w.bar);
    EXPECT_EQ(bar->role(), QAccessible::ToolBar);
    EXPECT_EQ(bar->childCount(), 3);
    EXPECT_EQ(bar->indexOfChild(of(w.off)), 2);
}

TEST_F(Access, TheClientListsWhatAPlayerUsesAndLeavesOutTheRest) {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(tk::host::window(w));
    ASSERT_EQ(window->childCount(), 1);
    QAccessibleInterface* client = window->child(0);
    EXPECT_EQ(client->text(QAccessible::Name).toStdString(), "A window");
    std::vector<std::string> names;
    for (int i = 0; i < client->childCount(); ++i)
        names.push_back(client->child(i)->text(QAccessible::Name).toStdString());
    // The unnamed scratch box and the empty label are not there; the two slots are one list.
    EXPECT_EQ(names, (std::vector<std::string>{"Commands", "Cancel", "Board", "Tray", "Solved!"}));
    QAccessibleInterface* tray = childNamed(client, "Tray");
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->role(), QAccessible::List);
    ASSERT_EQ(tray->childCount(), 2);
    EXPECT_EQ(tray->child(1)->role(), QAccessible::ListItem);
    EXPECT_TRUE(tray->child(1)->state().selected);
    EXPECT_FALSE(tray->child(0)->state().selected);
    EXPECT_EQ(tray->child(0)->parent(), tray);
    EXPECT_EQ(childNamed(client, "Solved!")->role(), QAccessible::StatusBar);
}

TEST_F(Access, ABoardIsATableOfNamedCellsOrEmpty) {
    QAccessibleInterface* board = of(w.board);
    EXPECT_EQ(board->role(), QAccessible::Table);
    auto* table = board->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->columnCount(), 2);
    ASSERT_EQ(board->childCount(), 6);
    QAccessibleInterface* c = table->cellAt(2, 1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->role(), QAccessible::Cell);
    EXPECT_EQ(c->text(QAccessible::Name).toStdString(), "cell 2,1");
    EXPECT_EQ(c->tableCellInterface()->rowIndex(), 2);
    EXPECT_EQ(c->tableCellInterface()->columnIndex(), 1);
    EXPECT_EQ(c->parent(), board);
    EXPECT_EQ(board->child(5), c);
    EXPECT_EQ(table->cellAt(3, 0), nullptr);

    // No puzzle, or the board not shown: no cells.
    w.grid.n = 0;
    EXPECT_EQ(board->childCount(), 0);
    w.grid.n = 3;
    w.board.setVisible(false);
    EXPECT_EQ(board->childCount(), 0);
    w.board.setVisible(true);
    EXPECT_EQ(board->childCount(), 6);
}

TEST_F(Access, ChangesAreAnnouncedOnlyWhenTheyChangeSomething) {
    listen();
    ax::cellsChanged(w.board, {0, 5});
    EXPECT_EQ(seen, (std::vector<ax::Event>(2, ax::Event::NameChanged)));
    EXPECT_EQ(seenNames, (std::vector<std::string>{"cell 0,0", "cell 2,1"}));
    seen.clear();
    seenNames.clear();
    ax::setName(w.status, "Solved!"); // the same name
    ax::setName(w.status, "Solved! 9 moves");
    ax::setName(w.status, "Solved! 10 moves", false);
    ax::setName(w.hidden, "Hidden now"); // not shown
    EXPECT_EQ(seen, (std::vector<ax::Event>{ax::Event::NameChanged}));
    EXPECT_EQ(seenNames, (std::vector<std::string>{"Solved! 9 moves"}));

    // The focus goes to a cell only while the board has the keyboard.
    seen.clear();
    w.board.setTabStop(0);
    ax::focusCell(w.board, 3);
    EXPECT_TRUE(seen.empty());
    QApplication::setActiveWindow(tk::host::window(w));
    w.board.setFocus();
    ASSERT_TRUE(w.board.hasFocus());
    seen.clear();
    seenNames.clear();
    ax::focusCell(w.board, 3);
    EXPECT_EQ(seen, (std::vector<ax::Event>{ax::Event::Focus}));
    EXPECT_EQ(seenNames, (std::vector<std::string>{"cell 1,1"}));
    EXPECT_TRUE(of(w.board)->child(3)->state().focused);
    EXPECT_EQ(of(w.board)->focusChild(), of(w.board)->child(3));
}

} // namespace
