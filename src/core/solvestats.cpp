/*
 * Writes finished solves as one-line text records, reads them back, and works out tables, chart
 * figures and exports from them. encodeLine puts a checksum before the blank-separated fields;
 * decode cuts the bytes at newlines and hands each line to decodeLine, which refuses one whose
 * checksum or fields don't fit. The entries then go to rows, seriesOf, chartOf or csv. The
 * averages of rows, chartOf and averageOfLast all come from averageBefore, which takes the end of
 * a series as its newest solve, so entries must stay in the order they were recorded. The
 * functions keep no state between calls.
 */
#include "core/solvestats.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace solves {
namespace {

// The 32-bit FNV-1a hash: it finds damage, and is no protection against deliberate change. Each
// char goes through uint8_t first, since a signed char above 0x7F would spread its sign over the
// upper bits and give other sums on other platforms.
uint32_t check(std::string_view s) {
    uint32_t h = 0x811c9dc5u;
    for (char c : s) h = (h ^ uint8_t(c)) * 0x01000193u;
    return h;
}

// Filled from the right, so leading zeros stay and the result is eight lowercase digits whatever
// the value: 0x2a gives 0000002a. decodeLine counts on that fixed width.
std::string hex8(uint32_t v) {
    static const char digits[] = "0123456789abcdef";
    std::string s(8, '0');
    for (int i = 7; i >= 0; --i, v >>= 4) s[size_t(i)] = digits[v & 15];
    return s;
}

// The length of the well-formed UTF-8 sequence at s[i], or 0.
size_t utf8At(std::string_view s, size_t i) {
    // The caller must pass i < s.size(): the first byte is read unchecked.
    const auto b = [&](size_t k) { return uint8_t(s[k]); };
    const uint8_t c = b(i);
    if (c < 0x80) return 1;
    size_t n;
    uint32_t cp;
    // 0x80 to 0xC1 fall through to 0: continuation bytes cannot lead, and 0xC0 and 0xC1 could only
    // begin overlong two-byte forms. That is why the overlong test below needs no case for n == 2.
    if (c >= 0xC2 && c <= 0xDF)
        n = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4, cp = c & 0x07;
    else
        return 0;
    // A sequence cut off by the end of the string is malformed, and the loop below must not read
    // past it.
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (b(i + k) & 0x3F);
    }
    const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
    // Surrogates are refused too: ED A0 80 has the right bit pattern but decodes to 0xD800.
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

// A file name may hold any byte but the slash: what could break the line or is not UTF-8 is
// written as \xHH, and so is the backslash itself.
std::string escaped(std::string_view name) {
    std::string out;
    for (size_t i = 0; i < name.size();) {
        const uint8_t c = uint8_t(name[i]);
        const size_t n = utf8At(name, i);
        // A blank passes unescaped, which is harmless because the name is the last field of its
        // line.
        if (n == 0 || c < 0x20 || c == 0x7F || c == '\\') {
            // Room for the backslash, the x, two digits and the closing null: a newline becomes
            // \x0a.
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\x%02x", unsigned(c));
            out += buf;
            ++i;
        } else {
            out.append(name.substr(i, n));
            i += n;
        }
    }
    return out;
}

// More lenient than escaped(): it also takes uppercase digits, needless escapes and bytes that are
// not UTF-8. decodeLine catches those by escaping the result again.
std::optional<std::string> unescaped(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        const uint8_t c = uint8_t(s[i]);
        if (c < 0x20 || c == 0x7F) return std::nullopt;
        if (c != '\\') {
            out += char(c);
            continue;
        }
        if (i + 4 > s.size() || s[i + 1] != 'x') return std::nullopt;
        unsigned v = 0;
        const auto r = std::from_chars(s.data() + i + 2, s.data() + i + 4, v, 16);
        // from_chars stops at the first character that is no hex digit, so \x4g would succeed with
        // 4; the end pointer shows that both digits were used.
        if (r.ec != std::errc{} || r.ptr != s.data() + i + 4) return std::nullopt;
        out += char(v);
        // Three here and one from the loop step over the four characters of the escape.
        i += 3;
    }
    return out;
}

