// The classic controls. Positions and sizes are pixels of the container, held as whole pixels
// and read back as floats. Two layers, as the classic toolkit has them: lightweight controls
// (Label, Shape, ImageCtl) are drawn on their container's surface, below every windowed control
// (PictureBox, Frame, CommandButton, HScrollBar, OptionButton); ZOrder works within a layer.
#pragma once

#include "toolkit/pictures/picture.h"
#include "toolkit/types.h"
#include "toolkit/widgets/surface.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tk {

class Form;
class Control;
namespace detail {
struct Native;
class BoxWidget;
struct ImageCache;
} // namespace detail

struct Font {
    std::string name = "MS Sans Serif";
    float size = 8.25f; // points
    bool bold = false;
};

// Anything that holds controls: a form's client area, a picture box, a frame.
class Container {
public:
    virtual ~Container();
    virtual Form& form() = 0;
    const std::vector<Control*>& children() const { return children_; }
    detail::Native* nativeContainer() const { return containerNative_; }

protected:
    friend class Control;
    std::vector<Control*> children_; // back to front within each layer
    detail::Native* containerNative_ = nullptr;
};

class Control {
public:
    Control(Container& parent, std::string name, bool windowed);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& name() const { return name_; }
    Container& parent() const { return parent_; }
    Form& form() const { return parent_.form(); }
    bool windowed() const { return windowed_; }

    float left() const { return float(x_); }
    float top() const { return float(y_); }
    float width() const { return float(w_); }
    float height() const { return float(h_); }
    int x() const { return x_; }
    int y() const { return y_; }
    int w() const { return w_; }
    int h() const { return h_; }
    void setLeft(float v) { move(v, float(y_), float(w_), float(h_)); }
    void setTop(float v) { move(float(x_), v, float(w_), float(h_)); }
    void setWidth(float v) { move(float(x_), float(y_), v, float(h_)); }
    void setHeight(float v) { move(float(x_), float(y_), float(w_), v); }
    void move(float l, float t) { move(l, t, float(w_), float(h_)); }
    void move(float l, float t, float w, float h);

    bool visible() const { return visible_; }
    void setVisible(bool v);
    // Shown on screen: visible itself and in every container up to the form.
    bool shownOnScreen() const;
    // A disabled control passes its mouse input to its form.
    bool enabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    // Takes no mouse input at all: presses go to whatever lies below.
    bool mouseTransparent() const { return transparent_; }
    void setMouseTransparent(bool t);

    // 0 = front of its layer, 1 = back.
    void zOrder(int position = 0);

    void setToolTip(const std::string& text);
    const std::string& toolTip() const { return toolTip_; }

    // The keyboard focus of a windowed control within its window.
    bool hasFocus() const;
    void setFocus();
    // The control took the keyboard focus: by Tab or Shift+Tab (true), or otherwise.
    std::function<void(bool byTab)> GotFocus;
    std::function<void()> LostFocus;

    std::string tag;
    Picture dragIcon;

    // Events. x, y are in this control's own pixels.
    std::function<void(const MouseArgs&)> MouseDown, MouseMove, MouseUp;
    std::function<void()> Click, DblClick;
    std::function<void(Control& source, float x, float y, int state)> DragOver;
    std::function<void(Control& source, float x, float y)> DragDrop;

    // Begins a drag of this control: the pointer shows its dragIcon until the button is
    // released; drag-over and drop events reach the controls under the pointer.
    void drag();

    // The control's rectangle in its form's client pixels.
    void formRect(int& fx, int& fy) const;

    detail::Native* native() const { return native_; }
    virtual void paintChanged(); // asks for a repaint of what the control covers

protected:
    friend class Form;
    friend struct detail::Native;
    virtual void geometryChanged(int oldW, int oldH);

    Container& parent_;
    std::string name_;
    bool windowed_;
    int x_ = 0, y_ = 0, w_ = 0, h_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    bool transparent_ = false;
    std::string toolTip_;
    detail::Native* native_ = nullptr; // windowed controls only
};

// A picture box with a persistent image (AutoRedraw): everything drawn stays until cleared.
class PictureBox : public Control, public Container {
public:
    PictureBox(Container& parent, std::string name);
    ~PictureBox() override;
    Form& form() override { return Control::form(); }

    // The persistent image, always the box's size; drawing on it marks the box for repaint.
    Surface& image();
    const Surface& image() const;
    void changed() { paintChanged(); } // after drawing on image() directly

    Color backColor() const { return back_; }
    void setBackColor(Color c);
    Color foreColor() const { return fore_; }
    void setForeColor(Color c) { fore_ = c; }
    void setAutoSize(bool a) { autoSize_ = a; }
    void setBorder(bool b); // a 2-pixel sunken border; the image lies inside it
    bool border() const { return border_; }
    void setFont(const Font& f) { font_ = f; }
    int drawStyle() const { return drawStyle_; }
    void setDrawStyle(int s) { drawStyle_ = s; }

