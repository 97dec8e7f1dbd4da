// The find-tile-position answer waits between its frames; tests watch the markers there.
#pragma once

#include <functional>

namespace findhelp {

// Called just before each wait of an answer with the wait's length in milliseconds.
void setWaitHook(std::function<void(int ms)> hook);

} // namespace findhelp
