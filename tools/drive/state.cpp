#include "state.h"

#include "commands/solving.h"
#include "core/playmodel.h"
#include "core/tilemod.h"
#include "window/progress.h"
#include "window/tlmain.h"

namespace driver {
namespace {

// Scripts compare flags the way the classic program stored them.
std::string flag(bool b) { return b ? "-1" : "0"; }

std::string homes(const TileRec* r, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += (i ? " " : "") + std::to_string(r[i].HomePos);
    return s;
}

} // namespace

std::vector<std::string> stateLines() {
    const TileMod& t = tilemod;
    auto n = [](auto v) { return std::to_string(v); };
    return {
        "GameType=" + std::string(1, t.GameType),
        "PuzzleOn=" + flag(t.PuzzleOn),
        "FindMode=" + flag(t.FindMode),
        "GridSize=" + n(t.GridSize),
        "TileCount=" + n(t.TileCount),
        "TileW=" + n(t.TileW),
        "TileH=" + n(t.TileH),
        "RightCount=" + n(t.RightCount),
        "BlankPos=" + n(t.BlankPos),
        "GridColor=" + n(t.GridColor),
        "DragIndex=" + n(t.DragIndex),
        "DragFrom=" + t.DragFrom,
        "FoundPos=" + n(t.FoundPos),
        "FoundCol=" + n(t.FoundCol),
        "FoundRow=" + n(t.FoundRow),
        "FoundX=" + n(t.FoundX),
        "FoundY=" + n(t.FoundY),
        "PicPath=" + t.PicPath,
        "LibPath=" + t.LibPath,
        "SavePath=" + t.SavePath,
        "DlgFile=" + t.DlgFile,
        "DlgTitle=" + t.DlgTitle,
        "MinState=" + n(t.MinState),
        "Board=" + (t.Board.empty() ? std::string("-") : homes(t.Board.data(), t.Board.size())),
        "Tray=" + homes(t.Tray.data(), t.Tray.size()),
        "TmpRec=" + n(t.TmpRec.HomePos),
    };
}

std::vector<std::string> progressLines() {
    PuzzleProgress& p = *theMain().progress;
    const ProgressFigures fig = p.figures();
    const auto best = p.best();
    std::string result;
    for (const std::string& line : fig.result) result += (result.empty() ? "" : " / ") + line;
    return {
        "Moves=" + std::to_string(fig.moves),
        "Seconds=" + std::to_string(fig.seconds),
        "Home=" + std::to_string(fig.home) + "/" + std::to_string(fig.total),
        "Fewest=" + (fig.fewest ? std::to_string(*fig.fewest) : ""),
        "FewestAtLeast=" + (fig.fewestAtLeast ? std::to_string(*fig.fewestAtLeast) : ""),
        "Helped=" + std::string(fig.helped ? "1" : "0"),
        "Lost=" + std::string(fig.lost ? "1" : "0"),
        "Best=" + (best ? std::to_string(best->moves) + " " + std::to_string(best->seconds) : ""),
        "Result=" + result,
        std::string("Kind=") + progress::kindWord(playModel().kind()),
    };
}

std::vector<std::string> solverLines() {
    const auto& s = solving::service();
    return {std::string("Searching=") + (s.searching() || s.waiting() ? "1" : "0"),
            std::string("LastStep=") + solver::kindName(s.lastStep())};
}

} // namespace driver