// Does no bounds check: callers must have made sure that at + n is within s.
bool digitsAt(std::string_view s, size_t at, size_t n) {
    for (size_t i = at; i < at + n; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// Checks the shape alone, digits and separators in their places, not whether the date exists.
bool validWhen(std::string_view w) {
    // 2027-01-04T19:30:05+01:00
    if (w.size() != 25) return false;
    // Offset and length of each run of digits.
    const size_t fields[][2] = {{0, 4},  {5, 2},  {8, 2},  {11, 2},
                                {14, 2}, {17, 2}, {20, 2}, {23, 2}};
    for (const auto& f : fields)
        if (!digitsAt(w, f[0], f[1])) return false;
    return w[4] == '-' && w[7] == '-' && w[10] == 'T' && w[13] == ':' && w[16] == ':' &&
           (w[19] == '+' || w[19] == '-') && w[22] == ':';
}

// Takes the next blank-separated word of a line.
bool take(std::string_view& rest, std::string_view& word) {
    // The word must be followed by a blank, and two blanks in a row fail as an empty word. On
    // failure rest and word are left as they were. The last field has no blank after it, so
    // decodeLine uses what remains in rest.
    const size_t sp = rest.find(' ');
    if (sp == std::string_view::npos || sp == 0) return false;
    word = rest.substr(0, sp);
    rest.remove_prefix(sp + 1);
    return true;
}

// Accepts one spelling per number: no sign, no leading zero except 0 itself, nothing after the
// digits. A value too large for int64_t fails through r.ec. After a false return v may already
// hold the out-of-range number, so it must not be used.
bool number(std::string_view w, int64_t& v, int64_t min, int64_t max) {
    if (w.empty() || w[0] == '+' || w[0] == '-') return false;
    if (w.size() > 1 && w[0] == '0') return false;
    const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    return r.ec == std::errc{} && r.ptr == w.data() + w.size() && v >= min && v <= max;
}

constexpr int64_t MaxMs = progress::MsLimit;

const char* helpWord(Help h) {
    return h == Help::Helped ? "helped" : h == Help::Unknown ? "unknown" : "own";
}

} // namespace

// Moves and time are clamped, but the date, type, grid and fewest are written as they stand; the
// caller must supply values that decodeLine accepts, or the line is lost on reading.
std::string encodeLine(const Entry& e) {
    const int moves = std::clamp(e.moves, 0, progress::MovesLimit);
    const int64_t ms = std::clamp<int64_t>(e.ms, 0, MaxMs);
    char secs[32];
    // The padding keeps the thousandths at three digits, as decodeLine demands: 5007 ms is written
    // 5.007.
    std::snprintf(secs, sizeof secs, "%lld.%03lld", static_cast<long long>(ms / 1000),
                  static_cast<long long>(ms % 1000));
    const std::string rest = e.when + " " + std::string(1, e.type) + " " + std::to_string(e.grid) +
                             " " + progress::kindWord(e.kind) + " " + std::to_string(moves) + " " +
                             secs + " " +
                             (e.fewest ? std::to_string(*e.fewest) : std::string("-")) + " " +
                             helpWord(e.help) + " " + escaped(e.picture);
    // The sum covers what follows its own blank, without the newline, which decode strips before
    // checking.
    return hex8(check(rest)) + " " + rest + "\n";
}

std::optional<Entry> decodeLine(std::string_view line) {
    if (line.size() < 9 || line[8] != ' ') return std::nullopt;
    std::string_view rest = line.substr(9);
    // Checked before any field is parsed. The comparison is of text, so a sum in uppercase digits
    // is refused as well.
    if (line.substr(0, 8) != hex8(check(rest))) return std::nullopt;
    std::string_view when, type, grid, kind, moves, secs, fewest, help;
    if (!take(rest, when) || !take(rest, type) || !take(rest, grid) || !take(rest, kind) ||
        !take(rest, moves) || !take(rest, secs) || !take(rest, fewest) || !take(rest, help))
        return std::nullopt;
    Entry e;
    int64_t v = 0;
    if (!validWhen(when)) return std::nullopt;
    e.when = std::string(when);
    if (type != "S" && type != "D") return std::nullopt;
    e.type = type[0];
    if (!number(grid, v, 2, 11)) return std::nullopt;
    e.grid = int(v);
    const auto k = progress::kindOfWord(kind);
    // A drag solve is valid only with Walk, the same kind keyOf gives it.
    if (!k || (e.type == 'D' && *k != ScrambleKind::Walk)) return std::nullopt;
    e.kind = *k;
    if (!number(moves, v, 0, progress::MovesLimit)) return std::nullopt;
    e.moves = int(v);
    const size_t dot = secs.find('.');
    int64_t whole = 0, frac = 0;
    // Four characters from the dot on means the dot and exactly three digits: in 12.345 the dot is
    // at 2 and the size is 6.
    if (dot == std::string_view::npos || secs.size() - dot != 4 ||
        !number(secs.substr(0, dot), whole, 0, progress::SecondsLimit) ||
        !digitsAt(secs, dot + 1, 3))
        return std::nullopt;
    // The result needs no check, as digitsAt has just passed these three; leading zeros are fine
    // here, 007 giving 7.
    std::from_chars(secs.data() + dot + 1, secs.data() + secs.size(), frac);
    e.ms = whole * 1000 + frac;
    if (fewest != "-") {
        if (!number(fewest, v, 0, progress::MovesLimit)) return std::nullopt;
        e.fewest = int(v);
    }
    if (help == "own")
        e.help = Help::None;
    else if (help == "helped")
        e.help = Help::Helped;
    else if (help == "unknown")
        e.help = Help::Unknown;
    else
        return std::nullopt;
    const auto name = unescaped(rest);
    // Escaping the name again must give the same text, so each name has a single valid spelling.
    // \x41 is refused: it decodes to A, which escaped() leaves plain.
    if (!name || escaped(*name) != rest) return std::nullopt;
    e.picture = *name;
    return e;
}

History decode(std::string_view bytes) {
    History h;
    while (!bytes.empty()) {
        const size_t nl = bytes.find('\n');
        // Counts refused and cut lines too, so lines can exceed the number of entries.
        ++h.lines;
        if (nl == std::string_view::npos) {
            h.cutEnd = true; // cut short as it was written: never read
            break;
        }
        // A line that does not decode is skipped, and reading goes on with the next.
        if (auto e = decodeLine(bytes.substr(0, nl))) h.entries.push_back(std::move(*e));
        bytes.remove_prefix(nl + 1);
    }
    return h;
}

// Counts lines as decode does, readable or not, and an unterminated end is one too. Dropping more
// than there are leaves an empty view. The result points into the caller's bytes, which must
// outlive it.
std::string_view withoutOldest(std::string_view bytes, size_t drop) {
    for (size_t i = 0; i < drop && !bytes.empty(); ++i) {
        const size_t nl = bytes.find('\n');
        bytes.remove_prefix(nl == std::string_view::npos ? bytes.size() : nl + 1);
    }
    return bytes;
}

namespace {

// The average of the n solves before `end`.
std::optional<int64_t> averageBefore(const std::vector<const Entry*>& series, size_t end,
                                     size_t n) {
    // Below three nothing would be left once the best and the worst are gone.
    if (n < 3 || end < n) return std::nullopt;
    std::vector<int64_t> times;
    size_t unfinished = 0;
    for (size_t i = end - n; i < end; ++i) {
        if (series[i]->counts())
            times.push_back(series[i]->ms);
        else
            ++unfinished;
    }
    // Only one solve can be dropped as the worst, so a second one that doesn't count leaves no
    // average.
    if (unfinished > 1) return std::nullopt;
    std::sort(times.begin(), times.end());
    // The best goes; the worst is the unfinished one when there is one.
    times.erase(times.begin());
    // Either way n - 2 times remain. With n = 5, times of 10, 11, 12 and 14 s and one that doesn't
    // count, 10 goes and the average is of 11, 12 and 14: 12333 ms.
    if (unfinished == 0) times.pop_back();
    const int64_t sum = std::accumulate(times.begin(), times.end(), int64_t(0));
    const auto k = int64_t(times.size());
    // Adding half the divisor rounds to the nearest millisecond: for k = 3 a sum of 100 gives 33
    // and 101 gives 34.
    return (sum + k / 2) / k;
}

// The pointers borrow from series, which must not be changed or freed while they are in use.
std::vector<const Entry*> pointers(const std::vector<Entry>& series) {
    std::vector<const Entry*> p;
    p.reserve(series.size());
    for (const Entry& e : series) p.push_back(&e);
    return p;
}

} // namespace

std::optional<int64_t> averageOfLast(const std::vector<Entry>& series, size_t n) {
    return averageBefore(pointers(series), series.size(), n);
}

RowKey keyOf(char type, int grid, ScrambleKind kind) {
    // For any type but S the kind is folded into Walk, so those solves share one row per grid.
    return {type, grid, type == 'S' ? kind : ScrambleKind::Walk};
}

namespace {

// Sliding first.
bool rowBefore(const RowKey& a, const RowKey& b) {
    // Comparing the letters themselves would put D before S.
    if (a.type != b.type) return a.type == 'S';
    if (a.grid != b.grid) return a.grid < b.grid;
    return a.kind < b.kind;
}

} // namespace

// Copies the matching entries in their recorded order, which the averages depend on.
std::vector<Entry> seriesOf(const std::vector<Entry>& all, const RowKey& key) {
    std::vector<Entry> out;
    for (const Entry& e : all)
        if (keyOf(e.type, e.grid, e.kind) == key) out.push_back(e);
    return out;
}

std::vector<Row> rows(const std::vector<Entry>& all) {
    // One pass over the history, each solve into its row's series.
    std::vector<std::pair<RowKey, std::vector<const Entry*>>> groups;
    for (const Entry& e : all) {
        const RowKey k = keyOf(e.type, e.grid, e.kind);
        auto it =
            std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == k; });
        // insert may move the whole vector, so the iterator it returns replaces the old one.
        if (it == groups.end()) it = groups.insert(groups.end(), {k, {}});
        it->second.push_back(&e);
    }
    std::sort(groups.begin(), groups.end(),
              [](const auto& a, const auto& b) { return rowBefore(a.first, b.first); });
    std::vector<Row> out;
    for (const auto& [k, series] : groups) {
        Row r;
        r.key = k;
        // Includes solves that don't count; the best and mean figures below leave them out, and
        // the two averages treat one as the worst.
        r.solves = int(series.size());
        int64_t sumMs = 0;
        int counted = 0, withFewest = 0, timed = 0;
        double ratios = 0, rates = 0;
        for (const Entry* p : series) {
            const Entry& e = *p;
            if (!e.counts()) continue;
            ++counted;
            sumMs += e.ms;
            // value_or makes the first counted solve the one to beat.
            r.bestMoves = std::min(r.bestMoves.value_or(e.moves), e.moves);
            r.bestMs = std::min(r.bestMs.value_or(e.ms), e.ms);
            // A fewest of 0 is a valid record but cannot be divided by.
            if (e.fewest && *e.fewest > 0) {
                // The row shows the mean of the ratios, so long solves weigh no more than short
                // ones: 30 of 20 and 100 of 100 give 1.25, not 130 / 120.
                ratios += double(e.moves) / *e.fewest;
                ++withFewest;
            }
            if (e.ms > 0) {
                // 50 moves in 20000 ms add 2.5 moves per second.
                rates += e.moves * 1000.0 / double(e.ms);
                ++timed;
            }
        }
        if (counted > 0) r.meanMs = (sumMs + counted / 2) / counted;
        if (withFewest > 0) r.fewestRatio = ratios / withFewest;
        if (timed > 0) r.movesPerSecond = rates / timed;
        r.ao5 = averageBefore(series, series.size(), 5);
        r.ao12 = averageBefore(series, series.size(), 12);
        out.push_back(r);
    }
    return out;
}

