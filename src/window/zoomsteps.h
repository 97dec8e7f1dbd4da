// The game's own zoom as arithmetic: its steps, whether the window fits a screen at one, where
// the zoom keys lead, and the line the zoom is remembered by.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zoomsteps {

inline constexpr double Steps[] = {1, 1.25, 1.5, 1.75, 2, 2.5, 3};
// The main window's outer size in the game's own pixels.
inline constexpr int WindowW = 806, WindowH = 606;

// A side of px pixels in device pixels at ratio z, rounded as the platform rounds sizes.
int deviceSide(int px, double z);
// Whether the whole window at ratio z fits an available area of w × h device pixels.
bool fits(double z, int w, int h);
// `wanted` where it fits; else the largest step from 1 up to it that fits; never below 1.
double settle(double wanted, int w, int h);
// The next step above z, where the window still fits; else z.
double zoomIn(double z, int w, int h);
// The next step below z, never below 1 (and where the window fits; z itself may not).
double zoomOut(double z, int w, int h);

// The settings file's text: "zoom=1.5", or "zoom=screen" for the screen's own ratio. Lines of
// other names are left for other settings. Anything else there, or no zoom line, is nothing.
struct Remembered {
    bool screen = true; // the screen's own ratio
    double zoom = 1;    // else this step
};
std::optional<Remembered> parseSettings(std::string_view text);
std::string settingsText(const Remembered& r);
// The settings file `old` with its zoom line (the first, in place; else at the end) saying `r`:
// the lines of other settings stay as they are, in their order. Lines that are no setting at
// all, which would make the file unreadable, and further zoom lines go.
std::string withZoom(std::string_view old, const Remembered& r);

} // namespace zoomsteps
