#include "window/reader.h"

#include "core/rules.h"
#include "core/tilemod.h"
#include "toolkit/text.h"
#include "window/spoken.h"
#include "window/tlmain.h"

#include <string>
#include <utility>

namespace {

using tk::access::Role;

std::string number(int n) { return std::to_string(n); }

// The key as the player's keyboard names its modifiers: "Strg+O" in German.
std::string keyName(const std::string& key) {
    // TRANSLATORS: the modifier keys as the language's keyboards name them.
    const std::pair<std::string, const char*> modifiers[] = {{"Ctrl+", tk::trc("key", "Ctrl")},
                                                             {"Shift+", tk::trc("key", "Shift")},
                                                             {"Alt+", tk::trc("key", "Alt")}};
    std::string out, rest = key;
    for (const auto& [english, said] : modifiers)
        if (rest.rfind(english, 0) == 0) {
            out += std::string(said) + "+";
            rest.erase(0, english.size());
        }
    return out + rest;
}

} // namespace

ScreenReader::ScreenReader(tlmain& f) : f_(f) {
    namespace ax = tk::access;
    for (tk::CommandButton* b :
         {&f.cb_new, &f.cb_lib, &f.cb_load, &f.cb_save, &f.cb_type, &f.cb_grid, &f.cb_resize,
          &f.cb_scramble, &f.cb_full, &f.cb_help, &f.cb_helpdoc, &f.cb_min, &f.cb_exit}) {
        // The tooltip names the button; its key, where it has one, describes it. The shortcut
        // keeps Qt's own form, which the platform's bridge reads.
        const std::string key = f.keyOf(*b);
        ax::setDescription(*b, keyName(key));
        ax::setShortcut(*b, key);
    }
    ax::setRole(f.fr_cmd, Role::ToolBar);
    ax::setName(f.fr_cmd, tk::tr(spoken::Commands));
    ax::setName(f.tlrz, tk::tr(spoken::Board));
    ax::setGrid(f.tlrz, this);
    ax::setRole(f.tlrz_s, Role::Pane);
    ax::setName(f.tlrz_s, tk::tr(spoken::FullImage));
    ax::setDescription(f.tlrz_s, f.lblmsg.caption);
    ax::setRole(f.hlpdoc, Role::Pane);
    ax::setName(f.hlpdoc, tk::tr(spoken::Help));
    // The help page's words in reading order, written out by the tool that draws the page: the
    // page of the player's language, as the panel shows it, or the English one.
    const std::string language = tk::catalogueLanguage();
    ax::setDescriptionAsset(f.hlpdoc, {"help_panel." + language + ".txt", "help_panel.txt"});
    playModel().addListener(this, PlayModel::Order::Announcer);
    for (tk::PictureBox* scratch : {&f.tlblank, &f.tlpicfull, &f.pblib, &f.tldrag})
        ax::setRole(*scratch, Role::Ignored);
    // The bar's message stands in the full image's description.
    ax::setRole(f.lblmsg, Role::Ignored);
}

ScreenReader::~ScreenReader() {
    playModel().removeListener(this);
    tk::access::setGrid(f_.tlrz, nullptr);
}

int ScreenReader::rows() const {
    const auto& t = tilemod;
    return t.PicPath.empty() ? 0 : t.GridSize;
}

int ScreenReader::columns() const { return rows(); }

std::string ScreenReader::cellName(int row, int column) const {
    return cellText(row * tilemod.GridSize + column);
}

std::string ScreenReader::cellText(int p) {
    const auto& t = tilemod;
    const int n = t.GridSize;
    // A picture shown whole, or no puzzle yet: every piece is at home.
    if (!t.PuzzleOn || !t.IsPlayingPos(p))
        return spoken::fill(tk::tr(spoken::PieceHome), {number(p + 1)});
    if (t.GameType == 'S' && p == t.BlankPos) return tk::tr(spoken::Gap);
    // The carried piece's place shows empty until the drop.
    if (t.DragIndex == p && t.DragFrom == "tlrz") return tk::tr(spoken::EmptyCell);
    const int home = t.Board[size_t(p)].HomePos;
    if (home < 0) return tk::tr(spoken::EmptyCell);
    if (home == p) return spoken::fill(tk::tr(spoken::PieceHome), {number(home + 1)});
    return spoken::fill(tk::tr(spoken::PieceAway),
                        {number(home + 1), number(home / n + 1), number(home % n + 1)});
}

std::string ScreenReader::slotText(int slot) {
    // With no puzzle in play every slot shows empty, whatever its record holds.
    const auto& t = tilemod;
    const bool carried = t.DragIndex == slot && t.DragFrom == "pcs";
    const int home = t.PuzzleOn && !carried ? t.Tray[size_t(slot)].HomePos : -1;
    if (home < 0) return spoken::fill(tk::tr(spoken::SlotEmpty), {number(slot + 1)});
    return spoken::fill(tk::tr(spoken::SlotPiece), {number(slot + 1), number(home + 1)});
}

void ScreenReader::nameSlots() {
    for (int i = 0; i < f_.tlpcs.count() && i < TraySlots; ++i)
        tk::access::setName(f_.tlpcs(i), slotText(i));
}

void ScreenReader::moved(const rules::Change& c, MoveBy) {
    // A piece put back shows at its place again, which showed empty while it was carried.
    if (c.empty()) return;
    std::vector<int> cells;
    for (const rules::Place& p : {c.from, c.to})
        if (p.where == rules::Where::Board)
            cells.push_back(p.index);
        else if (p.where == rules::Where::Tray)
            tk::access::setName(f_.tlpcs(p.index), slotText(p.index));
    tk::access::cellsChanged(f_.tlrz, cells);
    // The moved piece now lies at `to` for a drop, and in the blank's old cell for a slide.
    // The keyboard goes with it to the board, whose keys play on.
    if (c.exchanged() && c.to.where == rules::Where::Board) {
        if (f_.tlrz.shownOnScreen() && !f_.tlrz.hasFocus()) f_.tlrz.setFocus();
        tk::access::focusCell(f_.tlrz, c.to.index);
    }
}

void ScreenReader::pickedUp(const rules::Place& from) {
    if (from.where == rules::Where::Board)
        tk::access::cellsChanged(f_.tlrz, {from.index});
    else
        tk::access::setName(f_.tlpcs(from.index), slotText(from.index));
}

void ScreenReader::replaced(Why) {
    tk::access::gridReplaced(f_.tlrz);
    nameSlots();
}
