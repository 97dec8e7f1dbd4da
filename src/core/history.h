// The moves of the puzzle in play, for undo and redo. Not saved: a loaded puzzle starts with
// none, as does every scramble, new picture and type switch.
#pragma once

#include "core/rules.h"
#include "core/tilemod.h"

#include <vector>

class History {
public:
    // A move that changed the records; a drop back on its own place is none.
    static bool isMove(const rules::Change& c) { return c.exchanged() && !(c.from == c.to); }

    // Keeps a move just made, and forgets the moves undone before it.
    void record(const TileMod& state, const rules::Change& c) {
        if (!isMove(c)) return;
        done_.push_back(c);
        undone_.clear();
        seen(state);
    }
    void clear() { done_.clear(), undone_.clear(), board_.clear(); }

    // The move to undo or redo next, or nothing. A board that changed by other means than the
    // moves kept (a scramble or load the history was not told of) has nothing to take back.
    const rules::Change* lastDone(const TileMod& state) {
        check(state);
        return done_.empty() ? nullptr : &done_.back();
    }
    const rules::Change* lastUndone(const TileMod& state) {
        check(state);
        return undone_.empty() ? nullptr : &undone_.back();
    }
    // After the move lastDone() gave was undone, or lastUndone() redone.
    void undone(const TileMod& state) {
        undone_.push_back(done_.back());
        done_.pop_back();
        seen(state);
    }
    void redone(const TileMod& state) {
        done_.push_back(undone_.back());
        undone_.pop_back();
        seen(state);
    }

private:
    void seen(const TileMod& state) { board_ = state.Board, tray_ = state.Tray; }
    void check(const TileMod& state) {
        if (state.Board != board_ || state.Tray != tray_) clear();
    }
    std::vector<rules::Change> done_, undone_;
    std::vector<TileRec> board_;
    std::array<TileRec, TraySlots> tray_{};
};

// The one history of the game.
extern History history;
