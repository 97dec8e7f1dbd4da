#include "toolkit/picture_file.h"

#include "toolkit/picture_check.h"
#include "toolkit/picture_impl.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tk {
namespace {

const char* const Undecodable = "its picture data is damaged and could not be decoded";

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

struct FdInput : piccheck::Input {
    explicit FdInput(int f) : fd(f) {}
    int fd;
    int err = 0;
    std::size_t read(uint8_t* dst, std::size_t n) override {
        for (;;) {
            const ssize_t k = ::read(fd, dst, n);
            if (k >= 0) return std::size_t(k);
            if (errno != EINTR) {
                err = errno;
                return 0;
            }
        }
    }
};

std::string openError(int err) {
    switch (err) {
    case ENOENT:
    case ENOTDIR: return "the file is not there (it may have been moved, renamed or deleted)";
    case EACCES:
    case EPERM: return "the game is not allowed to read it";
    default: {
        std::string s = std::strerror(err);
        if (!s.empty()) s[0] = char(std::tolower(static_cast<unsigned char>(s[0])));
        return "it could not be read (" + s + ")";
    }
    }
}

// A checked, open picture file: the descriptor sits at the start of the file again, ready for
// the decoder.
struct Checked {
    piccheck::Facts facts;
    std::string problem;
};

Checked openChecked(const std::filesystem::path& path, Fd& fd) {
    Checked c;
    // O_NONBLOCK keeps a named pipe from holding the open; it is refused just below.
    const int f = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (f < 0) return c.problem = openError(errno), c;
    fd.reset(f);
    struct stat st {};
    if (::fstat(f, &st) != 0) return c.problem = openError(errno), c;
    if (S_ISDIR(st.st_mode)) return c.problem = "it is a folder, not a picture file", c;
    if (!S_ISREG(st.st_mode)) return c.problem = "it is not an ordinary file", c;
    ::fcntl(f, F_SETFL, ::fcntl(f, F_GETFL) & ~O_NONBLOCK);
    FdInput in(f);
    piccheck::Verdict v = piccheck::check(in);
    if (in.err) return c.problem = openError(in.err), c;
    if (!v.ok()) return c.problem = v.problem, c;
    if (::lseek(f, 0, SEEK_SET) != 0) return c.problem = openError(errno), c;
    c.facts = v.facts;
    return c;
}

const char* formatName(piccheck::Kind k) {
    switch (k) {
    case piccheck::Kind::Jpeg: return "jpeg";
    case piccheck::Kind::Gif: return "gif";
    case piccheck::Kind::Bmp: return "bmp";
    default: return "";
    }
}

// Qt refuses any image larger than its allocation limit, which is global; each decode sets it
// to what that decode needs and puts it back afterwards.
class AllocationLimit {
public:
    explicit AllocationLimit(uint64_t bytes) : old_(QImageReader::allocationLimit()) {
        QImageReader::setAllocationLimit(int(std::min<uint64_t>((bytes >> 20) + 2, 1u << 20)));
    }
    ~AllocationLimit() { QImageReader::setAllocationLimit(old_); }
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;

private:
    int old_;
};

// The power-of-two reduction libjpeg decodes at for a wanted size, as Qt chooses it.
int jpegReduction(QSize stored, QSize wanted) {
    const int d = std::min(stored.width() / std::max(1, wanted.width()),
                           stored.height() / std::max(1, wanted.height()));
    return d >= 8 ? 8 : d >= 4 ? 4 : d >= 2 ? 2 : 1;
}

// Every picture leaves here as opaque 32-bit pixels; see-through parts show on white, as on
// a page.
QImage finish(QImage img, int w, int h) {
    const bool alpha = img.hasAlphaChannel();
    // A large palette picture would be widened to 32 bits at full size before smooth scaling;
    // picking its pixels down to twice the size first keeps that small and quick.
    if (img.depth() <= 8 && img.format() != QImage::Format_Grayscale8 && img.width() > 2 * w &&
        img.height() > 2 * h)
        img = img.scaled(2 * w, 2 * h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Scaled in 32 bits: scaling a palette picture would give a palette picture again.
    img.convertTo(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (img.width() != w || img.height() != h)
        img = img.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!alpha) return img;
    QImage out(w, h, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, img);
    return out;
}

struct FileImpl : Picture::Impl {
    std::filesystem::path path;

    QImage render(int rw, int rh, std::string* error) const override {
        auto fail = [&](const std::string& why) {
            if (error) *error = why;
            return QImage();
        };
        if (rw <= 0 || rh <= 0) return fail("it was asked for at no size");
        // Checked again: the file may have changed since it was opened.
        Fd fd;
        const Checked c = openChecked(path, fd);
        if (!c.problem.empty()) return fail(c.problem);
        QFile file;
        if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            return fail(openError(EIO));
        QImageReader reader(&file, formatName(c.facts.kind));
        reader.setAutoTransform(true);
        const QSize stored(c.facts.width, c.facts.height);
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        // The decoder scales before it turns the picture upright.
        const QSize wanted = turned ? QSize(rh, rw) : QSize(rw, rh);

        QImage img;
        if (c.facts.kind == piccheck::Kind::Jpeg) {
            const bool smaller =
                wanted.width() < stored.width() && wanted.height() < stored.height();
            const int d = smaller ? jpegReduction(stored, wanted) : 1;
            const uint64_t bytes = uint64_t((stored.width() + d - 1) / d) *
                                   uint64_t((stored.height() + d - 1) / d) * 4;
            AllocationLimit limit(bytes);
            // The JPEG decoder scales in the DCT, so a large photo never exists at full size.
            if (smaller) reader.setScaledSize(wanted);
            img = reader.read();
        } else if (c.facts.rle) {
            // Pixels that an RLE stream skips are left as Qt found them: hand it a cleared
            // picture to decode into, and make sure it used it.
            AllocationLimit limit(uint64_t(stored.width()) * uint64_t(stored.height()) * 4);
            QImage into(stored, QImage::Format_Indexed8);
            if (into.isNull()) return fail(Undecodable);
            into.setColorCount(256);
            into.fill(0);
            const uchar* bits = into.constBits();
            if (!reader.read(&into)) return fail(Undecodable);
            if (into.constBits() != bits && c.facts.rleHoles)
                return fail("its compressed pixel data leaves parts of the picture unset");
            img = std::move(into);
        } else {
            AllocationLimit limit(uint64_t(stored.width()) * uint64_t(stored.height()) * 4);
            img = reader.read();
        }
        if (img.isNull()) return fail(Undecodable);
        return finish(std::move(img), rw, rh);
    }
};

} // namespace

Picture openPictureFile(const std::filesystem::path& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return Picture();
    };
    Fd fd;
    const Checked c = openChecked(path, fd);
    if (!c.problem.empty()) return fail(c.problem);
    QFile file;
    if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return fail(openError(EIO));
    QImageReader reader(&file, formatName(c.facts.kind));
    reader.setAutoTransform(true);
    if (!reader.canRead()) return fail(Undecodable);
    QSize s(c.facts.width, c.facts.height);
    if (reader.transformation() & QImageIOHandler::TransformationRotate90) s.transpose();
    auto impl = std::make_shared<FileImpl>();
    impl->path = path;
    impl->w = s.width();
    impl->h = s.height();
    return Picture(impl);
}

} // namespace tk
