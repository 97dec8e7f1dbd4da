/*
 * Sets up the main window before play: colours, positions, pictures, captions and the handlers
 * that join its controls to the form's own methods. Mouse and focus events on the board and
 * presses on tray slots go through dragkeys as well as the form, so a piece carried by keyboard
 * and one carried by mouse don't collide. The command bar is built from a table, then its click
 * handlers are assigned and finally wrapped, in that order. A second function gives the dialogs
 * their common look.
 */
#include "window/design.h"

#include "commands/dragkeys.h"
#include "toolkit/numeric.h"
#include "toolkit/text.h"
#include "toolkit/widgets/access.h"
#include "window/reader.h"
#include "window/spoken.h"
#include "window/tlmain.h"

#include <utility>

namespace design {
namespace {

// One row of the command bar's table. The button is a pointer to member, so the table names
// controls without needing a form until f.*d.button picks one.
struct ButtonDesign {
    tk::CommandButton tlmain::*button;
    int leftTwips;
    // Untranslated: N_ only marks the text for the catalogue, and tr looks it up when the row is
    // applied.
    const char* toolTip;
    const char* icon;
};

void hideBox(tk::PictureBox& b, tk::Color back) {
    b.setVisible(false);
    b.setBackColor(back);
}

} // namespace

// The handlers keep f by reference, so they must not be called once the form is gone.
void applyMain(tlmain& f) {
    f.setBackColor(0x000000);
    f.setIcon(tk::Picture::asset("icon_window.svg", 16, 16));

    f.tlrz.setBackColor(BoardPink);
    f.tlrz.move(146, 109, 520, 390);
    // The board takes the keyboard after the command bar, and with every press on it; a press
    // on the board or the tray hides the keyboard's cursor.
    f.tlrz.setTabStop(13);
    // Only focus that arrives by Tab is passed on as keyboard entry; focus taken by a mouse press
    // must not bring the keyboard's cursor back.
    f.tlrz.GotFocus = [&f](bool byTab) {
        if (byTab) dragkeys::tabbedIn(f);
    };
    f.tlrz.LostFocus = [&f] { dragkeys::focusLeft(f); };
    // The keyboard state is settled first, then focus moves, and only then does the game act on
    // the press.
    f.tlrz.MouseDown = [&f](const tk::MouseArgs& a) {
        dragkeys::mousePressed(f);
        f.tlrz.setFocus();
        f.tlrz_MouseDown(a.button, a.shift, a.x, a.y);
    };

    hideBox(f.tlrz_s, BoardPink);
    f.tlrz_s.Click = [&f] { f.tlrz_s_Click(); };
    hideBox(f.tlblank, BoardPink);
    hideBox(f.tlpicfull, BoardPink);
    f.tlpicfull.setAutoSize(true);
    hideBox(f.pblib, BoardPink);
    f.pblib.setFixedRatio(1); // its image is the library's BMP, stored at the board-fit size

    tk::PictureBox& slot0 = f.tlpcs.add(0);
    hideBox(slot0, BoardPink);
    // index is captured by value, so each slot reports its own number for as long as it lives. The
    // handler is registered before wire(0) below, which applies it to the slot already added.
    f.tlpcs.onWire([&f](tk::PictureBox& slot, int index) {
        tk::access::setRole(slot, tk::access::Role::ListItem);
        tk::access::setGroup(slot, tk::tr(spoken::Tray));
        tk::access::setName(slot, ScreenReader::slotText(index));
        slot.MouseDown = [&f, index](const tk::MouseArgs& a) {
            dragkeys::mousePressed(f);
            f.tlpcs_MouseDown(int16_t(index), a.button, a.shift, a.x, a.y);
        };
    });
    f.tlpcs.wire(0);

    hideBox(f.tldrag, BoardPink);
    // The carried image travels in front of everything, so it must let the mouse through to what
    // lies below.
    f.tldrag.setMouseTransparent(true);

    // Unfilled red outlines, since colours are 0x00BBGGRR. They let the mouse through, so a piece
    // under one can still be pressed.
    for (tk::Shape* s : {&f.hlpfr_rz, &f.hlpfr_pcs}) {
        s->setVisible(false);
        s->filled = false;
        s->borderColor = 0x000000FF;
        s->borderWidth = 2;
        s->setMouseTransparent(true);
    }
    auto frameShape = [](tk::Shape& s, tk::Color c) {
        s.filled = true;
        s.fillColor = c;
        s.bordered = false;
        s.borderColor = c;
    };
    frameShape(f.tlframe_main, FrameDark);
    frameShape(f.tlframe_border, FrameMauve);
    frameShape(f.tlframe_inner, FrameDark);

    for (tk::Label* bar : {&f.tlfr_t, &f.tlfr_b, &f.tlfr_l, &f.tlfr_r}) {
        bar->setVisible(false);
        bar->backColor = BarRed;
        bar->opaque = true;
        bar->move(0, 0, 1, 4);
    }

    f.fr_cmd.move(224, 0, CommandBarW, CommandBarH);
    // Row order is also keyboard order. Positions are in twips: at 15 to the pixel, 4935 puts the
    // last button at 329, and its width of 330 (22 pixels) ends it at 351, inside the bar's 353.
    const ButtonDesign buttons[] = {
        {&tlmain::cb_new, 0, N_("Open Image"), "icon_new.svg"},
        {&tlmain::cb_lib, 411, N_("Image Library"), "icon_lib.svg"},
        {&tlmain::cb_load, 822, N_("Open Saved Game"), "icon_load.svg"},
        {&tlmain::cb_save, 1233, N_("Save Current Game"), "icon_save.svg"},
        {&tlmain::cb_type, 1644, N_("Change Game Type"), "type_drag.svg"},
        {&tlmain::cb_grid, 2055, N_("Set Grid Color"), "grid_black_lines.svg"},
        {&tlmain::cb_resize, 2466, N_("Set Number of Pieces"), "icon_resize.svg"},
        {&tlmain::cb_scramble, 2877, N_("Scramble Pieces"), "icon_scramble.svg"},
        {&tlmain::cb_full, 3288, N_("Display Full Image"), "icon_full.svg"},
        {&tlmain::cb_help, 3699, N_("Find Tile Position"), "icon_help.svg"},
        {&tlmain::cb_helpdoc, 4110, N_("View Help"), "icon_helpdoc.svg"},
        {&tlmain::cb_min, 4521, N_("Minimize Game"), "icon_min.svg"},
        {&tlmain::cb_exit, 4935, N_("Exit Game"), "icon_exit.svg"},
    };
    int tab = 0;
    for (const ButtonDesign& d : buttons) {
        tk::CommandButton& b = f.*d.button;
        b.move(tk::twipsToPixels(float(d.leftTwips)), tk::twipsToPixels(15), tk::twipsToPixels(330),
               tk::twipsToPixels(330));
        b.setToolTip(tk::tr(d.toolTip));
        // rfind with position 0 tests for a prefix only. "grid_black_lines.svg" matches and is
        // drawn at 16 pixels; "icon_new.svg" does not and gets 18.
        const bool small = std::string(d.icon).rfind("grid_", 0) == 0;
        b.setPicture(tk::Picture::asset(d.icon, small ? 16 : 18, small ? 16 : 18));
        // The thirteen rows take 0 to 12, just before the board's 13. Another button means raising
        // the board's number too.
        b.setTabIndex(tab++);
    }
    f.cb_grid.setPicture(tk::Picture::asset("grid_black_lines.svg", 16, 16));
    f.cb_lib.dragIcon = tk::Picture::asset("grid_black_lines.svg", 16, 16);
    f.cb_new.dragIcon = tk::Picture::asset("grid_white_lines.svg", 16, 16);
    f.cb_type.dragIcon = tk::Picture::asset("type_drag.svg", 18, 18);
    f.cb_help.dragIcon = tk::Picture::asset("cursor_help.svg", 32, 32);

    // These must be assigned before the wrapping loop below. A Click set after it would replace
    // the wrapper and skip commandGiven.
    f.cb_new.Click = [&f] { f.cb_new_Click(); };
    f.cb_lib.Click = [&f] { f.cb_lib_Click(); };
    f.cb_load.Click = [&f] { f.cb_load_Click(); };
    f.cb_save.Click = [&f] { f.cb_save_Click(); };
    f.cb_type.Click = [&f] { f.cb_type_Click(); };
    f.cb_grid.Click = [&f] { f.cb_grid_Click(); };
    f.cb_resize.Click = [&f] { f.cb_resize_Click(); };
    f.cb_scramble.Click = [&f] { f.cb_scramble_Click(); };
    f.cb_full.Click = [&f] { f.cb_full_Click(); };
    f.cb_help.Click = [&f] { f.cb_help_Click(); };
    f.cb_helpdoc.Click = [&f] { f.cb_helpdoc_Click(); };
    f.cb_min.Click = [&f] { f.cb_min_Click(); };
    f.cb_exit.Click = [&f] { f.cb_exit_Click(); };
    // A command clicked while the keyboard carries a piece: the piece goes back first, as the
    // mouse's own carry always ends before a click.
    for (tk::CommandButton* b :
         {&f.cb_new, &f.cb_lib, &f.cb_load, &f.cb_save, &f.cb_type, &f.cb_grid, &f.cb_resize,
          &f.cb_scramble, &f.cb_full, &f.cb_help, &f.cb_helpdoc, &f.cb_min, &f.cb_exit})
        b->Click = [&f, command = std::move(b->Click)] {
            // command holds the button's earlier handler, moved into the capture before the new
            // one is assigned, so the call below runs the original and not this lambda again.
            dragkeys::commandGiven(f);
            command();
        };

    f.imglogo.move(1, 0, 132, 24);
    f.imglogo.stretch = true;
    f.imglogo.setPicture(tk::Picture::asset("logo.svg", 132, 24));

    f.lbllogo.move(622, 0, 132, 21);
    f.lbllogo.font = {"MS Sans Serif", 9.75f, true};
    f.lbllogo.foreColor = 0x00E0E0E0;
    f.lbllogo.backColor = 0x000000;
    f.lbllogo.alignment = tk::Label::AlignCenter;
    f.lbllogo.caption = MakerName;

    // Large enough to cover the command bar's starting place: 223 to 584 across against 224 to
    // 577, and -1 to 25 down against 0 to 24.
    f.lblmsg.move(223, -1, 361, 26);
    f.lblmsg.font = {"MS Sans Serif", 12.0f, true};
    f.lblmsg.foreColor = 0x00FFFF00;
    f.lblmsg.backColor = 0x00808080;
    f.lblmsg.alignment = tk::Label::AlignCenter;
    f.lblmsg.caption = tk::tr(ContinueText);
    f.lblmsg.setVisible(false);

    f.hlpdoc.setVisible(false);
    f.hlpdoc.setBorder(true);
    f.hlpdoc.setAutoSize(true);
    f.hlpdoc.setBackColor(0xFFFFFF);
    f.hlpdoc.setForeColor(0x00FF0000);
    f.hlpdoc.setFont({"Arial", 12.0f, true});
    // The page of the player's language, drawn by tools/make-help-panel.py; English without one.
    const std::string language = tk::catalogueLanguage();
    tk::Picture page;
    // A language of "de" would ask for "help_panel.de.svg". Both an empty language and an asset
    // that comes back empty leave page empty, which selects the English panel below.
    if (!language.empty()) page = tk::Picture::asset("help_panel." + language + ".svg", 590, 596);
    f.hlpdoc.setPicture(page.empty() ? tk::Picture::asset("help_panel.svg", 590, 596) : page);
    f.hlpdoc.Click = [&f] { f.hlpdoc_Click(); };
    f.hlpdoc.move(103, 4);
}

void applyDialog(tk::Form& f, tk::CommandButton& cancel) {
    f.setBackColor(DialogGrey);
    // The form's name picks the translation context, so the two dialogs can word or mnemonic the
    // same English text differently. Any name other than "rzfrm" takes the "libfrm" entry.
    cancel.setCaption(f.name() == "rzfrm" ? tk::trc("rzfrm", "&Cancel")
                                          : tk::trc("libfrm", "&Cancel"));
    cancel.setPicture(tk::Picture::asset("door.svg", 24, 24));
    cancel.setTabIndex(0);
}

} // namespace design
