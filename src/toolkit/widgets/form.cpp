#include "toolkit/widgets/form.h"

#include "toolkit/numeric.h"
#include "toolkit/platform/screen.h"
#include "toolkit/widgets/native.h"
#include "toolkit/widgets/widgets.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace tk {
namespace {

std::vector<Form*>& allForms() {
    static std::vector<Form*> forms;
    return forms;
}
std::function<void()> modalEnterHook, modalLeaveHook;
double ratioOverride = 0;

// How long an activation of a window asked to minimise must last to count as the player's
// restore when the platform never reported the minimise: a new window may be activated as it
// maps, just before the minimise is carried out.
constexpr int RestoreConfirmMs = 250;

// The window icon drawn at whatever size the platform asks for, when it asks: most never do
// while the first frame is on its way, and none wants every size.
class PictureIconEngine : public QIconEngine {
public:
    explicit PictureIconEngine(Picture p) : pic_(std::move(p)) {}
    QIconEngine* clone() const override { return new PictureIconEngine(pic_); }
    void paint(QPainter* p, const QRect& r, QIcon::Mode, QIcon::State) override {
        detail::drawPicture(*p, pic_, QRectF(r));
    }
    QPixmap pixmap(const QSize& s, QIcon::Mode, QIcon::State) override {
        const qint64 key = (qint64(s.width()) << 32) | unsigned(s.height());
        auto it = cache_.find(key);
        if (it == cache_.end())
            it = cache_.insert(key, detail::pictureToPixmap(pic_, s.width(), s.height(), 1.0));
        return *it;
    }
    QString key() const override { return QStringLiteral("zolta-picture"); }

private:
    Picture pic_;
    QHash<qint64, QPixmap> cache_;
};

bool onWayland() {
    static const bool w = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    return w;
}

} // namespace

void setModalHooks(std::function<void()> enter, std::function<void()> leave) {
    modalEnterHook = std::move(enter);
    modalLeaveHook = std::move(leave);
}
namespace {
int modalCount = 0;
int dialogCount = 0;
} // namespace

detail::DialogWait::DialogWait() { ++dialogCount; }
detail::DialogWait::~DialogWait() { --dialogCount; }

void modalEntered() {
    ++modalCount;
    if (modalEnterHook) modalEnterHook();
}
void modalLeft() {
    --modalCount;
    if (modalLeaveHook) modalLeaveHook();
}
bool modalWaiting() { return modalCount > 0 || dialogCount > 0; }

std::vector<Form*> forms() { return allForms(); }

void repaintNow(Form& f) {
    if (f.isShown()) f.window()->qw->repaint();
}

namespace detail {

Form* primaryForm() {
    for (Form* f : allForms())
        if (f->window() && static_cast<FormWindow*>(f->window())->border > 0) return f;
    return nullptr;
}

FormWindow::FormWindow(Form* f, Qt::WindowFlags flags) : QWidget(nullptr, flags), form(f) {
    qw = this;
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
}

void FormWindow::paintEvent(QPaintEvent*) {
    if (!border) return;
    // The thin fixed border: a dark frame with a lighter inner line.
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, QColor(0x2b, 0x2f, 0x38));
    p.fillRect(r.adjusted(1, 1, -1, -1), QColor(0x5d, 0x64, 0x73));
    p.fillRect(r.adjusted(2, 2, -2, -2), QColor(0x1b, 0x1e, 0x24));
}

void FormWindow::resizeEvent(QResizeEvent*) {
    if (client) client->setGeometry(border, border, width() - 2 * border, height() - 2 * border);
    if (size() != ownSize && isVisible()) form->notifyResize();
}

void FormWindow::changeEvent(QEvent* e) {
    // Not the echo of a state the toolkit itself is setting: only what the platform reports.
    if (e->type() == QEvent::WindowStateChange && !settingState) {
        const Qt::WindowStates s = windowState();
        form->platformStateChanged(s & Qt::WindowMinimized   ? StateMinimized
                                   : s & Qt::WindowMaximized ? StateMaximized
                                                             : StateNormal);
    }
    QWidget::changeEvent(e);
}

void FormWindow::closeEvent(QCloseEvent* e) {
    e->ignore();
    form->Form_CloseBox();
}

void FormWindow::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && !border) {
        form->Form_CloseBox();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool FormWindow::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Expose && minimiseWhenExposed && windowHandle() &&
        windowHandle()->isExposed()) {
        minimiseWhenExposed = false;
        QTimer::singleShot(0, this, [this] {
            if (form->windowState() == StateMinimized && isVisible()) setState(StateMinimized);
        });
    }
    return QWidget::eventFilter(watched, e);
}

void FormWindow::setState(int s) {
    settingState = true;
    if (s == StateMinimized)
        showMinimized();
    else if (s == StateMaximized)
        showMaximized();
    else
        showNormal();
    settingState = false;
}

