// The game's one solver service (core/solverservice.h), shared by the solve step and anything
// else that wants the shortest length of the board in play. Everything here runs on the UI
// thread; what the service learns on its threads is handed back here.
//
//   solving::service().search();                 // after a move, to learn the shortest length
//   solving::onLearnt([] { /* repaint */ });     // runs whenever the service learnt something
//   solving::service().shortestLength(), .searching()
#pragma once

#include "core/solverservice.h"

#include <functional>

namespace solving {

solver::Service& service();

// Adds a callback run on the UI thread whenever a search has ended or a step was handed out.
void onLearnt(std::function<void()> listener);

// Tells the service the board in play now (after every move, load, size or type change).
void boardChanged();

// Escape, a command or a shortcut: the search is given up, a waiting solve step with it.
void giveUp();

// Runs the listeners (the service's threads post this; the solve step calls it too).
void learnt();

} // namespace solving
