// What a program hosting the game's forms may reach beyond the game's own interface: the
// scripted driver, the tests and the benchmarks drive the real windows through it, as the window
// system would. Game code has no use for it.
#pragma once

class QWidget;

namespace tk {
class Control;
class Form;
class ImageCtl;
} // namespace tk

namespace tk::host {

// The form's top-level window, and its client area, where its controls are drawn.
QWidget* window(Form& f);
QWidget* client(Form& f);
// Pixels between the window's outer edge and its client area.
int border(const Form& f);
// A windowed control's own widget; nullptr for a lightweight control.
QWidget* widget(const Control& c);
// What an image control has decoded for its size, by identity: the same for two controls that
// share one decode, nullptr before the first.
const void* decodedPicture(const ImageCtl& c);

// What the window system tells a form: its window's new state (a tk::State value) and its
// activation. Offscreen nothing else tells it, so the driver and the tests say it for the
// window manager.
void stateChanged(Form& f, int state);
void activated(Form& f);
void deactivated(Form& f);

} // namespace tk::host