bool FormWindow::event(QEvent* e) {
    if (e->type() == QEvent::ScreenChangeInternal) form->checkRatioSoon();
    if (e->type() == QEvent::WindowActivate) {
        // Offscreen there is no window manager: the platform activates each window it shows,
        // a minimised one too, and that is no restore. (The driver tells of a restore as an
        // X11 window manager does.)
        const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
        if (!offscreen || form->windowState() != StateMinimized) form->platformActivated();
    } else if (e->type() == QEvent::WindowDeactivate)
        form->platformDeactivated();
    return QWidget::event(e);
}

} // namespace detail

namespace {
detail::FormWindow* win(detail::Native* n) { return static_cast<detail::FormWindow*>(n); }
} // namespace

Form::Form(std::string name, Style style, int clientW, int clientH)
    : name_(std::move(name)), style_(style), clientW_(clientW), clientH_(clientH) {
    Qt::WindowFlags flags = Qt::Window;
    if (style == Borderless) {
        flags |= Qt::FramelessWindowHint;
        border_ = 3;
    } else if (style == Dialog) {
        flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint;
    }
    Form* owner = style == Dialog ? detail::primaryForm() : nullptr;
    auto* w = new detail::FormWindow(this, flags);
    if (owner) w->setParent(owner->window()->qw, flags);
    w->border = border_;
    w->client = new detail::ClientWidget(w, this, this, nullptr);
    window_ = w;
    containerNative_ = w->client;
    outerWpx_ = clientW + 2 * border_;
    outerHpx_ = clientH + 2 * border_;
    w->ownSize = QSize(outerWpx_, outerHpx_);
    w->resize(w->ownSize);
    if (style != Proxy) w->setFixedSize(w->ownSize);
    w->client->setGeometry(border_, border_, clientW, clientH);
    if (style == Borderless) w->setWindowTitle(QStringLiteral("Zolta"));
    allForms().push_back(this);
    ratio_ = deviceRatio();
}

void setDeviceRatio(double r) {
    ratioOverride = r > 0 ? r : 0;
    for (Form* f : allForms()) f->checkRatio();
}

double Form::deviceRatio() const {
    if (ratioOverride > 0) return ratioOverride;
    return window_ ? window_->qw->devicePixelRatioF() : 1.0;
}

void Form::checkRatioSoon() {
    if (ratioCheckQueued_ || deviceRatio() == ratio_) return;
    // Never inside a paint or a platform event: the game redraws in its own time.
    ratioCheckQueued_ = true;
    QTimer::singleShot(0, window_->qw, [this] {
        ratioCheckQueued_ = false;
        checkRatio();
    });
}

void Form::checkRatio() {
    const double r = deviceRatio();
    if (r == ratio_) return;
    ratio_ = r;
    for (Control* c : registry_)
        if (auto* b = dynamic_cast<PictureBox*>(c)) b->adoptRatio();
    Form_RatioChange();
    window_->qw->update();
}

Form::~Form() {
    detail::routerFormDestroyed(this);
    auto& forms = allForms();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    // Controls are members of the derived form and are gone by now; the window goes last.
    delete window_->qw;
}

void Form::registerControl(Control* c) { registry_.push_back(c); }
void Form::unregisterControl(Control* c) {
    registry_.erase(std::remove(registry_.begin(), registry_.end(), c), registry_.end());
}

Control* Form::findControl(const std::string& name) const {
    for (Control* c : registry_)
        if (c->name() == name) return c;
    return nullptr;
}

std::vector<Control*> Form::allControls() const { return registry_; }

void Form::setCaption(const std::string& c) {
    caption_ = c;
    window_->qw->setWindowTitle(QString::fromUtf8(c.c_str()));
}

void Form::setIcon(const Picture& p) {
    icon_ = p;
    window_->qw->setWindowIcon(p.empty() ? QIcon() : QIcon(new PictureIconEngine(p)));
}

void Form::setBackColor(Color c) {
    back_ = c;
    window_->qw->update();
}

float Form::left() const { return float(window_->qw->x() * TwipsPerPixel); }
float Form::top() const { return float(window_->qw->y() * TwipsPerPixel); }
float Form::width() const { return float(outerWpx_ * TwipsPerPixel); }
float Form::height() const { return float(outerHpx_ * TwipsPerPixel); }

void Form::setWidth(float twips) {
    setOuterSide(roundEven(twips / Screen::twipsPerPixelX()), true);
}

void Form::setHeight(float twips) {
    setOuterSide(roundEven(twips / Screen::twipsPerPixelY()), false);
}

void Form::setOuterSide(int px, bool across) {
    px = std::max(1, px);
    auto* w = win(window_);
    int& outer = across ? outerWpx_ : outerHpx_;
    const bool changed = px != outer || (across ? w->width() : w->height()) != px;
    outer = px;
    if (!changed) return;
    (across ? clientW_ : clientH_) = std::max(0, px - 2 * border_);
    w->ownSize = QSize(outerWpx_, outerHpx_);
    if (style_ != Proxy)
        w->setFixedSize(w->ownSize);
    else
        w->resize(w->ownSize);
    notifyResize();
}

