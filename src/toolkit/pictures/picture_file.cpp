#include "toolkit/pictures/picture_file.h"

#include "toolkit/pictures/decode_pool.h"
#include "toolkit/pictures/jpeg_decoder.h"
#include "toolkit/pictures/picture_check.h"
#include "toolkit/pictures/picture_impl.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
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
    FdInput(int f, off_t size) : fd(f), end(size) {}
    int fd;
    off_t end;
    int err = 0;
    bool skip(uint64_t n) override {
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        if (at < 0) return Input::skip(n);
        const bool within = n <= uint64_t(end - std::min(at, end));
        if (::lseek(fd, within ? at + off_t(n) : end, SEEK_SET) < 0) {
            err = errno;
            return false;
        }
        return within;
    }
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

// Which file, in which state: a file that still has these was checked already.
struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    struct timespec mtime {};
    bool operator==(const Identity& o) const {
        return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

// A checked, open picture file: the descriptor sits at the start of the file again, ready for
// the decoder.
struct Checked {
    piccheck::Facts facts;
    Identity id;
    std::string problem;
};

// Opens the file and, unless it is the very file already checked (`known`), looks it over.
Checked openChecked(const std::filesystem::path& path, Fd& fd, const Checked* known = nullptr) {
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
    c.id = {st.st_dev, st.st_ino, st.st_size, st.st_mtim};
    if (known && known->id == c.id) {
        c.facts = known->facts;
        return c;
    }
    FdInput in(f, st.st_size);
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

// Qt refuses any image larger than its allocation limit, which is global; while decodes run
// it is what the largest of them needs, and the default again when none runs. Pictures are
// decoded on several threads at once.
class AllocationLimit {
public:
    explicit AllocationLimit(uint64_t bytes)
        : mb_(int(std::min<uint64_t>((bytes >> 20) + 2, 1u << 20))) {
        std::lock_guard lock(mutex());
        if (needs().empty()) old() = QImageReader::allocationLimit();
        needs().insert(mb_);
        QImageReader::setAllocationLimit(*needs().rbegin());
    }
    ~AllocationLimit() {
        std::lock_guard lock(mutex());
        needs().erase(needs().find(mb_));
        QImageReader::setAllocationLimit(needs().empty() ? old() : *needs().rbegin());
    }
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::multiset<int>& needs() {
        static std::multiset<int> n;
        return n;
    }
    static int& old() {
        static int o = 0;
        return o;
    }
    int mb_;
};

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
    Checked opened; // the check made when the file was opened

    QImage render(int rw, int rh, std::string* error) const override {
        auto fail = [&](const std::string& why) {
            if (error) *error = why;
            return QImage();
        };
        if (rw <= 0 || rh <= 0) return fail("it was asked for at no size");
        // Checked again if the file has changed since it was opened.
        Fd fd;
        const Checked c = openChecked(path, fd, &opened);
        if (!c.problem.empty()) return fail(c.problem);
        // A photo is decoded in the DCT at about the size drawn, so it never exists at full
        // size; GIF and BMP have no such thing and are decoded whole.
        if (c.facts.kind == piccheck::Kind::Jpeg) {
            std::string why;
            QImage img = detail::decodeJpeg(fd.get(), rw, rh, &why);
            return img.isNull() ? fail(why) : img;
        }
        QFile file;
        if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            return fail(openError(EIO));
        QImageReader reader(&file, formatName(c.facts.kind));
        const QSize stored(c.facts.width, c.facts.height);
        AllocationLimit limit(uint64_t(stored.width()) * uint64_t(stored.height()) * 4);
        QImage img;
        if (c.facts.rle) {
            // Pixels that an RLE stream skips are left as Qt found them: hand it a cleared
            // picture to decode into, and make sure it used it.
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
            img = reader.read();
        }
        if (img.isNull()) return fail(Undecodable);
        return finish(std::move(img), rw, rh);
    }
};

} // namespace

namespace detail {
bool decodesSlowly(const Picture& p) { return dynamic_cast<const FileImpl*>(p.impl().get()); }
} // namespace detail

Picture openPictureFile(const std::filesystem::path& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return Picture();
    };
    Fd fd;
    Checked c = openChecked(path, fd);
    if (!c.problem.empty()) return fail(c.problem);
    QSize s(c.facts.width, c.facts.height);
    if (c.facts.kind == piccheck::Kind::Jpeg) {
        detail::JpegHeader head;
        std::string why;
        if (!detail::readJpegHeader(fd.get(), head, &why)) return fail(why);
        if (head.turned()) s.transpose();
    } else {
        QFile file;
        if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            return fail(openError(EIO));
        QImageReader reader(&file, formatName(c.facts.kind));
        if (!reader.canRead()) return fail(Undecodable);
    }
    auto impl = std::make_shared<FileImpl>();
    impl->path = path;
    impl->opened = std::move(c);
    impl->w = s.width();
    impl->h = s.height();
    return Picture(impl);
}

} // namespace tk
