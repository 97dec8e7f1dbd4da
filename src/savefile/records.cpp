#include "savefile/records.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace records {
namespace {

constexpr std::string_view TableMagic = "zolta records 2\n";
constexpr std::string_view FirstTableMagic = "zolta records 1\n";
constexpr std::string_view ProgressMagic = "zolta progress 2\n";
constexpr std::string_view FirstProgressMagic = "zolta progress 1\n";
constexpr int SmallestGrid = 2, LargestGrid = 11;
constexpr int64_t LargestFigure = int64_t(1) << 40;

std::string hex16(uint64_t v) {
    static const char digits[] = "0123456789abcdef";
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i, v >>= 4) s[size_t(i)] = digits[v & 15];
    return s;
}

std::vector<uint8_t> sealed(std::string text) {
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    text += "end " + hex16(hashBytes({p, text.size()})) + "\n";
    return {text.begin(), text.end()};
}

// The body of a sealed file after its magic, or nothing when the seal does not match.
std::optional<std::string_view> unsealed(std::span<const uint8_t> bytes, std::string_view magic) {
    const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    constexpr size_t SealBytes = 4 + 16 + 1;
    if (all.size() < magic.size() + SealBytes || !all.starts_with(magic)) return std::nullopt;
    const size_t bodyEnd = all.size() - SealBytes;
    const std::string_view seal = all.substr(bodyEnd);
    if (!seal.starts_with("end ") || seal.back() != '\n') return std::nullopt;
    if (seal.substr(4, 16) != hex16(hashBytes(bytes.first(bodyEnd)))) return std::nullopt;
    return all.substr(magic.size(), bodyEnd - magic.size());
}

// Reads the blank-separated whole numbers of one line, all of them, in [min, max].
class Line {
public:
    explicit Line(std::string_view s) : s_(s) {}
    bool number(int64_t& v, int64_t min, int64_t max) {
        if (at_ > 0) {
            if (at_ >= s_.size() || s_[at_] != ' ') return false;
            ++at_;
        }
        const char* b = s_.data() + at_;
        const char* e = s_.data() + s_.size();
        if (b == e || *b == '+' || (*b == '-' && min >= 0)) return false;
        const auto r = std::from_chars(b, e, v);
        if (r.ec != std::errc{} || v < min || v > max) return false;
        at_ = size_t(r.ptr - s_.data());
        return true;
    }
    bool word(std::string_view& w) {
        if (at_ > 0) {
            if (at_ >= s_.size() || s_[at_] != ' ') return false;
            ++at_;
        }
        const size_t end = std::min(s_.find(' ', at_), s_.size());
        w = s_.substr(at_, end - at_);
        at_ = end;
        return !w.empty();
    }
    bool done() const { return at_ == s_.size(); }

private:
    std::string_view s_;
    size_t at_ = 0;
};

// Splits a body into its lines; each must end with a line feed.
std::optional<std::vector<std::string_view>> lines(std::string_view body) {
    std::vector<std::string_view> out;
    while (!body.empty()) {
        const size_t nl = body.find('\n');
        if (nl == std::string_view::npos) return std::nullopt;
        out.push_back(body.substr(0, nl));
        body.remove_prefix(nl + 1);
    }
    return out;
}

} // namespace

uint64_t hashBytes(std::span<const uint8_t> bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ull;
    return h;
}

Beaten offer(Table& table, Key key, int moves, int64_t seconds) {
    const auto it = table.find(key);
    if (it == table.end()) {
        table[key] = {moves, seconds};
        return {true, true};
    }
    Beaten b{moves < it->second.moves, seconds < it->second.seconds};
    if (b.moves) it->second.moves = moves;
    if (b.seconds) it->second.seconds = seconds;
    return b;
}

