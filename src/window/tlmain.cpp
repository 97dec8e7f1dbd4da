/*
 * Builds and tears down the one main window and switches its playing controls on and off together.
 * The constructor publishes the window for theMain(), applies the design and resets the play
 * model, then joins the model's listeners and creates the helpers that follow play. The destructor
 * undoes this, clearing the global pointer last.
 */
#include "window/tlmain.h"

#include "commands/dragkeys.h"
#include "commands/solving.h"
#include "core/playmodel.h"
#include "core/tilemod.h"
#include "savefile/solvelog.h"
#include "toolkit/numeric.h"
#include "window/design.h"
#include "window/progress.h"
#include "window/reader.h"
#include "window/tlmin.h"

#include <cassert>

namespace {
tlmain* mainInstance = nullptr;
}

tlmain& theMain() {
    // Holds from the start of the constructor's body to the end of the destructor's; mainExists()
    // tells whether it does.
    assert(mainInstance);
    return *mainInstance;
}
bool mainExists() { return mainInstance != nullptr; }

tlmain::tlmain()
    : Form("tlmain", Borderless, 800, 600), tlrz(*this, "tlrz"), tlrz_s(*this, "tlrz_s"),
      tlblank(*this, "tlblank"), tlpicfull(*this, "tlpicfull"), pblib(*this, "pblib"),
      tlpcs(*this, "tlpcs"), tldrag(*this, "tldrag"), hlpfr_rz(tlrz, "hlpfr_rz"),
      hlpfr_pcs(*this, "hlpfr_pcs"), tlframe_main(*this, "tlframe_main"),
      tlframe_border(*this, "tlframe_border"), tlframe_inner(*this, "tlframe_inner"),
      tlfr_t(*this, "tlfr_t"), tlfr_b(*this, "tlfr_b"), tlfr_l(*this, "tlfr_l"),
      tlfr_r(*this, "tlfr_r"), fr_cmd(*this, "fr_cmd"), cb_new(fr_cmd, "cb_new"),
      cb_lib(fr_cmd, "cb_lib"), cb_load(fr_cmd, "cb_load"), cb_save(fr_cmd, "cb_save"),
      cb_type(fr_cmd, "cb_type"), cb_grid(fr_cmd, "cb_grid"), cb_resize(fr_cmd, "cb_resize"),
      cb_scramble(fr_cmd, "cb_scramble"), cb_full(fr_cmd, "cb_full"), cb_help(fr_cmd, "cb_help"),
      cb_helpdoc(fr_cmd, "cb_helpdoc"), cb_min(fr_cmd, "cb_min"), cb_exit(fr_cmd, "cb_exit"),
      imglogo(*this, "imglogo"), lbllogo(*this, "lbllogo"), lblmsg(*this, "lblmsg"),
      hlpdoc(*this, "hlpdoc") {
    assert(!mainInstance);
    mainInstance = this;
    design::applyMain(*this);
    // A window begins with nothing in play, whatever a window before it left.
    playModel().replaced(Why::Started);
    // Joining after the reset means this window is not told of it.
    playModel().addListener(this, PlayModel::Order::Painter);
    solverHook_ = solving::listen();
    progress = std::make_unique<PuzzleProgress>(*this);
    historyHook_ = listenForSolves();
    reader = std::make_unique<ScreenReader>(*this);
    cursorHook = dragkeys::listen(*this);
    stepHook_ = listenForSteps();
}

tlmain::~tlmain() {
    // Released here by hand because members otherwise die after this body, when theMain() no
    // longer answers.
    stepHook_.reset();
    minForm.reset();
    historyHook_.reset();
    cursorHook.reset();
    reader.reset();
    progress.reset();
    solverHook_.reset();
    playModel().removeListener(this);
    mainInstance = nullptr;
}

void tlmain::setPlayViewShown(bool shown) {
    const auto& t = tilemod;
    fr_cmd.setVisible(shown);
    tlrz.setVisible(shown);
    progress->setShown(shown);
    // Hiding covers every slot, so none lingers from a larger grid; showing takes only the first
    // GridSize in type 'D': at GridSize 3, slots 0 to 2.
    for (int i = 0; i < TraySlots; ++i)
        if (!shown || (t.GameType == 'D' && i < t.GridSize)) tlpcs(i).setVisible(shown);
}
