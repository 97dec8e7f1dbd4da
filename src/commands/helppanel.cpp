#include "core/tilemod.h"
#include "toolkit/numeric.h"
#include "window/tlmain.h"

void tlmain::cb_helpdoc_Click() {
    fr_cmd.setVisible(false);
    tlrz.setVisible(false);
    for (int i = 0; i < TraySlots; ++i) tlpcs(i).setVisible(false);
    const int w = tk::roundEven(scaleWidth()), p = tk::roundEven(hlpdoc.width());
    hlpdoc.move(float(w / 2 - p / 2), 4);
    hlpdoc.setVisible(true);
}

void tlmain::hlpdoc_Click() {
    const auto& t = tilemod;
    fr_cmd.setVisible(true);
    tlrz.setVisible(true);
    if (t.GameType == 'D')
        for (int i = 0; i < TraySlots; ++i)
            if (i < t.GridSize) tlpcs(i).setVisible(true);
    hlpdoc.setVisible(false);
}
