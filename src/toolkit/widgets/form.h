// A form: one top-level window. Its resize and activation notifications come synchronously,
// inside the call that causes them, as the game's procedures expect.
#pragma once

#include "toolkit/widgets/controls.h"

#include <functional>
#include <string>
#include <vector>

namespace tk {
namespace zoom {
void setRatio(double r);
}
namespace detail {
class FormWindow;
class BoxWidget;
struct FormAccess;
} // namespace detail

class Form : public Container {
public:
    enum Style {
        Borderless, // thin fixed 3-pixel border, no title bar (the main window)
        Dialog,     // fixed-size window with a caption bar and a close box
        Proxy,      // an ordinary captioned window with no content (the minimise proxy)
    };
    Form(std::string name, Style style, int clientW, int clientH);
    ~Form() override;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    Form& form() override { return *this; }
    const std::string& name() const { return name_; }

    void setCaption(const std::string& c);
    const std::string& caption() const { return caption_; }
    void setIcon(const Picture& p);
    const Picture& icon() const { return icon_; }
    void setBackColor(Color c);
    Color backColor() const { return back_; }

    // Client area in pixels.
    float scaleWidth() const { return float(clientW_); }
    float scaleHeight() const { return float(clientH_); }
    // Outer size and position in twips.
    float left() const;
    float top() const;
    float width() const;
    float height() const;
    void setWidth(float twips);
    void setHeight(float twips);
    void move(float leftTwips, float topTwips);

    // Files dropped on the window from outside (a file manager), as the bytes of their local
    // paths. `accept` is asked as a drag enters and moves over the window and again at the
    // drop; a drag it refuses is shown as refused and ignored.
    void setFileDrop(std::function<bool()> accept,
                     std::function<void(const std::vector<std::string>& files)> take);
    // Raises the window and asks the platform to give it the focus.
    void bringForward();
    // The platform shows the window now: mapped, not minimised (false until the first show
    // has reached the screen).
    bool isExposed() const;

    int windowState() const { return state_; }
    void setWindowState(int s);

    void load();              // runs Form_Load once
    void show(int modal = 0); // modal: returns when the form is hidden or unloaded
    void hide();
    void unload();
    bool isLoaded() const { return loaded_; }
    bool isShown() const { return shown_; }
    bool isModal() const { return modalDepth_ > 0; }

    // Handlers the game's forms override.
    virtual void Form_Load() {}
    virtual void Form_Resize() {}
    virtual void Form_Activate() {}
    virtual void Form_MouseDown(int /*button*/, int /*shift*/, float /*x*/, float /*y*/) {}
    virtual void Form_MouseMove(int /*button*/, int /*shift*/, float /*x*/, float /*y*/) {}
    virtual void Form_MouseUp(int /*button*/, int /*shift*/, float /*x*/, float /*y*/) {}
    // A key pressed while the form's window has the keyboard, before the focused control sees
    // it. True takes the key; false leaves it to the control (Tab, Space and the access keys
    // work as ever). keyCode is a KeyCode or a capital letter or digit, shift a ShiftMask set.
    virtual bool Form_KeyDown(int /*keyCode*/, int /*shift*/) { return false; }
    // The window's close box: the default unloads the form.
    virtual void Form_CloseBox() { unload(); }
    // The window now has another device pixel ratio (moved to another screen, or the screen's
    // scale changed). The picture boxes already hold the old drawing at the new ratio.
    virtual void Form_RatioChange() {}

    // Device pixels to the logical pixel on the form's screen.
    double deviceRatio() const;

    // Every control of the form by its design name ("tlpcs(3)"); nullptr if there is none.
    Control* findControl(const std::string& name) const;
    std::vector<Control*> allControls() const;

    detail::Native* window() const { return window_; }

private:
    // Controls register with their form; the window passes on what the window system says,
    // and so does tk::host for the driver and the tests.
    friend class Control;
    friend class detail::FormWindow;
    friend class detail::BoxWidget; // a paint may be the first word of a new ratio
    friend void setDeviceRatio(double r);
    friend void zoom::setRatio(double r);
    friend struct detail::FormAccess;
    void registerControl(Control* c);
    void unregisterControl(Control* c);
    void notifyResize();
    void notifyActivate();
    void platformStateChanged(int state);
    void platformActivated();
    void platformDeactivated() {
        active_ = false;
        ++activations_;
    }
    void applyTabOrder();
    void checkRatio(); // tells the boxes and the form when the ratio has changed
    void checkRatioSoon();

    void setOuterSide(int px, bool across); // the outer width (across) or height in pixels

    std::string name_;
    Style style_;
    int clientW_, clientH_;
    int border_ = 0;
    std::string caption_;
    Picture icon_;
    Color back_ = 0x8000000F;
    int state_ = StateNormal;
    bool loaded_ = false;
    bool shown_ = false;
    bool active_ = false;
    int modalDepth_ = 0;
    int activations_ = 0;            // counts activations, deactivations and confirmations
    bool minimiseConfirmed_ = false; // the platform itself has reported the window minimised
    int outerXpx_ = 0, outerYpx_ = 0;
    int outerWpx_ = 0, outerHpx_ = 0;
    detail::Native* window_ = nullptr;
    std::vector<Control*> registry_;
    double ratio_ = 1.0; // the ratio the form was last told of
    bool ratioCheckQueued_ = false;
};

// Makes every window report this device pixel ratio, as a screen of that scale would (0: the
// platform's own again); forms whose ratio changes are told at once. For tests and the driver.
void setDeviceRatio(double r);

// Every form that exists, in the order they were made.
std::vector<Form*> forms();

// Paints whatever of the form has changed, now, without letting any event run.
void repaintNow(Form& f);

// Hooks for the driver: told when a modal form or dialog starts and stops waiting.
void setModalHooks(std::function<void()> enter, std::function<void()> leave);
void modalEntered();
void modalLeft();
// Whether a modal form, dialog or message box is waiting now.
bool modalWaiting();

} // namespace tk
