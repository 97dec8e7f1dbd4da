// Prints the table of figures from the benchmarks' JSON output (aggregates: median, min, max
// over the repetitions), one column per set of runs:
//   bench_table "all cores" a.json b.json ... -- "2 cores" c.json d.json ...
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// One row of the printed table. The strings in benchmark, counter and extra are lookup keys into
// Results and must match the JSON exactly; the others are only printed. Two rows may share a
// benchmark and differ in counter, as the two P3_SlideMove11x11 rows do.
struct Figure {
    const char* benchmark; // run name without "/manual_time"
    const char* figure;
    const char* reference;
    // Text for the reader only: nothing here compares it with a measured value, so changing a goal
    // changes the printed column and no verdict.
    const char* goal;
    const char* counter; // what the goal is about
    // Appended to the number as it stands, with no conversion, so the counter must already be in
    // this unit.
    const char* unit;    // "×" for ratios
    const char* extra;   // another counter shown beside the times, or nullptr
    // Read only when extra is set, so both are nullptr together.
    const char* extraUnit;
};

// The table prints its rows in this order. Renaming a benchmark or one of its counters means
// changing the string here too, since nothing ties the two together at compile time.
const Figure figures[] = {
    {"P1_Jpeg48MP", "P1 open a 48 MP JPEG onto the board (landscape)",
     "libjpeg-turbo 1/8 decode of the file", "≤ 1.15 ×", "ratio", "×", nullptr, nullptr},
    {"P1_Jpeg48MPUpright", "P1 the same, held upright (EXIF 6)",
     "libjpeg-turbo 1/8 decode of the file", "≤ 1.15 ×", "ratio", "×", nullptr, nullptr},
    {"P1_PeakMemory48MP", "P1 peak memory, 48 MP landscape", "the game idle, own process",
     "≤ +10 MB", "growth_MB", "MB", "idle_peak_MB", "MB idle"},
    {"P1_PeakMemory48MPUpright", "P1 peak memory, 48 MP upright", "the game idle, own process",
     "≤ +10 MB", "growth_MB", "MB", "idle_peak_MB", "MB idle"},
    {"P1c_PeakMemory48MPBmp", "P1c peak memory, 48 MP BMP (24-bit, 144 MB)",
     "the game idle, own process", "≤ +64 MB", "growth_MB", "MB", "idle_peak_MB", "MB idle"},
    {"P1c_PeakMemory48MPGif", "P1c peak memory, 48 MP GIF", "the game idle, own process",
     "≤ +64 MB", "growth_MB", "MB", "idle_peak_MB", "MB idle"},
    {"P1_PeakMemory48MPAt2x", "P1 peak memory, 48 MP landscape on a 2 × screen",
     "the game idle at 2 ×, own process", "≤ +20 MB", "growth_MB", "MB", "idle_peak_MB", "MB idle"},
    {"P1d_TwoGigabytesOfNothing", "P1d refusing 2 GB of zeros after a JPEG's header",
     "(none: time to the refusal)", "≤ 100 ms", "worst_ms", "ms worst", "game_ms", "ms each"},
    {"P1b_Jpeg12MPProgressive", "P1b 12 MP progressive JPEG",
     "libjpeg-turbo 1/8 decode of the file", "report", "ratio", "×", nullptr, nullptr},
    {"P1b_Bmp24MP", "P1b 24 MP BMP", "Qt's full decode of the file", "report", "ratio", "×",
     nullptr, nullptr},
    {"P1b_Gif6MP", "P1b 6 MP GIF", "Qt's full decode of the file", "report", "ratio", "×", nullptr,
     nullptr},
    {"P2_LibraryPageWithPreviews", "P2 library page, six 12 MP JPEGs with EXIF previews",
     "six preview decodes in parallel", "report", "ratio", "×", "max_stall_ms", "ms longest stall"},
    {"P2_LibraryPageWithoutPreviews", "P2 the same page, photos without previews",
     "six thumbnail-size decodes in parallel", "report", "ratio", "×", "max_stall_ms",
     "ms longest stall"},
    {"P3_SlideMove11x11", "P3 slide move on 11 × 11, press to board repainted",
     "one full repaint of the board", "≤ 2 ×", "ratio", "×", nullptr, nullptr},
    {"P3_SlideMove11x11", "P3 the same, to the move's figures painted beside the board",
     "one full repaint of the board", "report", "whole_ratio", "×", "whole_ms",
     "ms the whole press"},
    {"P4_StartToFirstPaint", "P4 start-up to the first painted frame",
     "a bare Qt window with one line of text", "≤ 1.15 ×", "ratio", "×", nullptr, nullptr},
    {"P4_BareWindowWithText", "P4 floor: the bare window with one line of text",
     "a bare Qt window program", "(floor)", "ratio", "×", nullptr, nullptr},
    {"P5_LongestStallOpening100MP", "P5 longest event-loop stall while a 100 MP JPEG opens",
     "libjpeg-turbo 1/8 decode of the file", "≤ 100 ms", "max_stall_ms", "ms", "ratio",
     "× the reference"},
    {"P6_BrowserOver30000Names", "P6 the library browser opens on 30 000 pictures",
     "the browser on 10 pictures", "≤ +40 ms", "extra_ms", "ms", "ratio", "×"},
    {"P7_Shortest4x4Random", "P7 shortest solution of 300 random 4 × 4 boards, share within 1 s",
     "(none)", "≥ 99 %", "within_1s_pct", "%", "game_ms", "ms the mean"},
    {"P7_Shortest4x4Random", "P7 the same, the longest", "(none)", "(reported)", "max_ms", "ms",
     nullptr, nullptr},
    {"P7_Shortest4x4Korf", "P7 shortest solution of Korf's 100 boards, share within 1 s", "(none)",
     "(reported)", "within_1s_pct", "%", "game_ms", "ms the mean"},
    {"P7_Shortest4x4Korf", "P7 the same, the longest", "(none)", "(reported)", "max_ms", "ms",
     nullptr, nullptr},
    {"P7_SolveStep4x4Random", "P7 H on the 300 random boards: longest wait for the step", "(none)",
     "≤ 1200 ms", "max_ms", "ms", "near_hit_pct", "% near-shortest hits at 1 s"},
    {"P7_SolveStep4x4Korf", "P7 H on Korf's 100: longest wait for the step", "(none)", "≤ 1200 ms",
     "max_ms", "ms", "near_hit_pct", "% near-shortest hits at 1 s"},
    {"P7_Shortest4x4Hardest", "P7 shortest solution of three 80-move 4 × 4 boards, the longest",
     "(none)", "≤ 10 000 ms", "max_ms", "ms", "game_ms", "ms the mean"},
    {"P7_FigureAfterASlideOff",
     "P7 Korf's 100: the figure after a slide off the proven solution, the proof carried",
     "a fresh search of that board", "report", "ratio", "×", nullptr, nullptr},
    {"P7_SolveStep4x4Hardest", "P7 H on the three 80-move boards: longest wait for the step",
     "(none)", "≤ 1200 ms", "max_ms", "ms", "near_hit_pct", "% near-shortest hits at 1 s"},
    {"FewestLeft4x4Within1s",
     "fewest moves left of a 4 × 4 scrambled by the game, shown within 1 s",
     "(none: share of boards)", "report", "share_pct", "%", "game_ms", "ms mean to the figure"},
    {"P8_Steps11x11", "P8 solve steps of an 11 × 11 scrambled by the game, mean step", "(none)",
     "≤ 100 ms", "game_ms", "ms", "first_ms", "ms the first step"},
    {"P9_LongestStallWhileHSearches", "P9 longest event-loop stall while H searches a hard 4 × 4",
     "(none)", "≤ 50 ms", "max_stall_ms", "ms", "step_ms", "ms until the step"},
    {"P9_LongestStallWhileHSearches5x5", "P9 the same while H searches a 5 × 5", "(none)",
     "≤ 50 ms", "max_stall_ms", "ms", "step_ms", "ms until the step"},
    {"P10_SolveStep5x5Korf",
     "P10 H on the 50 published 5 × 5 boards: the whole solution played over the fewest", "(none)",
     "≤ 1.25 ×", "ratio", "×", "max_ratio", "× the worst board"},
    {"P10_SolveStep5x5Korf", "P10 the same, longest wait for the first step", "(none)", "≤ 1200 ms",
     "max_ms", "ms", "first_ms", "ms the mean"},
    {"P11_BoardsPerSecond", "P11 shortest search's time per board visited, one thread, Korf's 100",
     "IDA* as usually written over the same tables", "≤ 1.1 ×", "ratio", "×", "game_ns_per_board",
     "ns a board"},
};

