// Watching what a form repaints, for tests of drawing that must stay local.
#pragma once

#include "toolkit/widgets/form.h"

#include <memory>
#include <vector>

namespace tk::drive {

struct PaintedRect {
    int x, y, w, h; // form client pixels
};

// Paints exactly these parts of the form's client area at once, as a window system's exposure
// of several parts asks for them.
void repaintParts(Form& f, const std::vector<PaintedRect>& parts);

// What the window system holds of the form at a point of its client area: its last paint,
// without painting anew (0x00BBGGRR).
Color shownPixel(Form& f, int x, int y);

// Records every rectangle repainted in the form's window while it lives.
class PaintWatch {
public:
    explicit PaintWatch(Form& f);
    ~PaintWatch();
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;
    // Paints whatever is pending, then hands over what was painted since the last call.
    std::vector<PaintedRect> take();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace tk::drive
