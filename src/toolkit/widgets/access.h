// What a screen reader is told of the forms: a role, a name and a description for each control
// the player can use, a grid of named cells for a board, and the events that follow a change.
// The game says it here in plain terms; the toolkit speaks the platform's accessibility for it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tk {
class Control;
class Form;
class PictureBox;
} // namespace tk

namespace tk::access {

enum class Role {
    Default,   // by kind: a label by its caption, buttons and option buttons as themselves
    Ignored,   // not shown to a screen reader (scratch boxes, decoration)
    Pane,      // a named area (the help panel, the full image)
    ToolBar,   // a row of command buttons
    Label,     // static text
    StatusBar, // a line whose changes a screen reader speaks
    Graphic,   // a picture with a name
    ListItem,  // one of a list's items (see setGroup)
};

void setRole(Control& c, Role r);
// A name or description that differs from the one it had is announced while the control is
// shown (a name-changed event), unless `announce` says not to (a clock's every second).
void setName(Control& c, const std::string& name, bool announce = true);
void setDescription(Control& c, const std::string& description);
// The description is the text of the first of these assets of the game that there is, read
// when first asked for.
void setDescriptionAsset(Control& c, const std::vector<std::string>& assetNames);
// The key that presses the control, as the player types it ("Ctrl+O", "Alt+C").
void setShortcut(Control& c, const std::string& keys);
// The item a keyboard selection stands on.
void setSelected(Control& c, bool selected);
// Controls of one container gathered under one list of this name, in their order (the tray's
// slots); an empty name takes the control out again.
void setGroup(Control& c, const std::string& listName);

// A board of rows x columns cells, each named by what it holds. Asked whenever a screen reader
// looks; rows() is 0 while the board shows no puzzle.
class CellGrid {
public:
    virtual ~CellGrid() = default;
    virtual int rows() const = 0;
    virtual int columns() const = 0;
    virtual std::string cellName(int row, int column) const = 0;
};
// The box shows the grid as a table (nullptr: no longer). The grid outlives the box or is
// taken off it first.
void setGrid(PictureBox& box, const CellGrid* grid);
// These cells (row x columns + column) hold something else now: a name-changed event each.
void cellsChanged(PictureBox& box, const std::vector<int>& cells);
// The cells are new: another size, another puzzle.
void gridReplaced(PictureBox& box);
// The screen reader's focus goes to this cell (while the box has the keyboard focus).
void focusCell(PictureBox& box, int cell);
// The screen reader's focus goes to this item, which has no keyboard focus of its own (a tray
// slot a keyboard cursor stands on), until a cell or another item takes it.
void focusItem(Control& item);

// Told of what is announced to a screen reader, whether one listens or not: for the tests and
// the driver, where no screen reader may be there to hear it.
enum class Event { NameChanged, Focus, Other };
void setEventHook(std::function<void(Event, const std::string& name)> hook);

// Every accessible object of a form's window, depth first, as a screen reader sees them.
struct Node {
    int depth = 0;
    std::string role; // the platform's role name ("Button", "Cell")
    std::string name, description;
    std::vector<std::string> states; // "checked", "focused", "invisible", "selected", ...
};
std::vector<Node> tree(Form& f);
// The same of the window a modal form or message box waits in, if one does.
std::vector<Node> modalTree();

} // namespace tk::access
