#include "window/tlmain.h"

void tlmain::cb_type_Click() {}
