#include "core/nearsearch.h"

#include "core/patterns.h"
#include "core/patterns5.h"
#include "core/tablefile.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include <sched.h>

namespace solver {

namespace {

constexpr int n = patterns5::n;
constexpr int cells = patterns5::cells;
constexpr uint8_t blankTile = cells - 1;
constexpr int groups = 5;

// The tables as the search reads them: where each group's table starts, and for each home its
// group and its place in the group's list.
struct Layout {
    std::array<const uint8_t*, groups> table{};
    std::array<int8_t, cells> groupOf{};
    std::array<uint8_t, cells> slotOf{};
    // By group and place: how much the group's rank moves when that place's digit moves by one.
    std::array<std::array<int32_t, 8>, groups> weight{};
    std::array<uint8_t, cells> mirror{}; // a cell's image across the main diagonal
    std::array<std::array<int8_t, 4>, cells> nb{};

    static std::optional<Layout> of(Tables5 bytes) {
        if (bytes.size() != patterns5::allBytes()) return std::nullopt;
        Layout l;
        l.groupOf.fill(-1);
        const uint8_t* at = bytes.data();
        const auto& parts = patterns5::partition();
        for (size_t g = 0; g < parts.size(); ++g) {
            l.table[g] = at;
            at += patterns5::tableBytes(g);
            const int k = int(parts[g].size());
            for (int s = k - 1, step = 1; s >= 0; step *= cells - s, --s)
                l.weight[g][size_t(s)] = step;
            for (int s = 0; s < k; ++s) {
                l.groupOf[parts[g][size_t(s)]] = int8_t(g);
                l.slotOf[parts[g][size_t(s)]] = uint8_t(s);
            }
        }
        for (int p = 0; p < cells; ++p) l.mirror[size_t(p)] = uint8_t(p % n * n + p / n);
        const auto nb = patterns::neighbours(n);
        std::copy(nb.begin(), nb.end(), l.nb.begin());
        return l;
    }
};

// What the searches of one board share: the best solution so far and whom to tell of a better.
struct Shared {
    Limits* limits = nullptr;
    std::atomic<int> best{std::numeric_limits<int>::max()};
    std::atomic<bool> proven{false};
    std::atomic<size_t> nextWeight{0};
    std::mutex m;
    std::vector<int16_t> path;
    const std::function<void(const std::vector<int16_t>&)>* better = nullptr;

    void offer(const std::vector<int16_t>& p) {
        const std::lock_guard lock(m);
        if (int(p.size()) >= best.load()) return;
        best = int(p.size());
        path = p;
        if (*better) (*better)(path);
    }
};

// f = wg * moves made + wh * bound, a solution found at a weight wh / wg being at most about that
// many times the shortest. The last is plain IDA*, which proves the best one shortest.
struct Weight {
    int wg, wh;
};
constexpr Weight weights[] = {{1, 3},   {1, 2},   {5, 8},   {5, 7},   {10, 13}, {4, 5}, {5, 6},
                              {20, 23}, {10, 11}, {15, 16}, {20, 21}, {30, 31}, {1, 1}};

class Search {
public:
    Search(const Homes& homes, const Layout& l, Shared& shared) : l_(&l), shared_(&shared) {
        for (int p = 0; p < cells; ++p) {
            cell_[p] = uint8_t(homes[size_t(p)]);
            if (cell_[p] == blankTile) blank_ = p;
        }
        for (int p = 0; p < cells; ++p) mcell_[p] = l.mirror[cell_[l.mirror[p]]];
        init();
    }

    int bound() const { return std::max(sum_, mirrorSum_); }

