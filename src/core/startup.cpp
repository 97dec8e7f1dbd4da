#include "core/tilemod.h"
#include "library/givenpic.h"
#include "library/samples.h"
#include "toolkit/platform/files.h"
#include "toolkit/platform/system.h"
#include "toolkit/text.h"
#include "window/tlmain.h"

#include <filesystem>
#include <system_error>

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
    // The player's data folder is made at the first start, with the player's own permissions.
    if (playerFolder && !std::filesystem::is_directory(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        if (ec)
            // TRANSLATORS: %1 is the folder, %2 the system's reason.
            tk::app::fatal(tk::fill(tk::tr("Zolta cannot create its folder for your files\n%1\n\n"
                                           "%2.\n\nThe game needs a folder it can write to."),
                                    {folder, ec.message()}));
    }
    t.SavePath = folder + "/zolta.pzl";
    tk::removeStaleTemporaries(t.SavePath); // past the instance check no other copy saves here
    t.LibPath = folder + "/lib";
    // Any name there, even a plain file, counts as the library and is left alone.
    if (!std::filesystem::exists(std::filesystem::symlink_status(t.LibPath, ec))) {
        std::filesystem::create_directory(t.LibPath, ec);
        if (ec)
            // TRANSLATORS: %1 is the folder, %2 the system's reason.
            tk::app::fatal(tk::fill(tk::tr("Zolta cannot create its picture library folder\n%1\n\n"
                                           "%2.\n\nThe game needs a folder it can write to."),
                                    {t.LibPath, ec.message()}));
    }
    // Until the library got them or its player changed it: one the player emptied stays empty.
    if (playerFolder) offerSamplePictures(folder, t.LibPath);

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
}
