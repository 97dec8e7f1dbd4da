#include "core/tilemod.h"
#include "window/progress.h"
#include "window/tlmain.h"
#include "window/tlmin.h"

tlmin::tlmin(tlmain& main) : Form("tlmin", Proxy, 240, 1), main_(main) { setCaption("Zolta"); }

void tlmin::Form_Resize() {
    if (windowState() != tk::StateNormal) return;
    if (tilemod.MinState == 1) {
        tilemod.MinState = 2; // raised by showing the proxy, before it is minimised
        return;
    }
    main_.show(); // the player restored the proxy; the main window's activation does the rest
}

void tlmin::Form_CloseBox() {
    if (tilemod.MinState == 2)
        main_.show();
    else
        unload();
}

void tlmain::Form_Activate() {
    auto& t = tilemod;
    if (t.MinState <= 1) return;
    t.MinState = -1;
    progress->setAway(false);
    if (minForm) minForm->unload();
    FrmRzMove(); // lays the window out again, the tray's loose pieces included
}

void tlmain::cb_min_Click() {
    playModel().giveUp(); // as every command, it gives a waiting solve step up
    if (tilemod.FindMode) return;
    tilemod.MinState = 1;
    progress->setAway(true);
    // A fresh proxy each time, so nothing of the last minimise lingers in it.
    minForm = std::make_unique<tlmin>(*this);
    minForm->load();
    minForm->setIcon(icon());
    hide();
    minForm->show();
    minForm->setWindowState(tk::StateMinimized);
}
