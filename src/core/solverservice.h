// One background search of the sliding board in play, shared by the solve step (H) and anything
// else that wants to know how far the board is from solved, so the two never compete for the
// processors.
//
// From the game (the UI thread; src/commands/solving.h wraps one for the window):
//   - after every move, load and size or type change: setBoard(homes, n), or clear() when no
//     sliding board is in play. A different board gives the search of the old one up, and a
//     waiting H with it, unless it is the board H's own step made (see H below).
//   - search(): starts the search for the shortest solution of the current board (up to 4 x 4)
//     unless one runs or its answer is known. shortestLength() and searching() then tell how it
//     goes.
//   - H: requestStep(), then poll() at once and again whenever the notify callback has been
//     posted back to the UI thread and every few tens of milliseconds while waiting() (the
//     deadline's fallbacks start from poll). A step poll() returns is played as a key's move is;
//     the setBoard of that move then keeps the solution, and the search for the shortest carries
//     on from a few steps further along it.
//   - giveUp() on Escape, a command or a shortcut: stops the search and forgets a waiting H. A
//     search given up never hands a step out later.
// On 5 x 5, H's steps come from the near search over the 5 x 5 tables (nearSearch5): the first
// step from the best solution it has at nearAt, or at once if it proves one shortest before;
// then it carries on in the background from a board a few steps on, and a shorter solution from
// there takes over. Without the tables H plays the staged plan.
// The notify callback runs on a search thread: it must only post to the UI thread.
#pragma once

#include "core/nearsearch.h"
#include "core/solver.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace solver {

// Where a solve step came from: a shortest solution, one at most 1.2 times as long, or the
// staged plan.
enum class StepKind { None, Shortest, Near, Plan };
const char* kindName(StepKind k); // "none", "shortest", "near", "plan"

struct Step {
    int16_t click = -1;
    StepKind kind = StepKind::None;
    friend bool operator==(const Step&, const Step&) = default;
};

class Service {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    struct Options {
        Clock clock; // steady_clock::now when empty
        // From H's key press: when it stops waiting for the shortest solution, and when it stops
        // waiting for the near one and takes the staged plan. The step comes well before 1.2 s.
        std::chrono::milliseconds nearAt{1000};
        std::chrono::milliseconds planAt{1120};
        // The background search's bound, about a minute of one processor.
        uint64_t shortestNodes = 600'000'000;
        unsigned threads = 0; // for the shortest search; 0: every usable processor
        // The 5 x 5 tables; the game's own (gameTables5) when empty.
        std::function<Tables5()> tables5;
        unsigned nearThreads = 0; // for the 5 x 5 near search; 0: every usable processor
        // The 5 x 5 near search's bound, some minutes of one processor.
        uint64_t nearNodes = 2'000'000'000;
    };

    Service();
    explicit Service(Options options);
    ~Service(); // gives everything up and waits for the search threads
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    void setNotify(std::function<void()> notify);

    void setBoard(const Homes& homes, int n);
    void clear();
    void search();
    void giveUp();

    void requestStep();
    std::optional<Step> poll();
    bool waiting() const;

    // The proven shortest length of the current board, once known (boards up to 4 x 4).
    std::optional<int> shortestLength() const;
    // Whether a search of the current board runs now.
    bool searching() const;
    // The first step of the solution in use for the current board, if any.
    std::optional<Step> firstStep() const;
    // The kind of the last step poll() handed out.
    StepKind lastStep() const;

    // How many searches have been started, for tests and benchmarks.
    int started() const;

    // Waits until no search thread runs (tests; the end).
    void wait();

private:
    struct Job;
    std::shared_ptr<Job> start(bool near);
    std::shared_ptr<Job> start(bool near, const Homes& board, size_t target);
    void startAhead();
    void adopt(std::vector<int16_t> plan, StepKind kind);
    void run(Job& job);
    static void cancel(std::shared_ptr<Job>& job);
    bool running(const std::shared_ptr<Job>& job) const;
    bool solved() const;
    void startShortestIfNeeded();
    void forgetPlan();
    std::optional<Step> take();
    // H on 5 x 5.
    void startNear5(size_t target);
    void offer5(Job& job, const std::vector<int16_t>& path);
    std::optional<Step> poll5();
    void followed5();
    std::chrono::steady_clock::time_point now() const;

    Options options_;
    mutable std::mutex m_;
    std::condition_variable idle_;
    std::function<void()> notify_;
    Homes board_;
    int n_ = 0;
    uint64_t generation_ = 0; // moves on with every board and every give-up
    // The solution in use for board_, its kind, and how far it has been followed.
    std::vector<int16_t> plan_;
    size_t at_ = 0;
    StepKind kind_ = StepKind::None;
    // From this step on the solution in use is a shortest one (spliced on from a search ahead).
    size_t shortestFrom_ = SIZE_MAX;
    uint64_t line_ = 0; // moves on whenever the solution in use is replaced or dropped
    static constexpr size_t AheadSteps = 8;
    static constexpr size_t AheadSteps5 = 12;
    std::shared_ptr<Job> shortest_, near_;
    std::shared_ptr<Job> near5_;  // of the step `target` of the solution in use, or of board_
    bool settled5_ = false;       // a near search of the solution in use ended by itself
    bool shortestFailed_ = false; // the search of board_ ended without an answer
    bool waiting_ = false;
    std::chrono::steady_clock::time_point pressed_{};
    std::optional<Step> stepPlayed_; // the step handed out, until its move arrives
    StepKind last_ = StepKind::None;
    std::vector<std::shared_ptr<Job>> jobs_; // every job whose thread is not yet joined
    int started_ = 0;
};

} // namespace solver
