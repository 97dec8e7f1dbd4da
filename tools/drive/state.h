// The game's shared state as the driver prints it.
#pragma once

#include <string>
#include <vector>

namespace driver {

// Every variable of tilemod as "Name=value", in the order of the struct.
std::vector<std::string> stateLines();
// What the progress panels show, one "Name=value" a line.
std::vector<std::string> progressLines();

// The solver service: whether a search runs (H's wait counts) and the kind of H's last step.
std::vector<std::string> solverLines();

} // namespace driver