    // Takes weights off the shared list until it runs out or the search must end.
    void run() {
        for (;;) {
            const size_t w = shared_->nextWeight++;
            if (w >= std::size(weights) || !pass(weights[w])) return;
        }
    }

private:
    // One weighted IDA*, false when the search as a whole must end.
    bool pass(Weight w) {
        wg_ = w.wg, wh_ = w.wh;
        for (bound_ = wh_ * bound();;) {
            next_ = std::numeric_limits<int>::max();
            best_ = shared_->best.load();
            path_.clear();
            if (dfs(0, -1)) return true;
            if (stopped_) return false;
            if (next_ == std::numeric_limits<int>::max()) {
                // Nothing was cut off but what cannot beat the best: it is a shortest one.
                shared_->proven = true;
                return false;
            }
            // At least a move's worth a pass: the fine weights would otherwise crawl.
            bound_ = std::max(next_, bound_ + wg_);
        }
    }

    int count(int g, int32_t r) const { return l_->table[size_t(g)][uint32_t(r)]; }

    // How the rank of the group of `tile` on board `on` moves when the tile goes from cell a to
    // the blank at b. A digit of the rank is the tile's cell less the group's cells before it
    // that come earlier in the group's list, so only tiles between a and b change theirs.
    int32_t shift(const uint8_t* on, int tile, int a, int b) const {
        const Layout& l = *l_;
        const int g = l.groupOf[size_t(tile)], slot = l.slotOf[size_t(tile)];
        const auto& w = l.weight[size_t(g)];
        int32_t d = (b - a) * w[size_t(slot)];
        if (b - a == 1 || a - b == 1) return d;
        const int sign = b > a ? 1 : -1;
        for (int c = std::min(a, b) + 1; c < std::max(a, b); ++c) {
            const int other = on[c];
            if (l.groupOf[size_t(other)] != g) continue;
            const int s = l.slotOf[size_t(other)];
            d += sign * (s < slot ? -w[size_t(slot)] : w[size_t(s)]);
        }
        return d;
    }

    bool dfs(int g, int prev) {
        const int h = std::max(sum_, mirrorSum_);
        if (sum_ == 0) {
            if (g >= best_) return false;
            shared_->offer(path_);
            return true;
        }
        if (g + h >= best_) return false;
        const int f = wg_ * g + wh_ * h;
        if (f > bound_) {
            next_ = std::min(next_, f);
            return false;
        }
        if ((++nodes_ & 4095) == 0) {
            if (shared_->limits->spent(4096) || shared_->proven.load(std::memory_order_relaxed))
                stopped_ = true;
            best_ = std::min(best_, shared_->best.load(std::memory_order_relaxed));
        }
        if (stopped_) return false;
        const Layout& l = *l_;
        const int blank = blank_, mb = l.mirror[size_t(blank)];
        for (const int8_t q : l.nb[size_t(blank)]) {
            if (q < 0 || q == prev) continue;
            const uint8_t piece = cell_[q];
            const int gi = l.groupOf[piece];
            const int old = hg_[gi];
            const int32_t r = rank_[gi] + shift(cell_, piece, q, blank);
            const int hq = count(gi, r);
            const uint8_t mp = l.mirror[piece], mq = l.mirror[size_t(q)];
            const int mi = l.groupOf[mp];
            const int oldMirror = hm_[mi];
            const int32_t oldRank = rank_[gi], oldMirrorRank = mrank_[mi];
            const int32_t mr = oldMirrorRank + shift(mcell_, mp, mq, mb);
            const int hmi = count(mi, mr);
            cell_[blank] = piece, cell_[q] = blankTile, blank_ = q;
            mcell_[mb] = mp, mcell_[mq] = blankTile;
            rank_[gi] = r, hg_[gi] = hq, sum_ += hq - old;
            mrank_[mi] = mr, hm_[mi] = hmi, mirrorSum_ += hmi - oldMirror;
            path_.push_back(q);
            const bool hit = dfs(g + 1, blank);
            path_.pop_back();
            mrank_[mi] = oldMirrorRank, hm_[mi] = oldMirror, mirrorSum_ -= hmi - oldMirror;
            rank_[gi] = oldRank, hg_[gi] = old, sum_ -= hq - old;
            mcell_[mq] = mp, mcell_[mb] = blankTile;
            cell_[q] = piece, cell_[blank] = blankTile, blank_ = blank;
            if (hit || stopped_) return hit;
        }
        return false;
    }

