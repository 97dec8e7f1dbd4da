#include "core/tilemod.h"
#include "window/tlmain.h"
#include "window/tlmin.h"

tlmin::tlmin(tlmain& main) : Form("tlmin", Proxy, 240, 1), main_(main) { setCaption("Zolta"); }

void tlmin::Form_Resize() {
    if (windowState() != tk::StateNormal) return;
    if (tilemod.MinState == 1) {
        tilemod.MinState = 2;
        return;
    }
    main_.show();
}

void tlmain::Form_Activate() {
    if (tilemod.MinState > 1) {
        tilemod.MinState = -1;
        if (minForm) minForm->unload();
        FrmRzMove();
    }
}

void tlmain::cb_min_Click() {
    if (tilemod.FindMode) return;
    tilemod.MinState = 1;
    if (!minForm) minForm = std::make_unique<tlmin>(*this);
    minForm->load();
    minForm->setIcon(icon());
    hide();
    minForm->show();
    minForm->setWindowState(tk::StateMinimized);
}
