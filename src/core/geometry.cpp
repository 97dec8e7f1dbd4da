#include "core/geometry.h"

#include "core/tilemod.h"
#include "toolkit/numeric.h"
#include "window/tlmain.h"

namespace geometry {

ColRow crFromPos(int16_t pos, int16_t gridSize) {
    if (pos < gridSize) return {pos, 0};
    return {int16_t(pos % gridSize), int16_t(pos / gridSize)};
}

int16_t posFromCR(int16_t c, int16_t r, int16_t gridSize) { return int16_t(r * gridSize + c); }

XY xyOfPos(int16_t pos, int16_t gridSize, int16_t tileW, int16_t tileH) {
    if (pos < gridSize) return {int16_t(pos * tileW), 0};
    return {int16_t((pos % gridSize) * tileW), int16_t((pos / gridSize) * tileH)};
}

int16_t posAt(float x, float y, int16_t gridSize, int16_t tileW, int16_t tileH) {
    int col = x < float(tileW) ? 0 : tk::roundEven(x) / tileW;
    int row = y < float(tileH) ? 0 : tk::roundEven(y) / tileH;
    return int16_t(gridSize * row + col);
}

} // namespace geometry

void tlmain::GetCRfromPos(int16_t position) {
    auto cr = geometry::crFromPos(position, tilemod.GridSize);
    tilemod.FoundCol = cr.col;
    tilemod.FoundRow = cr.row;
}

void tlmain::GetPosFromCR(int16_t c, int16_t r) {
    tilemod.FoundPos = geometry::posFromCR(c, r, tilemod.GridSize);
}

void tlmain::Find_XY(int16_t position) {
    auto xy = geometry::xyOfPos(position, tilemod.GridSize, tilemod.TileW, tilemod.TileH);
    tilemod.FoundX = xy.x;
    tilemod.FoundY = xy.y;
}

void tlmain::FindPos(float x, float y) {
    tilemod.FoundPos = geometry::posAt(x, y, tilemod.GridSize, tilemod.TileW, tilemod.TileH);
}
