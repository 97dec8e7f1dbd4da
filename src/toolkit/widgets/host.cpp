/*
 * Hands out the Qt widgets behind forms and controls, and feeds window state and activation
 * reports into a form's private handlers.
 */
#include "toolkit/widgets/host.h"

#include "toolkit/widgets/form.h"
#include "toolkit/widgets/native.h"
#include "toolkit/widgets/widgets.h"

namespace tk {

// Form befriends this struct, not the free functions below, so they must go through it.
struct detail::FormAccess {
    static void stateChanged(Form& f, int state) { f.platformStateChanged(state); }
    static void activated(Form& f) { f.platformActivated(); }
    static void deactivated(Form& f) { f.platformDeactivated(); }
};

namespace host {

QWidget* window(Form& f) { return f.window()->qw; }
QWidget* client(Form& f) { return detail::containerWidget(f); }
// The cast is unchecked: it relies on a form's native object being a FormWindow, and on that
// window already existing.
int border(const Form& f) { return static_cast<detail::FormWindow*>(f.window())->border; }
QWidget* widget(const Control& c) { return c.native() ? c.native()->qw : nullptr; }

void stateChanged(Form& f, int state) { detail::FormAccess::stateChanged(f, state); }
void activated(Form& f) { detail::FormAccess::activated(f); }
void deactivated(Form& f) { detail::FormAccess::deactivated(f); }

} // namespace host
} // namespace tk
