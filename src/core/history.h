// The moves of the puzzle in play, for undo and redo. Not saved: a loaded puzzle starts with
// none, as does every scramble, new picture and type switch. The play model keeps it, and is
// told of every board replaced, so what it holds is always of the board in play.
#pragma once

#include "core/rules.h"

#include <vector>

class History {
public:
    // A move that changed the records; a drop back on its own place is none.
    static bool isMove(const rules::Change& c) { return c.exchanged() && !(c.from == c.to); }

    // Keeps a move just made, and forgets the moves undone before it.
    void record(const rules::Change& c) {
        if (!isMove(c)) return;
        done_.push_back(c);
        undone_.clear();
    }
    void clear() { done_.clear(), undone_.clear(); }

    // The move to undo or redo next, or nothing.
    const rules::Change* lastDone() const { return done_.empty() ? nullptr : &done_.back(); }
    const rules::Change* lastUndone() const { return undone_.empty() ? nullptr : &undone_.back(); }
    // After the move lastDone() gave was undone, or lastUndone() redone.
    void undone() {
        if (done_.empty()) return;
        undone_.push_back(done_.back());
        done_.pop_back();
    }
    void redone() {
        if (undone_.empty()) return;
        done_.push_back(undone_.back());
        undone_.pop_back();
    }

private:
    std::vector<rules::Change> done_, undone_;
};
