#include "window/tlmain.h"

void tlmain::tlrz_MouseDown(int, int, float, float) {}
void tlmain::endTest() {}
