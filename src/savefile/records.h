// The two small files of progress beside the saved puzzle, as bytes: the records (best moves and
// best time for each game type and grid size) and the progress of the saved puzzle itself, tied
// to the save's exact bytes. No file access here.
#pragma once

#include "core/progress.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace records {

// FNV-1a over the bytes: what ties a progress file to one save.
uint64_t hashBytes(std::span<const uint8_t> bytes);

struct Best {
    int moves = 0;
    int64_t seconds = 0;
    friend bool operator==(const Best&, const Best&) = default;
};
// By game type ('S', 'D'), grid size and, for the sliding type, how it was scrambled.
struct Key {
    char type = 'S';
    int grid = 2;
    progress::ScrambleKind kind = progress::ScrambleKind::Walk;
    friend auto operator<=>(const Key&, const Key&) = default;
};
using Table = std::map<Key, Best>;

// What a solve did to the table: the best moves and the best time are kept apart.
struct Beaten {
    bool moves = false, seconds = false;
};
Beaten offer(Table& table, Key key, int moves, int64_t seconds);

// Written in the second version, which names each record's scramble kind; the first version's
// records, from before the full shuffle, read as the walk's.
std::vector<uint8_t> encodeTable(const Table& table);
// Nothing for bytes the game did not write whole: damaged, cut short or of another kind, or a
// figure past what the panels show.
std::optional<Table> decodeTable(std::span<const uint8_t> bytes);

// The saved puzzle's own figures.
struct SavedProgress {
    uint64_t saveHash = 0;
    uint64_t saveLength = 0;
    int moves = 0;
    int64_t elapsedMs = 0;
    bool helped = false;
    std::optional<int> fewestAtStart;
    progress::ScrambleKind kind = progress::ScrambleKind::Walk;
    friend bool operator==(const SavedProgress&, const SavedProgress&) = default;
};
std::vector<uint8_t> encodeProgress(const SavedProgress& p);
std::optional<SavedProgress> decodeProgress(std::span<const uint8_t> bytes);
// Whether the figures belong to exactly this save.
bool belongsTo(const SavedProgress& p, std::span<const uint8_t> saveBytes);

// The largest files the game writes, with room to spare: a reader need not take more.
constexpr uint64_t MaxTableBytes = 8192;
constexpr uint64_t MaxProgressBytes = 512;

} // namespace records