    void init() {
        uint8_t pos[cells], mpos[cells];
        for (int p = 0; p < cells; ++p) pos[cell_[p]] = uint8_t(p), mpos[mcell_[p]] = uint8_t(p);
        sum_ = mirrorSum_ = 0;
        const auto& parts = patterns5::partition();
        for (int g = 0; g < groups; ++g) {
            const auto& tiles = parts[size_t(g)];
            const int k = int(tiles.size());
            uint8_t where[8];
            for (int s = 0; s < k; ++s) where[s] = pos[tiles[size_t(s)]];
            rank_[g] = int32_t(patterns::rank(where, k, cells));
            sum_ += (hg_[g] = count(g, rank_[g]));
            for (int s = 0; s < k; ++s) where[s] = mpos[tiles[size_t(s)]];
            mrank_[g] = int32_t(patterns::rank(where, k, cells));
            mirrorSum_ += (hm_[g] = count(g, mrank_[g]));
        }
    }

    const Layout* l_;
    Shared* shared_;
    uint8_t cell_[cells]{};  // the home of the piece at each cell
    uint8_t mcell_[cells]{}; // the same for the mirror image
    int32_t rank_[groups]{}, mrank_[groups]{};
    int hg_[groups]{}, hm_[groups]{};
    int sum_ = 0, mirrorSum_ = 0;
    int blank_ = 0;
    int wg_ = 1, wh_ = 1, bound_ = 0, next_ = 0, best_ = 0;
    bool stopped_ = false;
    uint64_t nodes_ = 0;
    std::vector<int16_t> path_;
};

unsigned usableThreads() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return unsigned(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

bool isSolved(const Homes& homes) {
    for (int p = 0; p < cells; ++p)
        if (homes[size_t(p)] != p) return false;
    return true;
}

// Whether the game's data file has been opened and checked, so that gameTables5 answers at once.
std::atomic<bool> opened5{false};

} // namespace

Tables5 gameTables5() {
    const tablefile::File* file = tablefile::game();
    opened5 = true;
    const size_t bytes = patterns5::allBytes();
    const uint8_t* table = file ? file->table(patterns5::tableName(), bytes) : nullptr;
    return table ? Tables5(table, bytes) : Tables5{};
}

std::optional<int> bound5(const Homes& homes, Tables5 tables) {
    const auto l = Layout::of(tables);
    if (!l || int(homes.size()) < cells || !solvable(homes, n)) return std::nullopt;
    Shared shared;
    return Search(homes, *l, shared).bound();
}

std::optional<int> gameBound5(const Homes& homes) {
    if (!opened5) return std::nullopt;
    return bound5(homes, gameTables5());
}

std::optional<std::vector<int16_t>>
nearSearch5(const Homes& homes, Tables5 tables, Limits& limits, unsigned threads,
            const std::function<void(const std::vector<int16_t>&)>& better, int beat) {
    const auto l = Layout::of(tables);
    if (!l || int(homes.size()) < cells || !solvable(homes, n)) return std::nullopt;
    const Homes board(homes.begin(), homes.begin() + cells);
    if (isSolved(board)) return std::vector<int16_t>{};
    Shared shared;
    shared.limits = &limits;
    shared.best = beat;
    shared.better = &better;
    // With a solution to beat, the weights that would most likely come back longer are left out.
    const int bound = Search(board, *l, shared).bound();
    while (shared.nextWeight + 1 < std::size(weights) &&
           int64_t(weights[shared.nextWeight].wh) * bound >
               int64_t(weights[shared.nextWeight].wg) * beat)
        ++shared.nextWeight;
    // Beyond four threads the weights run side by side rather than one after the other, each
    // without the cut-offs a solution found at the weight before gives, and the solutions within
    // the first second come out no shorter (longer, on a busy machine).
    if (threads == 0) threads = std::min(usableThreads(), 4u);
    auto work = [&] { Search(board, *l, shared).run(); };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    if (shared.path.empty()) return std::nullopt;
    return shared.path;
}

} // namespace solver
