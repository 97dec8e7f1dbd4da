/*
 * A radio button whose value is kept here and mirrored in a Qt widget. A click on the widget and a
 * call from code both end in setValue, which turns off the other option buttons of the same
 * container before it runs Click.
 */
#include "toolkit/widgets/controls.h"

#include "toolkit/widgets/widgets.h"

namespace tk {

OptionButton::OptionButton(Container& parent, std::string name)
    : Control(parent, std::move(name), true) {
    auto* w = new detail::OptionWidget(detail::containerWidget(parent));
    native_ = w;
    w->setAutoFillBackground(true);
    QObject::connect(w, &QAbstractButton::toggled, [this](bool on) {
        // Switching off is ignored here: value_ is cleared by the setValue of the button that
        // takes over.
        if (on && !value_) setValue(true);
    });
    w->setVisible(true);
}

void OptionButton::setCaption(const std::string& c) {
    caption_ = c;
    static_cast<QRadioButton*>(native_->qw)->setText(QString::fromUtf8(c.c_str()));
}

void OptionButton::setFont(const Font& f) { native_->qw->setFont(detail::toQFont(f)); }

void OptionButton::setBackColor(Color c) {
    QPalette pal = native_->qw->palette();
    // A button fills its background with the Button role, its parent's with Window.
    pal.setColor(QPalette::Window, detail::toQColor(c));
    pal.setColor(QPalette::Button, detail::toQColor(c));
    native_->qw->setPalette(pal);
}

void OptionButton::setValue(bool v) {
    if (v == value_) return;
    value_ = v;
    auto* w = static_cast<QRadioButton*>(native_->qw);
    {
        const QSignalBlocker block(w);
        w->setChecked(v);
    }
    if (!v) return;
    for (Control* c : parent_.children())
        if (auto* o = dynamic_cast<OptionButton*>(c); o && o != this && o->value_) {
            o->value_ = false;
            const QSignalBlocker block(o->native_->qw);
            static_cast<QRadioButton*>(o->native_->qw)->setChecked(false);
        }
    // Runs last, so the handler finds the group settled: with A on, B.setValue(true) has already
    // made A false, and A's own Click does not run.
    if (Click) Click();
}

} // namespace tk
