// The game's command line, read before anything of the window system starts: --help and
// --version need no display, and print and end without a window, a lock or a hand-over.
#pragma once

#include <string>
#include <vector>

struct CommandLine {
    enum class Action { Play, Help, Version, Error };
    Action action = Action::Play;
    std::string picture; // Play: the picture to open, "" for none
    std::string error;   // Error: one line, without the program's name
};

// args are argv[1..]. The window system's own options (-platform NAME, -display NAME, ...)
// are left for it, with their values; `--` ends the options.
CommandLine readCommandLine(const std::vector<std::string>& args);

// The usage text, ending in a newline. filesFolder says where this kind of the game keeps the
// player's files.
std::string usageText(const std::string& filesFolder);
std::string versionText();
