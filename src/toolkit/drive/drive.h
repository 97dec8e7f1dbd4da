// Driving the real windows as a player would, for the scripted driver and the tests: mouse
// input goes through the window system layer, so Qt's routing and grabs apply.
#pragma once

#include "toolkit/controls.h"
#include "toolkit/form.h"

#include <filesystem>
#include <string>

namespace tk::drive {

// Press at (x, y) of a control's own pixels; move and release at form client pixels.
void press(Control& c, float x, float y, int button = LeftButton);
void pressForm(Form& f, float x, float y, int button = LeftButton);
void move(Form& f, float x, float y);
void release(Form& f, float x, float y, int button = LeftButton);
// A click as the player makes it: buttons are clicked, anything else gets press and release
// at its centre.
void click(Control& c);
void dblclick(Control& c);

// Saves the form as shown to a PNG.
bool shot(Form& f, const std::filesystem::path& png);
// What the form shows at a point of its client area (0x00BBGGRR).
Color screenPixel(Form& f, int x, int y);

// Lets events run for ms milliseconds of real time.
void wait(int ms);
// Forms with a window now shown, modal ones last.
std::vector<Form*> shownForms();
Form* formByName(const std::string& name);

} // namespace tk::drive
