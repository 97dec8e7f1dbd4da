#include "core/history.h"
#include "core/play.h"
#include "core/tilemod.h"
#include "toolkit/widgets/dialogs.h"
#include "window/progress.h"
#include "window/tlmain.h"

void tlmain::cb_type_Click() {
    auto& t = tilemod;
    if (t.FindMode) return;
    play::putBack(*this);
    if (t.PuzzleOn &&
        tk::msgBox(
            "Changing the Puzzle Type will Clear the Current Puzzle\nDo You Wish to Change Type",
            tk::MbYesNo | tk::MbIconQuestion, "Change Puzzle Type") != tk::IdYes)
        return;

    history.clear();
    progress->begin(false);
    // The button shows the type the next click switches to.
    if (cb_type.tag == "D") {
        cb_type.setPicture(cb_type.dragIcon);
        cb_type.tag = "S";
        t.GameType = 'S';
        for (int i = 0; i < TraySlots; ++i) tlpcs(i).setVisible(false);
    } else {
        cb_type.setPicture(icon());
        cb_type.tag = "D";
        t.GameType = 'D';
        for (int i = 0; i < TraySlots; ++i) tlpcs(i).setVisible(i < t.GridSize);
    }

    if (t.PuzzleOn) {
        hideFrameBars();
        t.PuzzleOn = false;
        LoadPic("Load");
    } else {
        RelayBoard();
        if (!t.PicPath.empty()) tlrz.setPictureFromImage(tlrz_s); // a board shown whole
    }
}