    // The picture property: shown at the top-left of the image. An auto-sized box takes the
    // picture's size (a file picture is not decoded for that).
    void setPicture(const Picture& p);
    const Picture& picture() const { return picture_; }
    // Picture = other.Image: a copy of what the other box holds now.
    void setPictureFromImage(const PictureBox& other);
    void clearPicture() { setPicture(Picture{}); }
    // Cls: the image becomes the picture over the background colour.
    void cls();

    // Stretch-draws the whole picture into (x, y, w, h) of the image.
    bool paintPicture(const Picture& p, float x, float y, float w, float h,
                      std::string* error = nullptr);
    // Line (x1, y1)-(x2, y2) in the draw style; outline = the B form.
    void line(float x1, float y1, float x2, float y2, Color c);
    void outline(float x1, float y1, float x2, float y2, Color c);
    // Many lines at once, in turn, each solid or dotted as given: as many line() calls would
    // draw them, at the cost of one.
    struct Segment {
        int x1, y1, x2, y2;
        bool dotted;
    };
    void lines(const std::vector<Segment>& segments, Color c);
    // Prints a line of text at the current position in foreColor and the font, then moves to
    // the next line.
    void print(const std::string& text);

    // Shows the image on screen now.
    void refresh();

    void copyPropertiesFrom(const PictureBox& o);
    void paintChanged() override;

    // The box takes part in its form's Tab order at this place, and takes the focus when
    // pressed; -1 (the default) keeps it out.
    void setTabStop(int tabIndex);
    int tabStop() const { return tabStop_; }

    // Device pixels to the pixel of the image: the window's, unless fixed (a scratch box whose
    // image is written to a file keeps the file's size).
    double deviceRatio() const;
    void setFixedRatio(double r) { fixedRatio_ = r; }
    // Takes the window's new ratio: a box that holds only its picture and printed text is drawn
    // again from them, sharp; anything else drawn on it is stretched to the new pixels.
    void adoptRatio();
    int clientW() const { return w_ - (border_ ? 4 : 0); }
    int clientH() const { return h_ - (border_ ? 4 : 0); }

protected:
    void geometryChanged(int oldW, int oldH) override;

private:
    struct PendingLine {
        std::string text;
        Font font;
        Color color;
        int y; // -1 until placed below the lines before it
    };
    void placePending();
    void materialise() const;
    void redrawPicture();
    void drawLine(const PendingLine& l);
    std::vector<PendingLine> pendingLines_; // printed before the image existed
    std::vector<PendingLine> printed_;      // printed on the image since its picture was drawn
    mutable Surface image_;
    mutable bool clean_ = true; // nothing but the picture and printed text on the image
    double fixedRatio_ = 0;
    mutable bool imageLive_ = false; // allocated only when drawn on or shown
    Picture picture_;
    Color back_ = 0x8000000F;
    Color fore_ = 0;
    bool autoSize_ = false;
    bool border_ = false;
    int drawStyle_ = DrawSolid;
    Font font_;
    int currentY_ = 0;
    int tabStop_ = -1;
    // A redraw of the grid draws hundreds of lines; one request until the box is painted.
    bool repaintPending_ = false;
    friend class detail::BoxWidget;
};

// SRCCOPY between the persistent images of two boxes, clipped to both.
void BitBlt(PictureBox& dst, int x, int y, int w, int h, const PictureBox& src, int sx, int sy);

class Label : public Control {
public:
    Label(Container& parent, std::string name);
    enum Align { AlignLeft = 0, AlignRight = 1, AlignCenter = 2 };
    std::string caption;
    Font font;
    Color foreColor = 0;
    Color backColor = 0xFFFFFF;
    bool opaque = true;
    int alignment = AlignLeft;
    bool wrap = false; // lines broken between words to fit the width, else one line
    void setCaption(const std::string& c) { caption = c, paintChanged(); }
    void setBackColor(Color c) { backColor = c, paintChanged(); }
};

class Shape : public Control {
public:
    Shape(Container& parent, std::string name);
    bool filled = false; // FillStyle solid vs transparent
    Color fillColor = 0;
    bool bordered = true;
    Color borderColor = 0;
    int borderWidth = 1;
    void setFillColor(Color c) { fillColor = c, paintChanged(); }
};

class ImageCtl : public Control {
public:
    ImageCtl(Container& parent, std::string name);
    bool stretch = false;
    void setPicture(const Picture& p);
    const Picture& picture() const { return picture_; }
    // Set by the toolkit when the picture could not be drawn; the control then shows a
    // marked placeholder.
    bool unreadable() const { return unreadable_; }
    void setUnreadable(bool u) { unreadable_ = u; }
    // Shows what another image control shows, with what it has already decoded for its size,
    // so a picture moves between controls without being read or decoded again.
    void takePictureOf(const ImageCtl& giver);

