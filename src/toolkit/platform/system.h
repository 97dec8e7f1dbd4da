// Process services: program folder, single instance, ending, events, random numbers, time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

namespace tk {

// Lets pending window events run once.
void doEvents();
// Whether a procedure is letting events run now (an event handled now arrived in its middle).
bool doingEvents();

// Uniform in [0, 1), and reseeding from the clock. Tests may install their own source.
float rnd();
void randomize();
void setRandomSource(std::function<float()> source); // empty = the built-in generator

// Runs `f` from the event loop after `ms` milliseconds (0: as soon as events run).
void callLater(int ms, std::function<void()> f);
// Safe from any thread: runs `f` on the UI thread, from its event loop, soon.
void postToUi(std::function<void()> f);

// One single-shot timer of the event loop: start() sets it anew (the call before it no longer
// comes), stop() puts it off. Its call never comes after the timer is gone.
class Timer {
public:
    Timer();
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    void start(int ms, std::function<void()> f);
    void stop();
    bool active() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Waits without letting events run. Pacing goes through the same clock, so tests and the
// driver can make every wait instant.
void sleepMs(int ms);
int64_t nowMs();
void setInstantTime(bool instant);
bool instantTime();

// While one of these lives, mouse and keyboard input to the game's windows is dropped, so a
// procedure that lets events run cannot be re-entered by the player.
class InputBlock {
public:
    InputBlock();
    ~InputBlock();
    InputBlock(const InputBlock&) = delete;
    InputBlock& operator=(const InputBlock&) = delete;
    static bool active();
};

namespace app {

std::filesystem::path path(); // the program's folder
void setPath(const std::filesystem::path& folder);

// The folder of the player's library and saved puzzle: the program folder, unless the build
// made an install for every player (main says so at start): then the player's own data folder,
// which tests may set.
enum class FilesKind { ProgramFolder, PlayerFolder };
void setFilesKind(FilesKind kind, const std::filesystem::path& playerFolder = {});
FilesKind filesKind();
std::filesystem::path filesFolder();

// True when another running copy holds the program folder's instance lock. The lock dies with
// its process, so a copy killed outright never blocks the next start; an ordinary end removes
// it (toolkit/platform/instance.h has the rest).
bool prevInstance();

// Ends the program at once. A hook (tests, the driver) may take the end instead; if it returns,
// the process exits.
[[noreturn]] void end(int code = 0);
void setEndHook(std::function<void(int)> hook);

// Tells the player something went wrong and ends with a failure status.
[[noreturn]] void fatal(const std::string& message);

} // namespace app

} // namespace tk