std::vector<uint8_t> encodeTable(const Table& table) {
    std::string text(TableMagic);
    for (const auto& [key, best] : table)
        text += std::string(1, key.type) + " " + std::to_string(key.grid) + " " +
                progress::kindWord(key.kind) + " " +
                std::to_string(std::clamp(best.moves, 1, progress::MovesLimit)) + " " +
                std::to_string(std::clamp<int64_t>(best.seconds, 0, progress::SecondsLimit)) + "\n";
    return sealed(std::move(text));
}

std::optional<Table> decodeTable(std::span<const uint8_t> bytes) {
    const bool first = !unsealed(bytes, TableMagic);
    const auto body = unsealed(bytes, first ? FirstTableMagic : TableMagic);
    if (!body) return std::nullopt;
    const auto rows = lines(*body);
    if (!rows) return std::nullopt;
    Table table;
    for (std::string_view row : *rows) {
        Line l(row);
        std::string_view type, kindWord = "walk";
        int64_t grid, moves, seconds;
        if (!l.word(type) || (type != "S" && type != "D") ||
            !l.number(grid, SmallestGrid, LargestGrid) || (!first && !l.word(kindWord)))
            return std::nullopt;
        const auto kind = progress::kindOfWord(kindWord);
        if (!kind || (type == "D" && *kind != progress::ScrambleKind::Walk)) return std::nullopt;
        // Past the limits is past anything the game counts: damage.
        if (!l.number(moves, 1, progress::MovesLimit) ||
            !l.number(seconds, 0, progress::SecondsLimit) || !l.done())
            return std::nullopt;
        const Key key{type[0], int(grid), *kind};
        if (table.count(key)) return std::nullopt;
        table[key] = {int(moves), seconds};
    }
    return table;
}

std::vector<uint8_t> encodeProgress(const SavedProgress& p) {
    std::string text(ProgressMagic);
    text += hex16(p.saveHash) + " " + std::to_string(p.saveLength) + " " + std::to_string(p.moves) +
            " " + std::to_string(p.elapsedMs) + " " + (p.helped ? "1" : "0") + " " +
            (p.fewestAtStart ? std::to_string(*p.fewestAtStart) : std::string("-1")) + " " +
            progress::kindWord(p.kind) + "\n";
    return sealed(std::move(text));
}

std::optional<SavedProgress> decodeProgress(std::span<const uint8_t> bytes) {
    const bool first = !unsealed(bytes, ProgressMagic);
    const auto body = unsealed(bytes, first ? FirstProgressMagic : ProgressMagic);
    if (!body) return std::nullopt;
    const auto rows = lines(*body);
    if (!rows || rows->size() != 1) return std::nullopt;
    Line l(rows->front());
    std::string_view hash, kindWord = "walk";
    int64_t length, moves, ms, helped, fewest;
    if (!l.word(hash) || hash.size() != 16 || !l.number(length, 0, LargestFigure) ||
        !l.number(moves, 0, progress::MovesLimit) || !l.number(ms, 0, progress::MsLimit) ||
        !l.number(helped, 0, 1) || !l.number(fewest, -1, progress::MovesLimit) ||
        (!first && !l.word(kindWord)) || !l.done())
        return std::nullopt;
    const auto kind = progress::kindOfWord(kindWord);
    if (!kind) return std::nullopt;
    SavedProgress p;
    uint64_t h = 0;
    for (char c : hash) {
        const bool digit = c >= '0' && c <= '9', letter = c >= 'a' && c <= 'f';
        if (!digit && !letter) return std::nullopt;
        h = h << 4 | uint64_t(digit ? c - '0' : c - 'a' + 10);
    }
    p.saveHash = h;
    p.saveLength = uint64_t(length);
    p.moves = int(moves);
    p.elapsedMs = ms;
    p.helped = helped == 1;
    if (fewest >= 0) p.fewestAtStart = int(fewest);
    p.kind = *kind;
    return p;
}

bool belongsTo(const SavedProgress& p, std::span<const uint8_t> saveBytes) {
    return p.saveLength == saveBytes.size() && p.saveHash == hashBytes(saveBytes);
}

} // namespace records
