#include "window/tlmain.h"

void tlmain::cb_help_Click() {}
void tlmain::HelpOn(int16_t, int16_t) {}
