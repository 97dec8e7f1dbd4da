#include "library/libfrm.h"

#include "core/tilemod.h"
#include "library/openpic.h"
#include "library/paging.h"
#include "library/samples.h"
#include "toolkit/pictures/picture_file.h"
#include "toolkit/platform/screen.h"
#include "toolkit/text.h"
#include "toolkit/widgets/access.h"
#include "toolkit/widgets/dialogs.h"
#include "window/design.h"
#include "window/spoken.h"
#include "window/tlmain.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// The keyboard's selection, in the colour of the board's keyboard cursor.
constexpr tk::Color SelectionColor = tk::rgb(0, 128, 255);
constexpr tk::Color WellFill = tk::rgb(108, 108, 108);
constexpr tk::Color WellEdge = tk::rgb(72, 72, 72);

struct SlotPlace {
    int left, top;
};
// Slots run down a column before moving right, so a scroll by 2 shifts the pictures one column.
constexpr SlotPlace slotPlaces[paging::SlotCount] = {{29, 28},   {29, 143}, {169, 28},
                                                     {169, 143}, {309, 28}, {309, 143}};

} // namespace

libfrm::libfrm(tlmain& main)
    : Form("libfrm", Dialog, 453, 347), libimg(*this, "libimg"), libscroll(*this, "libscroll"),
      cb_del(*this, "cb_del"),
      cb_cancel(*this, "cb_cancel", tk::CommandButton::PictureAboveCaption),
      cb_add(*this, "cb_add", tk::CommandButton::PictureAboveCaption), main_(main) {
    setCaption(tk::tr("Picture Library"));
    design::applyDialog(*this, cb_cancel);
    setIcon(main.icon());

    // A sunken well behind each slot, so an empty slot still reads as a place for a picture.
    for (int k = 0; k < paging::SlotCount; ++k) {
        const SlotPlace& p = slotPlaces[k];
        auto* well = new tk::Shape(*this, "libwell(" + std::to_string(k) + ")");
        well->move(float(p.left - 2), float(p.top - 2), 116, 88);
        well->filled = true;
        well->fillColor = WellFill;
        well->borderColor = WellEdge;
        well->setMouseTransparent(true);
        wells_.emplace_back(well);
    }
    libimg.onWire([this](tk::ImageCtl& img, int index) {
        img.MouseDown = [this, index](const tk::MouseArgs& a) {
            libimg_MouseDown(int16_t(index), a.button, a.shift, a.x, a.y);
        };
        img.DblClick = [this, index] { libimg_DblClick(int16_t(index)); };
    });
    for (int k = 0; k < paging::SlotCount; ++k) {
        tk::ImageCtl& img = libimg.add(k);
        img.move(float(slotPlaces[k].left), float(slotPlaces[k].top), 112, 84);
        img.stretch = true;
        libimg.wire(k);
    }

    libscroll.move(29, 246, 393, 21);
    tk::access::setName(libscroll, tk::tr(spoken::Pages));
    libscroll.setMin(paging::FirstValue);
    libscroll.setMax(6);
    libscroll.setValue(6);
    libscroll.setSteps(2, 6); // the arrows move one column, a click beside the thumb a page
    libscroll.dragIcon = tk::Picture::asset("cursor_drag_carry.svg", 32, 32);
    libscroll.Change = [this] { libscroll_Change(); };

    tk::access::setRole(cb_del, tk::access::Role::Graphic);
    tk::access::setName(cb_del, tk::tr(spoken::Delete));
    cb_del.move(38, 295, 24, 24);
    cb_del.stretch = true;
    cb_del.setPicture(tk::Picture::asset("basket.svg", 24, 24));
    cb_del.dragIcon = tk::Picture::asset("cursor_drag_drop.svg", 32, 32);
    cb_del.DragOver = [this](tk::Control& s, float x, float y, int state) {
        cb_del_DragOver(s, x, y, state);
    };
    cb_del.DragDrop = [this](tk::Control& s, float x, float y) { cb_del_DragDrop(s, x, y); };

    cb_cancel.move(96, 288, 151, 43);
    cb_cancel.Click = [this] { cb_cancel_Click(); };

    cb_add.move(270, 288, 152, 43);
    cb_add.setCaption(tk::tr("&Add Image"));
    cb_add.setPicture(tk::Picture::asset("add_image.svg", 24, 24));
    cb_add.setTabIndex(1);
    cb_add.Click = [this] { cb_add_Click(); };

    libfiles.setPattern("*.jpg;*.gif;*.bmp");
}

