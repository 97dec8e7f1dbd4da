#include "window/tlmain.h"

void tlmain::DrawLines() {}
void tlmain::cb_grid_Click() {}
