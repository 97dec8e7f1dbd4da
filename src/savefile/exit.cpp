#include "core/tilemod.h"
#include "toolkit/platform/screen.h"
#include "toolkit/platform/system.h"
#include "toolkit/text.h"
#include "toolkit/widgets/dialogs.h"
#include "window/tlmain.h"

void tlmain::cb_exit_Click() {
    playModel().giveUp(); // as every command, it gives a waiting solve step up
    tilemod.FindMode = false;
    tk::Screen::setMousePointer(tk::PointerDefault);
    if (tilemod.PuzzleOn &&
        tk::msgBox(tk::tr("Save Current Puzzle"), tk::MbYesNo | tk::MbIconQuestion,
                   tk::tr("Save on Exit")) == tk::IdYes)
        cb_save_Click();
    tk::app::end(0);
}

// The window manager's close (Alt+F4 and the like) is the player asking to exit.
void tlmain::Form_CloseBox() { cb_exit_Click(); }
