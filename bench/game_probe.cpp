// The game started as its main() starts it, in the program folder given, for the benchmarks
// that need a process of its own:
//   game_probe FOLDER start        prints the time of the main window's first frame and ends
//   game_probe FOLDER idle         once the window is up and idle, prints the peak memory
//   game_probe FOLDER load PHOTO   the same after opening PHOTO onto the board
// With PROBE_SCREEN=WxH the screen is pretended that large (as the driver's --screen does), so
// that a QT_SCALE_FACTOR above 1 fits it: offscreen, the platform's screen holds no zoom above
// 1. The memory modes also print the ratio the window was drawn at.
#include "first_paint.h"

#include "core/tilemod.h"
#include "toolkit/platform/screen.h"
#include "toolkit/platform/system.h"
#include "toolkit/widgets/application.h"
#include "toolkit/widgets/host.h"
#include "toolkit/widgets/zoom.h"
#include "window/tlmain.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

long peakRssKb() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string mode = argv[2];
    if (mode == "start") bench::milestone("main");
    tk::app::setPath(argv[1]);
    int qtArgc = 1;
    tk::Application app(qtArgc, argv);
    if (const char* screen = std::getenv("PROBE_SCREEN")) {
        int w = 0, h = 0;
        if (std::sscanf(screen, "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) return 2;
        tk::Screen::overrideSize(w, h);
    }
    if (mode == "start") bench::milestone("app");
    tlmain form;
    if (mode == "start") {
        bench::FirstPaint hook(tk::host::window(form), bench::reportAndQuit);
        bench::milestone("window");
        form.show();
        return app.exec();
    }
    // The frame animation would only add its paced half second.
    tk::setInstantTime(true);
    bench::FirstPaint hook(tk::host::window(form), [&] {
        if (mode == "load" && argc > 3) {
            tilemod.PicPath = argv[3];
            form.LoadPic("Load");
            if (tilemod.PicPath.empty()) std::_Exit(1);
            for (int i = 0; i < 3; ++i) QApplication::processEvents();
        }
        // In thousandths: the figures are whole numbers.
        std::printf("peak_kb %ld ratio_milli %ld\n", peakRssKb(),
                    std::lround(tk::zoom::ratio() * 1000));
        std::fflush(stdout);
        std::_Exit(0);
    });
    form.show();
    return app.exec();
}
