// What the benchmarks share: the photos they open, written by the set-up itself, the
// references they are measured against, and the statistics they report.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>

namespace bench {

namespace fs = std::filesystem;

// A temporary folder for this run, removed at exit.
fs::path folder();
// Where the photos are written: $ZOLTA_BENCH_PHOTOS when set (run.sh shares one folder among
// all the benchmarks of a run), else folder().
fs::path photoFolder();

// A photo as a phone writes it: a landscape of sky, hills and foliage with sensor grain,
// 4:2:0, quality 92, about 3 bits a pixel. Stored width × height; orientation is the EXIF tag
// (6 = held upright, stored on its side; 0 = no EXIF at all); thumbnail adds the 160 × 120
// preview a camera embeds. Written once and reused; the same scene (size, seed) is coded once
// for all its EXIF variants.
struct Photo {
    int w = 4000, h = 3000;
    int orientation = 1;
    bool thumbnail = false;
    bool progressive = false;
    int seed = 1;
};
fs::path jpeg(const Photo& p);
// The same scene as a 24-bit BMP and as a 256-colour GIF.
fs::path bmp(int w, int h);
fs::path gif(int w, int h);

// libjpeg-turbo's own decode of the file at the smallest DCT scale at least min_w × min_h
// (1/8 when min is 0), into RGB rows: the floor for any JPEG decode. The file is read whole
// in one go first, which keeps libjpeg on its fastest path throughout. Returns the output
// width.
int libjpegDecode(const fs::path& p, int min_w = 0, int min_h = 0);
// The same on bytes in memory; a min past the picture's size decodes it whole.
int libjpegDecode(const unsigned char* data, std::size_t size, int min_w = 0, int min_h = 0);

using Clock = std::chrono::steady_clock;
inline double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Every figure: min and max beside the median over the repetitions (run.sh asks for them), in
// milliseconds of the game's own time. Each benchmark times the game and its reference in turn,
// iteration by iteration, so a busy machine slows both alike.
void figure(benchmark::internal::Benchmark* b);

// Sets the counters every figure reports: game_ms, ref_ms (per iteration) and their ratio.
void report(benchmark::State& state, double gameMs, double refMs);

} // namespace bench
