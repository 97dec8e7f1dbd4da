// Figures that need a fresh process each time, started from here and measured from outside:
// - start-up to the first painted frame of the main window (game_probe start), against a bare
//   Qt Widgets program putting up a window of the same size with one line of text
//   (bare_window text), the floor for any window that shows text, started in turn;
// - the peak memory of the game opening a 48 MP photo (game_probe load), against the same game
//   idle (game_probe idle), each in a process of its own.
#include "photos.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace bench;

fs::path here() { return fs::read_symlink("/proc/self/exe").parent_path(); }

long long nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// Runs a program of this folder and returns what it printed; `started` is the steady clock
// just before it was spawned.
std::string run(const std::vector<std::string>& args, long long& started) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    const std::string program = (here() / args[0]).string();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (size_t i = 1; i < args.size(); ++i) argv.push_back(const_cast<char*>(args[i].c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    started = nowNs();
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        std::abort();
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buf[256];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        text.append(buf, size_t(n));
    }
    ::close(out[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return text;
}

// The value printed after `key`, or -1.
long long value(const std::string& text, const std::string& key) {
    std::istringstream in(text);
    for (std::string k; in >> k;) {
        long long v;
        if (!(in >> v)) break;
        if (k == key) return v;
    }
    return -1;
}

fs::path programFolder() {
    static const fs::path dir = [] {
        const fs::path d = folder() / "program";
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// How long a start took to each milestone (first_paint.h), in ms from the spawn.
struct Start {
    double main = -1, app = -1, window = -1, painted = -1;
};

Start start(const std::vector<std::string>& args) {
    long long spawned = 0;
    const std::string out = run(args, spawned);
    auto at = [&](const char* key) {
        const long long t = value(out, key);
        return t < 0 ? -1 : double(t - spawned) / 1e6;
    };
    return {at("main"), at("app"), at("window"), at("painted")};
}

void P4_StartToFirstPaint(benchmark::State& state) {
    double gameMs = 0, refMs = 0;
    Start game, bare; // sums of the phases
    auto add = [](Start& sum, const Start& s) {
        sum.main += s.main, sum.app += s.app - s.main, sum.window += s.window - s.app,
            sum.painted += s.painted - s.window;
    };
    game = bare = Start{0, 0, 0, 0};
    for (auto _ : state) {
        const Start g = start({"game_probe", programFolder().string(), "start"});
        const Start r = start({"bare_window", "text"});
        if (g.painted < 0 || r.painted < 0) state.SkipWithError("a program did not paint");
        gameMs += g.painted, refMs += r.painted;
        add(game, g), add(bare, r);
        state.SetIterationTime(g.painted / 1000);
    }
    report(state, gameMs, refMs);
    // Where the time goes: loading and linking, the application object, the window, the
    // first frame.
    const double n = double(state.iterations());
    state.counters["game_link_ms"] = game.main / n;
    state.counters["game_app_ms"] = game.app / n;
    state.counters["game_window_ms"] = game.window / n;
    state.counters["game_paint_ms"] = game.painted / n;
    state.counters["ref_link_ms"] = bare.main / n;
    state.counters["ref_app_ms"] = bare.app / n;
    state.counters["ref_window_ms"] = bare.window / n;
    state.counters["ref_paint_ms"] = bare.painted / n;
}

// The peak memory a probe reports, or -1; -1 too when its window was not drawn at `ratio`.
long peakKb(const std::vector<std::string>& args, double ratio) {
    long long started = 0;
    const std::string out = run(args, started);
    if (value(out, "ratio_milli") != std::llround(ratio * 1000)) return -1;
    return long(value(out, "peak_kb"));
}

// scale: the screen's device pixels to the pixel (QT_SCALE_FACTOR), for both processes, on a
// screen large enough for the window at that scale.
void peakMemory(benchmark::State& state, const fs::path& photo, const char* scale = nullptr) {
    if (scale) {
        setenv("QT_SCALE_FACTOR", scale, 1);
        setenv("PROBE_SCREEN", "1920x1400", 1);
    }
    const double ratio = scale ? std::atof(scale) : 1.0;
    double idle = 0, loaded = 0;
    for (auto _ : state) {
        const auto t = Clock::now();
        const long l =
            peakKb({"game_probe", programFolder().string(), "load", photo.string()}, ratio);
        state.SetIterationTime(msSince(t) / 1000);
        const long i = peakKb({"game_probe", programFolder().string(), "idle"}, ratio);
        if (i < 0 || l < 0) state.SkipWithError("a probe did not report, or not at its scale");
        idle += double(i), loaded += double(l);
    }
    if (scale) {
        unsetenv("QT_SCALE_FACTOR");
        unsetenv("PROBE_SCREEN");
    }
    const double n = double(state.iterations());
    state.counters["idle_peak_MB"] = idle / n / 1024;
    state.counters["load_peak_MB"] = loaded / n / 1024;
    state.counters["growth_MB"] = (loaded - idle) / n / 1024;
}

void P1_PeakMemory48MP(benchmark::State& state) {
    peakMemory(state, jpeg({8000, 6000, 1, false, false, 11}));
}
void P1_PeakMemory48MPUpright(benchmark::State& state) {
    peakMemory(state, jpeg({8000, 6000, 6, false, false, 12}));
}
// On a 2 × screen the board holds four times the pixels.
void P1_PeakMemory48MPAt2x(benchmark::State& state) {
    peakMemory(state, jpeg({8000, 6000, 1, false, false, 11}), "2");
}

// A scan has no scaled decode: its rows are averaged into the board as they are read.
void P1c_PeakMemory48MPBmp(benchmark::State& state) { peakMemory(state, bmp(8000, 6000)); }
void P1c_PeakMemory48MPGif(benchmark::State& state) { peakMemory(state, gif(8000, 6000)); }

// Not a goal's reference but the floor of one: the bare window with one line of text.
void P4_BareWindowWithText(benchmark::State& state) {
    double textMs = 0, refMs = 0;
    for (auto _ : state) {
        const Start t = start({"bare_window", "text"});
        const Start r = start({"bare_window"});
        if (t.painted < 0 || r.painted < 0) state.SkipWithError("a program did not paint");
        textMs += t.painted, refMs += r.painted;
        state.SetIterationTime(t.painted / 1000);
    }
    report(state, textMs, refMs);
}

} // namespace

BENCHMARK(P4_StartToFirstPaint)->Apply(figure)->Iterations(10);
BENCHMARK(P4_BareWindowWithText)->Apply(figure)->Iterations(10);
BENCHMARK(P1_PeakMemory48MP)->Apply(figure)->Iterations(2);
BENCHMARK(P1_PeakMemory48MPUpright)->Apply(figure)->Iterations(2);
BENCHMARK(P1c_PeakMemory48MPBmp)->Apply(figure)->Iterations(2);
BENCHMARK(P1c_PeakMemory48MPGif)->Apply(figure)->Iterations(2);
BENCHMARK(P1_PeakMemory48MPAt2x)->Apply(figure)->Iterations(2);

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
