// The main window's design-time properties: names, kinds, sizes, colours, pictures.
#pragma once

class tlmain;

namespace design {

constexpr unsigned BoardPink = 0x00C0C0FF;
constexpr unsigned FrameDark = 0x00404080;
constexpr unsigned FrameMauve = 0x00857AC0;
constexpr unsigned FrameCyan = 0x00FFFF00;
constexpr unsigned BarRed = 0x000000FF;
constexpr const char* MakerName = "Pebblewick Games";
constexpr const char* ContinueText = "Click Image Continue To Game";
constexpr int CommandBarW = 353;
constexpr int CommandBarH = 24;

void applyMain(tlmain& f);

} // namespace design
