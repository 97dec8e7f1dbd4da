// The program's one application object: fonts, style, and the event loop.
#pragma once

namespace tk {

class Application {
public:
    Application(int& argc, char** argv);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    int exec();
};

// True while a handler of the player's input (a press, a release, a click, a key) is under
// way, though it may be letting events run or waiting in a modal loop just now.
bool handlingInput();

// Points gettext at the build's own translations for the program's files kind, in the locale
// of the environment. The application object does it first of all; whatever speaks before it
// (the command line) calls it itself, once the files kind is set.
void bindCatalogue();

// The user-interface font stand-in for a design font name, e.g. "MS Sans Serif" or "Arial".
const char* fontFamilyFor(const char* designName);

} // namespace tk
