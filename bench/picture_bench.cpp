// Opening a phone photo for the board: the game's open and decode at the board's size, against
// libjpeg-turbo decoding the same file at an eighth of its size, the least any decoder can do.
// The photos are written once, in a temporary folder, by libjpeg itself: smooth colours with
// grain, as a camera gives them, 4:2:0, quality 90.
#include "toolkit/application.h"
#include "toolkit/picture.h"
#include "toolkit/picture_file.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

namespace fs = std::filesystem;

fs::path folder() {
    static const fs::path dir = [] {
        std::string t = (fs::temp_directory_path() / "zolta-bench-XXXXXX").string();
        if (!mkdtemp(t.data())) std::abort();
        return fs::path(t);
    }();
    return dir;
}

// An EXIF block holding only the orientation.
std::vector<JOCTET> exif(int orientation) {
    return {'E', 'x',  'i',  'f', 0,
            0,   'I',  'I',  42,  0,
            8,   0,    0,    0,   1,
            0,   0x12, 0x01, 3,   0,
            1,   0,    0,    0,   JOCTET(orientation),
            0,   0,    0,    0,   0,
            0,   0};
}

fs::path photo(int w, int h, int orientation) {
    const fs::path p = folder() / ("photo-" + std::to_string(w) + "x" + std::to_string(h) + "-" +
                                   std::to_string(orientation) + ".jpg");
    if (fs::exists(p)) return p;
    FILE* out = std::fopen(p.c_str(), "wb");
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, out);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    if (orientation) {
        const auto e = exif(orientation);
        jpeg_write_marker(&c, JPEG_APP0 + 1, e.data(), unsigned(e.size()));
    }
    std::vector<JSAMPLE> row(size_t(w) * 3);
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
            const int grain = int(seed & 31) - 16;
            auto clamp = [](int v) { return JSAMPLE(v < 0 ? 0 : v > 255 ? 255 : v); };
            row[size_t(x) * 3] = clamp(x * 255 / w + grain);
            row[size_t(x) * 3 + 1] = clamp(y * 255 / h + grain);
            row[size_t(x) * 3 + 2] = clamp(((x + y) / 16) % 256 + grain);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(out);
    return p;
}

void libjpegEighth(const fs::path& p) {
    FILE* in = std::fopen(p.c_str(), "rb");
    jpeg_decompress_struct d{};
    jpeg_error_mgr err{};
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, in);
    jpeg_read_header(&d, TRUE);
    d.scale_num = 1;
    d.scale_denom = 8;
    jpeg_start_decompress(&d);
    std::vector<JSAMPLE> row(size_t(d.output_width) * size_t(d.output_components));
    while (d.output_scanline < d.output_height) {
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&d, &r, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    std::fclose(in);
    benchmark::DoNotOptimize(row.data());
}

long peakRssKb() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// args: width, height, EXIF orientation; the board a landscape or portrait photo gets.
void BM_OpenPhotoForTheBoard(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1)), o = int(state.range(2));
    const fs::path p = photo(w, h, o);
    const bool upright = o >= 5;
    const int bw = (upright ? h < w : w > h) ? 517 : 289, bh = 391;
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    const long before = peakRssKb();
    double game = 0, reference = 0;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        std::string err;
        const tk::Picture pic = tk::openPictureFile(p, &err);
        const tk::Surface s = tk::renderPicture(pic, bw, bh, &err);
        if (s.empty()) state.SkipWithError(err.c_str());
        game += seconds(t);
        state.SetIterationTime(seconds(t));
        t = std::chrono::steady_clock::now();
        libjpegEighth(p);
        reference += seconds(t);
    }
    state.counters["vs_libjpeg_eighth"] = game / reference;
    state.counters["peak_rss_growth_MB"] = double(peakRssKb() - before) / 1024;
}

BENCHMARK(BM_OpenPhotoForTheBoard)
    ->Args({4000, 3000, 0}) // 12 MP
    ->Args({8000, 6000, 0}) // 48 MP
    ->Args({8000, 6000, 6}) // 48 MP held upright
    ->Args({8160, 6120, 0}) // 50 MP
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    tk::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(folder());
    return 0;
}
