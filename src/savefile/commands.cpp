#include "core/play.h"
#include "core/playmodel.h"
#include "core/rules.h"
#include "core/tilemod.h"
#include "drawing/boardfit.h"
#include "savefile/pzlfile.h"
#include "savefile/records.h"
#include "toolkit/numeric.h"
#include "toolkit/pictures/picture_file.h"
#include "toolkit/platform/files.h"
#include "toolkit/platform/screen.h"
#include "toolkit/text.h"
#include "toolkit/widgets/dialogs.h"
#include "window/progress.h"
#include "window/speech.h"
#include "window/tlmain.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t LargestTileCount = 11 * 11;

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

std::optional<std::string> writeSave(const TileMod& t, std::vector<uint8_t>& written) {
    const auto bytes = pzl::encode(pzl::fromState(t));
    if (!bytes.ok()) return sayHere(bytes.why);
    // A save the game would refuse to load must never take the place of a good one.
    if (const auto back = pzl::decode(*bytes.value); !back.ok())
        // TRANSLATORS: %1 is the reason, such as "The saved puzzle is damaged: …".
        return tk::fill(tk::tr("The puzzle in play cannot be saved, because it could not be "
                               "loaded again.\n%1"),
                        {sayHere(back.why)});
    written = *bytes.value;
    return tk::writeFileAtomic(t.SavePath, *bytes.value);
}

pzl::Outcome<pzl::SavedPuzzle> readSave(const std::string& path, std::vector<uint8_t>& bytes) {
    if (auto why = tk::readFile(path, bytes, pzl::fileSize(pzl::MaxPathBytes, LargestTileCount)))
        return {std::nullopt, *why, {}};
    auto saved = pzl::decode(bytes);
    if (!saved.ok()) saved.error = sayHere(saved.why);
    return saved;
}

// The picture must still be there and open; it is decoded here, at the size LoadPic will
// stretch it to, and handed on in `decoded`.
std::optional<std::string> pictureProblem(const pzl::SavedPuzzle& p, double ratio,
                                          tk::Picture& decoded) {
    std::error_code ec;
    if (!fs::exists(p.PicPath, ec) && !ec)
        // TRANSLATORS: %1 is the picture's file in quotes.
        return tk::fill(tk::tr("The picture of the saved puzzle, %1, is no longer there. It may "
                               "have been moved, renamed or deleted."),
                        {quoted(p.PicPath)});
    std::string why;
    const tk::Picture pic = tk::openPictureFile(p.PicPath, &why);
    bool shown = !pic.empty();
    // Opening looks over the file's structure, not its coded data, and damage there would show
    // when LoadPic decodes it, after the puzzle in play is gone: so it is decoded here, at the
    // board's size trimmed to whole cells of the saved grid, as the layout will trim it.
    if (shown) {
        const boardfit::Fit fit =
            boardfit::onBoard(boardfit::fit(float(pic.width()), float(pic.height())));
        const int n = p.GridSize > 0 ? p.GridSize : 1;
        decoded = tk::decodePicture(pic, tk::roundEven(fit.ScaleW) / n * n + 1,
                                    tk::roundEven(fit.ScaleH) / n * n + 1, &why, ratio);
        shown = !decoded.empty();
    }
    if (!shown)
        // TRANSLATORS: %1 is the picture's file in quotes, %2 the reason.
        return tk::fill(tk::tr("The picture of the saved puzzle, %1, cannot be opened: %2."),
                        {quoted(p.PicPath), why});
    return std::nullopt;
}

// The figures kept beside the save, when they are the ones of exactly these bytes.
std::optional<PlayFigures> savedProgress(const std::string& path,
                                         const std::vector<uint8_t>& saveBytes) {
    std::vector<uint8_t> bytes;
    if (tk::readFile(path, bytes, records::MaxProgressBytes)) return std::nullopt;
    auto p = records::decodeProgress(bytes);
    if (!p || !records::belongsTo(*p, saveBytes)) return std::nullopt;
    return PlayFigures{p->moves, p->elapsedMs, p->helped, p->fewestAtStart, p->kind};
}

} // namespace

void tlmain::cb_save_Click() {
    playModel().giveUp(); // as every command, it gives a waiting solve step up
    const auto& t = tilemod;
    if (t.PicPath.empty() || !t.PuzzleOn || t.FindMode) return;
    std::vector<uint8_t> written;
    if (auto why = writeSave(t, written)) {
        tk::msgBox(*why, tk::MbIconStop, tk::tr("Save - ERROR"));
        return;
    }
    // The save's own figures beside it. Should only they fail, the save still stands, and its
    // load finds figures of another save, which it does not take; so does the load of a
    // puzzle whose figures were lost before, which has none to write.
    const std::string progressFile = progress->progressPath();
    tk::removeStaleTemporaries(progressFile);
    if (const auto figures = progress->forSave(written))
        tk::writeFileAtomic(progressFile, records::encodeProgress(*figures));
    tk::msgBox(tk::tr("Puzzle Saved"), tk::MbIconInformation, tk::tr("Saved"));
}

void tlmain::cb_load_Click() {
    playModel().giveUp(); // as every command, it gives a waiting solve step up
    auto& t = tilemod;
    if (t.FindMode) return;
    std::error_code ec;
    if (!fs::exists(t.SavePath, ec) && !ec) {
        tk::msgBox(tk::tr("No Saved Puzzle Found"), tk::MbIconInformation,
                   tk::tr("Load Saved Puzzle"));
        return;
    }

    // Everything that can fail is read and checked first, so a failure leaves the game in play
    // exactly as it was.
    pzl::Outcome<pzl::SavedPuzzle> saved;
    std::vector<uint8_t> savedBytes;
    tk::Picture decoded;
    {
        tk::Screen::Hourglass busy;
        saved = readSave(t.SavePath, savedBytes);
        if (saved.ok())
            if (auto why = pictureProblem(*saved.value, tlrz_s.deviceRatio(), decoded))
                saved = {std::nullopt, *why, {}};
    }
    if (!saved.ok()) {
        tk::msgBox(saved.error, tk::MbIconStop, tk::tr("Open - ERROR"));
        return;
    }

    tk::Screen::Hourglass busy;
    play::putBack(*this);
    t.PuzzleOn = false; // the puzzle in play is gone from here on
    tlrz.clearPicture();
    hideFrameBars();
    for (int i = 0; i < TraySlots; ++i) tlpcs(i).setVisible(false);
    pzl::toState(*saved.value, t);

    showGridButton();
    showTypeButton();

    readyPicture = std::move(decoded);
    readyPath = t.PicPath;
    LoadPic("Load");
    // The picture went away after it was checked: LoadPic has told the player and left an
    // empty board, laid out for the loaded type and size, with nothing in play.
    if (t.PicPath.empty()) return;

    // Each piece is cut again where its home lies in the picture as it is fitted now. That is
    // where the saved offsets point when nothing changed; when the grid size was changed after
    // the picture was opened, or the picture itself changed size, the saved offsets belong to a
    // board the picture no longer gets, and drawing from them would cut pieces out of place.
    rules::cutFromHomes(t);

    tlrz.clearPicture();
    hideFrameBars();
    paintCells();
    if (t.GameType == 'D') {
        for (int i = 0; i < TraySlots; ++i) {
            drawTraySlot(i);
            if (i < t.GridSize) tlpcs(i).setVisible(true);
        }
    }
    t.PuzzleOn = true;
    DrawLines();
    playModel().replaced(Why::Loaded, savedProgress(progress->progressPath(), savedBytes));
}
