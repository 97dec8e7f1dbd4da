#include "window/tlmain.h"

void tlmain::cb_resize_Click() {}
