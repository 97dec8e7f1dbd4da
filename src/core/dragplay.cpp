#include "window/tlmain.h"

void tlmain::tlpcs_MouseDown(int16_t, int, int, float, float) {}
void tlmain::Form_MouseMove(int, int, float, float) {}
void tlmain::Form_MouseUp(int, int, float, float) {}
void tlmain::boardPickUp(int16_t, float, float) {}
