/*
 * Keeps the history of solves in memory and in a file beside the saved puzzle. A recorder listens
 * to the play model, holds a solve's result until the solving move is reported, then adds an entry
 * to the log. The log reads its file once, on a worker if prefetch came first, and from then on
 * appends to both the file and its own list.
 */
#include "savefile/solvelog.h"

#include "core/playmodel.h"
#include "core/tilemod.h"
#include "toolkit/platform/files.h"

#include <ctime>
#include <filesystem>
#include <memory>

namespace {

// Far beyond the lines kept (a long picture name takes a few hundred bytes).
constexpr std::uintmax_t MaxBytes = 256u << 20;

// A rewrite cut short leaves its temporary; start-up removes it with every written file's.
solves::History readHistory(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (tk::readOwnFile(path, bytes, MaxBytes)) return {};
    return solves::decode({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

} // namespace

// Once entries() has taken the result, reading_ is no longer valid and there is nothing to wait
// for.
SolveLog::~SolveLog() {
    if (reading_.valid()) reading_.wait();
}

void SolveLog::prefetch() {
    if (read_ || reading_.valid()) return;
    // std::async copies path_, so the worker shares no data with this object.
    reading_ = std::async(std::launch::async, readHistory, path_);
}

const std::vector<solves::Entry>& SolveLog::entries() {
    if (read_) return entries_;
    read_ = true;
    // get() blocks until a running worker is done. A failed read gives an empty history and is not
    // tried again, as read_ is already set.
    solves::History h = reading_.valid() ? reading_.get() : readHistory(path_);
    entries_ = std::move(h.entries);
    lines_ = h.lines;
    return entries_;
}

void SolveLog::add(const solves::Entry& e) {
    // The file must be read before the new line goes into it; read afterwards, it would yield this
    // solve a second time.
    entries();
    const std::string line = solves::encodeLine(e);
    // As it reads back: the figures within their caps.
    const auto written = solves::decodeLine(std::string_view(line).substr(0, line.size() - 1));
    entries_.push_back(written ? *written : e);
    if (tk::appendLine(path_, line)) return;
    // Reached only when the append succeeded, so lines_ does not count a solve that is held in
    // memory alone.
    if (++lines_ > solves::MaxLines) trim();
}

// Cuts the file's own text, then rebuilds the list and the count from what was kept. If reading or
// writing fails, lines_ stays over the limit and the next successful append tries again.
void SolveLog::trim() {
    std::vector<uint8_t> bytes;
    if (tk::readOwnFile(path_, bytes, MaxBytes)) return;
    const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::string_view kept = solves::withoutOldest(all, solves::DropLines);
    if (tk::writeFileAtomic(path_, {kept.begin(), kept.end()})) return;
    const solves::History h = solves::decode(kept);
    entries_ = h.entries;
    lines_ = h.lines;
}

namespace {

class Recorder : public PlayListener {
public:
    Recorder() { playModel().addListener(this, PlayModel::Order::Statistics); }
    ~Recorder() override { playModel().removeListener(this); }
    void replaced(Why why) override {
        if (why == Why::Dealt || why == Why::Loaded) solveLog().prefetch();
    }
    void solved(const progress::Result& r) override { solve_ = r; }
    // After the painter has shown the last move: the player sees the solve first.
    void moved(const rules::Change& c, MoveBy) override {
        if (!c.solved || !solve_) return;
        const progress::Result r = *solve_;
        // Cleared before the entry is added, so one result gives one line.
        solve_.reset();
        solves::Entry e;
        e.when = localTimeNow();
        e.type = r.type;
        e.grid = r.grid;
        e.kind = r.kind;
        e.moves = r.moves;
        e.ms = r.ms;
        e.fewest = r.fewest;
        // A lost record outranks the helped flag.
        e.help = r.lost     ? solves::Help::Unknown
                 : r.helped ? solves::Help::Helped
                            : solves::Help::None;
        e.picture = std::filesystem::path(tilemod.PicPath).filename().native();
        solveLog().add(e);
    }

private:
    std::optional<progress::Result> solve_;
};

} // namespace

std::shared_ptr<void> listenForSolves() { return std::make_shared<Recorder>(); }

// A changed save path replaces the log, which ends any reference taken from an earlier call.
SolveLog& solveLog() {
    static std::unique_ptr<SolveLog> log;
    const std::string path =
        (std::filesystem::path(tilemod.SavePath).parent_path() / "zolta.solves").native();
    if (!log || log->path() != path) log = std::make_unique<SolveLog>(path);
    return *log;
}

std::string localTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S%z", &tm);
    // strftime writes the offset as +0100; ISO 8601's extended form has its colon.
    std::string s = buf;
    // Date and time take 19 characters and the offset 5, so 24 in all; position 22 lies between
    // the offset's hours and minutes.
    if (s.size() == 24) s.insert(22, ":");
    return s;
}
