#include "core/tilemod.h"
#include "toolkit/numeric.h"
#include "window/tlmain.h"

void tlmain::cb_helpdoc_Click() {
    playModel().giveUp(); // as every command, it gives a waiting solve step up
    setPlayViewShown(false);
    const int w = tk::roundEven(scaleWidth()), p = tk::roundEven(hlpdoc.width());
    hlpdoc.move(float(w / 2 - p / 2), 4);
    hlpdoc.setVisible(true);
}

void tlmain::hlpdoc_Click() {
    setPlayViewShown(true);
    hlpdoc.setVisible(false);
}
