#include "window/tlmain.h"

void tlmain::cb_save_Click() {}
void tlmain::cb_load_Click() {}