void Form::move(float leftTwips, float topTwips) {
    window_->qw->move(roundEven(leftTwips / Screen::twipsPerPixelX()),
                      roundEven(topTwips / Screen::twipsPerPixelY()));
}

void Form::setWindowState(int s) {
    if (s == state_) return;
    state_ = s;
    auto* w = win(window_);
    if (shown_) {
        QWindow* h = w->windowHandle();
        w->minimiseWhenExposed = false;
        minimiseConfirmed_ = false;
        if (s == StateMinimized && onWayland() && h && !h->isExposed()) {
            // Some compositors drop a minimise asked for before the window is on screen.
            h->removeEventFilter(w);
            h->installEventFilter(w);
            w->minimiseWhenExposed = true;
        } else {
            w->setState(s);
        }
    }
    notifyResize();
}

void Form::platformStateChanged(int s) {
    if (!shown_) return;
    if (s == StateMinimized) {
        minimiseConfirmed_ = true;
        ++activations_; // an activation before this was the window's mapping, not a restore
    }
    if (s == state_) return;
    // Until the platform confirms a minimise we asked for, "normal" is stale: an X11 window
    // manager reports the new window's mapping first, and Wayland never reports minimising
    // at all (Qt says "normal" right after asking). Only activation tells of a restore there.
    if (state_ == StateMinimized && s == StateNormal && !minimiseConfirmed_) return;
    state_ = s;
    notifyResize();
}

void Form::notifyResize() {
    if (shown_) Form_Resize();
}

void Form::notifyActivate() {
    if (active_) return;
    active_ = true;
    Form_Activate();
}

void Form::platformActivated() {
    if (!shown_) return;
    ++activations_;
    // A window that comes back from minimised without the platform saying so (some
    // compositors never do) is normal again once it is active. Unless the platform confirmed
    // the minimise, Qt's own idea of the window's state means nothing.
    if (state_ == StateMinimized && (!minimiseConfirmed_ || !window_->qw->isMinimized())) {
        if (minimiseConfirmed_) {
            state_ = StateNormal;
            notifyResize();
        } else {
            const int serial = activations_;
            QTimer::singleShot(RestoreConfirmMs, window_->qw, [this, serial] {
                if (!shown_ || state_ != StateMinimized || activations_ != serial) return;
                state_ = StateNormal;
                notifyResize();
            });
        }
    }
    notifyActivate();
}

void Form::load() {
    if (loaded_) return;
    loaded_ = true;
    Form_Load();
}

void Form::applyTabOrder() {
    std::vector<std::pair<int, QWidget*>> order;
    for (Control* c : registry_) {
        if (auto* b = dynamic_cast<CommandButton*>(c))
            order.push_back({b->tabIndex(), b->native()->qw});
        else if (auto* o = dynamic_cast<OptionButton*>(c))
            order.push_back({o->tabIndex(), o->native()->qw});
        else if (auto* p = dynamic_cast<PictureBox*>(c); p && p->tabStop() >= 0)
            order.push_back({p->tabStop(), p->native()->qw});
    }
    std::stable_sort(order.begin(), order.end(),
                     [](auto& a, auto& b) { return a.first < b.first; });
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1].second, order[i].second);
}

void Form::show(int modal) {
    load();
    if (!loaded_) return; // Form_Load unloaded it
    auto* w = win(window_);
    if (!shown_) {
        shown_ = true;
        applyTabOrder();
        // The first layout happens before the window appears, so it appears in its place.
        notifyResize();
        if (!shown_) return;
        if (modal) w->setWindowModality(Qt::ApplicationModal);
        if (state_ == StateMinimized)
            w->showMinimized();
        else
            w->show();
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
            w->raise();
            // A proxy is minimised as soon as it is shown; a window manager that is asked to
            // activate it as well may restore it again.
            if (style_ != Proxy) w->activateWindow();
        }
        notifyActivate();
    }
    if (!modal) return;
    ++modalDepth_;
    QEventLoop loop;
    w->modalLoop = &loop;
    modalEntered();
    if (shown_) loop.exec(QEventLoop::DialogExec);
    w->modalLoop = nullptr;
    --modalDepth_;
    modalLeft();
}

void Form::hide() {
    if (!shown_) return;
    shown_ = false;
    active_ = false;
    auto* w = win(window_);
    w->hide();
    w->setWindowModality(Qt::NonModal);
    if (w->modalLoop) w->modalLoop->exit(0);
}

void Form::unload() {
    if (!loaded_) return;
    hide();
    loaded_ = false;
    state_ = StateNormal;
}

} // namespace tk
