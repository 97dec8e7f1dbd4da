// The game's picture loading on any bytes, as LoadPic runs it: the bytes become a file, the file
// is opened (the byte check, then the decoder's look at the header), fitted to the board and
// decoded at the board's size, then once more at a library thumbnail's size. What the check lets
// through must decode within the game's bounds, 3 s of processor time and the memory libjpeg is
// allowed (a progressive photo keeps all its coefficients) and 100 MB more a decode, and must
// show the same pixels whatever the memory it was decoded into held before: a picture that differs
// is showing memory it never wrote. Qt and libjpeg are not instrumented, so these checks are what
// catches their faults.
//
// Seeds (corpus/pictures-load): the picture fixtures of every kind and variant the game opens,
// and tiny files that declare large pictures: limit.gif (a 6000 x 4000 screen with one pixel of
// frame), wide_screen.gif (a 65535 x 2000 screen with an interlaced frame one pixel wide),
// limit_rle.bmp (4898 x 4898, RLE8, its rows all present but empty), vast_rle.bmp (3866656 x 24,
// RLE8, a few runs a row and long jumps) and limit.jpg (17800 x 17800 grey, a baseline scan with
// almost no data, now over the pixel limit).
#include "drawing/boardfit.h"
#include "toolkit/pictures/picture.h"
#include "toolkit/pictures/picture_check.h"
#include "toolkit/pictures/picture_file.h"

#include <QGuiApplication>
#include <QString>

#include <sanitizer/allocator_interface.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr double MostSeconds = 3.0;
const int64_t MostBytes = int64_t(tk::piccheck::Limits{}.jpegMemory) + (100ll << 20);

[[noreturn]] void violated(const std::string& what) {
    std::fprintf(stderr, "picture loading broken: %s\n", what.c_str());
    std::abort();
}

// Heap use while a decode runs, from the sanitizer's allocation hooks (Qt's allocations pass
// through them too); new blocks are filled with a chosen byte, so memory a decoder leaves
// unwritten shows in its result. A large calloc comes straight from mmap and is not cleared
// after the hook, so the fill also lands there: a finding must be confirmed without it.
std::atomic<bool> tracking{false};
std::atomic<int> fillByte{-1};
std::atomic<int64_t> live{0}, peak{0};

void onMalloc(const volatile void* p, size_t n) {
    if (!tracking.load(std::memory_order_relaxed)) return;
    const int64_t now = live.fetch_add(int64_t(n)) + int64_t(n);
    int64_t top = peak.load();
    while (now > top && !peak.compare_exchange_weak(top, now)) {}
    if (const int b = fillByte.load(); b >= 0 && p) std::memset(const_cast<void*>(p), b, n);
}

void onFree(const volatile void* p) {
    if (!tracking.load(std::memory_order_relaxed) || !p) return;
    live.fetch_sub(int64_t(__sanitizer_get_allocated_size(const_cast<const void*>(p))));
}

struct Measured {
    double seconds;
    int64_t bytes;
};

// The time is the process's processor time, every thread's: a busy machine, or other fuzzers
// beside this one, must not make a decode look slow.
double cpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

template <class F>
Measured measure(int fill, F&& work) {
    live = 0, peak = 0;
    fillByte = fill;
    tracking = true;
    const double start = cpuSeconds();
    work();
    const double stop = cpuSeconds();
    tracking = false;
    fillByte = -1;
    return {stop - start, peak.load()};
}

// ZOLTA_FUZZ_VERBOSE=1 prints what each decode cost, to look into a slow or large input.
const bool verbose = std::getenv("ZOLTA_FUZZ_VERBOSE") != nullptr;

void withinBounds(const Measured& m, const char* what) {
    if (verbose)
        std::fprintf(stderr, "%s: %.3f s, %lld MB\n", what, m.seconds, (long long)(m.bytes >> 20));
    if (m.seconds > MostSeconds)
        violated(std::string(what) + " took " + std::to_string(m.seconds) + " s");
    if (m.bytes > MostBytes)
        violated(std::string(what) + " took " + std::to_string(m.bytes >> 20) + " MB");
}

