// The main window's layout arithmetic as a pure function of its inputs.
#pragma once

#include <array>
#include <cstdint>

namespace layout {

struct Input {
    float boardW, boardH; // the board's present size
    int16_t gridSize;
    char gameType;
    float clientW, clientH; // SW, SH
    float cmdW, cmdH;       // fr_cmd
    float logoW;            // lbllogo
};

struct Rect {
    int left, top, width, height;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Result {
    int16_t tileW, tileH;
    int boardW, boardH; // trimmed: a whole number of cells plus one pixel
    Rect frameMain, frameBorder, frameInner;
    int boardLeft, boardTop;
    int cmdLeft;
    int msgLeft, msgTop;
    int logoLeft, logoTop;
    int trayTop;
    int trayGap;
    std::array<int, 11> slotLeft; // for slots 0 .. gridSize-1
};

Result compute(const Input& in);

struct Size {
    float w, h;
    friend bool operator==(const Size&, const Size&) = default;
};

// The board for a picture fitted to in.boardW x in.boardH: that fit, unless a drag layout would
// put part of the tray row outside the client area. Then the largest board of the same
// proportions whose whole row lies inside, with the layout's own gaps.
Size trayFit(const Input& in);

} // namespace layout
