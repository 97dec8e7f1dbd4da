// The screen: its size, the twips-to-pixel ratio and the program-wide mouse pointer.
#pragma once

#include "toolkit/pictures/picture.h"
#include "toolkit/types.h"

namespace tk::Screen {

float width(); // twips
float height();
float twipsPerPixelX();
float twipsPerPixelY();
// The part of the screen windows may take (no panels or docks), in twips.
float availableLeft();
float availableTop();
float availableWidth();
float availableHeight();

// 0 default, 11 hourglass, 99 the custom pointer set by setMouseIcon.
void setMousePointer(int pointer);
int mousePointer();
void setMouseIcon(const Picture& icon);

// Tests: pretend the screen is w × h pixels (0 × 0 = the real screen).
void overrideSize(int wPx, int hPx);
// The pretended size, if any.
bool sizeOverridden(int& wPx, int& hPx);

// The hourglass pointer for as long as it lives, then the default one.
struct Hourglass {
    Hourglass() { setMousePointer(PointerHourglass); }
    ~Hourglass() { setMousePointer(PointerDefault); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

} // namespace tk::Screen