std::filesystem::path inputPath() {
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path dir =
        ::access(shm.c_str(), W_OK) == 0 ? shm : std::filesystem::temp_directory_path();
    return dir / ("zolta-picture-load-" + std::to_string(::getpid()));
}

void writeInput(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) violated("cannot write the input file " + path.native());
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) violated("cannot write the input file " + path.native());
        done += size_t(n);
    }
    ::close(fd);
}

// Decodes the picture at w x h twice, into memory first filled with one byte, then another,
// over destinations of two colours; both must give the same pixels, or both fail with a reason.
void decodeAt(const tk::Picture& pic, int w, int h, const char* what) {
    tk::Surface first(w, h, 0x000000), second(w, h, 0xFFFFFF);
    std::string why1, why2;
    bool ok1 = false, ok2 = false;
    withinBounds(measure(0x00, [&] { ok1 = tk::paintPicture(first, pic, 0, 0, w, h, &why1); }),
                 what);
    withinBounds(measure(0xFF, [&] { ok2 = tk::paintPicture(second, pic, 0, 0, w, h, &why2); }),
                 what);
    if (ok1 != ok2 || why1 != why2)
        violated(std::string(what) + ": two decodes disagree (" + why1 + " / " + why2 + ")");
    if (!ok1) {
        if (why1.empty()) violated(std::string(what) + " failed without a reason");
        if (verbose) std::fprintf(stderr, "%s refused: %s\n", what, why1.c_str());
        return;
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (first.pixel(x, y) != second.pixel(x, y)) {
                char at[96];
                std::snprintf(at, sizeof at, " (at %d, %d of %d x %d: %06x, then %06x)", x, y, w, h,
                              first.pixel(x, y), second.pixel(x, y));
                violated(std::string(what) + " shows pixels it never wrote" + at);
            }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // libjpeg's warnings about damaged data would bury the fuzzer's own output.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
        if (type == QtFatalMsg) violated("Qt: " + msg.toStdString());
    });
    static int argc = 1;
    static char name[] = "picture_load_fuzz";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
    __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path path = [] {
        std::atexit([] { ::unlink(inputPath().c_str()); });
        return inputPath();
    }();
    writeInput(path, data, size);
    const tk::piccheck::Verdict verdict = tk::piccheck::check(data, size);

    std::string why;
    tk::Picture pic;
    withinBounds(measure(-1, [&] { pic = tk::openPictureFile(path, &why); }), "opening");
    if (pic.empty()) {
        if (why.empty()) violated("a refusal without a reason");
        if (verbose) std::fprintf(stderr, "refused: %s\n", why.c_str());
        if (!verdict.ok() && why != verdict.problem)
            violated("the file was refused for another reason than its bytes");
        return 0;
    }
    if (!verdict.ok()) violated("a picture opened that its bytes refuse: " + verdict.problem);
    const int pw = pic.width(), ph = pic.height();
    const int sw = verdict.facts.width, sh = verdict.facts.height;
    if (!((pw == sw && ph == sh) || (pw == sh && ph == sw)))
        violated("the picture's size is not the one its bytes state");

    // The board LoadPic makes for it: fitted, to whole pixels, trimmed to the 6 x 6 cells of a
    // new game.
    const boardfit::Fit fit = boardfit::onBoard(boardfit::fit(float(pw), float(ph)));
    const int bw = int(std::nearbyint(fit.ScaleW)) / 6 * 6 + 1;
    const int bh = int(std::nearbyint(fit.ScaleH)) / 6 * 6 + 1;
    decodeAt(pic, bw, bh, "the board's decode");
    decodeAt(pic, 112, 84, "the thumbnail's decode");
    return 0;
}
