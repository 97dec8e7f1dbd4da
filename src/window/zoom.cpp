// The game's own zoom: the keys, the remembered zoom, and a window that always fits its screen.
#include "toolkit/widgets/zoom.h"
#include "core/tilemod.h"
#include "toolkit/platform/files.h"
#include "window/tlmain.h"
#include "window/zoomsteps.h"

#include <filesystem>

namespace {

// True while the window is drawn smaller than it was asked for because that would not fit:
// only then is it centred within the screen's available area.
bool shrunkToFit = false;

std::filesystem::path settingsPath() {
    return std::filesystem::path(tilemod.SavePath).parent_path() / "zolta.conf";
}

// The settings file's text; empty when there is none, or it cannot be read.
std::string settingsFile() {
    std::vector<uint8_t> bytes;
    if (tk::readFile(settingsPath(), bytes, 4096)) return {};
    return std::string(bytes.begin(), bytes.end());
}

zoomsteps::Remembered remembered() {
    const auto r = zoomsteps::parseSettings(settingsFile());
    return r ? *r : zoomsteps::Remembered{};
}

// Draws the game at `wanted`, or the largest step that fits below it.
void zoomTo(double wanted) {
    const int w = tk::zoom::availableWidth(), h = tk::zoom::availableHeight();
    const double z = zoomsteps::settle(wanted, w, h);
    shrunkToFit = z < wanted && zoomsteps::fits(z, w, h);
    tk::zoom::setRatio(z);
}

} // namespace

bool tlmain::centredInAvailableArea() { return shrunkToFit; }

void tlmain::startZoom() {
    const zoomsteps::Remembered r = remembered();
    zoomTo(r.screen ? tk::zoom::screenRatio() : r.zoom);
}

void tlmain::zoomKey(int direction) {
    playModel().giveUp(); // a zoom key is a command
    const int w = tk::zoom::availableWidth(), h = tk::zoom::availableHeight();
    const double now = tk::zoom::ratio();
    zoomsteps::Remembered r;
    if (direction != 0) {
        const double z =
            direction > 0 ? zoomsteps::zoomIn(now, w, h) : zoomsteps::zoomOut(now, w, h);
        if (z == now) return;
        r = {false, z};
    }
    zoomTo(r.screen ? tk::zoom::screenRatio() : r.zoom);
    // Kept for the next start; a file that cannot be written costs only that.
    // Settings this game does not know (a later version's) are kept as they stand.
    const std::string text = zoomsteps::withZoom(settingsFile(), r);
    tk::removeStaleTemporaries(settingsPath()); // a write killed before this one left them
    (void)tk::writeFileAtomic(settingsPath(), std::vector<uint8_t>(text.begin(), text.end()));
}
