// All shared game state: one plain struct, one instance. Every handler of every form reads and
// writes it directly; tests reset it with `tilemod = TileMod{}`.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One piece. The layout (three 16-bit fields, 6 bytes) is what the saved puzzle stores.
struct TileRec {
    int16_t SrcX = 0; // top-left of the piece's picture in tlrz_s
    int16_t SrcY = 0;
    int16_t HomePos = 0; // the piece's identity; -1 = no piece here
    friend bool operator==(const TileRec&, const TileRec&) = default;
};
static_assert(sizeof(TileRec) == 6);

constexpr int TraySlots = 11;
constexpr uint32_t GridWhite = 0xFFFFFF;
constexpr uint32_t GridBlack = 0x000000;

struct TileMod {
    char GameType = 'S'; // 'S' sliding, 'D' drag
    bool PuzzleOn = false;
    bool FindMode = false;
    int16_t GridSize = 6;
    int16_t TileCount = 36;
    int16_t TileW = 0; // set by the first layout
    int16_t TileH = 0;
    int16_t RightCount = 0;
    int16_t BlankPos = 0;
    uint32_t GridColor = GridWhite; // 0x00BBGGRR
    int16_t DragIndex = -1;
    std::string DragFrom; // "tlrz" or "pcs"
    // The HomePos of the carried piece, taken at the pick-up. A drop whose origin no longer
    // holds it belongs to a puzzle replaced meanwhile, and must not touch the new one.
    int16_t DragPiece = -1;
    int16_t FoundPos = 0;
    int16_t FoundCol = 0;
    int16_t FoundRow = 0;
    int16_t FoundX = 0;
    int16_t FoundY = 0;
    std::string PicPath;
    std::string LibPath;
    std::string SavePath;
    std::string DlgFile;
    std::string DlgTitle;
    int16_t MinState = -1;

    // TileCount + 1 records once a puzzle exists; empty until the first scramble or load.
    std::vector<TileRec> Board;
    std::array<TileRec, TraySlots> Tray{};
    TileRec TmpRec{};

    bool IsPlayingPos(int p) const { return p >= 0 && p < TileCount && p < int(Board.size()); }
};

extern TileMod tilemod;
