#include "core/solverservice.h"

#include <algorithm>
#include <limits>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace solver {

const char* kindName(StepKind k) {
    switch (k) {
    case StepKind::Shortest: return "shortest";
    case StepKind::Near: return "near";
    case StepKind::Plan: return "plan";
    default: return "none";
    }
}

struct Service::Job {
    Homes board;
    int n = 0;
    uint64_t generation = 0;
    bool near = false;
    // For a shortest search: the solution in use when it started, and the step of it whose
    // board it searches (the board in play, or one a few steps on).
    uint64_t line = 0;
    size_t target = 0;
    int lower = 0; // for the near search: what the shortest one had proved
    // The 5 x 5 near search: its best solution while H waits for the first step, and the
    // length it must beat (the rest of the solution in use from its board).
    bool five = false;
    std::vector<int16_t> best;
    int beat = std::numeric_limits<int>::max();
    bool done = false; // under the service's lock
    Limits limits;
    std::thread thread;
};

Service::Service() : Service(Options{}) {}

Service::Service(Options options) : options_(std::move(options)) {}

Service::~Service() {
    std::vector<std::shared_ptr<Job>> jobs;
    {
        const std::lock_guard lock(m_);
        ++generation_;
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

std::chrono::steady_clock::time_point Service::now() const {
    return options_.clock ? options_.clock() : std::chrono::steady_clock::now();
}

void Service::cancel(std::shared_ptr<Job>& job) {
    if (job) job->limits.cancel = true;
    job.reset();
}

bool Service::running(const std::shared_ptr<Job>& job) const { return job && !job->done; }

bool Service::solved() const {
    for (size_t p = 0; p < board_.size(); ++p)
        if (board_[p] != int16_t(p)) return false;
    return true;
}

void Service::forgetPlan() {
    plan_.clear();
    at_ = 0;
    kind_ = StepKind::None;
    shortestFrom_ = std::numeric_limits<size_t>::max();
    ++line_;
    settled5_ = false;
}

void Service::adopt(std::vector<int16_t> plan, StepKind kind) {
    forgetPlan();
    plan_ = std::move(plan);
    kind_ = kind;
}

void Service::startAhead() {
    // Searched from the board a few steps on, the search has those steps' time too; once H gets
    // there, its solution takes over.
    const size_t k = std::min(AheadSteps, (plan_.size() - at_) / 2);
    Homes board = board_;
    for (size_t i = at_; i < at_ + k; ++i) {
        const auto blank = std::find(board.begin(), board.end(), int16_t(n_ * n_ - 1));
        std::swap(*blank, board[size_t(plan_[i])]);
    }
    shortest_ = start(false, board, at_ + k);
}

std::shared_ptr<Service::Job> Service::start(bool near) { return start(near, board_, at_); }

std::shared_ptr<Service::Job> Service::start(bool near, const Homes& board, size_t target) {
    // Threads that have ended are joined here, so they never pile up.
    std::erase_if(jobs_, [](const std::shared_ptr<Job>& j) {
        if (!j->done) return false;
        j->thread.join();
        return true;
    });
    auto job = std::make_shared<Job>();
    job->board = board;
    job->n = n_;
    job->generation = generation_;
    job->near = near;
    job->line = line_;
    job->target = target;
    if (near && shortest_ && shortest_->board == board) job->lower = shortest_->limits.proven;
    if (!near) job->limits.nodes = options_.shortestNodes;
    job->thread = std::thread([this, j = job.get()] { run(*j); });
    jobs_.push_back(job);
    ++started_;
    return job;
}

void Service::run(Job& job) {
    // The search yields to the game's own thread (and the threads it starts inherit this), so the
    // window answers at once however many processors the search keeps busy.
    setpriority(PRIO_PROCESS, id_t(gettid()), 10);
    if (job.five) {
        // The first call opens the data file and checks it, here in the background.
        const Tables5 tables = options_.tables5 ? options_.tables5() : gameTables5();
        nearSearch5(
            job.board, tables, job.limits, options_.nearThreads,
            [&](const std::vector<int16_t>& p) { offer5(job, p); }, job.beat);
        std::function<void()> notify;
        {
            const std::lock_guard lock(m_);
            // Proven shortest, or out of its budget: searching on would find nothing more.
            if (!job.limits.cancel && near5_.get() == &job && at_ < plan_.size()) settled5_ = true;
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
        path = shortestPath(job.board, job.n, &job.limits, options_.threads);
    else
        path = stagedPath(job.board, job.n);
    std::function<void()> notify;
    {
        const std::lock_guard lock(m_);
        if (job.limits.cancel || kind_ == StepKind::Shortest) {
            // Nothing to add.
        } else if (job.generation == generation_ && job.board == board_) {
            if (path && !path->empty()) {
                // A shortest solution takes over from whatever is in use.
                if (!job.near)
                    adopt(std::move(*path), job.n <= 4 ? StepKind::Shortest : StepKind::Plan);
                else if (kind_ == StepKind::None)
                    adopt(std::move(*path), StepKind::Near);
            } else if (!path && !job.near) {
                shortestFailed_ = true;
            }
        } else if (!job.near && path && job.line == line_ && at_ <= job.target &&
                   job.target <= plan_.size()) {
            // A board still ahead on the solution in use: the shortest one goes on from there.
            plan_.resize(job.target);
            plan_.insert(plan_.end(), path->begin(), path->end());
            shortestFrom_ = job.target;
            if (at_ == shortestFrom_) kind_ = StepKind::Shortest;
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

void Service::setBoard(const Homes& homes, int n) {
    const std::lock_guard lock(m_);
    if (n < 2 || int(homes.size()) < n * n) {
        n = 0;
    }
    const Homes board = n ? Homes(homes.begin(), homes.begin() + n * n) : Homes{};
    if (n == n_ && board == board_) return;
    // Whether the move is the next of the solution in use.
    bool follows = false;
    if (n == n_ && n > 0 && at_ < plan_.size()) {
        Homes next = board_;
        const auto blank = std::find(next.begin(), next.end(), int16_t(n * n - 1));
        if (blank != next.end()) std::swap(*blank, next[size_t(plan_[at_])]);
        follows = next == board;
    }
    const bool own = stepPlayed_ && follows;
    // A search of a board further on goes on while H's own steps lead there.
    const bool ahead = own && running(shortest_) && shortest_->line == line_ &&
                       shortest_->target > at_ && shortest_->board != board_;
    stepPlayed_.reset();
    waiting_ = false;
    ++generation_;
    cancel(near_);
    if (!ahead) cancel(shortest_);
    if (follows) {
        ++at_;
        if (at_ == shortestFrom_) kind_ = StepKind::Shortest;
    } else {
        forgetPlan();
    }
    board_ = board;
    n_ = n;
    shortestFailed_ = false;
    if (at_ >= plan_.size()) forgetPlan();
    // After H's own step the search for the shortest carries on from further along its solution.
    const bool spliced = shortestFrom_ != std::numeric_limits<size_t>::max();
    if (own && !ahead && !spliced && kind_ != StepKind::Shortest && n_ >= 2 && n_ <= 4 && !solved())
        startAhead();
    followed5();
}

void Service::clear() { setBoard({}, 0); }

void Service::startShortestIfNeeded() {
    if (n_ < 2 || solved() || kind_ == StepKind::Shortest) return;
    if (n_ > 4 && kind_ != StepKind::None) return; // the staged plan is all there is
    if (running(shortest_) || shortestFailed_) return;
    shortest_ = start(false);
}

void Service::search() {
    const std::lock_guard lock(m_);
    // Larger boards have no shortest length to learn; H plans them when asked.
    if (n_ <= 4) startShortestIfNeeded();
}

void Service::giveUp() {
    const std::lock_guard lock(m_);
    waiting_ = false;
    stepPlayed_.reset();
    ++generation_;
    cancel(shortest_);
    cancel(near_);
    cancel(near5_);
    shortestFailed_ = false;
}

void Service::requestStep() {
    const std::lock_guard lock(m_);
    if (waiting_ || n_ < 2 || solved()) return;
    waiting_ = true;
    pressed_ = now();
    if (at_ < plan_.size()) return;
    if (n_ == 5) {
        if (!running(near5_)) startNear5(at_);
        return;
    }
    if (n_ <= 3) {
        // A moment's search: the step is there at once.
        auto path = shortestPath(board_, n_);
        if (path && !path->empty()) adopt(std::move(*path), StepKind::Shortest);
        return;
    }
    startShortestIfNeeded();
}

std::optional<Step> Service::take() {
    Step s{plan_[at_], kind_};
    waiting_ = false;
    last_ = kind_;
    stepPlayed_ = s;
    cancel(near_);
    return s;
}

std::optional<Step> Service::poll() {
    const std::lock_guard lock(m_);
    if (!waiting_) return std::nullopt;
    if (at_ < plan_.size()) return take();
    if (n_ == 5) return poll5();
    const bool shortestOn = running(shortest_);
    if (n_ <= 3 || (n_ > 4 && !shortestOn)) {
        waiting_ = false; // nothing more will come
        return std::nullopt;
    }
    if (n_ > 4) return std::nullopt;
    const auto t = now();
    if (!near_ && (t >= pressed_ + options_.nearAt || !shortestOn)) near_ = start(true);
    const bool nearOver = near_ && near_->done;
    if (t >= pressed_ + options_.planAt || (nearOver && !shortestOn)) {
        cancel(near_);
        adopt(stagedPath(board_, n_), StepKind::Plan);
        if (plan_.empty()) {
            forgetPlan();
            waiting_ = false;
            return std::nullopt;
        }
        return take();
    }
    return std::nullopt;
}

// The board `target` steps into the solution in use (board_ at at_); nothing when it is not
// reached from the board in play.
static std::optional<Homes> boardAt(Homes board, int n, const std::vector<int16_t>& plan, size_t at,
                                    size_t target) {
    if (target < at || target > plan.size()) return std::nullopt;
    for (size_t i = at; i < target; ++i) {
        const auto blank = std::find(board.begin(), board.end(), int16_t(n * n - 1));
        std::swap(*blank, board[size_t(plan[i])]);
    }
    return board;
}

void Service::startNear5(size_t target) {
    const auto board = boardAt(board_, n_, plan_, at_, target);
    if (!board) return;
    std::erase_if(jobs_, [](const std::shared_ptr<Job>& j) {
        if (!j->done) return false;
        j->thread.join();
        return true;
    });
    auto job = std::make_shared<Job>();
    job->board = *board;
    job->n = n_;
    job->five = true;
    job->target = target;
    if (target < plan_.size()) job->beat = int(plan_.size() - target);
    job->limits.nodes = options_.nearNodes;
    job->thread = std::thread([this, j = job.get()] { run(*j); });
    jobs_.push_back(job);
    ++started_;
    near5_ = job;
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
        const auto board = boardAt(board_, n_, plan_, at_, job.target);
        if (!board || *board != job.board || job.target + path.size() >= plan_.size()) return;
        plan_.resize(job.target);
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
        adopt(stagedPath(board_, n_), StepKind::Plan);
        if (plan_.empty()) {
            forgetPlan();
            waiting_ = false;
            return std::nullopt;
        }
        return take();
    }
    return std::nullopt;
}

void Service::followed5() {
    if (n_ != 5 || at_ >= plan_.size() || kind_ != StepKind::Near || settled5_) {
        cancel(near5_);
        return;
    }
    // The search goes on while its board is still ahead; else a new one from further along.
    if (running(near5_)) {
        const auto board = boardAt(board_, n_, plan_, at_, near5_->target);
        if (board && *board == near5_->board) return;
    }
    cancel(near5_);
    const size_t left = plan_.size() - at_;
    if (left > 2 * AheadSteps5) startNear5(at_ + AheadSteps5);
}

bool Service::waiting() const {
    const std::lock_guard lock(m_);
    return waiting_;
}

std::optional<int> Service::shortestLength() const {
    const std::lock_guard lock(m_);
    if (n_ >= 2 && n_ <= 4 && solved()) return 0;
    if (kind_ == StepKind::Shortest) return int(plan_.size() - at_);
    return std::nullopt;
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

void Service::wait() {
    std::unique_lock lock(m_);
    idle_.wait(lock, [this] {
        return std::all_of(jobs_.begin(), jobs_.end(),
                           [](const std::shared_ptr<Job>& j) { return j->done; });
    });
}

} // namespace solver
