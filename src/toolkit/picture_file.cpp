#include "toolkit/picture_file.h"

#include "toolkit/picture_impl.h"

#include <QFile>
#include <QImageReader>

namespace tk {
namespace {

QString qpath(const std::filesystem::path& p) {
    return QFile::decodeName(QByteArray::fromStdString(p.native()));
}

struct FileImpl : Picture::Impl {
    std::filesystem::path path;
    QImage render(int rw, int rh, std::string* error) const override {
        QImageReader r(qpath(path));
        r.setAutoTransform(true);
        QImage img = r.read();
        if (img.isNull()) {
            if (error) *error = r.errorString().toStdString();
            return {};
        }
        img = img.convertToFormat(QImage::Format_RGB32);
        if (img.width() != rw || img.height() != rh)
            img = img.scaled(rw, rh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return img;
    }
};

} // namespace

Picture openPictureFile(const std::filesystem::path& path, std::string* error) {
    QImageReader r(qpath(path));
    r.setAutoTransform(true);
    QSize s = r.size();
    if (!r.canRead() || !s.isValid()) {
        if (error) *error = r.errorString().toStdString();
        return {};
    }
    if (r.transformation() & QImageIOHandler::TransformationRotate90) s.transpose();
    auto impl = std::make_shared<FileImpl>();
    impl->path = path;
    impl->w = s.width();
    impl->h = std::abs(s.height());
    return Picture(impl);
}

} // namespace tk
