// One running copy per program folder, and pictures handed from a second start to the first.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace tk::app {

// Before the application object exists: a session without XDG_RUNTIME_DIR (root on a console,
// a bare container) gets a private one, so Qt neither complains nor picks a shared place.
void prepareRuntimeFolder();

// The private folder of the instance lock and the hand-over socket: the session's runtime
// folder when it is private and writable, otherwise <tmp>/zolta-UID, otherwise the player's
// cache folder ($XDG_CACHE_HOME/zolta, by default ~/.cache/zolta of the player's own home).
// Empty when none can be used; the game then does not start.
std::filesystem::path instanceFolder();

// Whether this process holds the instance lock (taken by prevInstance, kept until the end).
bool instanceLockHeld();
// Drops the lock and removes its files; the end of the program does this.
void releaseInstance();

// Off: prevInstance() is always false and nothing is locked or listened on (the driver, unless
// told to take part).
void setInstanceCheck(bool on);

// Tells the running copy to open `picture` (a full path). False when it could not be told.
bool handOver(const std::string& picture);
// From now on, pictures handed over by later starts reach `take`, on the user-interface thread.
void listenForHandOver(std::function<void(const std::string& picture)> take);

} // namespace tk::app
