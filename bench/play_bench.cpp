// A slide move on the largest board, 11 × 11, as the player makes it: a mouse press on a piece
// next to the blank goes through the window system layer, the handler copies the two cells,
// draws the whole grid again and the board is repainted on screen; timed from the press to
// the board painted (the progress figures beside it are painted after that; the whole press,
// with them, is reported too). The reference is one full repaint of the same board in the same
// window. The press and its reference take turns, the same piece sliding back and forth.
//
// P9: H pressed on a 4 x 4 far from solved, the longest the event loop stalls until its step is
// played (at its deadline, as no shortest solution is found by then); and on a 5 x 5.
#include "game.h"
#include "photos.h"

#include "commands/solving.h"
#include "core/playmodel.h"
#include "core/tilemod.h"
#include "drive/lib/drive.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

using namespace bench;

// A sliding puzzle of n × n pieces in play on a 12 MP photo.
tlmain& puzzle(int n) {
    tlmain& f = game();
    auto& t = tilemod;
    t.GameType = 'S';
    t.GridSize = int16_t(n);
    t.TileCount = int16_t(n * n);
    t.PicPath = jpeg({4000, 3000, 1, false, false, 21}).string();
    t.PuzzleOn = false;
    f.LoadPic("Load");
    f.Scramble();
    settle();
    return f;
}

void P3_SlideMove11x11(benchmark::State& state) {
    tlmain& f = puzzle(11);
    auto& t = tilemod;
    // The piece left of the blank (or right of it, in the first column) slides in and out.
    const int blank = t.BlankPos, n = t.GridSize;
    const int piece = blank % n > 0 ? blank - 1 : blank + 1;
    auto centre = [&](int pos, float& x, float& y) {
        x = float((pos % n) * t.TileW + t.TileW / 2);
        y = float((pos / n) * t.TileH + t.TileH / 2);
    };
    double gameMs = 0, refMs = 0, wholeMs = 0;
    bool out = true;
    paintsOf(f.tlrz);
    for (auto _ : state) {
        float x, y;
        centre(out ? piece : blank, x, y);
        out = !out;
        watchPaintOf(f.tlrz);
        auto t0 = Clock::now();
        tk::drive::press(f.tlrz, x, y);
        const auto t1 = Clock::now();
        // The board is on the screen once its paint is done, which is when the margins' figures
        // begin to be painted, after the handler; the whole press includes those too.
        const auto painted = paintAfterWatched().value_or(t1);
        const double ms = std::chrono::duration<double, std::milli>(painted - t0).count();
        wholeMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        gameMs += ms;
        state.SetIterationTime(ms / 1000);
        if (paintsOf(f.tlrz) == 0) state.SkipWithError("the board was not repainted");
        tk::drive::release(f, f.tlrz.left() + x, f.tlrz.top() + y);
        settle();

        t0 = Clock::now();
        f.tlrz.refresh();
        refMs += msSince(t0);
        if (paintsOf(f.tlrz) == 0) state.SkipWithError("the reference painted nothing");
    }
    if (!t.PuzzleOn || t.BlankPos != (out ? blank : piece))
        state.SkipWithError("the slides did not go back and forth");
    report(state, gameMs, refMs);
    state.counters["whole_ms"] = wholeMs / double(state.iterations());
    state.counters["whole_ratio"] = refMs > 0 ? wholeMs / refMs : 0;
    state.counters["board_px"] = double(f.tlrz.w() * f.tlrz.h());
}

// One of the boards farthest from solved (blank as 0, solved top left; turned half round).
const int farthest[16] = {15, 14, 8, 12, 10, 11, 9, 13, 2, 6, 5, 1, 3, 7, 4, 0};

// The longest event-loop stall from an H press until its step is played, and a little after, on
// the board `lay` lays out before each press.
void stallWhileH(benchmark::State& state, tlmain& f, const std::function<void()>& lay) {
    auto& t = tilemod;
    double stall = 0, stepMs = 0;
    for (auto _ : state) {
        lay();
        f.paintCells();
        playModel().replaced(Why::Loaded);
        settle();
        const int blank = t.BlankPos;

        StallProbe probe;
        QEventLoop loop;
        double ms = 0;
        Clock::time_point pressed;
        QTimer::singleShot(20, [&] {
            probe.restart();
            pressed = Clock::now();
            tk::drive::key("H");
        });
        // Until the step has been played, and a little after.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (ms == 0 && t.BlankPos != blank) {
                ms = msSince(pressed);
                QTimer::singleShot(50, &loop, &QEventLoop::quit);
            }
        });
        poll.start(1);
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
        poll.stop();
        QCoreApplication::sendPostedEvents(&probe);
        if (ms == 0) state.SkipWithError("no step was played");
        stall = std::max(stall, probe.longestMs());
        stepMs = std::max(stepMs, ms);
        state.SetIterationTime(ms / 1000);
        solving::giveUp();
    }
    state.counters["max_stall_ms"] = stall;
    state.counters["step_ms"] = stepMs;
}

void P9_LongestStallWhileHSearches(benchmark::State& state) {
    tlmain& f = puzzle(4);
    auto& t = tilemod;
    stallWhileH(state, f, [&] {
        // The pieces laid out as that board, as a saved puzzle would bring them.
        const std::vector<TileRec> pieces(t.Board.begin(), t.Board.begin() + 16);
        t.RightCount = 0;
        for (int p = 0; p < 16; ++p) {
            const int home = 15 - farthest[15 - p];
            t.Board[size_t(p)] = *std::find_if(pieces.begin(), pieces.end(),
                                               [&](const TileRec& r) { return r.HomePos == home; });
            if (home == 15) t.BlankPos = int16_t(p);
            t.RightCount = int16_t(t.RightCount + (home == p));
        }
    });
}

// The same on a 5 x 5 the game scrambled, whose near search runs on every processor until the
// step at 1 s, and on after it.
void P9_LongestStallWhileHSearches5x5(benchmark::State& state) {
    tlmain& f = puzzle(5);
    stallWhileH(state, f, [&] {
        f.Scramble();
        settle();
    });
}

} // namespace

BENCHMARK(P3_SlideMove11x11)->Apply(figure);
BENCHMARK(P9_LongestStallWhileHSearches)->Apply(figure)->Iterations(3);
BENCHMARK(P9_LongestStallWhileHSearches5x5)->Apply(figure)->Iterations(3);

int main(int argc, char** argv) { return bench::runBenchmarks(argc, argv); }
