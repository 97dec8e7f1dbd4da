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

Outcome<SavedPuzzle> refused(std::string text) { return {std::nullopt, std::move(text)}; }
Outcome<SavedPuzzle> damaged(const std::string& why) {
    return refused("The saved puzzle is damaged: " + why + ".");
}

std::string num(int v) { return std::to_string(v); }

bool hasMagic(std::span<const uint8_t> bytes) {
    return bytes.size() >= Magic.size() && std::equal(Magic.begin(), Magic.end(), bytes.begin());
}

std::optional<std::string> headerProblem(const SavedPuzzle& p, int16_t pathBytes) {
    if (p.GameType != 'S' && p.GameType != 'D')
        return "its game type is neither sliding (S) nor drag (D)";
    if (p.GridSize < MinGrid || p.GridSize > MaxGrid)
        return "its grid size, " + num(p.GridSize) + ", is not between " + num(MinGrid) + " and " +
               num(MaxGrid);
    if (p.TileCount != p.GridSize * p.GridSize)
        return "its piece count, " + num(p.TileCount) + ", does not fit a " + num(p.GridSize) +
               " by " + num(p.GridSize) + " grid";
    if (p.BlankPos < 0 || p.BlankPos >= p.TileCount)
        return "its blank position, " + num(p.BlankPos) + ", is off the board";
    if (pathBytes < 0) return "its picture path has a negative length";
    if (pathBytes == 0) return "it names no picture";
    return std::nullopt;
}

// The playing places in file order: board positions 0 to TileCount - 1, then the tray slots.
std::vector<int16_t> placeHomes(const SavedPuzzle& p) {
    std::vector<int16_t> homes;
    for (int i = 0; i < p.TileCount; ++i) homes.push_back(p.Board[i].HomePos);
    for (const TileRec& r : p.Tray) homes.push_back(r.HomePos);
    return homes;
}

std::string placeName(int place, int tileCount) {
    if (place < tileCount) return "board position " + num(place);
    return "tray slot " + num(place - tileCount);
}

std::optional<std::string> emptinessProblem(const SavedPuzzle& p, int place, int16_t home) {
    const bool onBoard = place < p.TileCount;
    const int slot = place - p.TileCount;
    if (p.GameType == 'S' && onBoard && home == NoPiece)
        return placeName(place, p.TileCount) + " is empty, but a sliding puzzle has no gaps";
    if (p.GameType == 'S' && !onBoard && home != NoPiece)
        return placeName(place, p.TileCount) + " holds a piece, but a sliding puzzle has no tray";
    if (p.GameType == 'D' && !onBoard && slot >= p.GridSize && home != NoPiece)
        return placeName(place, p.TileCount) + " holds a piece, but a " + num(p.GridSize) + " by " +
               num(p.GridSize) + " puzzle has only " + num(p.GridSize) + " tray slots";
    return std::nullopt;
}

std::optional<std::string> piecesProblem(const SavedPuzzle& p) {
    const std::vector<int16_t> homes = placeHomes(p);
    std::vector<bool> seen(p.TileCount, false);
    for (int place = 0; place < int(homes.size()); ++place) {
        const int16_t home = homes[place];
        if (home < NoPiece || home >= p.TileCount)
            return placeName(place, p.TileCount) + " holds an unknown piece, " + num(home);
        if (auto why = emptinessProblem(p, place, home)) return why;
        if (home == NoPiece) continue;
        if (seen[home]) return "piece " + num(home) + " lies in two places";
        seen[home] = true;
    }
    const auto missing = std::find(seen.begin(), seen.end(), false);
    if (missing != seen.end()) return "piece " + num(int(missing - seen.begin())) + " is missing";
    if (p.GameType == 'S' && p.Board[p.BlankPos].HomePos != p.TileCount - 1)
        return "the blank piece is not at the blank position";
    return std::nullopt;
}

int countRight(const SavedPuzzle& p) {
    int right = 0;
    for (int i = 0; i < p.TileCount; ++i) right += p.Board[i].HomePos == i;
    return right;
}

std::optional<std::string> countProblem(const SavedPuzzle& p) {
    const int right = countRight(p);
    if (p.RightCount != right)
        return "it counts " + num(p.RightCount) + " pieces in place, but " + num(right) + " are";
    if (right == p.TileCount) return "it is already solved, so it cannot be a puzzle in play";
    return std::nullopt;
}

} // namespace

Outcome<std::vector<uint8_t>> encode(const SavedPuzzle& p) {
    if (p.PicPath.size() > std::size_t(MaxPathBytes))
        return {std::nullopt, "The picture path is too long to be saved: it has " +
                                  std::to_string(p.PicPath.size()) + " bytes, and at most " +
                                  num(MaxPathBytes) + " fit."};
    if (p.TileCount < 0 || p.Board.size() != std::size_t(p.TileCount) + 1)
        return {std::nullopt, "The puzzle cannot be saved: its board does not match its pieces."};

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
    return {std::move(out), {}};
}

Outcome<SavedPuzzle> decode(std::span<const uint8_t> bytes) {
    if (!hasMagic(bytes)) return refused("This is not a saved Zolta puzzle.");
    if (bytes.size() < PathOffset)
        return damaged("the file ends after " + std::to_string(bytes.size()) + " bytes");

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
        return damaged("the file has " + std::to_string(bytes.size()) + " bytes instead of " +
                       std::to_string(expected));

    p.PicPath = in.text(std::size_t(pathBytes));
    if (p.PicPath.find('\0') != std::string::npos)
        return damaged("its picture path contains a NUL character");
    in.skip(ReservedBytes);
    p.Board.resize(std::size_t(p.TileCount) + 1);
    for (TileRec& r : p.Board) r = in.record();
    for (TileRec& r : p.Tray) r = in.record();

    if (auto why = piecesProblem(p)) return damaged(*why);
    if (auto why = countProblem(p)) return damaged(*why);
    return {std::move(p), {}};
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
