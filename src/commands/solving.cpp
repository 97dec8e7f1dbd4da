#include "commands/solving.h"

#include "core/playmodel.h"
#include "core/tilemod.h"
#include "toolkit/platform/system.h"

#include <algorithm>
#include <vector>

namespace solving {

namespace {

struct Learnt {
    std::function<void()> run;
};
std::vector<std::shared_ptr<Learnt>>& listeners() {
    static std::vector<std::shared_ptr<Learnt>> l;
    return l;
}

// The service's news comes back to the UI thread through this.
struct UiService : solver::Service {
    UiService() {
        setNotify([] { tk::postToUi(learnt); });
    }
};

class Listener : public PlayListener {
public:
    Listener() { playModel().addListener(this, PlayModel::Order::Solver); }
    ~Listener() override { playModel().removeListener(this); }
    void moved(const rules::Change&, MoveBy) override { boardChanged(); }
    void replaced(Why) override {
        // Whatever waited was for the board gone.
        giveUp();
        boardChanged();
    }
    void gaveUp() override { giveUp(); }
};

} // namespace

solver::Service& service() {
    static UiService s;
    return s;
}

std::shared_ptr<void> listen() { return std::make_shared<Listener>(); }

std::shared_ptr<void> onLearnt(std::function<void()> listener) {
    auto l = std::make_shared<Learnt>(Learnt{std::move(listener)});
    listeners().push_back(l);
    std::weak_ptr<Learnt> kept = l;
    // The hook: the listener goes with it.
    return std::shared_ptr<void>(new int(0), [kept](int* p) {
        delete p;
        if (auto gone = kept.lock()) std::erase(listeners(), gone);
    });
}

void learnt() {
    // A listener may add or remove another while this runs; each runs once at most.
    const auto now = listeners();
    for (const auto& l : now)
        if (std::find(listeners().begin(), listeners().end(), l) != listeners().end()) l->run();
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
