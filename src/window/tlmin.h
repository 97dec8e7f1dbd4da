// The minimise proxy: a small captioned window that stands minimised for the hidden main window.
#pragma once

#include "toolkit/widgets/form.h"

class tlmain;

class tlmin : public tk::Form {
public:
    explicit tlmin(tlmain& main);
    void Form_Resize() override;
    // Closing the proxy must not leave the game hidden with no way back: it restores it.
    void Form_CloseBox() override;

private:
    tlmain& main_;
};
