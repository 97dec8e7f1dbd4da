// Pictures: what a picture box, image control, button or cursor shows. A picture is either
// pixels in memory, one of the game's vector assets (drawn crisp at any size) or a picture
// file, decoded only when drawn and only at the size it is drawn at.
#pragma once

#include "toolkit/widgets/surface.h"

#include <filesystem>
#include <memory>
#include <string>

namespace tk {

class Picture {
public:
    Picture() = default;

    bool empty() const { return !impl_; }
    int width() const; // pixels (a file picture: after its EXIF orientation)
    int height() const;
    int hotspotX() const; // cursors
    int hotspotY() const;

    static Picture fromSurface(Surface s);
    // A vector asset by file name ("icon_new.svg") at its design size in pixels.
    static Picture asset(const std::string& name, int w, int h);

    struct Impl;
    explicit Picture(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
    const std::shared_ptr<Impl>& impl() const { return impl_; }
    bool operator==(const Picture& o) const { return impl_ == o.impl_; }

private:
    std::shared_ptr<Impl> impl_;
};

namespace detail {
// For tests: how often an asset's SVG has been parsed or drawn from its source, and whether the
// build's drawings of the first frame's assets stand in for it.
int svgAssetUses();
void usePrerenderedAssets(bool on);
} // namespace detail

// Draws the whole picture stretched into the rectangle (x, y, w, h) of dst. Returns false (and
// an error description) when a file picture cannot be decoded; dst is then left unchanged.
bool paintPicture(Surface& dst, const Picture& pic, int x, int y, int w, int h,
                  std::string* error = nullptr);

// Renders the whole picture at w × h into a new surface (black where it has no pixels).
Surface renderPicture(const Picture& pic, int w, int h, std::string* error = nullptr);

// Decodes the picture at exactly w × h into pixels. A picture file is decoded on a worker
// thread while this thread waits: the windows are still painted and exposed, but no input is
// taken and no handler runs; what arrives meanwhile waits until the caller returns to the event
// loop. An empty picture (and an error description) when it cannot be decoded.
// At a device ratio above 1 the pixels are the w × h logical ones at that ratio, so a picture
// box of the same ratio takes them one to one.
Picture decodePicture(const Picture& pic, int w, int h, std::string* error = nullptr,
                      double ratio = 1.0);

// Writes a surface as a BMP file, whole or not at all.
bool saveBmp(const Surface& s, const std::filesystem::path& path, std::string* error = nullptr);

} // namespace tk