libfrm::~libfrm() = default;

// The slots are not filled here directly: SetScroll moves the bar from the constructor's value,
// and that change runs libscroll_Change. The path must be set first, since the scroll range comes
// from the file count.
void libfrm::Form_Load() {
    libfiles.setPath(tilemod.LibPath);
    SetScroll();
}

void libfrm::SetScroll() {
    // A maximum below the value moves the value, and that change refreshes the view too.
    libscroll.setMax(paging::scrollMax(libfiles.listCount()));
    libscroll.setValue(paging::FirstValue);
}

void libfrm::libscroll_Change() {
    const int n = libfiles.listCount();
    if (n == 0) {
        for (int k = 0; k < paging::SlotCount; ++k) {
            libimg(k).setPicture(tk::Picture{});
            libimg(k).tag.clear();
        }
        return;
    }
    const auto want = paging::wanted(
        tilemod.LibPath, n, [&](int i) -> const std::string& { return libfiles.list(i); },
        libscroll.value());
    std::array<std::string, paging::SlotCount> tags;
    for (int k = 0; k < paging::SlotCount; ++k) tags[size_t(k)] = libimg(k).tag;
    const auto from = paging::handOver(tags, want);

    for (int k = 0; k < paging::SlotCount; ++k) {
        tk::ImageCtl& slot = libimg(k);
        const std::string& f = want[size_t(k)];
        if (const int j = from[size_t(k)]; j >= 0) {
            // The picture moves with what it has already decoded; no file is read.
            tk::ImageCtl& giver = libimg(j);
            slot.takePictureOf(giver);
            slot.tag = giver.tag;
            giver.tag.clear();
        } else if (f.empty()) {
            slot.setPicture(tk::Picture{});
            slot.tag.clear();
        } else {
            // Nothing is read here: the slot's decode, off this thread, opens the file and
            // marks the slot if it cannot be shown.
            slot.setPicture(tk::pictureFileOpenedWhenDrawn(std::filesystem::path(f)));
            slot.tag = f;
        }
    }
    nameSlots();
    showSelection();
}

void libfrm::nameSlots() {
    namespace ax = tk::access;
    for (int k = 0; k < paging::SlotCount; ++k) {
        tk::ImageCtl& slot = libimg(k);
        // A screen reader lists the pictures by their files' names; an empty slot is no item.
        ax::setRole(slot, slot.tag.empty() ? ax::Role::Ignored : ax::Role::ListItem);
        ax::setGroup(slot, tk::tr(spoken::Pictures));
        ax::setName(slot, std::filesystem::path(slot.tag).filename().string());
    }
}

int libfrm::selectedSlot() const {
    const int k = selected_ - (libscroll.value() - paging::FirstValue);
    return selected_ >= 0 && k >= 0 && k < paging::SlotCount ? k : -1;
}

void libfrm::showSelection() {
    const int k = selectedSlot();
    for (int i = 0; i < paging::SlotCount; ++i) tk::access::setSelected(libimg(i), i == k);
    if (selMark_) selMark_->setVisible(false);
    selMark_.reset();
    if (k < 0) return;
    selMark_ = std::make_unique<tk::Shape>(*this, "libselect");
    selMark_->move(float(slotPlaces[k].left - 3), float(slotPlaces[k].top - 3), 118, 90);
    selMark_->filled = false;
    selMark_->borderColor = SelectionColor;
    selMark_->borderWidth = 2;
    selMark_->setMouseTransparent(true);
    selMark_->paintChanged();
}

