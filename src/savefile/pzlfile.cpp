#include "savefile/pzlfile.h"

#include <algorithm>

namespace pzl {
namespace {

constexpr int16_t NoPiece = -1;
constexpr int MinGrid = 2;
constexpr int MaxGrid = 11;

class ByteWriter {
public:
    explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}
    void text(std::string_view s) { out_.insert(out_.end(), s.begin(), s.end()); }
    void u8(uint8_t v) { out_.push_back(v); }
    void i16(int16_t v) {
        const auto u = uint16_t(v);
        out_.push_back(uint8_t(u));
        out_.push_back(uint8_t(u >> 8));
    }
    void u32(uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8) out_.push_back(uint8_t(v >> shift));
    }
    void zeros(std::size_t n) { out_.insert(out_.end(), n, 0); }
    void record(const TileRec& r) {
        i16(r.SrcX);
        i16(r.SrcY);
        i16(r.HomePos);
    }

private:
    std::vector<uint8_t>& out_;
};

// Reads in order; every caller has checked the length first.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    uint8_t u8() { return bytes_[pos_++]; }
    int16_t i16() {
        const auto lo = uint16_t(bytes_[pos_]);
        const auto hi = uint16_t(bytes_[pos_ + 1]);
        pos_ += 2;
        return int16_t(uint16_t(lo | hi << 8));
    }
    uint32_t u32() {
        uint32_t v = 0;
        for (int shift = 0; shift < 32; shift += 8) v |= uint32_t(bytes_[pos_++]) << shift;
        return v;
    }
    std::string text(std::size_t n) {
        std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
        pos_ += n;
        return s;
    }
    void skip(std::size_t n) { pos_ += n; }
    TileRec record() {
        TileRec r;
        r.SrcX = i16();
        r.SrcY = i16();
        r.HomePos = i16();
        return r;
    }

private:
    std::span<const uint8_t> bytes_;
    std::size_t pos_ = 0;
};

Outcome<SavedPuzzle> refused(Words why) {
    std::string text = say(why);
    return {std::nullopt, std::move(text), std::move(why)};
}
Outcome<SavedPuzzle> damaged(Words why) {
    // TRANSLATORS: %1 is one of the reasons below, such as "piece 4 is missing".
    return refused(Words::of(N_("The saved puzzle is damaged: %1."), {std::move(why)}));
}

Words num(long long v) { return Words::fig(v); }

bool hasMagic(std::span<const uint8_t> bytes) {
    return bytes.size() >= Magic.size() && std::equal(Magic.begin(), Magic.end(), bytes.begin());
}

std::optional<Words> headerProblem(const SavedPuzzle& p, int16_t pathBytes) {
    if (p.GameType != 'S' && p.GameType != 'D')
        return Words::of(N_("its game type is neither sliding (S) nor drag (D)"));
    if (p.GridSize < MinGrid || p.GridSize > MaxGrid)
        return Words::of(N_("its grid size, %1, is not between %2 and %3"),
                         {num(p.GridSize), num(MinGrid), num(MaxGrid)});
    if (p.TileCount != p.GridSize * p.GridSize)
        // TRANSLATORS: %1 is the count of pieces, %2 the side of the grid.
        return Words::of(N_("its piece count, %1, does not fit a %2 by %2 grid"),
                         {num(p.TileCount), num(p.GridSize)});
    if (p.BlankPos < 0 || p.BlankPos >= p.TileCount)
        return Words::of(N_("its blank position, %1, is off the board"), {num(p.BlankPos)});
    if (pathBytes < 0) return Words::of(N_("its picture path has a negative length"));
    if (pathBytes == 0) return Words::of(N_("it names no picture"));
    return std::nullopt;
}

// The playing places in file order: board positions 0 to TileCount - 1, then the tray slots.
std::vector<int16_t> placeHomes(const SavedPuzzle& p) {
    std::vector<int16_t> homes;
    for (int i = 0; i < p.TileCount; ++i) homes.push_back(p.Board[i].HomePos);
    for (const TileRec& r : p.Tray) homes.push_back(r.HomePos);
    return homes;
}

// The reasons below name a place as their %1.
Words placeName(int place, int tileCount) {
    if (place < tileCount) return Words::of(N_("board position %1"), {num(place)});
    return Words::of(N_("tray slot %1"), {num(place - tileCount)});
}

std::optional<Words> emptinessProblem(const SavedPuzzle& p, int place, int16_t home) {
    const bool onBoard = place < p.TileCount;
    const int slot = place - p.TileCount;
    if (p.GameType == 'S' && onBoard && home == NoPiece)
        // TRANSLATORS: %1 is "board position N" or "tray slot N".
        return Words::of(N_("%1 is empty, but a sliding puzzle has no gaps"),
                         {placeName(place, p.TileCount)});
    if (p.GameType == 'S' && !onBoard && home != NoPiece)
        // TRANSLATORS: %1 is "tray slot N".
        return Words::of(N_("%1 holds a piece, but a sliding puzzle has no tray"),
                         {placeName(place, p.TileCount)});
    if (p.GameType == 'D' && !onBoard && slot >= p.GridSize && home != NoPiece)
        // TRANSLATORS: %1 is "tray slot N", %2 the side of the grid.
        return Words::of(N_("%1 holds a piece, but a %2 by %2 puzzle has only %2 tray slots"),
                         {placeName(place, p.TileCount), num(p.GridSize)});
    return std::nullopt;
}

