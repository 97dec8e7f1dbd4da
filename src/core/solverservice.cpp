#include "core/solverservice.h"

#include <algorithm>
#include <limits>
#include <thread>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace solver {

namespace {

// The search threads yield to the game's own, and H's near search to nothing but the game.
constexpr int SearchNice = 10, NearNice = 5;

int blankOf(const Homes& board, int n) {
    return int(std::find(board.begin(), board.end(), int16_t(n * n - 1)) - board.begin());
}

void slide(Homes& board, int n, int16_t click) {
    std::swap(board[size_t(blankOf(board, n))], board[size_t(click)]);
}

// The cell clicked on `from` that makes `to`, or -1 when no one slide does.
int16_t clickBetween(const Homes& from, const Homes& to, int n) {
    if (from.size() != to.size() || n < 2) return -1;
    const int a = blankOf(from, n), b = blankOf(to, n);
    if (a >= n * n || b >= n * n || std::abs(a / n - b / n) + std::abs(a % n - b % n) != 1)
        return -1;
    if (from[size_t(a)] != to[size_t(b)] || from[size_t(b)] != to[size_t(a)]) return -1;
    for (size_t p = 0; p < from.size(); ++p)
        if (from[p] != to[p] && int(p) != a && int(p) != b) return -1;
    return int16_t(b);
}

unsigned usableThreads() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return unsigned(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace

const char* kindName(StepKind k) {
    switch (k) {
    case StepKind::Shortest: return "shortest";
    case StepKind::Near: return "near";
    case StepKind::Plan: return "plan";
    default: return "none";
    }
}

// One search, of one board: its identity.
struct Service::Job {
    Homes board;
    int n = 0;
    bool near = false;
    Known known;   // for the shortest search: what a board proven nearby tells of this one
    int lower = 0; // for the near search: what is known to be no shorter
    std::shared_ptr<Job> floor; // and the shortest search of its board, whose proof it takes up
    // The 5 x 5 near search: its best solution while H waits for the first step, and the length
    // it must beat (the rest of the solution in use from its board).
    bool five = false;
    bool openOnly = false; // only opens the game's 5 x 5 tables
    std::vector<int16_t> best;
    int beat = std::numeric_limits<int>::max();
    bool done = false; // under the service's lock
    Limits limits;
    std::thread thread;
};

Service::Service() : Service(Options{}) {}

Service::Service(Options options)
    : options_(std::move(options)),
      nearThread_(options_.nearThread.value_or(usableThreads() >= 2)) {}

Service::~Service() {
    std::vector<std::shared_ptr<Job>> jobs;
    {
        const std::lock_guard lock(m_);
        cancel(shortest_);
        cancel(near_);
        cancel(near5_);
        for (auto& j : jobs_) j->limits.cancel = true;
        jobs.swap(jobs_);
    }
    for (auto& j : jobs) j->thread.join();
}

void Service::setNotify(std::function<void()> notify) {
    const std::lock_guard lock(m_);
    notify_ = std::move(notify);
}

Service::TimePoint Service::now() const {
    return options_.clock ? options_.clock() : std::chrono::steady_clock::now();
}

// Drops only this handle: the job stays in jobs_ until its thread is joined.
void Service::cancel(std::shared_ptr<Job>& job) {
    if (job) job->limits.cancel = true;
    job.reset();
}

bool Service::running(const std::shared_ptr<Job>& job) { return job && !job->done; }

// An empty board counts as solved, so callers check n_ as well.
bool Service::solved() const {
    for (size_t p = 0; p < board_.size(); ++p)
        if (board_[p] != int16_t(p)) return false;
    return true;
}

// ---- The solution in use ------------------------------------------------------------------

void Service::forgetPlan() {
    plan_.clear();
    at_ = 0;
    kind_ = StepKind::None;
    shortestFrom_ = std::numeric_limits<size_t>::max();
    settled5_ = false;
}

void Service::adopt(std::vector<int16_t> plan, StepKind kind) {
    forgetPlan();
    plan_ = std::move(plan);
    kind_ = kind;
}

// The step of the solution in use whose board is `board`: at_ for the board in play, or one a
// few steps on.
std::optional<size_t> Service::stepOf(const Homes& board) const {
    if (board == board_) return at_;
    Homes b = board_;
    for (size_t i = at_; i < plan_.size() && i < at_ + AheadSteps; ++i) {
        slide(b, n_, plan_[i]);
        if (b == board) return i + 1;
    }
    return std::nullopt;
}

void Service::startAhead() {
    // Searched from the board a few steps on, the search has those steps' time too; once H gets
    // there, its solution takes over.
    const size_t k = std::min(AheadSteps, (plan_.size() - at_) / 2);
    Homes board = board_;
    for (size_t i = at_; i < at_ + k; ++i) slide(board, n_, plan_[i]);
    shortest_ = start(false, board);
}

// ---- The searches -------------------------------------------------------------------------

// What is known of board_: from the board proven last, a few slides away, or from the shortest
// solution spliced on a few steps ahead, whichever says more.
Known Service::known() const {
    Known k;
    if (proof_) {
        k.lower = std::max(0, int(proof_->path.size()) - int(back_.size()));
        k.upper = back_;
        k.upper.insert(k.upper.end(), proof_->path.begin(), proof_->path.end());
    }
    if (shortestFrom_ != std::numeric_limits<size_t>::max() && shortestFrom_ > at_) {
        const int ahead = int(shortestFrom_ - at_), rest = int(plan_.size() - shortestFrom_);
        if (k.upper.empty() || 2 * ahead < int(k.upper.size()) - k.lower) {
            k.lower = std::max(0, rest - ahead);
            k.upper.assign(plan_.begin() + ptrdiff_t(at_), plan_.end());
        }
    }
    return k;
}

std::shared_ptr<Service::Job> Service::start(bool near, const Homes& board) {
    // Threads that have ended are joined here, so they never pile up.
    std::erase_if(jobs_, [](const std::shared_ptr<Job>& j) {
        if (!j->done) return false;
        j->thread.join();
        return true;
    });
    auto job = std::make_shared<Job>();
    job->board = board;
    job->n = n_;
    job->near = near;
    if (board == board_) job->known = known();
    if (near) {
        job->lower = job->known.lower;
        if (shortest_ && shortest_->board == board) {
            job->lower = std::max(job->lower, shortest_->limits.proven.load());
            job->floor = shortest_;
            job->limits.floor = &shortest_->limits.proven;
        }
        job->known = {};
    } else {
        job->limits.nodes = options_.shortestNodes;
    }
    job->thread = std::thread([this, j = job.get()] { run(*j); });
    jobs_.push_back(job);
    ++started_;
    return job;
}

void Service::run(Job& job) {
    // The search yields to the game's own thread (and the threads it starts inherit this), so the
    // window answers at once however many processors the search keeps busy; H's own near search
    // on its thread comes before the shortest search's.
    setpriority(PRIO_PROCESS, id_t(gettid()), job.near && nearThread_ ? NearNice : SearchNice);
    if (job.five) {
        // The first call opens the data file and checks it, here in the background.
        const Tables5 tables = options_.tables5 ? options_.tables5() : gameTables5();
        if (!job.openOnly)
            nearSearch5(
                job.board, tables, job.limits, options_.nearThreads,
                [&](const std::vector<int16_t>& p) { offer5(job, p); }, job.beat);
        std::function<void()> notify;
        {
            const std::lock_guard lock(m_);
            // Proven shortest, or out of its bound: searching on would find nothing more.
            if (!job.openOnly && !job.limits.cancel && near5_.get() == &job && at_ < plan_.size())
                settled5_ = true;
            if (!job.limits.cancel) notify = notify_;
        }
        if (notify) notify();
        {
            const std::lock_guard lock(m_);
            job.done = true;
        }
        idle_.notify_all();
        return;
    }
    std::optional<std::vector<int16_t>> path;
    if (job.near)
        path = nearPath(job.board, job.n, &job.limits, job.lower);
    else if (job.n <= 4)
        path = shortestPath(job.board, job.n, &job.limits, options_.threads, job.known);
    else
        path = stagedPath(job.board, job.n);
    std::function<void()> notify;
    {
        const std::lock_guard lock(m_);
        const auto at = job.limits.cancel ? std::optional<size_t>() : stepOf(job.board);
        if (!at) {
            // Given up, or of a board no longer in play nor ahead: nothing to add.
        } else if (!path) {
            if (!job.near && *at == at_) shortestFailed_ = true;
        } else if (path->empty() || kind_ == StepKind::Shortest || shortestFrom_ <= *at) {
            // Nothing better to add.
        } else if (job.near || job.n > 4) {
            if (*at == at_ && kind_ == StepKind::None)
                adopt(std::move(*path), job.near ? StepKind::Near : StepKind::Plan);
        } else {
            // A shortest solution takes over from its board on.
            plan_.resize(*at);
            plan_.insert(plan_.end(), path->begin(), path->end());
            shortestFrom_ = *at;
            if (at_ == shortestFrom_) kind_ = StepKind::Shortest;
        }
        // Once a search ahead is over, the board in play is searched for its figure again.
        if (!job.limits.cancel && wanted_ && shortest_.get() == &job) {
            shortest_.reset();
            startShortestIfNeeded();
        }
        // A search given up has nothing to tell (and at the end no one to tell it to).
        if (!job.limits.cancel) notify = notify_;
    }
    if (notify) notify();
    // Only now, so that whoever waits for the end has been told too.
    {
        const std::lock_guard lock(m_);
        job.done = true;
    }
    idle_.notify_all();
}

void Service::startShortestIfNeeded() {
    if (n_ < 2 || unsolvable_ || solved() || kind_ == StepKind::Shortest) return;
    if (n_ > 4 && kind_ != StepKind::None) return; // the staged plan is all there is
    if (running(shortest_) || shortestFailed_) return;
    shortest_ = start(false, board_);
}

// ---- The board in play --------------------------------------------------------------------

void Service::setBoard(const Homes& homes, int n) {
    const std::lock_guard lock(m_);
    if (n < 2 || int(homes.size()) < n * n) n = 0;
    const Homes board = n ? Homes(homes.begin(), homes.begin() + n * n) : Homes{};
    if (n == n_ && board == board_) return;
    const int16_t click = n == n_ && !unsolvable_ ? clickBetween(board_, board, n) : int16_t(-1);
    const bool follows = click >= 0 && at_ < plan_.size() && plan_[at_] == click;
    const bool own = stepPlayed_ && follows;

    // What is proven of the board before carries over to the one a slide away.
    if (click < 0 || n > 4) {
        proof_.reset();
        back_.clear();
    } else {
        // The board before is the one to go by, if it is proven, unless this slide goes back to
        // the board proven before it.
        const bool home = proof_ && back_.size() == 1 && back_.front() == click;
        if ((kind_ == StepKind::Shortest || solved()) && !home) {
            proof_ = Proof{board_, {plan_.begin() + ptrdiff_t(at_), plan_.end()}};
            back_.clear();
        }
        if (proof_ && !back_.empty() && back_.front() == click)
            back_.erase(back_.begin());
        else if (proof_)
            back_.insert(back_.begin(), int16_t(blankOf(board_, n)));
        if (back_.size() > BackSteps) proof_.reset(), back_.clear();
    }

    stepPlayed_.reset();
    waiting_ = false;
    cancel(near_);
    if (follows) {
        ++at_;
        if (at_ == shortestFrom_) kind_ = StepKind::Shortest;
    } else {
        forgetPlan();
    }
    board_ = board;
    n_ = n;
    // A slide never changes whether a board can be solved.
    if (click < 0) unsolvable_ = n > 0 && !solvable(board_, n_);
    shortestFailed_ = false;
    wanted_ = false;
    if (at_ >= plan_.size()) forgetPlan();
    if (proof_ && back_.empty() && !proof_->path.empty() && kind_ != StepKind::Shortest)
        adopt(proof_->path, StepKind::Shortest); // back on the board proven
    // A search of a board still ahead on the solution goes on; any other is over.
    if (shortest_ && (kind_ == StepKind::Shortest || !stepOf(shortest_->board))) cancel(shortest_);
    // After H's own step the search for the shortest carries on from further along its solution.
    const bool spliced = shortestFrom_ != std::numeric_limits<size_t>::max();
    if (own && !shortest_ && !spliced && kind_ != StepKind::Shortest && n_ >= 2 && n_ <= 4 &&
        !solved())
        startAhead();
    followed5();
    if (n_ == 5 && !opening5_ && !options_.tables5) {
        opening5_ = true;
        startNear5(at_, true);
    }
}

void Service::clear() { setBoard({}, 0); }

void Service::search() {
    const std::lock_guard lock(m_);
    // Larger boards have no shortest length to learn; H plans them when asked.
    if (n_ > 4) return;
    wanted_ = true;
    startShortestIfNeeded();
}

void Service::giveUp() {
    const std::lock_guard lock(m_);
    waiting_ = false;
    stepPlayed_.reset();
    cancel(near_);
    cancel(near5_);
    // A search ahead is H's alone; the search of the board in play goes on for the panels.
    if (shortest_ && shortest_->board != board_) {
        cancel(shortest_);
        if (wanted_) startShortestIfNeeded();
    }
}

// ---- H ------------------------------------------------------------------------------------

void Service::requestStep() {
    const std::lock_guard lock(m_);
    if (waiting_ || n_ < 2 || unsolvable_ || solved()) return;
    waiting_ = true;
    pressed_ = now();
    fresh_ = at_ >= plan_.size();
    if (!fresh_) return;
    if (n_ <= 3) {
        // A moment's search: the step is there at once.
        auto path = shortestPath(board_, n_);
        if (path && !path->empty()) adopt(std::move(*path), StepKind::Shortest);
        return;
    }
    if (n_ == 5) {
        if (!running(near5_)) startNear5(at_);
        return;
    }
    startShortestIfNeeded();
    if (n_ == 4 && nearThread_ && kind_ != StepKind::Shortest) near_ = start(true, board_);
}

// Needs m_ held and at_ inside plan_. It does not advance at_: setBoard() does that when the move
// arrives.
std::optional<Step> Service::take() {
    Step s{plan_[at_], kind_};
    waiting_ = false;
    last_ = kind_;
    stepPlayed_ = s;
    cancel(near_);
    return s;
}

std::optional<Step> Service::takePlan() {
    adopt(stagedPath(board_, n_), StepKind::Plan);
    if (plan_.empty()) {
        forgetPlan();
        waiting_ = false;
        return std::nullopt;
    }
    return take();
}

std::optional<Step> Service::poll() {
    const std::lock_guard lock(m_);
    if (!waiting_) return std::nullopt;
    const auto t = now();
    const bool shortestOn = running(shortest_);
    if (at_ < plan_.size()) {
        // A near solution found early waits for the shortest one until its time.
        const bool early = fresh_ && kind_ == StepKind::Near && shortestOn &&
                           shortest_->board == board_ && t < pressed_ + options_.nearAt;
        if (!early) return take();
        return std::nullopt;
    }
    if (n_ == 5) return poll5();
    if (n_ <= 3 || (n_ > 4 && !shortestOn)) {
        waiting_ = false; // nothing more will come
        return std::nullopt;
    }
    if (n_ > 4) return std::nullopt;
    if (!near_ && (t >= pressed_ + options_.nearAt || !shortestOn)) near_ = start(true, board_);
    const bool nearOver = near_ && near_->done;
    if (t >= pressed_ + options_.planAt || (nearOver && !shortestOn)) {
        cancel(near_);
        return takePlan();
    }
    return std::nullopt;
}

// ---- H on 5 x 5 ---------------------------------------------------------------------------

void Service::startNear5(size_t target, bool openOnly) {
    if (target < at_ || target > std::max(at_, plan_.size())) return;
    Homes board = board_;
    for (size_t i = at_; i < target; ++i) slide(board, n_, plan_[i]);
    std::erase_if(jobs_, [](const std::shared_ptr<Job>& j) {
        if (!j->done) return false;
        j->thread.join();
        return true;
    });
    auto job = std::make_shared<Job>();
    job->board = std::move(board);
    job->n = n_;
    job->five = true;
    job->openOnly = openOnly;
    if (target < plan_.size()) job->beat = int(plan_.size() - target);
    job->limits.nodes = options_.nearNodes;
    job->thread = std::thread([this, j = job.get()] { run(*j); });
    jobs_.push_back(job);
    ++started_;
    if (!openOnly) near5_ = job;
}

void Service::offer5(Job& job, const std::vector<int16_t>& path) {
    std::function<void()> notify;
    {
        const std::lock_guard lock(m_);
        if (job.limits.cancel || near5_.get() != &job) return;
        if (at_ >= plan_.size()) {
            // H waits for its first step: the best so far is taken at the deadline.
            if (job.board == board_) job.best = path;
            return;
        }
        // A board on the solution in use, not yet passed: the shorter way on goes from there.
        const auto at = stepOf(job.board);
        if (!at || *at + path.size() >= plan_.size()) return;
        plan_.resize(*at);
        plan_.insert(plan_.end(), path.begin(), path.end());
        kind_ = StepKind::Near;
        notify = notify_;
    }
    if (notify) notify();
}

std::optional<Step> Service::poll5() {
    const auto t = now();
    const bool on = running(near5_);
    if (near5_ && !near5_->best.empty() && (t >= pressed_ + options_.nearAt || !on)) {
        std::vector<int16_t> best = std::move(near5_->best);
        near5_->best.clear();
        adopt(std::move(best), StepKind::Near);
        return take();
    }
    if (t >= pressed_ + options_.planAt || !on) {
        // Without the tables (or, on a machine far too busy, without a solution in time).
        cancel(near5_);
        return takePlan();
    }
    return std::nullopt;
}

void Service::followed5() {
    if (n_ != 5 || at_ >= plan_.size() || kind_ != StepKind::Near || settled5_) {
        cancel(near5_);
        return;
    }
    // The search goes on while its board is still ahead; else a new one from further along.
    if (running(near5_) && stepOf(near5_->board)) return;
    cancel(near5_);
    if (plan_.size() - at_ > 2 * AheadSteps) startNear5(at_ + AheadSteps);
}

std::optional<Service::TimePoint> Service::deadline() const {
    const std::lock_guard lock(m_);
    if (!waiting_ || (n_ != 4 && n_ != 5)) return std::nullopt;
    const auto t = now();
    for (const auto at : {pressed_ + options_.nearAt, pressed_ + options_.planAt})
        if (t < at) return at;
    return t;
}

bool Service::waiting() const {
    const std::lock_guard lock(m_);
    return waiting_;
}

std::optional<int> Service::shortestLength() const {
    const std::lock_guard lock(m_);
    if (n_ >= 2 && n_ <= 4 && solved()) return 0;
    // What remains of a shortest solution is itself shortest: 20 moves with 3 followed leave 17.
    if (kind_ == StepKind::Shortest) return int(plan_.size() - at_);
    return std::nullopt;
}

bool Service::unsolvable() const {
    const std::lock_guard lock(m_);
    return unsolvable_;
}

bool Service::searching() const {
    const std::lock_guard lock(m_);
    return running(shortest_) || running(near_);
}

std::optional<Step> Service::firstStep() const {
    const std::lock_guard lock(m_);
    if (at_ < plan_.size()) return Step{plan_[at_], kind_};
    return std::nullopt;
}

StepKind Service::lastStep() const {
    const std::lock_guard lock(m_);
    return last_;
}

int Service::started() const {
    const std::lock_guard lock(m_);
    return started_;
}

// Waits for cancelled jobs too, which searching() no longer counts.
void Service::wait() {
    std::unique_lock lock(m_);
    idle_.wait(lock, [this] {
        return std::all_of(jobs_.begin(), jobs_.end(),
                           [](const std::shared_ptr<Job>& j) { return j->done; });
    });
}

} // namespace solver
