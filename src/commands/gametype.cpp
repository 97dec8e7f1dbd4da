#include "core/play.h"
#include "core/playmodel.h"
#include "core/tilemod.h"
#include "toolkit/text.h"
#include "toolkit/widgets/dialogs.h"
#include "window/tlmain.h"

// The button shows the type the next click switches to.
void tlmain::showTypeButton() {
    const bool drag = tilemod.GameType == 'D';
    cb_type.setPicture(drag ? icon() : cb_type.dragIcon);
    // Unlike the picture, the tag holds the present type, which the click reads to choose the
    // other.
    cb_type.tag = drag ? "D" : "S";
}

void tlmain::cb_type_Click() {
    playModel().giveUp(); // as every command, it gives a waiting solve step up
    auto& t = tilemod;
    if (t.FindMode) return;
    play::putBack(*this);
    if (t.PuzzleOn &&
        tk::msgBox(tk::tr("Changing the Puzzle Type will Clear the Current Puzzle\nDo You Wish to "
                          "Change Type"),
                   tk::MbYesNo | tk::MbIconQuestion, tk::tr("Change Puzzle Type")) != tk::IdYes)
        return;

    t.GameType = cb_type.tag == "D" ? 'S' : 'D';
    showTypeButton();
    for (int i = 0; i < TraySlots; ++i) tlpcs(i).setVisible(t.GameType == 'D' && i < t.GridSize);

    if (t.PuzzleOn) {
        hideFrameBars();
        t.PuzzleOn = false;
        LoadPic("Load");
    } else {
        RelayBoard();
        if (!t.PicPath.empty()) tlrz.setPictureFromImage(tlrz_s); // a board shown whole
    }
    playModel().replaced(Why::Switched);
}
