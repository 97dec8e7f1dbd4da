#include "core/tilemod.h"
#include "library/givenpic.h"
#include "library/samples.h"
#include "toolkit/platform/files.h"
#include "toolkit/platform/owned.h"
#include "toolkit/platform/system.h"
#include "toolkit/text.h"
#include "window/tlmain.h"

#include <filesystem>
#include <system_error>

namespace {

// Every file the game writes beside the saved puzzle, each through the one atomic writer: the
// saved puzzle, the records, the saved puzzle's own figures, the zoom and the solve history.
constexpr const char* WrittenFiles[] = {"zolta.pzl",  "zolta.records", "zolta.progress",
                                        "zolta.conf", "zolta.solves",  "zolta.samples"};
// And the pictures added to the library.
constexpr const char* LibraryPrefix = "TL_";

enum Which { Data, Library };

[[noreturn]] void refuse(const std::string& folder, Which which, const std::string& why) {
    // TRANSLATORS: %1 is the folder, %2 why another user could reach it.
    const char* text = which == Data
                           ? tk::tr("Zolta cannot use its folder for your files\n%1\n\n%2.\n\nThe "
                                    "game keeps your pictures and puzzles only in a folder of "
                                    "yours that no other user may change.")
                           // TRANSLATORS: %1 is the folder, %2 why another user could reach it.
                           : tk::tr("Zolta cannot use its picture library folder\n%1\n\n%2.\n\n"
                                    "The game keeps your pictures and puzzles only in a folder of "
                                    "yours that no other user may change.");
    tk::app::fatal(tk::fill(text, {folder, why}));
}

// A folder of the player's files that another user could reach ends the start, saying why.
void refuseForeign(const std::string& folder, Which which) {
    if (auto why = tk::foreignFolder(folder)) refuse(folder, which, *why);
}

} // namespace

void tlmain::Form_Load() {
    auto& t = tilemod;
    t.DragIndex = -1;
    t.MinState = -1;
    if (tk::app::prevInstance()) {
        passGivenPicture(); // a second start with a picture hands it to the running copy
        tk::app::end(0);
    }
    t.GridSize = 6;
    for (int i = 1; i < TraySlots; ++i) tlpcs.load(i);

    const bool playerFolder = tk::app::filesKind() == tk::app::FilesKind::PlayerFolder;
    const std::string folder = tk::app::filesFolder().native();
    std::error_code ec;
    // The player's data folder is made at the first start, for the player alone.
    if (playerFolder && !std::filesystem::exists(std::filesystem::symlink_status(folder, ec))) {
        // Nothing is made inside another user's reach.
        if (auto why = tk::foreignWayTo(folder)) refuse(folder, Data, *why);
        std::filesystem::create_directories(folder, ec);
        if (!ec) std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
        if (ec)
            // TRANSLATORS: %1 is the folder, %2 the system's reason.
            tk::app::fatal(tk::fill(tk::tr("Zolta cannot create its folder for your files\n%1\n\n"
                                           "%2.\n\nThe game needs a folder it can write to."),
                                    {folder, ec.message()}));
    }
    if (playerFolder) refuseForeign(folder, Data);
    t.SavePath = folder + "/zolta.pzl";
    t.LibPath = folder + "/lib";
    // Any name there, even a plain file, counts as the library and is left alone; in a home
    // shared with others it must be the player's own folder.
    if (!std::filesystem::exists(std::filesystem::symlink_status(t.LibPath, ec))) {
        std::filesystem::create_directory(t.LibPath, ec);
        if (!ec && playerFolder)
            std::filesystem::permissions(t.LibPath, std::filesystem::perms::owner_all, ec);
        if (ec)
            // TRANSLATORS: %1 is the folder, %2 the system's reason.
            tk::app::fatal(tk::fill(tk::tr("Zolta cannot create its picture library folder\n%1\n\n"
                                           "%2.\n\nThe game needs a folder it can write to."),
                                    {t.LibPath, ec.message()}));
        if (playerFolder) refuseForeign(t.LibPath, Library);
    } else if (playerFolder) {
        refuseForeign(t.LibPath, Library);
    }
    // Until the library got them or its player changed it: one the player emptied stays empty.
    if (playerFolder) offerSamplePictures(folder, t.LibPath);
    // Past the instance check no other copy writes here: what a killed write left goes.
    for (const char* name : WrittenFiles) tk::removeStaleTemporaries(folder + "/" + name);
    if (std::filesystem::is_directory(t.LibPath, ec))
        tk::removeStaleTemporariesIn(t.LibPath, LibraryPrefix);

    t.GameType = 'S';
    t.RightCount = 0;
    t.GridColor = GridWhite;
    t.TileCount = int16_t(t.GridSize * t.GridSize);
    cb_grid.tag = "W";
    cb_type.tag = "S";
    t.PuzzleOn = false;
    t.FindMode = false;
    fr_cmd.setBackColor(backColor());
    tlrz.setWidth(520);
    tlrz.setHeight(390);
    tlrz.clearPicture();
    fr_cmd.setTop(0);
    hlpdoc.print("");
    hlpdoc.print(tk::tr("Click Here To Close Help"));
    startZoom();
    tlrz.setFocus(); // the keyboard starts on the board
}