    struct Cache;
    // Device pixels across of the picture as last decoded for the screen; 0 before that.
    int decodedWidth() const;

private:
    friend struct detail::ImageCache;
    Picture picture_;
    bool unreadable_ = false;
    std::shared_ptr<Cache> cache; // the picture rendered at the control's size
};

class CommandButton : public Control {
public:
    enum Style { Graphical, PictureAboveCaption };
    CommandButton(Container& parent, std::string name, Style style = Graphical);
    void setPicture(const Picture& p);
    const Picture& picture() const { return picture_; }
    void setCaption(const std::string& c);
    const std::string& caption() const { return caption_; }
    void setFont(const Font& f);
    void setTabIndex(int i) { tabIndex_ = i; }
    int tabIndex() const { return tabIndex_; }
    Style style() const { return style_; }

private:
    Style style_;
    Picture picture_;
    std::string caption_;
    int tabIndex_ = 0;
};

class Frame : public Control, public Container {
public:
    Frame(Container& parent, std::string name);
    Form& form() override { return Control::form(); }
    Color backColor() const { return back_; }
    void setBackColor(Color c);

private:
    Color back_ = 0x8000000F;
};

class HScrollBar : public Control {
public:
    HScrollBar(Container& parent, std::string name);
    int min() const { return min_; }
    int max() const { return max_; }
    int value() const { return value_; }
    void setMin(int v);
    void setMax(int v);   // may move the value, which raises Change
    void setValue(int v); // raises Change when the value changes
    int smallChange = 1;
    int largeChange = 1;
    void setSteps(int small, int large);
    std::function<void()> Change;

private:
    void sync();
    int min_ = 0, max_ = 32767, value_ = 0;
};

class OptionButton : public Control {
public:
    OptionButton(Container& parent, std::string name);
    void setCaption(const std::string& c);
    void setFont(const Font& f);
    void setBackColor(Color c);
    bool value() const { return value_; }
    // Selecting raises Click and clears the other options of the same container.
    void setValue(bool v);
    void setTabIndex(int i) { tabIndex_ = i; }
    int tabIndex() const { return tabIndex_; }

private:
    friend struct detail::Native;
    std::string caption_;
    bool value_ = false;
    int tabIndex_ = 0;
};

// The hidden file list: plain files of one folder matching its patterns, sorted by name.
// Names are kept as their bytes, valid UTF-8 or not.
class FileList {
public:
    void setPath(const std::string& folder);
    const std::string& path() const { return path_; }
    void setPattern(const std::string& pattern); // "*.jpg;*.gif;*.bmp", case-insensitive
    void refresh();
    int listCount() const { return int(names_.size()); }
    const std::string& list(int i) const { return names_.at(size_t(i)); }

private:
    std::string path_;
    std::vector<std::string> patterns_;
    std::vector<std::string> names_;
};

// Design-time arrays of controls: element i is named "name(i)"; load(i) creates element i as a
// copy of element 0's properties, hidden.
template <class T>
class ControlArray {
public:
    ControlArray(Container& parent, std::string name) : parent_(parent), name_(std::move(name)) {}
    T& add(int index) {
        if (int(items_.size()) <= index) items_.resize(size_t(index) + 1);
        items_[size_t(index)] =
            std::make_unique<T>(parent_, name_ + "(" + std::to_string(index) + ")");
        return *items_[size_t(index)];
    }
    T& load(int index) {
        T& n = add(index);
        n.copyPropertiesFrom(*items_[0]);
        n.setVisible(false);
        wire_(n, index);
        return n;
    }
    // Hooks each element's events to the array's handler (element and its index).
    void onWire(std::function<void(T&, int)> wire) { wire_ = std::move(wire); }
    void wire(int index) { wire_(*items_[size_t(index)], index); }
    T& operator()(int i) { return *items_.at(size_t(i)); }
    const T& operator()(int i) const { return *items_.at(size_t(i)); }
    int count() const { return int(items_.size()); }
    bool exists(int i) const { return i >= 0 && i < int(items_.size()) && items_[size_t(i)]; }

private:
    Container& parent_;
    std::string name_;
    std::vector<std::unique_ptr<T>> items_;
    std::function<void(T&, int)> wire_ = [](T&, int) {};
};

// The width a control needs to show its caption whole, in its container's pixels: the caption's
// advance in the control's font and whatever the control draws beside it (a button's margins,
// an option's mark). 0 for a control that shows no caption.
int captionWidthNeeded(const Control& c);

} // namespace tk
