#include "core/playmodel.h"

#include <algorithm>
#include <cassert>

void PlayModel::addListener(PlayListener* l, Order order) {
    // After every listener of its order or an earlier one.
    const auto at = std::find_if(listeners_.begin(), listeners_.end(),
                                 [&](const Entry& e) { return e.order > order; });
    listeners_.insert(at, {l, order});
}

void PlayModel::removeListener(PlayListener* l) {
    // A listener may go while one is told; the list is kept until the telling is done.
    for (Entry& e : listeners_)
        if (e.listener == l) e.listener = nullptr;
    if (telling_ == 0) std::erase_if(listeners_, [](const Entry& e) { return !e.listener; });
}

template <class Tell>
void PlayModel::tell(Tell&& tellOne) {
    ++telling_;
    // By index: a listener told may add another, which is told too if it comes later.
    for (size_t i = 0; i < listeners_.size(); ++i)
        if (PlayListener* l = listeners_[i].listener) tellOne(*l);
    if (--telling_ == 0) std::erase_if(listeners_, [](const Entry& e) { return !e.listener; });
}

void PlayModel::apply(const rules::Change& c, MoveBy by, int64_t nowMs) {
    assert(sameAsSeen(c) && "the board changed behind the play model's back");
    lastMs_ = nowMs;
    if (by == MoveBy::Undo)
        history_.undone();
    else if (by == MoveBy::Redo)
        history_.redone();
    else
        history_.record(c);
    if (History::isMove(c)) {
        if (by == MoveBy::Help) tally_.markHelped();
        if (by == MoveBy::Undo)
            tally_.undone(nowMs);
        else
            tally_.moved(nowMs);
        if (away_) tally_.pause(nowMs);
    }
    seen();
    if (c.solved) {
        // The clock stops before anyone takes time over the solve; its moves cannot be taken
        // back.
        tally_.stop(nowMs);
        history_.clear();
        progress::Result r;
        r.moves = tally_.moves();
        r.seconds = tally_.seconds(nowMs);
        r.fewest = fewestAtStart_;
        r.helped = tally_.helped();
        r.type = state_.GameType;
        r.grid = state_.GridSize;
        r.kind = kind_;
        r.ms = tally_.elapsedMs(nowMs);
        r.lost = tally_.lost();
        result_ = r;
        tell([&](PlayListener& l) { l.solved(r); });
    }
    tell([&](PlayListener& l) { l.moved(c, by); });
}

void PlayModel::replaced(Why why, const std::optional<PlayFigures>& restored,
                         progress::ScrambleKind kind) {
    history_.clear();
    result_.reset();
    kind_ = why == Why::Dealt ? kind : progress::ScrambleKind::Walk;
    if (why != Why::Loaded) {
        tally_.reset();
        fewestAtStart_.reset();
    } else if (restored) {
        tally_.reset(restored->moves, restored->elapsedMs, restored->helped);
        fewestAtStart_ = restored->fewestAtStart;
        kind_ = restored->kind;
    } else {
        // Its moves are not known, so it cannot set a record.
        tally_.reset(0, 0, false, true);
        fewestAtStart_.reset();
    }
    if (state_.GameType != 'S') kind_ = progress::ScrambleKind::Walk;
    if (away_) tally_.pause(0);
    seen();
    tell([&](PlayListener& l) { l.replaced(why); });
}

void PlayModel::ended() {
    history_.clear();
    tally_.stop(lastMs_);
}

void PlayModel::giveUp() {
    tell([](PlayListener& l) { l.gaveUp(); });
}

void PlayModel::setAway(bool away, int64_t nowMs) {
    lastMs_ = nowMs;
    if (away == away_) return;
    away_ = away;
    if (away)
        tally_.pause(nowMs);
    else
        tally_.resume(nowMs);
}

PlayFigures PlayModel::figures(int64_t nowMs) const {
    return {tally_.moves(), tally_.elapsedMs(nowMs), tally_.helped(), fewestAtStart_, kind_};
}

#ifndef NDEBUG
void PlayModel::seen() { seenBoard_ = state_.Board, seenTray_ = state_.Tray; }

bool PlayModel::sameAsSeen(const rules::Change& c) const {
    // The board as last seen, with the Change's exchange made on it, is the board now.
    std::vector<TileRec> board = seenBoard_;
    std::array<TileRec, TraySlots> tray = seenTray_;
    auto rec = [&](rules::Place p) -> TileRec* {
        if (p.where == rules::Where::Board && p.index >= 0 && size_t(p.index) < board.size())
            return &board[size_t(p.index)];
        if (p.where == rules::Where::Tray && p.index >= 0 && p.index < TraySlots)
            return &tray[size_t(p.index)];
        return nullptr;
    };
    if (c.exchanged()) {
        TileRec *a = rec(c.from), *b = rec(c.to);
        if (!a || !b) return false;
        std::swap(*a, *b);
    }
    return board == state_.Board && tray == state_.Tray;
}
#else
void PlayModel::seen() {}
bool PlayModel::sameAsSeen(const rules::Change&) const { return true; }
#endif

PlayModel& playModel() {
    static PlayModel model(tilemod);
    return model;
}
