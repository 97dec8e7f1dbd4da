// The solve history `zolta.solves` beside the saved puzzle: read when first needed, a line
// appended for each solve. A history that cannot be read or written costs the game nothing.
#pragma once

#include "core/solvestats.h"

#include <future>
#include <memory>
#include <string>
#include <vector>

class SolveLog {
public:
    explicit SolveLog(std::string path) : path_(std::move(path)) {}
    ~SolveLog();
    const std::string& path() const { return path_; }
    // Begins reading the file on a worker, so that neither a solve nor the statistics wait
    // for a long history to be read.
    void prefetch();
    // Every solve the file holds, oldest first, with this session's after them.
    const std::vector<solves::Entry>& entries();
    // Appends the solve; past the most lines kept, the oldest are dropped in one rewrite.
    void add(const solves::Entry& e);
    size_t lines() {
        entries();
        return lines_;
    }

private:
    void trim();
    std::string path_;
    std::future<solves::History> reading_;
    bool read_ = false;
    std::vector<solves::Entry> entries_;
    size_t lines_ = 0;
};

// Keeps every solve of the play model in the history for as long as the hook lives: the line is
// written once the solving move is drawn, and a dealt or loaded puzzle has the history read
// meanwhile.
std::shared_ptr<void> listenForSolves();

// The history beside the saved puzzle of the moment.
SolveLog& solveLog();
// The local time now, as the history writes it.
std::string localTimeNow();
