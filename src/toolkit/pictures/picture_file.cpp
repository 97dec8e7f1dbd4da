#include "toolkit/pictures/picture_file.h"

#include "toolkit/pictures/decode_pool.h"
#include "toolkit/pictures/fd_input.h"
#include "toolkit/pictures/jpeg_decoder.h"
#include "toolkit/pictures/picture_check.h"
#include "toolkit/pictures/picture_impl.h"
#include "toolkit/pictures/row_decoder.h"
#include "toolkit/text.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tk {
namespace {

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

std::string openError(int err) {
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return tk::tr("the file is not there (it may have been moved, renamed or deleted)");
    case EACCES:
    case EPERM: return tk::tr("the game is not allowed to read it");
    default: {
        std::string s = std::strerror(err);
        if (!s.empty()) s[0] = char(std::tolower(static_cast<unsigned char>(s[0])));
        // TRANSLATORS: %1 is the system's reason, such as "input/output error".
        return tk::fill(tk::tr("it could not be read (%1)"), {s});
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
    if (S_ISDIR(st.st_mode)) return c.problem = tk::tr("it is a folder, not a picture file"), c;
    if (!S_ISREG(st.st_mode)) return c.problem = tk::tr("it is not an ordinary file"), c;
    ::fcntl(f, F_SETFL, ::fcntl(f, F_GETFL) & ~O_NONBLOCK);
    c.id = {st.st_dev, st.st_ino, st.st_size, st.st_mtim};
    if (known && known->id == c.id) {
        c.facts = known->facts;
        return c;
    }
    detail::FdInput in(f, st.st_size, off_t(st.st_blocks) * 512 < st.st_size);
    piccheck::Verdict v = piccheck::check(in);
    if (in.err) return c.problem = openError(in.err), c;
    if (!v.ok()) return c.problem = v.problem, c;
    if (::lseek(f, 0, SEEK_SET) != 0) return c.problem = openError(errno), c;
    c.facts = v.facts;
    return c;
}

std::atomic<int> decodes{0};

struct FileImpl : Picture::Impl {
    std::filesystem::path path;
    Checked opened; // the check made when the file was opened

    QImage render(int rw, int rh, std::string* error) const override {
        auto fail = [&](const std::string& why) {
            if (error) *error = why;
            return QImage();
        };
        if (rw <= 0 || rh <= 0) return fail(tk::tr("it was asked for at no size"));
        ++decodes;
        // Checked again if the file has changed since it was opened.
        Fd fd;
        const Checked c = openChecked(path, fd, &opened);
        if (!c.problem.empty()) return fail(c.problem);
        // A photo is decoded in the DCT at about the size drawn, GIF and BMP row by row into
        // it: neither ever exists at full size.
        std::string why;
        QImage img = c.facts.kind == piccheck::Kind::Jpeg
                         ? detail::decodeJpeg(fd.get(), rw, rh, &why)
                         : detail::decodeRows(fd.get(), c.facts, rw, rh, &why);
        return img.isNull() ? fail(why) : img;
    }
};

} // namespace

namespace detail {
bool decodesSlowly(const Picture& p) { return dynamic_cast<const FileImpl*>(p.impl().get()); }
} // namespace detail

int pictureFileDecodes() { return decodes.load(); }

Picture pictureFileOpenedWhenDrawn(const std::filesystem::path& path) {
    auto impl = std::make_shared<FileImpl>();
    impl->path = path; // no identity yet: the first render opens and checks the file
    return Picture(impl);
}

namespace {

Picture openNow(const std::filesystem::path& path, std::string* error) {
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
    }
    auto impl = std::make_shared<FileImpl>();
    impl->path = path;
    impl->opened = std::move(c);
    impl->w = s.width();
    impl->h = s.height();
    return Picture(impl);
}

} // namespace

Picture openPictureFile(const std::filesystem::path& path, std::string* error) {
    // The check reads the whole file, which for a large photo on a slow disk takes a while.
    Picture pic;
    std::string why;
    detail::whilePainting([&] { pic = openNow(path, &why); });
    if (pic.empty() && error) *error = why;
    return pic;
}

} // namespace tk
