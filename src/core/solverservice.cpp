/*
 * Finds the next click for a sliding board on background threads while one mutex guards the state
 * they share with the caller. A new board bumps a generation number and cancels the searches under
 * way; a search copies the board and generation when it starts, and its answer is kept only if
 * that generation still holds. Answers land in a single plan with a position in it, which poll()
 * reads and setBoard() moves forward once the matching move arrives. A request for a step is
 * served from that plan, else from the shortest search, then a near one, then a staged plan, as
 * deadlines pass.
 */
#include "core/solverservice.h"

#include <algorithm>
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

// The search thread reads its own copy of the board without the lock; while it runs, it is told to
// stop through the atomic in `limits`.
struct Service::Job {
    Homes board;
    int n = 0;
    uint64_t generation = 0;
    bool near = false;
    int lower = 0;     // for the near search: what the shortest one had proved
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
        // Jobs given up earlier may still be winding down, so every one is told to stop, not just
        // the current two.
        for (auto& j : jobs_) j->limits.cancel = true;
        jobs.swap(jobs_);
    }
    // Joined with the lock released, because run() takes it twice more before its thread ends.
    for (auto& j : jobs) j->thread.join();
}

void Service::setNotify(std::function<void()> notify) {
    const std::lock_guard lock(m_);
    notify_ = std::move(notify);
}

std::chrono::steady_clock::time_point Service::now() const {
    return options_.clock ? options_.clock() : std::chrono::steady_clock::now();
}

// Drops only this handle: the job stays in jobs_ until its thread is joined.
void Service::cancel(std::shared_ptr<Job>& job) {
    if (job) job->limits.cancel = true;
    job.reset();
}

// Call with m_ held, since `done` is written under it.
bool Service::running(const std::shared_ptr<Job>& job) const { return job && !job->done; }

// An empty board counts as solved, so callers check n_ as well.
bool Service::solved() const {
    for (size_t p = 0; p < board_.size(); ++p)
        if (board_[p] != int16_t(p)) return false;
    return true;
}

void Service::forgetPlan() {
    plan_.clear();
    at_ = 0;
    kind_ = StepKind::None;
}

std::shared_ptr<Service::Job> Service::start(bool near) {
    // Threads that have ended are joined here, so they never pile up.
    std::erase_if(jobs_, [](const std::shared_ptr<Job>& j) {
        if (!j->done) return false;
        // Joining under the lock cannot deadlock: a thread sets `done` in its last locked section
        // and never takes m_ again.
        j->thread.join();
        return true;
    });
    auto job = std::make_shared<Job>();
    job->board = board_;
    job->n = n_;
    job->generation = generation_;
    job->near = near;
    if (near && shortest_) job->lower = shortest_->limits.proven;
    if (!near) job->limits.nodes = options_.shortestNodes;
    // The raw pointer stays valid because jobs_ owns the job until its thread has been joined.
    job->thread = std::thread([this, j = job.get()] { run(*j); });
    jobs_.push_back(job);
    ++started_;
    return job;
}

