// A page of the picture library: the player moves the scroll bar and six new thumbnails fill
// the page (libscroll_Change opens the six files, the slots decode at 112 × 84 on the workers
// and repaint as each arrives). Timed from the scroll to the last slot painted as it finally
// looks, inside the running event loop; a 1 ms timer measures the longest the loop was held
// up meanwhile. The reference is six scaled decodes at thumbnail size, one after another:
// libjpeg-turbo at the smallest DCT scale covering 112 × 84.
#include "game.h"
#include "photos.h"

#include "core/tilemod.h"
#include "library/libfrm.h"
#include "toolkit/pictures/decode_status.h"
#include "toolkit/platform/system.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdlib>
#include <vector>

namespace {

using namespace bench;

// Twelve 12 MP photos, two pages, a third of them held upright; with or without the preview
// a camera embeds.
std::vector<fs::path> library(bool previews) {
    const fs::path dir = folder() / (previews ? "lib-previews" : "lib-plain");
    std::vector<fs::path> files;
    fs::create_directories(dir);
    for (int i = 0; i < 12; ++i) {
        const fs::path p = jpeg({4000, 3000, i % 3 == 2 ? 6 : 1, previews, false, 100 + i});
        const fs::path to = dir / ("TL_photo" + std::to_string(10 + i) + ".jpg");
        if (!fs::exists(to)) fs::copy_file(p, to);
        files.push_back(to);
    }
    return files;
}

struct Fill {
    double ms = 0;
    double longestStallMs = 0;
    double changeMs = 0; // libscroll_Change itself
    bool complete = false;
};

// Moves the bar to `value` from inside the event loop and runs the loop until all six slots
// show their pictures.
Fill fillPage(libfrm& dlg, int value) {
    Fill fill;
    QEventLoop loop;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    Clock::time_point start, lastTick;
    auto shown = [&] {
        for (int k = 0; k < 6; ++k)
            if (!tk::imageShown(dlg.libimg(k))) return false;
        return true;
    };
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        fill.longestStallMs = std::max(
            fill.longestStallMs, std::chrono::duration<double, std::milli>(now - lastTick).count());
        lastTick = now;
        if (shown()) {
            fill.ms = std::chrono::duration<double, std::milli>(now - start).count();
            fill.complete = true;
            loop.quit();
        }
    });
    QTimer::singleShot(0, [&] {
        start = lastTick = Clock::now();
        probe.start();
        dlg.libscroll.setValue(value);
        fill.changeMs = msSince(start);
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    // Decodes of a page left behind are not counted against the next.
    while (tk::decodesInFlight() > 0) QCoreApplication::processEvents();
    return fill;
}

void libraryPage(benchmark::State& state, bool previews) {
    const std::vector<fs::path> files = library(previews);
    tlmain& main = game();
    tk::setInstantTime(false); // paints must not wait for their decodes
    tilemod.LibPath = files.front().parent_path().string();
    libfrm dlg(main);
    dlg.load();
    dlg.show();
    fillPage(dlg, 2); // the first page, as the browser opens
    double gameMs = 0, refMs = 0, stall = 0, change = 0;
    int page = 0;
    for (auto _ : state) {
        page = 1 - page;
        const Fill f = fillPage(dlg, page ? 8 : 2);
        if (!f.complete) state.SkipWithError("the page did not fill");
        gameMs += f.ms;
        stall = std::max(stall, f.longestStallMs);
        change = std::max(change, f.changeMs);
        state.SetIterationTime(f.ms / 1000);

        const auto t = Clock::now();
        for (int i = 0; i < 6; ++i) libjpegDecode(files[size_t(page * 6 + i)], 112, 84);
        refMs += msSince(t);
    }
    report(state, gameMs, refMs);
    state.counters["max_stall_ms"] = stall;
    state.counters["max_change_ms"] = change;
    dlg.unload();
    tk::setInstantTime(true);
}

void P2_LibraryPageWithPreviews(benchmark::State& state) { libraryPage(state, true); }
void P2_LibraryPageWithoutPreviews(benchmark::State& state) { libraryPage(state, false); }

} // namespace

BENCHMARK(P2_LibraryPageWithPreviews)->Apply(figure);
BENCHMARK(P2_LibraryPageWithoutPreviews)->Apply(figure);

int main(int argc, char** argv) { return bench::runBenchmarks(argc, argv); }
