#include "library/givenpic.h"

#include "core/play.h"
#include "core/tilemod.h"
#include "toolkit/platform/instance.h"
#include "toolkit/platform/system.h"
#include "toolkit/text.h"
#include "toolkit/widgets/application.h"
#include "toolkit/widgets/dialogs.h"
#include "window/tlmain.h"
#include "window/tlmin.h"

#include <deque>
#include <filesystem>
#include <system_error>

namespace {

constexpr int RetryMs = 100; // while busy, how often to look again

std::string given;
std::deque<std::string> waiting; // handed over while busy, opened in turn
bool opening = false;
bool scheduled = false;

void openWaiting();

void schedule(int ms) {
    if (scheduled) return;
    scheduled = true;
    tk::callLater(ms, openWaiting);
}

// As "Open Image" goes on once its dialog has returned a file, but the picture is checked and
// decoded first: one that cannot be shown is told with LoadPic's own message and leaves the
// puzzle in play as it was, since nobody chose to give it up for this file.
void openGiven(const std::string& path) {
    auto& t = tilemod;
    tlmain& m = theMain();
    if (!m.readyForLoad(path)) return;
    for (tk::Label* bar : {&m.tlfr_t, &m.tlfr_b, &m.tlfr_l, &m.tlfr_r}) bar->setVisible(false);
    t.PuzzleOn = false;
    t.PicPath = path;
    m.LoadPic("Load");
}

void openWaiting() {
    scheduled = false;
    // The window went meanwhile: what waits is opened by the next one, if it takes pictures.
    if (waiting.empty() || !mainExists()) return;
    if (!atRestForGivenPicture()) return schedule(RetryMs);
    const std::string path = waiting.front();
    waiting.pop_front();
    opening = true;
    openGiven(path);
    opening = false;
    if (!waiting.empty()) schedule(0);
}

// The saved puzzle keeps the picture's full path; "." steps are dropped, ".." kept (it may
// cross a link).
std::string absolute(const std::string& picture) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(picture, ec);
    if (ec) return picture;
    std::filesystem::path out;
    for (const auto& part : p)
        if (part != ".") out /= part;
    return out.native();
}

void handedOver(const std::string& picture) {
    if (!mainExists()) return;
    tlmain& m = theMain();
    // Minimised, the game comes back through its own restore first.
    if (m.minForm && tilemod.MinState == 2)
        m.show();
    else if (m.windowState() == tk::StateMinimized)
        m.setWindowState(tk::StateNormal);
    m.bringForward();
    waiting.push_back(picture);
    schedule(0);
}

} // namespace

void setGivenPicture(const std::string& picture) {
    given = picture.empty() ? std::string() : absolute(picture);
}

void passGivenPicture() {
    if (given.empty() || tk::app::handOver(given)) return;
    // Silence would read as success: the player would wait for a picture that never comes.
    // TRANSLATORS: %1 is the picture's path.
    tk::app::fatal(tk::fill(tk::tr("Zolta is running already, but the picture could not be "
                                   "handed to it:\n%1\n\nOpen it from the running game, or try "
                                   "again."),
                            {given}));
}

bool givenPicturesWaiting() { return !waiting.empty(); }

bool atRestForGivenPicture() {
    const auto& t = tilemod;
    if (!mainExists()) return false;
    const tlmain& m = theMain();
    // Exposed: the frame animation of the opening must reach the screen.
    return !opening && m.isExposed() && !t.FindMode && !m.tlrz_s.visible() && !m.hlpdoc.visible() &&
           !play::dragging() && !tk::InputBlock::active() && !tk::handlingInput() &&
           !tk::modalWaiting();
}

void takeGivenPictures() {
    tlmain& m = theMain();
    m.setFileDrop(atRestForGivenPicture, [](const std::vector<std::string>& files) {
        waiting.push_back(files.front()); // several files: the first
        schedule(0);
    });
    tk::app::listenForHandOver(handedOver);
    if (!given.empty()) {
        waiting.push_back(given);
        schedule(0);
    }
}
