// The play model: what the game keeps on top of `tilemod` about the puzzle in play (the history
// of its moves, the tally of moves and time, and its solve), and the one place that tells the
// rest of the game of a move or of a board replaced. `tilemod` stays the state; the rules change
// it and hand the Change here, and nothing else changes the board behind the model's back.
//
//   const rules::Change c = rules::slide(tilemod, cell);   // the rule
//   playModel().apply(c, MoveBy::Player, tk::nowMs());      // kept, counted, told, painted
//
//   rules::scramble(...);                                   // a new board, by any means
//   playModel().replaced(Why::Dealt);
//
// Listeners are told in the order of their Order, and those of one Order in the order added:
//   Painter     the window draws the change first, so the board is on the screen before
//               anything else is worked out (window/tlmain.h, core/aftermove.cpp);
//   Solver      the solver service learns the board next (commands/solving.cpp), so whoever
//               asks it after this gets the figures of this board;
//   Panels      the progress panels beside the board (window/progress.cpp);
//   Statistics  the solves kept for the player's statistics;
//   Announcer   what the screen reader says of a move;
//   Other       anything else, last.
// A move that solves the puzzle is told as solved(), to every listener in order, before it is
// told as moved(): the result stands while the last move is drawn, whose frame run takes its
// time. The Painter's moved() then ends the puzzle, so every later listener finds PuzzleOn
// false. Every listener is told of one event before any is told of the next; each is told with
// `tilemod` as the move or the replacement left it.
#pragma once

#include "core/history.h"
#include "core/progress.h"
#include "core/rules.h"
#include "core/tilemod.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

enum class MoveBy { Player, Undo, Redo, Help };

// Why the board in play was replaced. Started: a window's first board, none in play; Cleared:
// the picture was put away (the library left by Cancel), nothing on the board.
enum class Why { Dealt, Loaded, Resized, Switched, NewPicture, Started, Cleared };

// A saved puzzle's own figures, which its load restores.
struct PlayFigures {
    int moves = 0;
    int64_t elapsedMs = 0;
    bool helped = false;
    std::optional<int> fewestAtStart;
    progress::ScrambleKind kind = progress::ScrambleKind::Walk;
};

class PlayListener {
public:
    virtual ~PlayListener() = default;
    virtual void moved(const rules::Change& /*c*/, MoveBy /*by*/) {}
    virtual void replaced(Why /*why*/) {}
    virtual void solved(const progress::Result& /*r*/) {}
    // A command gave up whatever waited on the board in play (a solve step), without changing
    // it.
    virtual void gaveUp() {}
};

class PlayModel {
public:
    enum class Order { Painter, Solver, Panels, Statistics, Announcer, Other };

    explicit PlayModel(TileMod& state) : state_(state) {}
    PlayModel(const PlayModel&) = delete;
    PlayModel& operator=(const PlayModel&) = delete;

    // A listener is told until it is removed; its owner removes it before it goes.
    void addListener(PlayListener* l, Order order = Order::Other);
    void removeListener(PlayListener* l);

    // The one way a move is taken in, once a rule has made it on the state: recorded, or taken
    // from the history as undone or redone; counted; and on a solve the clock stops and the
    // history goes. nowMs is a monotonic clock's milliseconds.
    void apply(const rules::Change& c, MoveBy by, int64_t nowMs);
    // The board was dealt, loaded, resized, switched or given a new picture: the history and the
    // tally start anew, from a save's figures when a load has them (a load without them has
    // unknown moves, and sets no record), and any result goes.
    // A dealt board says how it was scrambled (a loaded one's kind comes with its figures); the
    // drag game's deal is random already, so its scrambles are all of one kind.
    void replaced(Why why, const std::optional<PlayFigures>& restored = std::nullopt,
                  progress::ScrambleKind kind = progress::ScrambleKind::Walk);
    // The puzzle is over: nothing more to take back, and the clock stops (at the last time the
    // model was given; a solve has stopped it already).
    void ended();
    // A command gives up what waits on the board in play; the listeners hear of it.
    void giveUp();

    // The game was minimised or came back: no time passes meanwhile.
    void setAway(bool away, int64_t nowMs);
    // The fewest moves from the puzzle's start, once known, for its result and its save.
    void setFewestAtStart(std::optional<int> fewest) { fewestAtStart_ = fewest; }

    bool away() const { return away_; }
    const History& history() const { return history_; }
    const progress::Tally& tally() const { return tally_; }
    std::optional<int> fewestAtStart() const { return fewestAtStart_; }
    progress::ScrambleKind kind() const { return kind_; }
    // What the last solve came to, until the board is replaced.
    const std::optional<progress::Result>& result() const { return result_; }
    // The puzzle's figures as a save keeps them.
    PlayFigures figures(int64_t nowMs) const;
    const TileMod& state() const { return state_; }

private:
    struct Entry {
        PlayListener* listener;
        Order order;
    };
    template <class Tell>
    void tell(Tell&& tell);
    void seen();
    bool sameAsSeen(const rules::Change& c) const;

    TileMod& state_;
    std::vector<Entry> listeners_;
    int telling_ = 0; // how deep in telling the listeners
    History history_;
    progress::Tally tally_;
    bool away_ = false;
    int64_t lastMs_ = 0; // the last time given
    std::optional<int> fewestAtStart_;
    progress::ScrambleKind kind_ = progress::ScrambleKind::Walk;
    std::optional<progress::Result> result_;
#ifndef NDEBUG
    // The board and tray as the model last saw them, to prove that nothing changes them behind
    // its back.
    std::vector<TileRec> seenBoard_;
    std::array<TileRec, TraySlots> seenTray_{};
#endif
};

// The game's one, over `tilemod`.
PlayModel& playModel();