std::optional<Words> piecesProblem(const SavedPuzzle& p) {
    const std::vector<int16_t> homes = placeHomes(p);
    std::vector<bool> seen(p.TileCount, false);
    for (int place = 0; place < int(homes.size()); ++place) {
        const int16_t home = homes[place];
        if (home < NoPiece || home >= p.TileCount)
            // TRANSLATORS: %1 is "board position N" or "tray slot N", %2 the piece's number.
            return Words::of(N_("%1 holds an unknown piece, %2"),
                             {placeName(place, p.TileCount), num(home)});
        if (auto why = emptinessProblem(p, place, home)) return why;
        if (home == NoPiece) continue;
        if (seen[home]) return Words::of(N_("piece %1 lies in two places"), {num(home)});
        seen[home] = true;
    }
    const auto missing = std::find(seen.begin(), seen.end(), false);
    if (missing != seen.end())
        return Words::of(N_("piece %1 is missing"), {num(missing - seen.begin())});
    if (p.GameType == 'S' && p.Board[p.BlankPos].HomePos != p.TileCount - 1)
        return Words::of(N_("the blank piece is not at the blank position"));
    return std::nullopt;
}

int countRight(const SavedPuzzle& p) {
    int right = 0;
    for (int i = 0; i < p.TileCount; ++i) right += p.Board[i].HomePos == i;
    return right;
}

std::optional<Words> countProblem(const SavedPuzzle& p) {
    const int right = countRight(p);
    if (p.RightCount != right)
        // TRANSLATORS: %1 is the count the file states, %2 the true count.
        return Words::of(N_("it counts %1 pieces in place, but %2 are"),
                         {num(p.RightCount), num(right)});
    if (right == p.TileCount)
        return Words::of(N_("it is already solved, so it cannot be a puzzle in play"));
    return std::nullopt;
}

} // namespace

Outcome<std::vector<uint8_t>> encode(const SavedPuzzle& p) {
    auto cannot = [](Words why) -> Outcome<std::vector<uint8_t>> {
        std::string text = say(why);
        return {std::nullopt, std::move(text), std::move(why)};
    };
    if (p.PicPath.size() > std::size_t(MaxPathBytes))
        return cannot(Words::of(
            N_("The picture path is too long to be saved: it has %1 bytes, and at most %2 fit."),
            {num((long long)p.PicPath.size()), num(MaxPathBytes)}));
    if (p.TileCount < 0 || p.Board.size() != std::size_t(p.TileCount) + 1)
        return cannot(
            Words::of(N_("The puzzle cannot be saved: its board does not match its pieces.")));

    std::vector<uint8_t> out;
    out.reserve(fileSize(p.PicPath.size(), std::size_t(p.TileCount)));
    ByteWriter w(out);
    w.text(Magic);
    w.u8(uint8_t(p.GameType));
    w.i16(p.GridSize);
    w.i16(p.TileCount);
    w.i16(p.BlankPos);
    w.i16(p.RightCount);
    w.u32(p.GridColor);
    w.i16(int16_t(p.PicPath.size()));
    w.text(p.PicPath);
    w.zeros(ReservedBytes);
    for (const TileRec& r : p.Board) w.record(r);
    for (const TileRec& r : p.Tray) w.record(r);
    return {std::move(out), {}, {}};
}

Outcome<SavedPuzzle> decode(std::span<const uint8_t> bytes) {
    if (!hasMagic(bytes)) return refused(Words::of(N_("This is not a saved Zolta puzzle.")));
    if (bytes.size() < PathOffset)
        return damaged(
            Words::of(N_("the file ends after %1 bytes"), {num((long long)bytes.size())}));

    ByteReader in(bytes);
    in.skip(Magic.size());
    SavedPuzzle p;
    p.GameType = char(in.u8());
    p.GridSize = in.i16();
    p.TileCount = in.i16();
    p.BlankPos = in.i16();
    p.RightCount = in.i16();
    p.GridColor = in.u32();
    const int16_t pathBytes = in.i16();
    if (auto why = headerProblem(p, pathBytes)) return damaged(*why);

    // Both counts are small and positive by now, so the expected size cannot overflow.
    const std::size_t expected = fileSize(std::size_t(pathBytes), std::size_t(p.TileCount));
    if (bytes.size() != expected)
        return damaged(Words::of(N_("the file has %1 bytes instead of %2"),
                                 {num((long long)bytes.size()), num((long long)expected)}));

    p.PicPath = in.text(std::size_t(pathBytes));
    if (p.PicPath.find('\0') != std::string::npos)
        return damaged(Words::of(N_("its picture path contains a NUL character")));
    in.skip(ReservedBytes);
    p.Board.resize(std::size_t(p.TileCount) + 1);
    for (TileRec& r : p.Board) r = in.record();
    for (TileRec& r : p.Tray) r = in.record();

    if (auto why = piecesProblem(p)) return damaged(*why);
    if (auto why = countProblem(p)) return damaged(*why);
    return {std::move(p), {}, {}};
}

SavedPuzzle fromState(const TileMod& s) {
    return {s.GameType,  s.GridSize, s.TileCount, s.BlankPos, s.RightCount,
            s.GridColor, s.PicPath,  s.Board,     s.Tray};
}

void toState(const SavedPuzzle& p, TileMod& s) {
    s.GameType = p.GameType;
    s.GridSize = p.GridSize;
    s.TileCount = p.TileCount;
    s.BlankPos = p.BlankPos;
    s.RightCount = p.RightCount;
    s.GridColor = p.GridColor;
    s.PicPath = p.PicPath;
    s.Board = p.Board;
    s.Tray = p.Tray;
}

} // namespace pzl
