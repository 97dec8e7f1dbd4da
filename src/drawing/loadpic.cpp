#include "window/tlmain.h"

void tlmain::LoadPic(const std::string&) {}
