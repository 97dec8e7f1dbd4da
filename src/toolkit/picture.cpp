#include "toolkit/picture.h"

#include "toolkit/files.h"
#include "toolkit/native.h"
#include "toolkit/picture_impl.h"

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
        QImage src = detail::wrap(s);
        if (rw == s.width() && rh == s.height()) return src.copy();
        return src.scaled(rw, rh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    void draw(QPainter& p, const QRectF& r) const override { p.drawImage(r, detail::wrap(s)); }
};

struct VectorImpl : Picture::Impl {
    std::shared_ptr<QSvgRenderer> svg;
    QImage render(int rw, int rh, std::string*) const override {
        QImage img(rw, rh, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        svg->render(&p, QRectF(0, 0, rw, rh));
        return img;
    }
    void draw(QPainter& p, const QRectF& r) const override { svg->render(&p, r); }
};

std::shared_ptr<QSvgRenderer> loadSvg(const std::string& name, int& hotX, int& hotY) {
    static std::map<std::string, std::pair<std::shared_ptr<QSvgRenderer>, QPoint>> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        QFile f(QString(":/assets/%1").arg(QString::fromStdString(name)));
        QByteArray data;
        if (f.open(QIODevice::ReadOnly)) data = f.readAll();
        QPoint hot;
        static const QRegularExpression hotRe("hotspot:\\s*([0-9.]+)\\s+([0-9.]+)");
        auto m = hotRe.match(QString::fromUtf8(data));
        if (m.hasMatch())
            hot = QPoint(int(m.captured(1).toDouble()), int(m.captured(2).toDouble()));
        auto r = std::make_shared<QSvgRenderer>(data);
        it = cache.emplace(name, std::make_pair(r, hot)).first;
    }
    hotX = it->second.second.x();
    hotY = it->second.second.y();
    return it->second.first;
}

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
    int hx = 0, hy = 0;
    impl->svg = loadSvg(name, hx, hy);
    if (!impl->svg->isValid()) return {};
    impl->w = w;
    impl->h = h;
    const QSize vb = impl->svg->viewBox().size();
    impl->hotX = vb.width() > 0 ? hx * w / vb.width() : hx;
    impl->hotY = vb.height() > 0 ? hy * h / vb.height() : hy;
    return Picture(impl);
}

bool paintPicture(Surface& dst, const Picture& pic, int x, int y, int w, int h,
                  std::string* error) {
    if (pic.empty() || w <= 0 || h <= 0) return true;
    QImage img = pic.impl()->render(w, h, error);
    if (img.isNull()) return false;
    QImage target = detail::wrap(dst);
    QPainter p(&target);
    p.drawImage(QRect(x, y, w, h), img);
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
