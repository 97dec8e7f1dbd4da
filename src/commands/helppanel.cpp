#include "window/tlmain.h"

void tlmain::cb_helpdoc_Click() {}
void tlmain::hlpdoc_Click() {}