ChartFigures chartOf(const std::vector<Entry>& series) {
    ChartFigures c;
    // The whole series, not just the charted part, so the first points can average over solves
    // before the chart begins.
    const std::vector<const Entry*> all = pointers(series);
    // Tested first because the unsigned subtraction would wrap on a short series.
    const size_t from = series.size() > ChartSolves ? series.size() - ChartSolves : 0;
    for (size_t i = from; i < series.size(); ++i) {
        const Entry& e = series[i];
        c.solves.push_back(e);
        c.moves.push_back(e.moves);
        // i + 1 makes the average include solve i itself.
        const auto ao5 = averageBefore(all, i + 1, 5);
        c.ao5.push_back(ao5 ? std::optional<double>(double(*ao5) / 1000.0) : std::nullopt);
        if (!e.counts()) {
            // An empty value keeps seconds in step with the other lists, where one index means one
            // solve.
            c.seconds.push_back(std::nullopt);
            continue;
        }
        c.seconds.push_back(double(e.ms) / 1000.0);
        // best indexes the charted solves, not the series. The strict comparison keeps the earlier
        // of two equal times.
        if (c.best < 0 || e.ms < c.solves[size_t(c.best)].ms) c.best = int(c.solves.size() - 1);
    }
    return c;
}

std::string timeText(int64_t ms) {
    ms = std::max<int64_t>(0, ms);
    // Hundredths are cut, not rounded: 83456 ms reads 1:23.45. Hours are not wrapped, and 3723450
    // ms reads 1:02:03.45.
    const int64_t cs = ms / 10 % 100, s = ms / 1000 % 60, m = ms / 60000 % 60, h = ms / 3600000;
    char buf[48];
    if (h > 0)
        std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld.%02lld", static_cast<long long>(h),
                      static_cast<long long>(m), static_cast<long long>(s),
                      static_cast<long long>(cs));
    else if (m > 0)
        std::snprintf(buf, sizeof buf, "%lld:%02lld.%02lld", static_cast<long long>(m),
                      static_cast<long long>(s), static_cast<long long>(cs));
    else
        std::snprintf(buf, sizeof buf, "%lld.%02lld", static_cast<long long>(s),
                      static_cast<long long>(cs));
    return buf;
}

