#include "toolkit/pictures/decode_pool.h"

#include "toolkit/pictures/decode_status.h"
#include "toolkit/pictures/picture_impl.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include <atomic>

namespace tk::detail {
namespace {

std::atomic<int> inFlight{0};

// The worker threads, one a core, and the UI-thread object their results are posted to. It
// lives as long as the application, whose end waits for the decodes still running.
class Workers : public QObject {
public:
    Workers() : QObject(QCoreApplication::instance()) {
        pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    }
    ~Workers() override {
        pool.clear();
        pool.waitForDone();
    }
    QThreadPool pool;

    static Workers& get() {
        static QPointer<Workers> w;
        if (!w) w = new Workers;
        return *w;
    }
};

} // namespace

std::shared_ptr<Decode> Decode::start(const Picture& pic, int w, int h, std::weak_ptr<void> wanted,
                                      std::function<void()> arrived) {
    auto d = std::make_shared<Decode>();
    Workers& workers = Workers::get();
    ++inFlight;
    // The workers outlive every task: their end waits for the tasks.
    Workers* to = &workers;
    workers.pool.start(
        [d, p = pic, w, h, wanted = std::move(wanted), arrived = std::move(arrived), to]() mutable {
            d->run(p, w, h, wanted);
            p = Picture(); // the file is let go here, on the worker
            QMetaObject::invokeMethod(
                to,
                [d, wanted, arrived] {
                    if (!wanted.expired()) arrived();
                    --inFlight;
                },
                Qt::QueuedConnection);
        });
    return d;
}

void Decode::run(const Picture& pic, int w, int h, const std::weak_ptr<void>& wanted) {
    QImage img;
    std::string err;
    if (!wanted.expired()) img = pic.impl()->render(w, h, &err);
    std::lock_guard lock(mutex_);
    image_ = std::move(img);
    error_ = std::move(err);
    done_ = true;
    cv_.notify_all();
}

bool Decode::done() const {
    std::lock_guard lock(mutex_);
    return done_;
}

void Decode::wait() const {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return done_; });
}

} // namespace tk::detail

namespace tk {
int decodesInFlight() { return detail::inFlight.load(); }
} // namespace tk
