#include "core/play.h"
#include "core/tilemod.h"
#include "drawing/boardfit.h"
#include "savefile/pzlfile.h"
#include "toolkit/numeric.h"
#include "toolkit/pictures/picture_file.h"
#include "toolkit/platform/files.h"
#include "toolkit/platform/screen.h"
#include "toolkit/widgets/dialogs.h"
#include "window/tlmain.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t LargestTileCount = 11 * 11;

struct Hourglass {
    Hourglass() { tk::Screen::setMousePointer(tk::PointerHourglass); }
    ~Hourglass() { tk::Screen::setMousePointer(tk::PointerDefault); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

std::optional<std::string> writeSave(const TileMod& t) {
    const auto bytes = pzl::encode(pzl::fromState(t));
    if (!bytes.ok()) return bytes.error;
    // A save the game would refuse to load must never take the place of a good one.
    if (const auto back = pzl::decode(*bytes.value); !back.ok())
        return "The puzzle in play cannot be saved, because it could not be loaded again.\n" +
               back.error;
    return tk::writeFileAtomic(t.SavePath, *bytes.value);
}

pzl::Outcome<pzl::SavedPuzzle> readSave(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (auto why = tk::readFile(path, bytes, pzl::fileSize(pzl::MaxPathBytes, LargestTileCount)))
        return {std::nullopt, *why};
    return pzl::decode(bytes);
}

// The cells a picture of pw x ph pixels is cut into on the board, exactly as the layout will
// cut them once the picture is loaded.
// The picture must still be there and open.
std::optional<std::string> pictureProblem(const pzl::SavedPuzzle& p) {
    std::error_code ec;
    if (!fs::exists(p.PicPath, ec) && !ec)
        return "The picture of the saved puzzle, " + quoted(p.PicPath) +
               ", is no longer there. It may have been moved, renamed or deleted.";
    std::string why;
    const tk::Picture pic = tk::openPictureFile(p.PicPath, &why);
    bool shown = !pic.empty();
    // Opening reads the picture's header only, and damage further in would show when LoadPic
    // decodes it, after the puzzle in play is gone: so it is decoded here too, at the board's
    // size.
    if (shown) {
        const boardfit::Fit fit =
            boardfit::onBoard(boardfit::fit(float(pic.width()), float(pic.height())));
        shown = !tk::renderPicture(pic, tk::roundEven(fit.ScaleW), tk::roundEven(fit.ScaleH), &why)
                     .empty();
    }
    if (!shown)
        return "The picture of the saved puzzle, " + quoted(p.PicPath) +
               ", cannot be opened: " + why + ".";
    return std::nullopt;
}

} // namespace

void tlmain::cb_save_Click() {
    const auto& t = tilemod;
    if (t.PicPath.empty() || !t.PuzzleOn || t.FindMode) return;
    if (auto why = writeSave(t))
        tk::msgBox(*why, tk::MbIconStop, "Save - ERROR");
    else
        tk::msgBox("Puzzle Saved", tk::MbIconInformation, "Saved");
}

void tlmain::cb_load_Click() {
    auto& t = tilemod;
    if (t.FindMode) return;
    std::error_code ec;
    if (!fs::exists(t.SavePath, ec) && !ec) {
        tk::msgBox("No Saved Puzzle Found", tk::MbIconInformation, "Load Saved Puzzle");
        return;
    }

    // Everything that can fail is read and checked first, so a failure leaves the game in play
    // exactly as it was.
    pzl::Outcome<pzl::SavedPuzzle> saved;
    {
        Hourglass busy;
        saved = readSave(t.SavePath);
        if (saved.ok())
            if (auto why = pictureProblem(*saved.value)) saved = {std::nullopt, *why};
    }
    if (!saved.ok()) {
        tk::msgBox(saved.error, tk::MbIconStop, "Open - ERROR");
        return;
    }

    Hourglass busy;
    play::putBack(*this);
    t.PuzzleOn = false; // the puzzle in play is gone from here on
    tlrz.clearPicture();
    for (tk::Label* bar : {&tlfr_t, &tlfr_b, &tlfr_l, &tlfr_r}) bar->setVisible(false);
    for (int i = 0; i < TraySlots; ++i) tlpcs(i).setVisible(false);
    pzl::toState(*saved.value, t);

    // The buttons show the state a click switches to.
    if (t.GridColor != GridBlack) {
        cb_grid.setPicture(cb_lib.dragIcon);
        cb_grid.tag = "W";
    } else {
        cb_grid.setPicture(cb_new.dragIcon);
        cb_grid.tag = "B";
    }
    if (t.GameType == 'D') {
        cb_type.setPicture(icon());
        cb_type.tag = "D";
    } else {
        cb_type.setPicture(cb_type.dragIcon);
        cb_type.tag = "S";
    }

    LoadPic("Load");
    // The picture went away after it was checked: LoadPic has told the player and left an
    // empty board, laid out for the loaded type and size, with nothing in play.
    if (t.PicPath.empty()) return;

    // Each piece is cut again where its home lies in the picture as it is fitted now. That is
    // where the saved offsets point when nothing changed; when the grid size was changed after
    // the picture was opened, or the picture itself changed size, the saved offsets belong to a
    // board the picture no longer gets, and drawing from them would cut pieces out of place.
    auto recut = [&](TileRec& r) {
        if (r.HomePos < 0) return;
        Find_XY(r.HomePos);
        r.SrcX = t.FoundX;
        r.SrcY = t.FoundY;
    };
    for (int16_t p = 0; p < t.TileCount; ++p) recut(t.Board[size_t(p)]);
    for (TileRec& r : t.Tray) recut(r);

    tlrz.clearPicture();
    for (tk::Label* bar : {&tlfr_t, &tlfr_b, &tlfr_l, &tlfr_r}) bar->setVisible(false);
    for (int16_t p = 0; p < t.TileCount; ++p) {
        const TileRec& r = t.Board[size_t(p)];
        Find_XY(p);
        if ((t.GameType == 'S' && p == t.BlankPos) || (t.GameType == 'D' && r.HomePos < 0))
            tk::BitBlt(tlrz, t.FoundX, t.FoundY, t.TileW, t.TileH, tlblank, 0, 0);
        else
            tk::BitBlt(tlrz, t.FoundX, t.FoundY, t.TileW, t.TileH, tlrz_s, r.SrcX, r.SrcY);
    }
    if (t.GameType == 'D') {
        for (int i = 0; i < TraySlots; ++i) {
            drawTraySlot(i);
            if (i < t.GridSize) tlpcs(i).setVisible(true);
        }
    }
    t.PuzzleOn = true;
    DrawLines();
}
