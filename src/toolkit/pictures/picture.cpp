#include "toolkit/pictures/picture.h"

#include "toolkit/pictures/picture_impl.h"
#include "toolkit/platform/files.h"
#include "toolkit/widgets/native.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QSvgRenderer>

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>
#include <vector>

// The build's drawings of the first frame's assets (CMakeLists.txt).
extern "C" const unsigned char zolta_prerendered_assets[];

namespace tk {

void Picture::Impl::draw(QPainter& p, const QRectF& r) const {
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    QImage img =
        render(int(std::lround(r.width() * dpr)), int(std::lround(r.height() * dpr)), nullptr);
    if (!img.isNull()) p.drawImage(r, img);
}

namespace {

struct PixelsImpl : Picture::Impl {
    Surface s;
    QImage render(int rw, int rh, std::string*) const override {
        // At its own size the pixels are lent, not copied: a picture never changes.
        QImage src = detail::wrap(s);
        if (rw == s.deviceWidth() && rh == s.deviceHeight()) return src;
        return src.scaled(rw, rh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    void draw(QPainter& p, const QRectF& r) const override { p.drawImage(r, detail::wrap(s)); }
};

std::atomic<int> svgUses{0};
std::atomic<bool> usePrerendered{true};

// An asset is parsed when it is first drawn: most of them (the help panel above all) are not
// on the first frame, and those that are come drawn already (prerenderedAsset).
struct Asset {
    std::string name;
    QByteArray data;
    std::unique_ptr<QSvgRenderer> svg;
    QSvgRenderer& renderer() {
        if (!svg) svg = std::make_unique<QSvgRenderer>(data);
        ++svgUses;
        return *svg;
    }
};

// The first frame's assets as the build drew them (tools/prerender-assets.cpp), read in place.
struct Drawn {
    std::string_view name;
    int w, h;              // the device size it was drawn at
    int left, top, iw, ih; // where its pixels lie against that box: they may spill out
    const uchar* pixels;
    QImage whole() const {
        return QImage(pixels, iw, ih, iw * 4, QImage::Format_ARGB32_Premultiplied);
    }
    QImage box() const { // cut to the box
        return QImage(pixels + (std::size_t(-top) * std::size_t(iw) + std::size_t(-left)) * 4, w, h,
                      iw * 4, QImage::Format_ARGB32_Premultiplied);
    }
};

const Drawn* prerenderedAsset(const std::string& name, int w, int h) {
    static const std::vector<Drawn> drawn = [] {
        std::vector<Drawn> all;
        const uchar* at = zolta_prerendered_assets;
        for (;;) {
            uint16_t length;
            std::memcpy(&length, at, 2);
            at += 2;
            if (length == 0) break;
            const std::string_view n(reinterpret_cast<const char*>(at), length);
            at += length;
            at += (4 - reinterpret_cast<uintptr_t>(at) % 4) % 4;
            int32_t v[6];
            std::memcpy(v, at, sizeof v);
            at += sizeof v;
            all.push_back({n, v[0], v[1], v[2], v[3], v[4], v[5], at});
            at += std::size_t(v[4]) * std::size_t(v[5]) * 4;
        }
        return all;
    }();
    if (!usePrerendered) return nullptr;
    for (const Drawn& d : drawn)
        if (d.w == w && d.h == h && d.name == name) return &d;
    return nullptr;
}

std::shared_ptr<Asset> loadAsset(const std::string& name) {
    static std::map<std::string, std::shared_ptr<Asset>> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        QFile f(QString(":/assets/%1").arg(QString::fromStdString(name)));
        if (!f.open(QIODevice::ReadOnly)) return nullptr;
        auto a = std::make_shared<Asset>();
        a->name = name;
        a->data = f.readAll();
        it = cache.emplace(name, std::move(a)).first;
    }
    return it->second;
}

struct VectorImpl : Picture::Impl {
    std::shared_ptr<Asset> asset;
    QImage render(int rw, int rh, std::string*) const override {
        if (const Drawn* d = prerenderedAsset(asset->name, rw, rh)) return d->box();
        QImage img(rw, rh, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        asset->renderer().render(&p, QRectF(0, 0, rw, rh));
        return img;
    }
    void draw(QPainter& p, const QRectF& r) const override {
        // Drawn already when r covers whole device pixels at a size the build drew.
        const QTransform& t = p.deviceTransform();
        if (t.type() <= QTransform::TxScale) {
            const QRectF d = t.mapRect(r);
            auto whole = [](qreal v) { return std::abs(v - std::round(v)) < 1e-6; };
            if (whole(d.x()) && whole(d.y()) && whole(d.width()) && whole(d.height())) {
                const Drawn* drawn = prerenderedAsset(asset->name, int(std::lround(d.width())),
                                                      int(std::lround(d.height())));
                if (drawn) {
                    const qreal sx = t.m11(), sy = t.m22();
                    return p.drawImage(QRectF(r.x() + drawn->left / sx, r.y() + drawn->top / sy,
                                              drawn->iw / sx, drawn->ih / sy),
                                       drawn->whole());
                }
            }
        }
        asset->renderer().render(&p, r);
    }
};

} // namespace

int detail::svgAssetUses() { return svgUses; }
void detail::usePrerenderedAssets(bool on) { usePrerendered = on; }

int Picture::width() const { return impl_ ? impl_->w : 0; }
int Picture::height() const { return impl_ ? impl_->h : 0; }
int Picture::hotspotX() const { return impl_ ? impl_->hotX : 0; }
int Picture::hotspotY() const { return impl_ ? impl_->hotY : 0; }

Picture Picture::fromSurface(Surface s) {
    auto impl = std::make_shared<PixelsImpl>();
    impl->w = s.width();
    impl->h = s.height();
    impl->s = std::move(s);
    return Picture(impl);
}

namespace {

// `count` numbers separated by blanks, from `from` on (blanks before the first allowed).
bool numbersAfter(const QByteArray& data, qsizetype from, double* out, int count) {
    const std::string text = data.mid(from, 80).toStdString();
    const char* p = text.c_str();
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !std::isspace(static_cast<unsigned char>(*p))) return false;
        char* end = nullptr;
        out[i] = std::strtod(p, &end);
        if (end == p) return false;
        p = end;
    }
    return true;
}

} // namespace

Picture Picture::asset(const std::string& name, int w, int h) {
    auto impl = std::make_shared<VectorImpl>();
    impl->asset = loadAsset(name);
    if (!impl->asset) return {};
    impl->w = w;
    impl->h = h;
    // A cursor says where its hot spot is, in its own units: "hotspot: X Y", and the size of
    // its units is in the viewBox attribute, so the cursor is not parsed before it is first
    // shown. Read by hand: a regular expression costs every start its compilation.
    const QByteArray& data = impl->asset->data;
    const qsizetype at = data.indexOf("hotspot:");
    if (at >= 0) {
        double hot[2] = {-1, -1}, box[4] = {0, 0, 0, 0};
        const bool hotRead = numbersAfter(data, at + 8, hot, 2);
        const qsizetype v = data.left(1024).indexOf("viewBox=\"");
        QSize vb =
            v >= 0 && numbersAfter(data, v + 9, box, 4) ? QSize(int(box[2]), int(box[3])) : QSize();
        if (!vb.isValid()) vb = impl->asset->renderer().viewBox().size();
        if (hotRead && hot[0] >= 0 && hot[1] >= 0 && vb.width() > 0 && vb.height() > 0) {
            impl->hotX = int(hot[0]) * w / vb.width();
            impl->hotY = int(hot[1]) * h / vb.height();
        }
    }
    return Picture(impl);
}

bool paintPicture(Surface& dst, const Picture& pic, int x, int y, int w, int h,
                  std::string* error) {
    if (pic.empty() || w <= 0 || h <= 0) return true;
    // Decoded for the device pixels the rectangle covers, so a HiDPI board is sharp.
    const int x0 = dst.edge(x), y0 = dst.edge(y);
    const int dw = dst.edge(x + w) - x0, dh = dst.edge(y + h) - y0;
    if (dw <= 0 || dh <= 0) return true;
    QImage img = pic.impl()->render(dw, dh, error);
    if (img.isNull()) return false;
    QImage target = detail::wrap(dst);
    if (!target.isNull()) QPainter(&target).drawImage(QRect(x0, y0, dw, dh), img);
    return true;
}

Surface renderPicture(const Picture& pic, int w, int h, std::string* error) {
    Surface s(w, h, 0);
    if (!paintPicture(s, pic, 0, 0, w, h, error)) return {};
    return s;
}

bool saveBmp(const Surface& s, const std::filesystem::path& path, std::string* error) {
    // Encoded in memory, then written by the file helpers: whole or not at all, even on a full
    // disk, and under any name's bytes.
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter w(&buffer, "bmp");
    if (!w.write(detail::wrap(s).convertToFormat(QImage::Format_RGB888))) {
        if (error) *error = w.errorString().toStdString();
        return false;
    }
    if (auto err = writeFileAtomic(path, std::vector<uint8_t>(data.begin(), data.end()))) {
        if (error) *error = *err;
        return false;
    }
    return true;
}

} // namespace tk
