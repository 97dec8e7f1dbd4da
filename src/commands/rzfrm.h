// The puzzle size dialog: ten sizes from 2 × 2 to 11 × 11 as one group of options.
#pragma once

#include "toolkit/widgets/controls.h"
#include "toolkit/widgets/form.h"

#include <cstdint>

class rzfrm : public tk::Form {
public:
    rzfrm();

    // The design.
    tk::ControlArray<tk::OptionButton> szopt; // size of option i is i + 2
    tk::CommandButton cb_cancel;
    tk::CommandButton cb_ok;

    int16_t NewSize = 0; // the size last picked; 0 until an option is picked

    void Form_Load() override;
    void Form_CloseBox() override { cb_cancel_Click(); } // closing asks for no change

    void szopt_Click(int16_t Index);
    void cb_ok_Click();
    void cb_cancel_Click();
};
