// Opening a photo onto the board, as "Open Image" does it: LoadPic("Load") decodes the file at
// the board's size, fits the board, lays the window out and the board is painted. The
// reference is the least any program must do with the same file: libjpeg-turbo decoding it at
// an eighth of its size (the smallest scale it has), or, for GIF and BMP, which have no scaled
// decode, Qt's own full decode.
//
// P5: while a 100 MP photo opens, how long the event loop is held at most. A thread posts an
// event to the UI thread every millisecond, as a paint request would come; the longest gap
// between two deliveries is the longest the window could not have been painted. The frame
// animation's paced waits are made instant, so they do not count.
#include "game.h"
#include "photos.h"

#include "core/tilemod.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QImage>
#include <QImageReader>
#include <QTimer>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace bench;

enum class Ref { LibjpegEighth, QtFull };

void qtFullDecode(const fs::path& p) {
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1024); // a 24 MP picture is 96 MB
    QImageReader r(QString::fromStdString(p.string()));
    const QImage img = r.read();
    QImageReader::setAllocationLimit(limit);
    if (img.isNull()) std::abort();
    benchmark::DoNotOptimize(img.constBits());
}

void openOntoTheBoard(benchmark::State& state, const fs::path& p, Ref ref) {
    tlmain& f = game();
    double gameMs = 0, refMs = 0;
    for (auto _ : state) {
        auto t = Clock::now();
        tilemod.PicPath = p.string();
        tilemod.PuzzleOn = false;
        f.LoadPic("Load");
        settle();
        const double ms = msSince(t);
        gameMs += ms;
        state.SetIterationTime(ms / 1000);
        if (tilemod.PicPath.empty() || paintsOf(f.tlrz) == 0)
            state.SkipWithError("the picture did not reach the board");

        t = Clock::now();
        if (ref == Ref::LibjpegEighth)
            libjpegDecode(p);
        else
            qtFullDecode(p);
        refMs += msSince(t);
    }
    report(state, gameMs, refMs);
    state.counters["file_MB"] = double(fs::file_size(p)) / (1 << 20);
}

void P1_Jpeg48MP(benchmark::State& state) {
    openOntoTheBoard(state, jpeg({8000, 6000, 1, false, false, 11}), Ref::LibjpegEighth);
}
void P1_Jpeg48MPUpright(benchmark::State& state) {
    // Held upright: stored on its side, turned by its EXIF orientation.
    openOntoTheBoard(state, jpeg({8000, 6000, 6, false, false, 12}), Ref::LibjpegEighth);
}
void P1b_Jpeg12MPProgressive(benchmark::State& state) {
    openOntoTheBoard(state, jpeg({4000, 3000, 1, false, true, 13}), Ref::LibjpegEighth);
}
void P1b_Bmp24MP(benchmark::State& state) { openOntoTheBoard(state, bmp(6000, 4000), Ref::QtFull); }
void P1b_Gif6MP(benchmark::State& state) { openOntoTheBoard(state, gif(3000, 2000), Ref::QtFull); }

void P5_LongestStallOpening100MP(benchmark::State& state) {
    const fs::path p = jpeg({11600, 8700, 1, false, false, 14});
    tlmain& f = game();
    double gameMs = 0, refMs = 0, stall = 0;
    for (auto _ : state) {
        StallProbe probe;
        QEventLoop loop;
        double ms = 0;
        QTimer::singleShot(20, [&] {
            probe.restart();
            const auto t = Clock::now();
            tilemod.PicPath = p.string();
            tilemod.PuzzleOn = false;
            f.LoadPic("Load");
            ms = msSince(t);
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
        });
        loop.exec();
        QCoreApplication::sendPostedEvents(&probe);
        if (tilemod.PicPath.empty()) state.SkipWithError("the picture did not reach the board");
        gameMs += ms;
        stall = std::max(stall, probe.longestMs());
        state.SetIterationTime(ms / 1000);

        const auto t = Clock::now();
        libjpegDecode(p);
        refMs += msSince(t);
    }
    report(state, gameMs, refMs);
    state.counters["max_stall_ms"] = stall;
}

// P1d: files whose bytes would take the game's time if it read them through: 2 GB of zeros
// where a JPEG's scan data should be, and right after its tables; a BMP whose pixels lie 2 GB
// past its header. Sparse files, so no disk is used. Timed from the command to the refusal
// (or, for the BMP, to its board).
void P1d_TwoGigabytesOfNothing(benchmark::State& state) {
    const fs::path small = jpeg({320, 240, 1, false, false, 7});
    std::ifstream in(small, std::ios::binary);
    const std::vector<char> b((std::istreambuf_iterator<char>(in)), {});
    size_t sos = 0;
    for (size_t i = 2; i + 1 < b.size(); ++i)
        if (uint8_t(b[i]) == 0xFF && uint8_t(b[i + 1]) == 0xDA) {
            sos = i;
            break;
        }
    const size_t sosEnd = sos + 2 + (size_t(uint8_t(b[sos + 2])) << 8 | uint8_t(b[sos + 3]));
    constexpr uint64_t TwoGb = 2ull << 30;
    std::vector<fs::path> files;
    for (size_t cut : {sos, sosEnd}) {
        const fs::path p = folder() / ("zeros-" + std::to_string(cut) + ".jpg");
        std::ofstream(p, std::ios::binary).write(b.data(), std::streamsize(cut));
        fs::resize_file(p, TwoGb);
        files.push_back(p);
    }
    double worst = 0, total = 0;
    for (auto _ : state) {
        double ms = 0;
        for (const fs::path& p : files) {
            const auto t = Clock::now();
            tilemod.PicPath = p.string();
            tilemod.PuzzleOn = false;
            game().LoadPic("Load");
            const double one = msSince(t);
            worst = std::max(worst, one), ms += one;
            if (!tilemod.PicPath.empty()) state.SkipWithError("2 GB of zeros were taken");
        }
        total += ms;
        state.SetIterationTime(ms / 1000);
    }
    state.counters["worst_ms"] = worst;
    state.counters["game_ms"] = total / double(state.iterations()) / double(files.size());
}

} // namespace

BENCHMARK(P1d_TwoGigabytesOfNothing)->Apply(figure)->Iterations(5);
BENCHMARK(P5_LongestStallOpening100MP)->Apply(figure)->Iterations(3);
BENCHMARK(P1_Jpeg48MP)->Apply(figure)->MinTime(1.5);
BENCHMARK(P1_Jpeg48MPUpright)->Apply(figure)->MinTime(1.5);
BENCHMARK(P1b_Jpeg12MPProgressive)->Apply(figure)->MinTime(1.5);
BENCHMARK(P1b_Bmp24MP)->Apply(figure)->MinTime(1.5);
BENCHMARK(P1b_Gif6MP)->Apply(figure)->MinTime(1.5);

int main(int argc, char** argv) { return bench::runBenchmarks(argc, argv); }
