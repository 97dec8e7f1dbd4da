// Picture files dropped on a form from outside, and bringing a form forward.
#include "toolkit/widgets/form.h"
#include "toolkit/widgets/widgets.h"

#include <QApplication>
#include <QMimeData>
#include <QUrl>

namespace tk {
namespace detail {
namespace {

// The bytes of each local file's path, straight from the URL's percent escapes: a name that is
// not UTF-8 stays the name it is on disk.
std::vector<std::string> localFiles(const QMimeData* m) {
    std::vector<std::string> out;
    if (!m || !m->hasUrls()) return out;
    for (const QUrl& u : m->urls()) {
        if (!u.isLocalFile()) continue;
        const QByteArray p = QByteArray::fromPercentEncoding(u.path(QUrl::FullyEncoded).toLatin1());
        if (!p.isEmpty()) out.push_back(p.toStdString());
    }
    return out;
}

bool takes(FormWindow& w, const QMimeData* m) {
    return w.dropTake && (!w.dropAccept || w.dropAccept()) && !localFiles(m).empty();
}

} // namespace

void FormWindow::dragEnterEvent(QDragEnterEvent* e) {
    if (takes(*this, e->mimeData()))
        e->acceptProposedAction();
    else
        e->ignore();
}

void FormWindow::dragMoveEvent(QDragMoveEvent* e) {
    if (takes(*this, e->mimeData()))
        e->acceptProposedAction();
    else
        e->ignore();
}

void FormWindow::dropEvent(QDropEvent* e) {
    if (!takes(*this, e->mimeData())) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    dropTake(localFiles(e->mimeData()));
}

} // namespace detail

void Form::setFileDrop(std::function<bool()> accept,
                       std::function<void(const std::vector<std::string>&)> take) {
    auto* w = static_cast<detail::FormWindow*>(window_);
    w->dropAccept = std::move(accept);
    w->dropTake = std::move(take);
    w->setAcceptDrops(bool(w->dropTake));
}

void Form::bringForward() {
    // Offscreen there is nothing to raise, and Qt would say so.
    if (!shown_ || QGuiApplication::platformName() == QLatin1String("offscreen")) return;
    QWidget* w = window_->qw;
    w->raise();
    w->activateWindow();
}

} // namespace tk
