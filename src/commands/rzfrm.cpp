#include "commands/rzfrm.h"

#include "core/playmodel.h"
#include "core/tilemod.h"
#include "toolkit/text.h"
#include "toolkit/widgets/access.h"
#include "window/design.h"
#include "window/spoken.h"
#include "window/tlmain.h"

#include <string>

namespace {

struct OptionDesign {
    const char* caption;
    int left, top, width, height;
};
constexpr OptionDesign options[10] = {
    {" 2 * 2", 60, 25, 65, 20},     {" 3 * 3", 60, 46, 65, 20},  {" 4 * 4", 60, 67, 65, 20},
    {" 5 * 5", 60, 88, 65, 20},     {" 6 * 6", 60, 109, 65, 20}, {" 7 * 7", 173, 25, 65, 20},
    {" 8 * 8", 173, 46, 65, 20},    {" 9 * 9", 173, 67, 65, 20}, {" 10 * 10", 173, 88, 85, 20},
    {" 11 * 11", 173, 109, 93, 24},
};

} // namespace

rzfrm::rzfrm()
    : Form("rzfrm", Dialog, 312, 212), szopt(*this, "szopt"),
      cb_cancel(*this, "cb_cancel", tk::CommandButton::PictureAboveCaption),
      cb_ok(*this, "cb_ok", tk::CommandButton::PictureAboveCaption) {
    setCaption(tk::tr("Puzzle Size"));
    design::applyDialog(*this, cb_cancel);
    if (mainExists()) setIcon(theMain().icon());

    // Keyboard order: Cancel, the sizes in order, Resize.
    cb_cancel.move(14, 152, 130, 43);
    cb_cancel.Click = [this] { cb_cancel_Click(); };

    szopt.onWire([this](tk::OptionButton& o, int index) {
        o.Click = [this, index] { szopt_Click(int16_t(index)); };
    });
    for (int i = 0; i < 10; ++i) {
        const OptionDesign& d = options[i];
        tk::OptionButton& o = szopt.add(i);
        o.move(float(d.left), float(d.top), float(d.width), float(d.height));
        o.setCaption(d.caption);
        o.setFont({"MS Sans Serif", 8.25f, true});
        o.setBackColor(design::DialogGrey);
        o.setTabIndex(1 + i);
        // Read as "2 × 2", not as the caption's " 2 * 2".
        tk::access::setName(o, spoken::fill(tk::tr(spoken::GridChoice), {std::to_string(i + 2)}));
        szopt.wire(i);
    }

    cb_ok.move(167, 151, 130, 43);
    cb_ok.setCaption(tk::tr("&Resize"));
    cb_ok.setPicture(tk::Picture::asset("resize_frame.svg", 24, 24));
    cb_ok.setTabIndex(11);
    cb_ok.Click = [this] { cb_ok_Click(); };
}

void rzfrm::Form_Load() { szopt(tilemod.GridSize - 2).setValue(true); }

void rzfrm::szopt_Click(int16_t Index) { NewSize = int16_t(Index + 2); }

void rzfrm::cb_ok_Click() {
    if (NewSize > 1) tilemod.GridSize = NewSize;
    unload();
}

void rzfrm::cb_cancel_Click() { unload(); }

void tlmain::cb_resize_Click() {
    playModel().giveUp(); // as every command, it gives a waiting solve step up
    auto& t = tilemod;
    if (t.FindMode) return;
    const int16_t before = t.GridSize;
    rzfrm dlg; // every showing starts from the design and the present size
    dlg.show(1);
    if (t.GridSize == before) return;
    t.TileCount = int16_t(t.GridSize * t.GridSize);
    RelayBoard();
    playModel().replaced(Why::Resized);
    if (!t.PicPath.empty()) Scramble();
}
