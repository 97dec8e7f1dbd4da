// One background search of the sliding board in play, shared by the solve step (H) and anything
// else that wants to know how far the board is from solved, so the two never compete for the
// processors.
//
// From the game (the UI thread; src/commands/solving.h wraps one for the window):
//   - after every move, load and size or type change: setBoard(homes, n), or clear() when no
//     sliding board is in play. A different board gives the search of the old one up, and a
//     waiting H with it, unless it is the board H's own step made (see H below). A board that
//     cannot be solved is never searched (unsolvable()).
//   - search(): starts the search for the shortest solution of the current board (up to 4 x 4)
//     unless one runs or its answer is known. It runs until it has the answer or the board
//     changes. shortestLength() and searching() then tell how it goes.
//   - H: requestStep(), then poll() at once, whenever the notify callback has been posted back
//     to the UI thread, and at deadline() while waiting(). A step poll() returns is played as a
//     key's move is; the setBoard of that move then keeps the solution, and the search for the
//     shortest carries on from a few steps further along it.
//   - On a 5 x 5 board the game's data file is opened and checked in the background (once), for
//     gameBound5; notify tells when that is done.
//   - giveUp() on Escape, a command or a shortcut: forgets a waiting H, which never hands a step
//     out later. The search of the board in play goes on.
// The notify callback runs on a search thread: it must only post to the UI thread.
//
// A search is for one board, its identity: its answer is taken if that board is the one in play
// or one that the solution in use reaches a few steps on, and is dropped otherwise.
//
// On 5 x 5, H's steps come from the near search over the 5 x 5 tables (nearSearch5): the first
// step from the best solution it has at nearAt, or at once if it proves one shortest before;
// then it carries on in the background from a board a few steps on, and a shorter solution from
// there takes over. Without the tables H plays the staged plan.
#pragma once

#include "core/nearsearch.h"
#include "core/solver.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <limits>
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
    using TimePoint = std::chrono::steady_clock::time_point;
    struct Options {
        Clock clock; // steady_clock::now when empty
        // From H's key press: when it stops waiting for the shortest solution, and when it stops
        // waiting for the near one and takes the staged plan. The step comes well before 1.2 s.
        std::chrono::milliseconds nearAt{1000};
        std::chrono::milliseconds planAt{1120};
        // A bound on the boards the shortest search visits (tests); none by default.
        uint64_t shortestNodes = std::numeric_limits<uint64_t>::max();
        unsigned threads = 0; // for the shortest search; 0: every usable processor
        // Whether H's near search starts with the key press, on a thread of its own above the
        // shortest search's priority; otherwise at nearAt. By default when two or more
        // processors are usable.
        std::optional<bool> nearThread;
        // The 5 x 5 tables; the game's own (gameTables5) when empty.
        std::function<Tables5()> tables5;
        unsigned nearThreads = 0; // for the 5 x 5 near search; 0: usable processors, up to 4
        // The 5 x 5 near search's bound on the boards it visits, some minutes of one processor.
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
    // While H waits: when poll() must look again if nothing is heard of the searches before.
    std::optional<TimePoint> deadline() const;

    // The proven shortest length of the current board, once known (boards up to 4 x 4).
    std::optional<int> shortestLength() const;
    // Whether the board in play cannot be solved: nothing is searched, H does nothing.
    bool unsolvable() const;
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
    std::shared_ptr<Job> start(bool near, const Homes& board);
    void run(Job& job);
    static void cancel(std::shared_ptr<Job>& job);
    static bool running(const std::shared_ptr<Job>& job);
    bool solved() const;
    TimePoint now() const;
    // The solution in use.
    void adopt(std::vector<int16_t> plan, StepKind kind);
    void forgetPlan();
    std::optional<size_t> stepOf(const Homes& board) const;
    void startAhead();
    // The searches.
    void startShortestIfNeeded();
    Known known() const;
    // H.
    std::optional<Step> take();
    // H's last resort: the staged plan of the board in play, its first step, or nothing.
    std::optional<Step> takePlan();
    // H on 5 x 5.
    void startNear5(size_t target, bool openOnly = false);
    void offer5(Job& job, const std::vector<int16_t>& path);
    std::optional<Step> poll5();
    void followed5();

    // What the service was made with, and whom it tells.
    Options options_;
    bool nearThread_ = false;
    mutable std::mutex m_;
    std::condition_variable idle_;
    std::function<void()> notify_;

    // The board in play.
    Homes board_;
    int n_ = 0;
    bool unsolvable_ = false;

    // The solution in use for board_, its kind, and how far it has been followed; from the step
    // shortestFrom_ on it is a shortest one (spliced on from a search of a board ahead).
    std::vector<int16_t> plan_;
    size_t at_ = 0;
    StepKind kind_ = StepKind::None;
    size_t shortestFrom_ = SIZE_MAX;
    static constexpr size_t AheadSteps = 8;

    // The last board proven and its shortest solution, and the clicks that lead from board_
    // back to it: board_ is as far from solved as that solution's length, give or take theirs.
    struct Proof {
        Homes board;
        std::vector<int16_t> path;
    };
    std::optional<Proof> proof_;
    std::vector<int16_t> back_;
    static constexpr size_t BackSteps = 16;

    // The searches: the shortest one (of board_, or of a board ahead on the solution in use),
    // H's near one, and every job whose thread is not yet joined.
    std::shared_ptr<Job> shortest_, near_;
    // H's 5 x 5 search, of the board in play or of one ahead on the solution in use, and whether
    // one of the solution in use ended by itself (proven, or out of its bound).
    std::shared_ptr<Job> near5_;
    bool settled5_ = false;
    bool opening5_ = false; // the game's 5 x 5 tables have been sent for (for the panels' bound)
    bool shortestFailed_ = false; // the search of board_ ended without an answer
    bool wanted_ = false;         // search() asked for board_'s figure
    std::vector<std::shared_ptr<Job>> jobs_;
    int started_ = 0;

    // H's wait: since when, whether it began with no solution at hand, the step handed out until
    // its move arrives, and the last one's kind.
    bool waiting_ = false;
    TimePoint pressed_{};
    bool fresh_ = false;
    std::optional<Step> stepPlayed_;
    StepKind last_ = StepKind::None;
};

} // namespace solver
