// tlmain's four geometry procedures: the pure geometry, its results left in the shared Found*
// variables.
#include "core/geometry.h"
#include "core/tilemod.h"
#include "window/tlmain.h"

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
