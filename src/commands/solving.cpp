#include "commands/solving.h"

#include "core/playmodel.h"
#include "core/tilemod.h"
#include "toolkit/platform/system.h"

#include <memory>
#include <vector>

namespace solving {

namespace {

struct Learnt {
    std::function<void()> run;
};
// Each listener lives as long as the hook onLearnt gave for it.
std::vector<std::weak_ptr<Learnt>>& listeners() {
    static std::vector<std::weak_ptr<Learnt>> l;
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
    return l;
}

void learnt() {
    std::erase_if(listeners(), [](const std::weak_ptr<Learnt>& l) { return l.expired(); });
    // A listener may add or drop another while this runs; one dropped is not run.
    const auto now = listeners();
    for (const auto& weak : now)
        if (const auto l = weak.lock()) l->run();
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
