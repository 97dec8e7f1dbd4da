// A page of the picture library: the player moves the scroll bar and six new thumbnails fill
// the page (libscroll_Change hands the six files to the slots, which open and decode them at
// 112 × 84 on the workers and repaint as each arrives). Timed from the scroll to the last slot
// painted as it finally looks, inside the running event loop; a 1 ms timer measures the
// longest the loop was held up meanwhile. The reference is the honest floor on this machine's
// cores: six decodes run in parallel, one thread each, of what a slot needs at least: the
// camera's embedded preview where there is one, else libjpeg-turbo at the smallest DCT scale
// covering 112 × 84.
//
// P6: opening the browser on a library of 30 000 pictures against one of 10, from the
// command to the first page listed and shown (its thumbnails still on their way).
#include "game.h"
#include "photos.h"

#include "core/tilemod.h"
#include "library/libfrm.h"
#include "toolkit/pictures/decode_status.h"
#include "toolkit/platform/system.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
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

// Decodes the preview a camera embedded in the EXIF segment at the start of the file: the
// least a slot must do with such a photo. Only the segment is read.
void previewDecode(const fs::path& p) {
    std::vector<unsigned char> head(70 * 1024);
    std::ifstream in(p, std::ios::binary);
    in.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
    head.resize(size_t(in.gcount()));
    // The preview is the second picture start in the file, inside the EXIF segment.
    size_t at = 0;
    for (size_t i = 2; i + 2 < head.size(); ++i)
        if (head[i] == 0xFF && head[i + 1] == 0xD8 && head[i + 2] == 0xFF) {
            at = i;
            break;
        }
    if (at == 0) std::abort();
    libjpegDecode(head.data() + at, head.size() - at, INT_MAX, INT_MAX); // whole
}

// The six decodes of a page, all at once.
void sixInParallel(const std::vector<fs::path>& files, int page, bool previews) {
    std::vector<std::thread> threads;
    for (int i = 0; i < 6; ++i)
        threads.emplace_back([&, i] {
            const fs::path& f = files[size_t(page * 6 + i)];
            if (previews)
                previewDecode(f);
            else
                libjpegDecode(f, 112, 84);
        });
    for (std::thread& t : threads) t.join();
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
        sixInParallel(files, page, previews);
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

// A library folder of n pictures: one small photo under n names.
fs::path namesFolder(int n) {
    const fs::path dir = folder() / ("names-" + std::to_string(n));
    if (fs::exists(dir)) return dir;
    fs::create_directories(dir);
    const fs::path one = jpeg({320, 240, 1, false, false, 7});
    for (int i = 0; i < n; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "TL_photo %05d.jpg", (i * 7919) % n); // not in order
        fs::create_hard_link(one, dir / name);
    }
    return dir;
}

// From the command to the browser up with its first page, in the event loop.
double openBrowser(tlmain& main, const fs::path& lib) {
    tilemod.LibPath = lib.string();
    const auto t = Clock::now();
    {
        libfrm dlg(main);
        dlg.load();
        dlg.show();
        QCoreApplication::processEvents();
        const double ms = msSince(t);
        dlg.unload();
        while (tk::decodesInFlight() > 0) QCoreApplication::processEvents();
        return ms;
    }
}

void P6_BrowserOver30000Names(benchmark::State& state) {
    const fs::path many = namesFolder(30000), few = namesFolder(10);
    tlmain& main = game();
    tk::setInstantTime(false);
    openBrowser(main, many), openBrowser(main, few); // the folders' listings cached alike
    double gameMs = 0, refMs = 0;
    for (auto _ : state) {
        const double ms = openBrowser(main, many);
        gameMs += ms;
        state.SetIterationTime(ms / 1000);
        refMs += openBrowser(main, few);
    }
    report(state, gameMs, refMs);
    state.counters["extra_ms"] = (gameMs - refMs) / double(state.iterations());
    tk::setInstantTime(true);
}

} // namespace

BENCHMARK(P2_LibraryPageWithPreviews)->Apply(figure);
BENCHMARK(P2_LibraryPageWithoutPreviews)->Apply(figure);
BENCHMARK(P6_BrowserOver30000Names)->Apply(figure)->Iterations(5);

int main(int argc, char** argv) { return bench::runBenchmarks(argc, argv); }
