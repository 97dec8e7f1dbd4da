// Driving the real windows as a player would, for the scripted driver and the tests: mouse
// input goes through the window system layer, so Qt's routing, grabs and modality apply.
#pragma once

#include "toolkit/widgets/controls.h"
#include "toolkit/widgets/form.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tk::drive {

// Press at (x, y) of a control's own pixels; move and release at form client pixels. Points may
// fall between pixels. While a button is held, moves and the release go to the window of the
// press, as the window system's grab does, wherever the point lies.
void press(Control& c, float x, float y, int button = LeftButton);
void pressForm(Form& f, float x, float y, int button = LeftButton);
void move(Form& f, float x, float y);
void release(Form& f, float x, float y, int button = LeftButton);
// A click as the player makes it, through the window: buttons at their face (an option button
// on its mark), anything else at its centre.
void click(Control& c);
void dblclick(Control& c);

// Drags these files (their paths' bytes, as file URLs) from outside onto the form and lets go
// at (x, y) of its client area, as a file manager's drag is delivered. True when the form took
// the drop; events run afterwards, so whatever the drop started has happened.
bool dropFiles(Form& f, float x, float y, const std::vector<std::string>& paths);

// A key pressed and released as the keyboard sends it, to the window that has the keyboard (a
// modal form's while one waits). `sequence` is one key in Qt's key sequence words: "Left",
// "Ctrl+Z", "Ctrl+Shift+Z", "H", "F1", "Escape". False when it names no single key.
bool key(const std::string& sequence);

// What the window manager does to a form's window at the player's request: the close box,
// minimising and restoring.
void closeBox(Form& f);
void minimize(Form& f);
void restore(Form& f);

// Saves the form as shown, border included, to a PNG.
bool shot(Form& f, const std::filesystem::path& png);
// What the form shows at a point of its client area (0x00BBGGRR).
Color screenPixel(Form& f, int x, int y);

// What the real open-file dialog shows the player in one folder: the entries of its file type
// list and the names it lists there under the entry chosen.
struct FileDialogView {
    std::vector<std::string> filters;
    std::vector<std::string> names;
};
// Once the next real open-file dialog is up, opens `folder` in it, waits until the folder is
// listed, hands what it shows to `look` and cancels the dialog. If no dialog comes up within a
// few seconds, `look` is never called.
void onNextFileDialog(const std::filesystem::path& folder,
                      std::function<void(const FileDialogView&)> look);

// Lets events run for ms milliseconds of real time.
void wait(int ms);
// Forms with a window now shown, modal ones last.
std::vector<Form*> shownForms();
// The form of that design name, the shown one if several exist; nullptr if none.
Form* formByName(const std::string& name);

} // namespace tk::drive
