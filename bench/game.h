// The game as a player starts it, for the benchmarks that drive it: offscreen, in a program
// folder of its own, with the frame animation and other paced waits made instant so that
// only the game's own work is timed.
#pragma once

#include "window/tlmain.h"

#include <filesystem>

namespace bench {

// Made and shown on first use; lives until the program ends.
tlmain& game();
std::filesystem::path gameFolder();

// Lets pending events run until nothing is left to paint.
void settle();

// Counts the paint events of one control's window since the last call.
int paintsOf(const tk::Control& c);

// main() of a benchmark program that drives the game: offscreen unless told otherwise.
int runBenchmarks(int argc, char** argv);

} // namespace bench
