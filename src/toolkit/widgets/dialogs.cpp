/*
 * Shows message boxes and file dialogs, through the installed provider or as modal Qt dialogs, and
 * implements the provider that answers from queues. The msgBox, saveFileDialog and showOpen calls
 * first take a DialogWait, so modalWaiting() holds until they return, then hand over to the
 * provider if one is set. Otherwise they build a Qt dialog over the window dialogParent picks and
 * block in exec.
 */
#include "toolkit/widgets/dialogs.h"

#include "toolkit/types.h"
#include "toolkit/widgets/form.h"
#include "toolkit/widgets/widgets.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <filesystem>

namespace tk {
namespace {

// Not owned: nothing here deletes it, so it must outlive its use or be reset first.
DialogProvider* provider = nullptr;

// The modal window comes first, since a dialog parented to a form beneath it could end up behind
// it. With no active window and no primary form shown, the dialog has no parent.
QWidget* dialogParent() {
    if (QWidget* m = QApplication::activeModalWidget()) return m;
    if (QWidget* a = QApplication::activeWindow()) return a;
    Form* f = detail::primaryForm();
    return f && f->isShown() ? f->window()->qw : nullptr;
}

} // namespace

void setDialogProvider(DialogProvider* p) { provider = p; }

int msgBox(const std::string& text, int style, const std::string& title) {
    const detail::DialogWait waiting;
    // Filled in before the provider is asked, so a scripted box logs the default title too.
    const std::string t = title.empty() ? "Zolta" : title;
    if (provider) return provider->messageBox(text, style, t);
    QMessageBox box(dialogParent());
    box.setWindowTitle(QString::fromUtf8(t.c_str()));
    box.setText(QString::fromUtf8(text.c_str()));
    // The second hex digit picks the icon and the lowest the buttons: 0x24 is 0x20, a question
    // mark, plus 4, Yes and No.
    switch (style & 0xF0) {
    case MbIconStop: box.setIcon(QMessageBox::Critical); break;
    case MbIconQuestion: box.setIcon(QMessageBox::Question); break;
    case MbIconExclamation: box.setIcon(QMessageBox::Warning); break;
    case MbIconInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    const bool yesNo = (style & 0x0F) == MbYesNo;
    if (yesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    const int answer = box.exec();
    // Anything but Yes counts as No, including closing the box with Escape.
    if (yesNo) return answer == QMessageBox::Yes ? IdYes : IdNo;
    return IdOk;
}

int ScriptedDialogs::messageBox(const std::string& text, int style, const std::string& title) {
    shown.push_back({style, title, text});
    // Runs before the queue is read, so the callback can still queue the answer to this very box.
    if (onShown) onShown(shown.back());
    const bool yesNo = (style & 0x0F) == MbYesNo;
    while (!answers.empty()) {
        const int a = answers.front();
        answers.pop_front();
        // An OK box uses up a queued answer too, whatever its value.
        return yesNo ? (a == IdYes ? IdYes : IdNo) : IdOk;
    }
    return yesNo ? IdNo : IdOk;
}

std::optional<std::string> ScriptedDialogs::openFile(const std::string& filter, int,
                                                     const std::string&) {
    fileRequests.push_back(filter);
    if (files.empty()) return std::nullopt;
    auto f = files.front();
    files.pop_front();
    return f;
}

std::optional<std::string> ScriptedDialogs::saveFile(const std::string& title, const std::string&,
                                                     const std::string&) {
    saveRequests.push_back(title);
    if (saveFiles.empty()) return std::nullopt;
    auto f = saveFiles.front();
    saveFiles.pop_front();
    return f;
}

namespace {

// "Desc|patterns|Desc|patterns" becomes Qt's "Desc (p1 p2);;...".
QStringList nameFilters(const std::string& filter) {
    QStringList parts = QString::fromUtf8(filter.c_str()).split('|');
    QStringList entries;
    // Steps by pairs, so a description left without patterns is dropped: "Saves|*.sav;*.bak|Rest"
    // gives only "Saves (*.sav *.bak)".
    for (int i = 0; i + 1 < parts.size(); i += 2)
        entries << QString("%1 (%2)").arg(parts[i], parts[i + 1].split(';').join(' '));
    return entries;
}

} // namespace

std::optional<std::string> saveFileDialog(const std::string& title, const std::string& filter,
                                          const std::string& initialName) {
    const detail::DialogWait waiting;
    if (provider) return provider->saveFile(title, filter, initialName);
    QFileDialog dlg(dialogParent(), QString::fromUtf8(title.c_str()));
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setOption(QFileDialog::HideNameFilterDetails);
    dlg.setNameFilters(nameFilters(filter));
    // A name typed without its ending gets the first pattern's.
    const QString first = QString::fromUtf8(filter.c_str()).section('|', 1, 1).section(';', 0, 0);
    // With "Saves|*.sav;*.bak" the first pattern is "*.sav" and the suffix "sav".
    if (first.startsWith("*.")) dlg.setDefaultSuffix(first.mid(2));
    QString initial = QString::fromUtf8(initialName.c_str());
    if (!initial.contains('/')) initial = QDir::homePath() + "/" + initial;
    dlg.selectFile(initial);
    // Paired with modalLeft before either return, so the enter and leave hooks balance on Cancel
    // as well.
    modalEntered();
    const bool ok = dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty();
    modalLeft();
    if (!ok) return std::nullopt;
    return QFile::encodeName(dlg.selectedFiles().first()).toStdString();
}

int CommonDialog::showOpen() {
    const detail::DialogWait waiting;
    std::optional<std::string> chosen;
    if (provider) {
        chosen = provider->openFile(filter, flags, fileName);
    } else {
        // The description is shown as it is written, patterns and all, so Qt must not show its
        // own copy of them.
        const QStringList entries = nameFilters(filter);
        QFileDialog dlg(dialogParent());
        dlg.setFileMode(QFileDialog::ExistingFile);
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setOption(QFileDialog::HideNameFilterDetails);
        dlg.setNameFilters(entries);
        dlg.selectFile(QString::fromUtf8(fileName.c_str()));
        modalEntered();
        const bool ok = dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty();
        modalLeft();
        if (ok) chosen = QFile::encodeName(dlg.selectedFiles().first()).toStdString();
    }
    if (!chosen) {
        // Without cancelError, Cancel also returns 0, so the emptied fileName is what tells the
        // caller; fileTitle keeps its earlier value.
        fileName.clear();
        return cancelError ? CancelErrorNumber : 0;
    }
    fileName = *chosen;
    fileTitle = std::filesystem::path(*chosen).filename().native();
    return 0;
}

} // namespace tk
