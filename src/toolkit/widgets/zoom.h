// The game's own zoom: how many device pixels the whole game draws to one of its pixels. Qt has
// no public way to change a window's ratio while it runs; the toolkit changes the screen's.
#pragma once

namespace tk::zoom {

// The screen's own ratio as the program started on it, a QT_SCALE_FACTOR included.
double screenRatio();
// The ratio the game is drawn at now.
double ratio();
// The screen's available area (without panels and docks) in device pixels.
int availableWidth();
int availableHeight();
// Draws every window at r device pixels to the pixel from now on; the forms are told of the
// new ratio, then laid out again through their resize notification.
void setRatio(double r);

} // namespace tk::zoom
