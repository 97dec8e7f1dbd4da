#include "core/tilemod.h"
#include "toolkit/pictures/picture_file.h"
#include "window/tlmain.h"

// The window went to a screen of another scale. The toolkit has stretched every box to the new
// pixels; the picture and the pieces are drawn again sharp, from the records, so nothing the
// player sees changes but its crispness. A piece being carried stays as it is until dropped.
void tlmain::Form_RatioChange() {
    auto& t = tilemod;
    if (t.PicPath.empty()) return;
    // Decoded again at the new size, on a worker while the window is painted (a zoom key brings
    // this, and a large photo takes a while); a file gone meanwhile leaves the stretched copy.
    const tk::Picture file = tk::openPictureFile(t.PicPath, nullptr);
    const tk::Picture pic = file.empty()
                                ? file
                                : tk::decodePicture(file, int(tlrz_s.width()), int(tlrz_s.height()),
                                                    nullptr, tlrz_s.deviceRatio());
    if (!pic.empty()) tlrz_s.paintPicture(pic, 0, 0, tlrz_s.width(), tlrz_s.height());

    if (!t.PuzzleOn) {
        // A loaded or a solved picture shows whole; a board being scrambled is left to it.
        if (!tlrz.picture().empty()) tlrz.setPictureFromImage(tlrz_s);
        return;
    }
    const bool carriedFromBoard = t.DragIndex >= 0 && t.DragFrom == "tlrz";
    const bool carriedFromTray = t.DragIndex >= 0 && t.DragFrom == "pcs";
    tlrz.clearPicture();
    for (int16_t p = 0; p < t.TileCount; ++p) {
        const TileRec& r = t.Board[size_t(p)];
        Find_XY(p);
        const bool blank = (t.GameType == 'S' && p == t.BlankPos) ||
                           (t.GameType == 'D' && r.HomePos < 0) ||
                           (carriedFromBoard && p == t.DragIndex);
        if (blank)
            tk::BitBlt(tlrz, t.FoundX, t.FoundY, t.TileW, t.TileH, tlblank, 0, 0);
        else
            tk::BitBlt(tlrz, t.FoundX, t.FoundY, t.TileW + 1, t.TileH + 1, tlrz_s, r.SrcX, r.SrcY);
    }
    if (t.GameType == 'D') {
        for (int i = 0; i < t.GridSize && i < TraySlots; ++i) {
            tlpcs(i).clearPicture();
            if (carriedFromTray && i == t.DragIndex)
                tlpcs(i).outline(0, 0, float(t.TileW - 1), float(t.TileH - 1), t.GridColor);
            else
                drawTraySlot(i);
        }
    }
    DrawLines();
}
