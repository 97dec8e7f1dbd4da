// What a screen reader is told of the main window: every control's name, the board as a table
// of named cells, the tray as a list of named slots, and after every move the cells that
// changed and the place the piece went to.
#pragma once

#include "toolkit/widgets/access.h"

#include <string>

class tlmain;
namespace rules {
struct Change;
}

class ScreenReader : public tk::access::CellGrid {
public:
    explicit ScreenReader(tlmain& f);
    ~ScreenReader() override;
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    int rows() const override;
    int columns() const override;
    std::string cellName(int row, int column) const override;

    // A move through the one after-move path.
    void moved(const rules::Change& c);
    // The board holds another puzzle, another picture or none.
    void replaced();

    // The names of what a cell or slot holds now.
    static std::string cellText(int position);
    static std::string slotText(int slot);

private:
    void nameSlots();
    tlmain& f_;
};