bool libfrm::Form_KeyDown(int keyCode, int shift) {
    const bool arrow = keyCode == tk::KeyLeft || keyCode == tk::KeyRight || keyCode == tk::KeyUp ||
                       keyCode == tk::KeyDown;
    if (shift != 0 || !(arrow || keyCode == tk::KeyReturn || keyCode == tk::KeyDelete))
        return false;
    const int n = libfiles.listCount();
    const int k = selectedSlot();
    if (!arrow) {
        if (k < 0 || libimg(k).tag.empty()) return true;
        if (keyCode == tk::KeyReturn) {
            libimg_DblClick(int16_t(k));
        } else {
            DragImg = int16_t(k);
            cb_del_DragDrop(cb_del, 0, 0);
        }
        return true;
    }
    if (n == 0) return true;
    const int first = libscroll.value() - paging::FirstValue; // the entry of slot 0
    int e = selected_;
    if (k < 0) {
        e = std::clamp(first, 0, n - 1); // the first arrow selects the view's first picture
    } else {
        const bool top = k % 2 == 0;
        if (keyCode == tk::KeyRight && e + 2 < n) e += 2;
        if (keyCode == tk::KeyLeft && e - 2 >= 0) e -= 2;
        if (keyCode == tk::KeyDown && top && e + 1 < n) e += 1;
        if (keyCode == tk::KeyUp && !top) e -= 1;
    }
    selected_ = e;
    // A column at a time, as the scroll bar's arrows page, until the selection is in view.
    while (selected_ < libscroll.value() - paging::FirstValue &&
           libscroll.value() > libscroll.min())
        libscroll.setValue(libscroll.value() - libscroll.smallChange);
    while (selected_ >= libscroll.value() - paging::FirstValue + paging::SlotCount &&
           libscroll.value() < libscroll.max())
        libscroll.setValue(libscroll.value() + libscroll.smallChange);
    showSelection();
    return true;
}

void libfrm::libimg_MouseDown(int16_t Index, int, int, float, float) {
    if (libimg(Index).tag.empty()) return;
    // Remembered for the whole drag: the basket's handlers find the picture through DragImg, not
    // through the control passed to them.
    DragImg = Index;
    libimg(Index).dragIcon = libscroll.dragIcon;
    libimg(Index).drag();
}

void libfrm::libimg_DblClick(int16_t Index) {
    if (libimg(Index).tag.empty()) return;
    // Only the choice is recorded; cb_lib_Click loads the picture after the dialog has closed.
    tilemod.PicPath = libimg(Index).tag;
    unload();
}

// The cursor changes over the basket and changes back on leaving, so the player sees where a drop
// deletes.
void libfrm::cb_del_DragOver(tk::Control&, float, float, int state) {
    if (state == tk::DragEnter)
        libimg(DragImg).dragIcon = cb_del.dragIcon;
    else if (state == tk::DragLeave)
        libimg(DragImg).dragIcon = libscroll.dragIcon;
}

void libfrm::cb_del_DragDrop(tk::Control&, float, float) {
    const std::string f = libimg(DragImg).tag;
    if (f.empty()) return;
    // TRANSLATORS: %1 is the picture's file, with its folder.
    if (tk::msgBox(tk::fill(tk::tr("Delete '%1'"), {f}), tk::MbYesNo | tk::MbIconQuestion,
                   tk::tr("Delete Image")) != tk::IdYes)
        return;
    // A file that cannot go simply stays in the refreshed list.
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(f), ec);
    markLibraryTouched();
    refreshView();
}

void libfrm::cb_add_Click() {
    OpenPic();
    if (tilemod.DlgFile.empty()) return;
    main_.LoadPic("Lib");
    markLibraryTouched();
    refreshView();
}

void libfrm::cb_cancel_Click() {
    // Without this, cb_lib_Click would load the picture that was in play before the dialog opened.
    tilemod.PicPath.clear();
    unload();
}

void libfrm::refreshView() {
    libfiles.refresh();
    // The view goes back to the first page, and the selection with it.
    if (selected_ >= 0)
        selected_ = std::min({selected_, paging::SlotCount - 1, libfiles.listCount() - 1});
    const int before = libscroll.value();
    SetScroll();
    if (libscroll.value() == before) libscroll_Change(); // the bar raised no change of its own
}

void tlmain::cb_lib_Click() {
    playModel().giveUp(); // as every command, it gives a waiting solve step up
    auto& t = tilemod;
    if (t.FindMode) return;
    tk::Screen::setMousePointer(tk::PointerHourglass);
    tlrz.clearPicture();
    // A fresh dialog for every showing: it reads the folder anew and starts on the first page.
    libfrm dlg(*this);
    dlg.load();
    tk::Screen::setMousePointer(tk::PointerDefault);
    dlg.show(1);
    hideFrameBars();
    t.PuzzleOn = false;
    if (!t.PicPath.empty())
        LoadPic("Load");
    else
        playModel().replaced(Why::Cleared); // the puzzle went with the picture
}