// benchmark -> aggregate -> counter -> value
using Results = std::map<std::string, std::map<std::string, std::map<std::string, double>>>;

// Adds the aggregates of one JSON file to a column. Files of the same column merge: different
// benchmarks lie side by side, and where two files hold the same benchmark, aggregate and counter,
// the one loaded later wins. A file that can't be opened is reported on stderr and leaves the
// column as it was.
void load(const char* path, Results& into) {
    QFile f(QString::fromLocal8Bit(path));
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_table: cannot read %s\n", path);
        return;
    }
    // A statistic of a counter can come out as NaN (0 / 0), which JSON has not.
    QByteArray text = f.readAll();
    // The colon is part of the match and is put back by the replacement, so the pattern aims at
    // values after a key. The trailing \b makes "inf" fail inside "infinity", and the longer
    // alternative is then tried.
    static const QRegularExpression notANumber(QStringLiteral(":\\s*-?(nan|inf|infinity)\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    // Without this a single NaN would make QJsonDocument reject the whole file. A null is not a
    // double, so the loop below passes over it and the counter is simply absent for that
    // aggregate.
    text = QString::fromUtf8(text).replace(notANumber, QStringLiteral(": null")).toUtf8();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    // No return is needed here: after a parse error the document is null, its object and array
    // come out empty, and the loop below does nothing.
    if (error.error != QJsonParseError::NoError)
        std::fprintf(stderr, "bench_table: %s: %s\n", path, error.errorString().toUtf8().data());
    const QJsonArray runs = doc.object()["benchmarks"].toArray();
    for (const auto& v : runs) {
        const QJsonObject o = v.toObject();
        // Entries of single repetitions are passed over, so a file that holds only those adds
        // nothing to the column.
        if (o["run_type"].toString() != QStringLiteral("aggregate")) continue;
        std::string name = o["run_name"].toString().toStdString();
        // Cuts everything from the first slash, not just the last suffix:
        // "P4_StartToFirstPaint/iterations:10/manual_time" becomes "P4_StartToFirstPaint", the
        // form the rows use.
        if (const auto slash = name.find('/'); slash != std::string::npos) name.resize(slash);
        auto& counters = into[name][o["aggregate_name"].toString().toStdString()];
        // Google Benchmark writes user counters as plain members of the run object, next to its
        // own fields. Taking each numeric member picks up the counters without a list of their
        // names; the library's own numbers come along and stay unused unless a row names them.
        for (auto it = o.begin(); it != o.end(); ++it)
            if (it.value().isDouble()) counters[it.key().toStdString()] = it.value().toDouble();
    }
}

// Keeps about three significant digits: 123.4 gives "123", 12.34 gives "12.3", 1.234 gives "1.23"
// and 0.1234 gives "0.123". The format is chosen before rounding, so 99.96 prints as "100.0".
std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf,
                  v >= 100  ? "%.0f"
                  : v >= 10 ? "%.1f"
                  : v >= 1  ? "%.2f"
                            : "%.3f",
                  v);
    return buf;
}

