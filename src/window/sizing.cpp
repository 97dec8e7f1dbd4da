#include "toolkit/numeric.h"
#include "toolkit/screen.h"
#include "window/tlmain.h"

void tlmain::FrmRzMove() {
    setWidth(806 * tk::Screen::twipsPerPixelX());
    setHeight(606 * tk::Screen::twipsPerPixelY());
    ScrResize();
    const int sw = tk::roundEven(tk::Screen::width()), sh = tk::roundEven(tk::Screen::height());
    const int ww = tk::roundEven(width()), wh = tk::roundEven(height());
    move(float(sw / 2 - ww / 2), float(sh / 2 - wh / 2));
}

void tlmain::Form_Resize() {
    if (windowState() != tk::StateMinimized) FrmRzMove();
}
