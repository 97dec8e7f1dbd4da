// zolta-drive: plays the real game from a script, for the end-to-end tests and for poking at
// the game by hand. The script language is described in README.md beside this file.
#include "state.h"

#include "drive/lib/drive.h"
#include "drive/lib/script.h"
#include "library/givenpic.h"
#include "savefile/solvelog.h"
#include "toolkit/platform/instance.h"
#include "toolkit/platform/screen.h"
#include "toolkit/platform/system.h"
#include "toolkit/widgets/application.h"
#include "toolkit/widgets/dialogs.h"
#include "window/tlmain.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int BadUse = 2;

const char* const Usage =
    "usage: zolta-drive [OPTIONS] [SCRIPT] [-- ARGS...]\n"
    "Runs the game and plays SCRIPT (standard input when missing or \"-\") against it.\n"
    "ARGS are the game's command line, as for zolta ARGS.\n"
    "  --display    show the game on the current display instead of offscreen\n"
    "  --real-time  keep the game's own pacing (animations, waits)\n"
    "  --dir DIR    the program folder (lib/, zolta.pzl); default a new temporary one\n"
    "  --screen WxH pretend the screen is W x H pixels\n"
    "  --instance   take part in the session's single-instance check as the game does\n";

fs::path tempFolder; // ours to remove

// Every way out goes through here: the game may be deep inside a modal loop, and nothing of it
// needs to be taken down in order.
[[noreturn]] void leave(int code) {
    tk::app::releaseInstance();
    std::fflush(stdout);
    std::fflush(stderr);
    if (!tempFolder.empty()) {
        std::error_code ec;
        fs::remove_all(tempFolder, ec);
    }
    std::_Exit(code);
}

[[noreturn]] void badUse(const std::string& message) {
    std::fprintf(stderr, "zolta-drive: %s\n%s", message.c_str(), Usage);
    leave(BadUse);
}

void say(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    bool display = false, realTime = false, instance = false;
    std::string dir, script;
    std::vector<std::string> gameArgs;
    int screenW = 0, screenH = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) badUse(a + " needs a value");
            return argv[++i];
        };
        if (a == "--") {
            gameArgs.assign(argv + i + 1, argv + argc);
            break;
        }
        if (a == "--display")
            display = true;
        else if (a == "--instance")
            instance = true;
        else if (a == "--real-time")
            realTime = true;
        else if (a == "--dir")
            dir = value();
        else if (a == "--screen") {
            const std::string v = value();
            char x = 0;
            if (std::sscanf(v.c_str(), "%d%c%d", &screenW, &x, &screenH) != 3 || x != 'x' ||
                screenW <= 0 || screenH <= 0)
                badUse("--screen wants WxH, e.g. 1024x768");
        } else if (a == "--help" || a == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        } else if (a.size() > 1 && a[0] == '-')
            badUse("unknown option " + a);
        else if (!script.empty())
            badUse("only one script");
        else
            script = a;
    }

    std::ifstream file;
    if (!script.empty() && script != "-") {
        file.open(script);
        if (!file) badUse("cannot read " + script);
    }
    std::istream& in = file.is_open() ? static_cast<std::istream&>(file) : std::cin;
    std::cin.tie(nullptr); // the output is ours, flushed line by line

    if (dir.empty()) {
        std::string templ = (fs::temp_directory_path() / "zolta-drive-XXXXXX").native();
        if (!mkdtemp(templ.data())) badUse("cannot make a temporary folder");
        tempFolder = dir = templ;
    } else {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (!fs::is_directory(dir)) badUse("cannot use " + dir + " as the program folder");
    }
    // A reader that goes away must not kill us before the temporary folder is gone.
    std::signal(SIGPIPE, SIG_IGN);

    if (!display) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1; // the script's name is not Qt's business
    tk::Application app(qtArgc, argv);
    tk::setInstantTime(!realTime);
    if (screenW) tk::Screen::overrideSize(screenW, screenH);

    tk::drive::Interpreter interp("tlmain", [](const std::string& line) { say(line); });
    tk::setDialogProvider(&interp.dialogs());
    interp.onWarning([](int line, const std::string& text) {
        std::fprintf(stderr, "zolta-drive: line %d: warning: %s\n", line, text.c_str());
    });
    interp.add("state", "state", [&](const tk::drive::Interpreter::Args& a) {
        if (!a.empty()) interp.usage("state");
        for (const auto& l : driver::stateLines()) say(l);
        say("end");
    });
    interp.add("progress", "progress", [&](const tk::drive::Interpreter::Args& a) {
        if (!a.empty()) interp.usage("progress");
        for (const auto& l : driver::progressLines()) say(l);
        say("end");
    });
    interp.add("stats", "stats", [&](const tk::drive::Interpreter::Args& a) {
        if (!a.empty()) interp.usage("stats");
        for (const auto& r : solves::rows(solveLog().entries())) say(solves::rowLine(r));
        say("end");
    });
    interp.add("solver", "solver", [&](const tk::drive::Interpreter::Args& a) {
        if (!a.empty()) interp.usage("solver");
        for (const auto& l : driver::solverLines()) say(l);
        say("end");
    });

    tk::drive::Session session(interp);
    tk::app::setEndHook([](int code) {
        say("ended " + std::to_string(code));
        leave(code);
    });
    session.onFinished([](const tk::drive::Session::Outcome& o) {
        if (o.ok) leave(0);
        std::fprintf(stderr, "zolta-drive: line %d: %s\n", o.line, o.error.c_str());
        leave(BadUse);
    });

    tk::app::setPath(fs::absolute(dir));
    tk::app::setInstanceCheck(instance);
    setGivenPicture(gameArgs.empty() ? "" : gameArgs.front());
    tlmain game;
    game.show();
    takeGivenPictures();
    // The script starts once the window shows, as a player does, and the command line's
    // picture has opened.
    for (int i = 0; i < 500 && (!game.isExposed() || givenPicturesWaiting()); ++i)
        tk::drive::wait(10);
    session.run(in);
    leave(0);
}
