// The board follows the picture: its size comes from the picture's fit under the present grid
// size and game type, and the picture held for play always has the board's size, so the full
// view and the solved board show exactly the puzzle.
#include "core/tilemod.h"
#include "toolkit/numeric.h"
#include "toolkit/pictures/picture.h"
#include "toolkit/pictures/picture_file.h"
#include "window/layout.h"
#include "window/tlmain.h"

#include <tuple>

layout::Input tlmain::layoutInput(float w, float h) const {
    const auto& t = tilemod;
    return {.boardW = w,
            .boardH = h,
            .gridSize = t.GridSize,
            .gameType = t.GameType,
            .clientW = scaleWidth(),
            .clientH = scaleHeight(),
            .cmdW = fr_cmd.width(),
            .cmdH = fr_cmd.height(),
            .logoW = lbllogo.width()};
}

std::pair<float, float> tlmain::trayBoard(float w, float h) {
    const layout::Size b = layout::trayFit(layoutInput(w, h));
    return {b.w, b.h};
}

void tlmain::SetBoardFit(float w, float h) {
    pictureW_ = w;
    pictureH_ = h;
    std::tie(fitW_, fitH_) = trayBoard(w, h);
    tlrz.setWidth(fitW_);
    tlrz.setHeight(fitH_);
}

void tlmain::RelayBoard() {
    const auto& t = tilemod;
    if (t.PicPath.empty()) pictureW_ = fitW_ = 520, pictureH_ = fitH_ = 390; // the start-up board
    // The drag tray's smaller board may have come on or off: the board comes from the picture's
    // fit again.
    if (trayBoard(pictureW_, pictureH_) != std::pair(fitW_, fitH_))
        SetBoardFit(pictureW_, pictureH_);
    // Each change trims the last board to whole cells, so a long run of changes would wear it
    // down to cells of no pixels, or a trim that comes out exact would add its closing line to
    // the board again and again. Before either, the board takes back its fit.
    constexpr int MinCell = 2;
    const int w = tk::roundEven(tlrz.width()), h = tk::roundEven(tlrz.height());
    const int n = t.GridSize;
    if (w / n < MinCell || h / n < MinCell || w / n * n > tk::roundEven(fitW_) ||
        h / n * n > tk::roundEven(fitH_))
        SetBoardFit(pictureW_, pictureH_);
    ScrResize();
    FitPictureToBoard();
}

void tlmain::FitPictureToBoard() {
    const auto& t = tilemod;
    tlrz_s.move(tlrz.left(), tlrz.top());
    if (t.PicPath.empty() || tlrz_s.image().empty()) return;
    if (tlrz_s.w() == tlrz.w() && tlrz_s.h() == tlrz.h()) return;
    // Decoding the file again at the new size is fast and sharp; a file gone since it was
    // opened leaves the copy held, stretched. Either way the player is told nothing.
    const tk::Picture held = tk::Picture::fromSurface(tlrz_s.image());
    tlrz_s.move(tlrz.left(), tlrz.top(), tlrz.width(), tlrz.height());
    const tk::Picture file = tk::openPictureFile(t.PicPath, nullptr);
    const tk::Picture fitted =
        file.empty() ? file
                     : tk::decodePicture(file, int(tlrz_s.width()), int(tlrz_s.height()), nullptr,
                                         tlrz_s.deviceRatio());
    if (fitted.empty() || !tlrz_s.paintPicture(fitted, 0, 0, tlrz_s.width(), tlrz_s.height()))
        tlrz_s.paintPicture(held, 0, 0, tlrz_s.width(), tlrz_s.height());
}