// Builds one cell from the medians, with the range of the main counter in brackets. A ratio with
// median 1.08, min 1.05 and max 1.12, and times of 540 and 500, gives "1.08 × (1.05–1.12); 540 ms
// vs 500 ms". A benchmark that this column lacks, or that has no median, gives a dash, so columns
// may cover different sets of benchmarks.
std::string cell(const Results& r, const Figure& f) {
    const auto b = r.find(f.benchmark);
    if (b == r.end() || !b->second.count("median")) return "—";
    // Looks up with find rather than operator[], because the results are const and a lookup must
    // not create entries. An absent aggregate or counter comes back as -1, which the >= 0 tests
    // below use to leave out a part of the cell.
    auto get = [&](const char* agg, const char* counter) {
        const auto a = b->second.find(agg);
        if (a == b->second.end()) return -1.0;
        const auto c = a->second.find(counter);
        return c == a->second.end() ? -1.0 : c->second;
    };
    std::string s = number(get("median", f.counter)) + " " + f.unit;
    if (get("min", f.counter) >= 0)
        s += " (" + number(get("min", f.counter)) + "–" + number(get("max", f.counter)) + ")";
    // Only benchmarks that report a reference time get this part; the peak memory ones set no
    // ref_ms, so their cells go straight on to the extra counter.
    if (get("median", "ref_ms") >= 0)
        s += "; " + number(get("median", "game_ms")) + " ms vs " + number(get("median", "ref_ms")) +
             " ms";
    // The extra counter shows its median alone, without a range.
    if (f.extra) s += "; " + number(get("median", f.extra)) + " " + f.extraUnit;
    return s;
}

} // namespace

// Reads the arguments as groups parted by "--", each a title followed by its files. titles and
// columns grow together, so the same index means the same column in both.
int main(int argc, char** argv) {
    std::vector<std::string> titles;
    std::vector<Results> columns;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--") continue;
        // The first argument is a title, or a "--" that makes the next one a title, so a column
        // exists before any path reaches columns.back(). With "all cores" a.json -- "2 cores"
        // c.json, arguments 1 and 4 are titles, 3 is skipped, and 2 and 5 load into the first and
        // second column.
        if (i == 1 || std::string(argv[i - 1]) == "--") {
            titles.emplace_back(argv[i]);
            columns.emplace_back();
            continue;
        }
        load(argv[i], columns.back());
    }
    // The output is a Markdown table: the header, the separator line and each row must have the
    // same number of cells, three fixed ones plus one per title.
    std::printf("| Figure | Reference in the same run | Goal |");
    for (const auto& t : titles) std::printf(" %s: median (min–max) |", t.c_str());
    std::printf("\n|---|---|---|");
    for (size_t i = 0; i < titles.size(); ++i) std::printf("---|");
    std::printf("\n");
    // The rows come from figures and not from the results, so a benchmark in the JSON that no row
    // names is left out of the table.
    for (const Figure& f : figures) {
        std::printf("| %s | %s | %s |", f.figure, f.reference, f.goal);
        for (const Results& r : columns) std::printf(" %s |", cell(r, f).c_str());
        std::printf("\n");
    }
    return 0;
}
