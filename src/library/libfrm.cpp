#include "window/tlmain.h"

void tlmain::cb_lib_Click() {}
