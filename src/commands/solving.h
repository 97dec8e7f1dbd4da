// The game's one solver service (core/solverservice.h), shared by the solve step and anything
// else that wants the shortest length of the board in play. Everything here runs on the UI
// thread; what the service learns on its threads is handed back here.
//
//   auto hook = solving::listen();               // the service follows the play model's board
//   auto news = solving::onLearnt([] { ... });   // runs whenever the service learnt something
//   solving::service().search();                 // to learn the shortest length
//   solving::service().shortestLength(), .searching()
#pragma once

#include "core/solverservice.h"

#include <functional>
#include <memory>

namespace solving {

solver::Service& service();

// The service among the play model's listeners until the returned hook goes: it is told every
// board the model sees, and gives up with a command.
std::shared_ptr<void> listen();

// Runs a callback on the UI thread whenever a search has ended or a step was handed out, until
// the returned hook goes.
[[nodiscard]] std::shared_ptr<void> onLearnt(std::function<void()> listener);

// Tells the service the board in play now. The service's listener calls it for every move and
// every board replaced.
void boardChanged();

// Escape, a command or a shortcut: the search is given up, a waiting solve step with it.
void giveUp();

// Runs the listeners (the service's threads post this; the solve step calls it too).
void learnt();

} // namespace solving
