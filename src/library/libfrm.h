// The picture library browser: six thumbnails of the library folder, paged by a scroll bar;
// double click picks a picture, dragging one onto the basket deletes it.
#pragma once

#include "toolkit/widgets/controls.h"
#include "toolkit/widgets/form.h"

#include <cstdint>
#include <memory>
#include <vector>

class tlmain;

class libfrm : public tk::Form {
public:
    explicit libfrm(tlmain& main);
    ~libfrm() override;

    // The design.
    tk::ControlArray<tk::ImageCtl> libimg; // 0..5, column by column, even slots on top
    tk::HScrollBar libscroll;
    tk::ImageCtl cb_del; // the waste basket
    tk::CommandButton cb_cancel;
    tk::CommandButton cb_add;
    tk::FileList libfiles;

    int16_t DragImg = 0;

    void Form_Load() override;
    // The thumbnails by keyboard: the arrows move a selection, paging as the scroll bar does;
    // Enter picks as a double click does, Delete deletes as a drop on the basket does.
    bool Form_KeyDown(int keyCode, int shift) override;

    void SetScroll();
    void libscroll_Change();
    void libimg_MouseDown(int16_t Index, int button, int shift, float x, float y);
    void libimg_DblClick(int16_t Index);
    void cb_del_DragOver(tk::Control& source, float x, float y, int state);
    void cb_del_DragDrop(tk::Control& source, float x, float y);
    void cb_add_Click();
    void cb_cancel_Click();

private:
    void refreshView(); // after the folder changed: back to the first page
    // The slot the keyboard's selection stands on, -1 for none; shown by an outline.
    int selectedSlot() const;
    void showSelection();
    void nameSlots();
    int selected_ = -1; // the list entry the selection stands on
    std::unique_ptr<tk::Shape> selMark_;
    tlmain& main_;
    std::vector<std::unique_ptr<tk::Shape>> wells_; // decoration behind the slots
};