std::string secondsText(int64_t ms) {
    // Rounds half up in whole numbers: 12349 ms gives 12.3 and 12350 gives 12.4.
    const int64_t tenths = (std::max<int64_t>(0, ms) + 50) / 100;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string ratioText(double r) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", r);
    return buf;
}

std::string rowLine(const Row& r) {
    // A figure that is missing prints as nothing after its equals sign, so each line has the same
    // names in the same order.
    auto ms = [](const std::optional<int64_t>& v) { return v ? secondsText(*v) : std::string(); };
    auto ratio = [](const std::optional<double>& v) { return v ? ratioText(*v) : std::string(); };
    return std::string(1, r.key.type) + " " + std::to_string(r.key.grid) + " " +
           progress::kindWord(r.key.kind) + " solves=" + std::to_string(r.solves) +
           " bestmoves=" + (r.bestMoves ? std::to_string(*r.bestMoves) : std::string()) +
           " besttime=" + ms(r.bestMs) + " mean=" + ms(r.meanMs) + " ao5=" + ms(r.ao5) +
           " ao12=" + ms(r.ao12) + " fewestratio=" + ratio(r.fewestRatio) +
           " mps=" + ratio(r.movesPerSecond);
}

namespace {

// Bytes that are not UTF-8 become U+FFFD, so the export is UTF-8 whatever the names.
std::string validUtf8(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        const size_t n = utf8At(s, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // Skips a single byte, so a well-formed character right after a bad one is kept.
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

// Quotes only where a comma, quote or line break would split the field, doubling inner quotes: a
// "b" becomes "a ""b""".
std::string field(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

} // namespace

std::string csv(const std::vector<Entry>& all) {
    // The column order must match the one built in the loop below.
    std::string out = "date,game,size,scramble,moves,seconds,fewest,helped,picture\r\n";
    for (const Entry& e : all) {
        char secs[32];
        std::snprintf(secs, sizeof secs, "%lld.%03lld", static_cast<long long>(e.ms / 1000),
                      static_cast<long long>(e.ms % 1000));
        // Only the picture is free text, so it alone is repaired and quoted. An unknown fewest
        // leaves its column empty, not a dash as in the history line.
        out += e.when + "," + (e.type == 'S' ? "sliding" : "drag") + "," + std::to_string(e.grid) +
               "," + progress::kindWord(e.kind) + "," + std::to_string(e.moves) + "," + secs + "," +
               (e.fewest ? std::to_string(*e.fewest) : std::string()) + "," +
               (e.help == Help::Helped    ? "yes"
                : e.help == Help::Unknown ? "unknown"
                                          : "no") +
               "," + field(validUtf8(e.picture)) + "\r\n";
    }
    return out;
}

} // namespace solves
