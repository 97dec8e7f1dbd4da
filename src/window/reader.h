// What a screen reader is told of the main window: every control's name, the board as a table
// of named cells, the tray as a list of named slots, and after every move the cells that
// changed and the place the piece went to.
#pragma once

#include "core/playmodel.h"
#include "toolkit/widgets/access.h"

#include <string>

class tlmain;

// One of the play model's listeners, for as long as the window has it.
class ScreenReader : public tk::access::CellGrid, public PlayListener {
public:
    explicit ScreenReader(tlmain& f);
    ~ScreenReader() override;
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    int rows() const override;
    int columns() const override;
    std::string cellName(int row, int column) const override;

    // A move, as the play model took it in.
    void moved(const rules::Change& c, MoveBy by) override;
    // The board holds another puzzle, another picture or none.
    void replaced(Why why) override;
    // The keyboard picked up the piece at `from`, whose place shows empty now.
    void pickedUp(const rules::Place& from);

    // The names of what a cell or slot holds now.
    static std::string cellText(int position);
    static std::string slotText(int slot);

private:
    void nameSlots();
    tlmain& f_;
};