void Service::run(Job& job) {
    // The search yields to the game's own thread (and the threads it starts inherit this), so the
    // window answers at once however many processors the search keeps busy.
    setpriority(PRIO_PROCESS, id_t(gettid()), 10);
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
        // The generation alone is not enough: take() cancels a near search without changing it.
        if (job.generation == generation_ && !job.limits.cancel) {
            if (path && !path->empty() && kind_ != StepKind::Shortest) {
                // A shortest solution takes over from whatever is in use.
                if (!job.near || kind_ == StepKind::None) {
                    // The same generation means board_ is still the board searched, so the path
                    // starts at its first move.
                    plan_ = std::move(*path);
                    at_ = 0;
                    kind_ = job.near     ? StepKind::Near
                            : job.n <= 4 ? StepKind::Shortest
                                         : StepKind::Plan;
                }
            } else if (!path && !job.near) {
                // Keeps startShortestIfNeeded() from repeating a search that found nothing, until
                // the board changes or giveUp() clears it.
                shortestFailed_ = true;
            }
        }
        // Copied under the lock but called outside it, so the callback never runs with m_ held.
        notify = notify_;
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
    // Repeating the same board disturbs neither the search nor a waiting request.
    if (n == n_ && board == board_) return;
    // Whether the move is the next of the solution in use.
    bool follows = false;
    // Plays the expected move on a copy and compares. With n = 2, board {0, 1, 3, 2} and a planned
    // click on cell 3, the blank (3) in cell 2 swaps with cell 3, giving {0, 1, 2, 3}.
    if (n == n_ && n > 0 && at_ < plan_.size()) {
        Homes next = board_;
        const auto blank = std::find(next.begin(), next.end(), int16_t(n * n - 1));
        if (blank != next.end()) std::swap(*blank, next[size_t(plan_[at_])]);
        follows = next == board;
    }
    // Must be read before stepPlayed_ is reset on the next line.
    const bool own = stepPlayed_ && follows;
    stepPlayed_.reset();
    waiting_ = false;
    ++generation_;
    cancel(near_);
    cancel(shortest_);
    if (follows)
        ++at_;
    else
        forgetPlan();
    board_ = board;
    n_ = n;
    shortestFailed_ = false;
    // A plan followed to its end goes back to kind None, so a later answer of any kind can be
    // taken.
    if (at_ >= plan_.size()) forgetPlan();
    // After H's own step the search for the shortest carries on, from the board that step made.
    if (own && kind_ != StepKind::Shortest && n_ <= 4) startShortestIfNeeded();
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
    startShortestIfNeeded();
}

// Leaves plan_ in place; the new generation makes a search that finishes later discard its answer.
void Service::giveUp() {
    const std::lock_guard lock(m_);
    waiting_ = false;
    stepPlayed_.reset();
    ++generation_;
    cancel(shortest_);
    cancel(near_);
    shortestFailed_ = false;
}

void Service::requestStep() {
    const std::lock_guard lock(m_);
    // A second press while waiting is ignored, so it does not push the deadlines back.
    if (waiting_ || n_ < 2 || solved()) return;
    waiting_ = true;
    pressed_ = now();
    if (at_ < plan_.size()) return;
    if (n_ <= 3) {
        // A moment's search: the step is there at once.
        auto path = shortestPath(board_, n_);
        if (path && !path->empty()) plan_ = std::move(*path), at_ = 0, kind_ = StepKind::Shortest;
        return;
    }
    startShortestIfNeeded();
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

std::optional<Step> Service::poll() {
    const std::lock_guard lock(m_);
    if (!waiting_) return std::nullopt;
    if (at_ < plan_.size()) return take();
    const bool shortestOn = running(shortest_);
    // Up to 3 x 3 requestStep() has already searched, and above 4 x 4 the staged search has ended
    // without a plan.
    if (n_ <= 3 || (n_ > 4 && !shortestOn)) {
        waiting_ = false; // nothing more will come
        return std::nullopt;
    }
    if (n_ > 4) return std::nullopt;
    const auto t = now();
    // Starts at most one near search per wait: at nearAt, or at once if the shortest search has
    // ended without an answer.
    if (!near_ && (t >= pressed_ + options_.nearAt || !shortestOn)) near_ = start(true);
    const bool nearOver = near_ && near_->done;
    // By default the near search gets 120 ms (1000 to 1120) before the staged plan replaces it,
    // less if both searches end empty-handed.
    if (t >= pressed_ + options_.planAt || (nearOver && !shortestOn)) {
        cancel(near_);
        plan_ = stagedPath(board_, n_);
        at_ = 0;
        kind_ = StepKind::Plan;
        if (plan_.empty()) {
            forgetPlan();
            waiting_ = false;
            return std::nullopt;
        }
        return take();
    }
    return std::nullopt;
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
