#include "window/tlmain.h"

void tlmain::cb_new_Click() {}
