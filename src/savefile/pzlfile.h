// The saved-puzzle file as bytes: building them from a puzzle and checking them back into one.
// No file access here; the load and save commands bring the bytes to and from the disk.
#pragma once

#include "core/tilemod.h"
#include "core/words.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pzl {

constexpr std::string_view Magic = "ZOLTA01.01";
constexpr int MaxPathBytes = 32767; // the path length is a signed 16-bit field

// Where the fields sit, for a path of pathBytes bytes and tileCount pieces.
constexpr std::size_t PathOffset = 25;
constexpr std::size_t ReservedBytes = 30;
constexpr std::size_t RecordBytes = 6;
constexpr std::size_t reservedOffset(std::size_t pathBytes) { return PathOffset + pathBytes; }
constexpr std::size_t boardOffset(std::size_t pathBytes) {
    return reservedOffset(pathBytes) + ReservedBytes;
}
constexpr std::size_t trayOffset(std::size_t pathBytes, std::size_t tileCount) {
    return boardOffset(pathBytes) + RecordBytes * (tileCount + 1);
}
constexpr std::size_t fileSize(std::size_t pathBytes, std::size_t tileCount) {
    return trayOffset(pathBytes, tileCount) + RecordBytes * TraySlots;
}

// Everything the file holds, and nothing else of the game.
struct SavedPuzzle {
    char GameType = 'S';
    int16_t GridSize = 0;
    int16_t TileCount = 0;
    int16_t BlankPos = 0;
    int16_t RightCount = 0;
    uint32_t GridColor = 0;
    std::string PicPath;        // raw bytes of the path
    std::vector<TileRec> Board; // TileCount + 1 records, the last one spare
    std::array<TileRec, TraySlots> Tray{};
    friend bool operator==(const SavedPuzzle&, const SavedPuzzle&) = default;
};

// A value, or the reason there is none in words a player can read: in English, and as words
// for the game to say in the player's language.
template <class T>
struct Outcome {
    std::optional<T> value;
    std::string error;
    Words why;
    bool ok() const { return value.has_value(); }
};

// Fails only for a puzzle the layout cannot hold: a path longer than MaxPathBytes, or a board
// whose record count is not TileCount + 1.
Outcome<std::vector<uint8_t>> encode(const SavedPuzzle& puzzle);

// Accepts only a file the game could have written while a puzzle was in play; anything else is
// refused before a single field reaches the caller.
Outcome<SavedPuzzle> decode(std::span<const uint8_t> bytes);

SavedPuzzle fromState(const TileMod& state);
// Copies the saved fields into the state and touches no other field.
void toState(const SavedPuzzle& puzzle, TileMod& state);

} // namespace pzl
