#include "window/tlmain.h"

void tlmain::Scramble() {}
void tlmain::cb_scramble_Click() {}
