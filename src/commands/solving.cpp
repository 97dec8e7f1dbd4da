#include "commands/solving.h"

#include "core/tilemod.h"
#include "toolkit/platform/system.h"

#include <vector>

namespace solving {

namespace {

std::vector<std::function<void()>>& listeners() {
    static std::vector<std::function<void()>> l;
    return l;
}

} // namespace

solver::Service& service() {
    static solver::Service s;
    static const bool wired = [] {
        s.setNotify([] { tk::postToUi(learnt); });
        return true;
    }();
    (void)wired;
    return s;
}

void onLearnt(std::function<void()> listener) { listeners().push_back(std::move(listener)); }

void learnt() {
    // A listener may add another while this runs.
    for (size_t i = 0; i < listeners().size(); ++i) listeners()[i]();
}

void boardChanged() {
    const auto& t = tilemod;
    if (t.PicPath.empty() || !t.PuzzleOn || t.GameType != 'S' ||
        t.Board.size() <= size_t(t.TileCount)) {
        service().clear();
        return;
    }
    solver::Homes h(size_t(t.TileCount));
    for (int16_t p = 0; p < t.TileCount; ++p) h[size_t(p)] = t.Board[size_t(p)].HomePos;
    service().setBoard(h, t.GridSize);
}

void giveUp() {
    const bool wasWaiting = service().waiting();
    service().giveUp();
    // A search given up reports nothing itself, and whoever shows that H waits must hear of it.
    if (wasWaiting) learnt();
}

} // namespace solving
