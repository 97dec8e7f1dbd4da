#include "toolkit/pictures/picture.h"

#include "toolkit/pictures/picture_impl.h"
#include "toolkit/platform/files.h"
#include "toolkit/widgets/native.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <map>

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

// An asset is parsed when it is first drawn: most of them (the help panel above all) are not
// on the first frame.
struct Asset {
    QByteArray data;
    std::unique_ptr<QSvgRenderer> svg;
    QSvgRenderer& renderer() {
        if (!svg) svg = std::make_unique<QSvgRenderer>(data);
        return *svg;
    }
};

std::shared_ptr<Asset> loadAsset(const std::string& name) {
    static std::map<std::string, std::shared_ptr<Asset>> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        QFile f(QString(":/assets/%1").arg(QString::fromStdString(name)));
        if (!f.open(QIODevice::ReadOnly)) return nullptr;
        auto a = std::make_shared<Asset>();
        a->data = f.readAll();
        it = cache.emplace(name, std::move(a)).first;
    }
    return it->second;
}

struct VectorImpl : Picture::Impl {
    std::shared_ptr<Asset> asset;
    QImage render(int rw, int rh, std::string*) const override {
        QImage img(rw, rh, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        asset->renderer().render(&p, QRectF(0, 0, rw, rh));
        return img;
    }
    void draw(QPainter& p, const QRectF& r) const override { asset->renderer().render(&p, r); }
};

} // namespace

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

Picture Picture::asset(const std::string& name, int w, int h) {
    auto impl = std::make_shared<VectorImpl>();
    impl->asset = loadAsset(name);
    if (!impl->asset) return {};
    impl->w = w;
    impl->h = h;
    // A cursor says where its hot spot is, in its own units: "hotspot: X Y".
    const qsizetype at = impl->asset->data.indexOf("hotspot:");
    if (at >= 0) {
        static const QRegularExpression hotRe("^hotspot:\\s*([0-9.]+)\\s+([0-9.]+)");
        const auto m = hotRe.match(QString::fromLatin1(impl->asset->data.mid(at, 40)));
        const QSize vb = impl->asset->renderer().viewBox().size();
        if (m.hasMatch() && vb.width() > 0 && vb.height() > 0) {
            impl->hotX = int(m.captured(1).toDouble()) * w / vb.width();
            impl->hotY = int(m.captured(2).toDouble()) * h / vb.height();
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
    QPainter p(&target);
    p.drawImage(QRect(x0, y0, dw, dh), img);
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
