// Toolkit internals: the kinds of picture.
#pragma once

#include "toolkit/pictures/picture.h"

#include <QImage>
#include <QPainter>

namespace tk {

struct Picture::Impl {
    virtual ~Impl() = default;
    int w = 0, h = 0;
    int hotX = 0, hotY = 0;
    // The whole picture at w × h device pixels; a null image (and an error) when it cannot be
    // decoded.
    virtual QImage render(int w, int h, std::string* error) const = 0;
    // Draws onto a painter; vector pictures draw themselves at the painter's resolution.
    virtual void draw(QPainter& p, const QRectF& r) const;
};

} // namespace tk
