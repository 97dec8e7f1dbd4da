// The main window's design-time properties: names, kinds, sizes, colours, pictures.
#pragma once

#include "toolkit/text.h"

class tlmain;
namespace tk {
class CommandButton;
class Form;
} // namespace tk

namespace design {

constexpr unsigned BoardPink = 0x00C0C0FF;
constexpr unsigned FrameDark = 0x00404080;
constexpr unsigned FrameMauve = 0x00857AC0;
constexpr unsigned FrameCyan = 0x00FFFF00;
constexpr unsigned BarRed = 0x000000FF;
constexpr const char* MakerName = "Pebblewick Games";
constexpr const char* ContinueText = N_("Click Image Continue To Game");
constexpr int CommandBarW = 353;
constexpr int CommandBarH = 24;

void applyMain(tlmain& f);

// The two dialog forms' shared look: grey, with a Cancel button that shows a door and comes
// first in keyboard order. Each form places the button itself.
constexpr unsigned DialogGrey = 0x00808080;
void applyDialog(tk::Form& f, tk::CommandButton& cancel);

} // namespace design
