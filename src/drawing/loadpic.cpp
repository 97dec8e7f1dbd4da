#include "core/playmodel.h"
#include "core/tilemod.h"
#include "drawing/boardfit.h"
#include "toolkit/numeric.h"
#include "toolkit/pictures/picture_file.h"
#include "toolkit/platform/files.h"
#include "toolkit/platform/screen.h"
#include "toolkit/text.h"
#include "toolkit/widgets/dialogs.h"
#include "window/tlmain.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

namespace {

void tellUnreadable(const std::string& path, const std::string& why) {
    tk::Screen::setMousePointer(tk::PointerDefault);
    // TRANSLATORS: %1 is the picture's file, %2 the reason, such as "the file is empty".
    tk::msgBox(tk::fill(tk::tr("The picture \"%1\" cannot be opened: %2."), {path, why}),
               tk::MbIconStop, tk::tr("Open - ERROR"));
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The picture at the box's size, decoded off the UI thread while the handler waits.
tk::Picture decodedFor(const tk::PictureBox& box, const tk::Picture& pic, std::string* why) {
    return tk::decodePicture(pic, int(box.width()), int(box.height()), why, box.deviceRatio());
}

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

} // namespace

bool tlmain::readyForLoad(const std::string& path) {
    const auto& t = tilemod;
    std::string why;
    tk::Picture decoded;
    {
        tk::Screen::Hourglass busy;
        const tk::Picture pic = tk::openPictureFile(path, &why);
        if (!pic.empty()) {
            // As LoadPic fits it, and the layout trims the board to whole cells.
            const boardfit::Fit fit =
                boardfit::onBoard(boardfit::fit(float(pic.width()), float(pic.height())));
            const auto [w, h] = trayBoard(fit.ScaleW, fit.ScaleH);
            const int n = t.GridSize > 0 ? t.GridSize : 1;
            decoded = tk::decodePicture(pic, tk::roundEven(w) / n * n + 1,
                                        tk::roundEven(h) / n * n + 1, &why, tlrz_s.deviceRatio());
        }
    }
    if (decoded.empty()) {
        tellUnreadable(path, why);
        return false;
    }
    readyPicture = std::move(decoded);
    readyPath = path;
    return true;
}

// "Load" shows PicPath on a new board; "Lib" adds DlgFile to the library. A file that cannot
// be shown is reported to the player and leaves no trace: after a failed "Load" the board is
// empty, PicPath is "" and PuzzleOn false, which is how callers tell; a failed "Lib" adds
// nothing.
void tlmain::LoadPic(const std::string& mode) {
    auto& t = tilemod;
    std::string why;
    if (mode != "Lib")
        playModel().replaced(Why::NewPicture);
    else
        playModel().giveUp();

    if (mode == "Lib") {
        tk::Screen::setMousePointer(tk::PointerHourglass);
        tlpicfull.setPicture(tk::openPictureFile(t.DlgFile, &why));
        if (tlpicfull.picture().empty()) return tellUnreadable(t.DlgFile, why);
        tlrz_s.clearPicture();
        tlrz_s.move(tlrz_s.left(), tlrz_s.top(), tlrz.width(), tlrz.height());
        const tk::Picture fitted = decodedFor(tlrz_s, tlpicfull.picture(), &why);
        const bool drawn = !fitted.empty() &&
                           tlrz_s.paintPicture(fitted, 0, 0, tlrz_s.width(), tlrz_s.height(), &why);
        tlpicfull.clearPicture();
        tlblank.clearPicture();
        if (!drawn) return tellUnreadable(t.DlgFile, why);

        // From here on a failure only means the library lacks the picture.
        const std::string& title = t.DlgTitle;
        const std::string LibName = upper(title.substr(0, 3)) == "TL_" ? title : "TL_" + title;
        const std::filesystem::path dest = std::filesystem::path(t.LibPath) / LibName;
        if (lower(title.size() >= 3 ? title.substr(title.size() - 3) : title) == "bmp") {
            tlpicfull.setPicture(tk::openPictureFile(t.DlgFile, nullptr));
            if (!tlpicfull.picture().empty()) {
                // Stored at the exact fit; a sliver keeps at least one row to be stored at all.
                const boardfit::Fit fit = boardfit::fit(tlpicfull.width(), tlpicfull.height());
                pblib.move(pblib.left(), pblib.top(), std::max(fit.ScaleW, 1.0f),
                           std::max(fit.ScaleH, 1.0f));
                const tk::Picture scaled = decodedFor(pblib, tlpicfull.picture(), nullptr);
                if (!scaled.empty() &&
                    pblib.paintPicture(scaled, 0, 0, pblib.width(), pblib.height()))
                    tk::saveBmp(pblib.image(), dest);
            }
            pblib.clearPicture();
            tlpicfull.clearPicture();
        } else {
            tk::copyFileAtomic(t.DlgFile, dest);
        }
        tk::Screen::setMousePointer(tk::PointerDefault);
        return;
    }

    auto fail = [&] {
        tlpicfull.clearPicture();
        tlrz_s.clearPicture();
        tlblank.clearPicture();
        tlrz.clearPicture();
        const std::string path = t.PicPath;
        t.PicPath.clear();
        t.PuzzleOn = false;
        ScrResize(); // empties the tray of the puzzle given up
        tellUnreadable(path, why);
    };

    // What a caller decoded already is taken now, used or not.
    tk::Picture ready = std::move(readyPicture);
    const bool readyFits = !ready.empty() && readyPath == t.PicPath;
    readyPicture = {};
    readyPath.clear();

    tk::Screen::setMousePointer(tk::PointerHourglass);
    tlrz.clearPicture();
    // The file picture knows its size without decoding; only the board-sized copy is ever made.
    tlpicfull.setPicture(tk::openPictureFile(t.PicPath, &why));
    if (tlpicfull.picture().empty()) return fail();
    tlrz_s.clearPicture();
    const boardfit::Fit fit =
        boardfit::onBoard(boardfit::fit(tlpicfull.width(), tlpicfull.height()));
    SetBoardFit(fit.ScaleW, fit.ScaleH);
    ScrResize();
    tlrz_s.move(tlrz_s.left(), tlrz_s.top(), tlrz.width(), tlrz.height());
    // Decoded at the board's final size; what the caller decoded is used when it is that size.
    const bool readyIsBoardSize =
        readyFits && ready.width() == int(tlrz_s.width()) && ready.height() == int(tlrz_s.height());
    const tk::Picture fitted =
        readyIsBoardSize ? ready : decodedFor(tlrz_s, tlpicfull.picture(), &why);
    if (fitted.empty() || !tlrz_s.paintPicture(fitted, 0, 0, tlrz_s.width(), tlrz_s.height(), &why))
        return fail();
    tlpicfull.clearPicture();
    tlblank.clearPicture();
    tlrz.setPictureFromImage(tlrz_s);
    FrAnimate();
    tk::Screen::setMousePointer(tk::PointerDefault);
}
