// The game as a player starts it, for the benchmarks that drive it: offscreen, in a program
// folder of its own, with the frame animation and other paced waits made instant so that
// only the game's own work is timed.
#pragma once

#include "window/tlmain.h"

#include <QObject>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

namespace bench {

// Made and shown on first use; lives until the program ends.
tlmain& game();
std::filesystem::path gameFolder();

// Lets pending events run until nothing is left to paint.
void settle();

// Counts the paint events of one control's window since the last call.
int paintsOf(const tk::Control& c);
// When the next paint of any other widget began after c was painted (from watchPaintOf on):
// the end of a paint of c that nothing else painted in the same frame.
void watchPaintOf(const tk::Control& c);
std::optional<std::chrono::steady_clock::time_point> paintAfterWatched();

// The longest the event loop went without running a posted event, while one lives: a thread
// posts one every millisecond.
class StallProbe : public QObject {
public:
    StallProbe();
    ~StallProbe() override;
    // From now on.
    void restart();
    double longestMs() const { return longest_; }

private:
    bool event(QEvent* e) override;
    double longest_ = 0;
    std::chrono::steady_clock::time_point last_;
    std::atomic<bool> running_{true};
    std::thread poster_;
};

// main() of a benchmark program that drives the game: offscreen unless told otherwise.
int runBenchmarks(int argc, char** argv);

} // namespace bench
