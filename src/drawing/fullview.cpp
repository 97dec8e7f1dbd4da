#include "window/tlmain.h"

void tlmain::cb_full_Click() {}
void tlmain::tlrz_s_Click() {}
