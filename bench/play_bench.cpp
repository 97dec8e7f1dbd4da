// A slide move on the largest board, 11 × 11, as the player makes it: a mouse press on a piece
// next to the blank goes through the window system layer, the handler copies the two cells,
// draws the whole grid again and the board is repainted on screen; timed from the press to
// the board painted. The reference is one full repaint of the same board in the same window.
// The press and its reference take turns, the same piece sliding back and forth.
#include "game.h"
#include "photos.h"

#include "core/tilemod.h"
#include "drive/lib/drive.h"

#include <cstdlib>

namespace {

using namespace bench;

// A sliding puzzle of 11 × 11 pieces in play on a 12 MP photo.
tlmain& puzzle() {
    tlmain& f = game();
    auto& t = tilemod;
    t.GameType = 'S';
    t.GridSize = 11;
    t.TileCount = 121;
    t.PicPath = jpeg({4000, 3000, 1, false, false, 21}).string();
    t.PuzzleOn = false;
    f.LoadPic("Load");
    f.Scramble();
    settle();
    return f;
}

void P3_SlideMove11x11(benchmark::State& state) {
    tlmain& f = puzzle();
    auto& t = tilemod;
    // The piece left of the blank (or right of it, in the first column) slides in and out.
    const int blank = t.BlankPos, n = t.GridSize;
    const int piece = blank % n > 0 ? blank - 1 : blank + 1;
    auto centre = [&](int pos, float& x, float& y) {
        x = float((pos % n) * t.TileW + t.TileW / 2);
        y = float((pos / n) * t.TileH + t.TileH / 2);
    };
    double gameMs = 0, refMs = 0;
    bool out = true;
    paintsOf(f.tlrz);
    for (auto _ : state) {
        float x, y;
        centre(out ? piece : blank, x, y);
        out = !out;
        auto t0 = Clock::now();
        tk::drive::press(f.tlrz, x, y);
        const double ms = msSince(t0);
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
    state.counters["board_px"] = double(f.tlrz.w() * f.tlrz.h());
}

} // namespace

BENCHMARK(P3_SlideMove11x11)->Apply(figure);

int main(int argc, char** argv) { return bench::runBenchmarks(argc, argv); }
