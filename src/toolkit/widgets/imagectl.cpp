#include "toolkit/widgets/controls.h"

#include "toolkit/pictures/decode_pool.h"
#include "toolkit/pictures/decode_status.h"
#include "toolkit/pictures/picture_impl.h"
#include "toolkit/platform/system.h"
#include "toolkit/text.h"
#include "toolkit/widgets/application.h"
#include "toolkit/widgets/host.h"
#include "toolkit/widgets/widgets.h"

#include <memory>

namespace tk {

struct ImageCtl::Cache {
    QImage img;
    QSize size;
    Picture pic;
    std::shared_ptr<detail::Decode> decode; // a picture file still decoding on a worker
    bool failed = false;
    bool painted = false; // shown as it finally looks
};

struct detail::ImageCache {
    static std::shared_ptr<ImageCtl::Cache>& of(ImageCtl& im) { return im.cache; }
    static const std::shared_ptr<ImageCtl::Cache>& of(const ImageCtl& im) { return im.cache; }
};

namespace detail {

static void paintUnreadable(QPainter& p, const QRect& r) {
    p.fillRect(r, QColor(0x3a, 0x3a, 0x3a));
    p.setPen(QPen(QColor(0xef, 0x6a, 0x5a), 2));
    const QRect icon(r.center().x() - 12, r.top() + r.height() / 2 - 22, 24, 20);
    p.drawRect(icon);
    p.drawLine(icon.topLeft(), icon.bottomRight());
    p.setPen(QColor(0xe0, 0xe0, 0xe0));
    QFont f(QString::fromUtf8(fontFamilyFor("Arial")));
    f.setPixelSize(12);
    p.setFont(f);
    p.drawText(r.adjusted(2, r.height() / 2 + 2, -2, -2), Qt::AlignHCenter | Qt::AlignTop,
               // TRANSLATORS: over a library picture that cannot be read, about 100 pixels wide.
               QString::fromUtf8(tk::tr("unreadable")));
}

// A picture file on its way from a worker.
static void paintLoading(QPainter& p, const QRect& r) {
    p.fillRect(r, QColor(0x4a, 0x4d, 0x54));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x9a, 0xa0, 0xab));
    const QPoint c = r.center();
    for (int i = -1; i <= 1; ++i) p.drawEllipse(QPoint(c.x() + 8 * i, c.y()), 2, 2);
}

// Takes a finished decode into the cache; false while it is still running.
static bool take(ImageCtl::Cache& c) {
    if (!c.decode || !c.decode->done()) return false;
    c.img = c.decode->image();
    c.failed = c.img.isNull();
    c.decode.reset();
    return true;
}

// Every control showing the cache (a library slot hands its cache on) shows the result.
static void showEverywhere(const std::shared_ptr<ImageCtl::Cache>& c) {
    for (Form* f : forms())
        for (Control* ctl : f->allControls())
            if (auto* im = dynamic_cast<ImageCtl*>(ctl); im && ImageCache::of(*im) == c) {
                if (c->failed) im->setUnreadable(true);
                im->paintChanged();
            }
}

void paintImage(QPainter& p, ImageCtl& im, bool whole) {
    const QRect r(im.x(), im.y(), im.w(), im.h());
    const Picture& pic = im.picture();
    if (im.unreadable()) return paintUnreadable(p, r); // also a file that could not be opened
    if (pic.empty()) return;
    if (!im.stretch) {
        drawPicture(p, pic, QRectF(r.x(), r.y(), pic.width(), pic.height()));
        return;
    }
    // The form's ratio, not the painter's: a window told of a new scale decodes anew at once.
    const qreal dpr = im.form().deviceRatio();
    const QSize want(int(r.width() * dpr), int(r.height() * dpr));
    auto& cache = ImageCache::of(im);
    if (!cache || !(cache->pic == pic) || cache->size != want) {
        auto c = std::make_shared<ImageCtl::Cache>();
        c->pic = pic;
        c->size = want;
        if (decodesSlowly(pic)) {
            // The window goes on meanwhile; the picture is shown when it comes.
            std::weak_ptr<ImageCtl::Cache> weak = c;
            c->decode = Decode::start(pic, want.width(), want.height(), weak, [weak] {
                if (auto k = weak.lock(); k && take(*k)) showEverywhere(k);
            });
        } else {
            c->img = pic.impl()->render(want.width(), want.height(), nullptr);
            c->failed = c->img.isNull();
        }
        cache = c;
    }
    // With instant time (tests, the driver) what is drawn is always the final look.
    if (cache->decode && instantTime()) cache->decode->wait();
    if (cache->decode) {
        if (!take(*cache)) return paintLoading(p, r);
        // It came in a paint of part of the control: the rest still shows it on its way, and
        // its arrival will not ask for a paint any more.
        if (!whole) im.paintChanged();
    }
    cache->painted = true;
    if (cache->failed) {
        im.setUnreadable(true);
        return paintUnreadable(p, r);
    }
    p.drawImage(QRectF(r), cache->img);
}

} // namespace detail

ImageCtl::ImageCtl(Container& parent, std::string name) : Control(parent, std::move(name), false) {}

int ImageCtl::decodedWidth() const {
    return cache && cache->pic == picture_ && !cache->decode ? cache->size.width() : 0;
}

bool imageShown(const ImageCtl& im) {
    if (im.unreadable() || im.picture().empty() || !im.stretch) return true;
    const auto& cache = detail::ImageCache::of(im);
    return cache && cache->pic == im.picture() && cache->painted;
}

const void* host::decodedPicture(const ImageCtl& im) { return detail::ImageCache::of(im).get(); }

void ImageCtl::setPicture(const Picture& p) {
    picture_ = p;
    unreadable_ = false;
    cache.reset();
    paintChanged();
}

void ImageCtl::takePictureOf(const ImageCtl& giver) {
    picture_ = giver.picture_;
    unreadable_ = giver.unreadable_;
    cache = giver.cache;
    paintChanged();
}

} // namespace tk
