// Message boxes and the open- and save-file dialogs. All go through one provider so tests and the
// driver answer them without a person.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tk {

// style: the Win32 MessageBox numbers; returns IdOk, IdYes or IdNo.
int msgBox(const std::string& text, int style = 0, const std::string& title = "");

class DialogProvider {
public:
    virtual ~DialogProvider() = default;
    virtual int messageBox(const std::string& text, int style, const std::string& title) = 0;
    // Returns the chosen full path, or nothing for Cancel. filter is "Desc|pat;pat".
    virtual std::optional<std::string> openFile(const std::string& filter, int flags,
                                                const std::string& initialName) = 0;
    // Returns the path to write, or nothing for Cancel. filter as for openFile; the dialog
    // itself asks before a file is replaced.
    virtual std::optional<std::string> saveFile(const std::string& title, const std::string& filter,
                                                const std::string& initialName) = 0;
};
void setDialogProvider(DialogProvider* provider); // nullptr = the real dialogs

// Answers from a queue; with none queued, OK for an OK box, No for a Yes/No box, Cancel for a
// file dialog. Every box shown is logged.
class ScriptedDialogs : public DialogProvider {
public:
    struct Shown {
        int style;
        std::string title;
        std::string text;
    };
    std::deque<int> answers;                          // IdYes / IdNo / IdOk
    std::deque<std::optional<std::string>> files;     // nullopt = Cancel
    std::deque<std::optional<std::string>> saveFiles; // the same, for save dialogs
    std::vector<Shown> shown;
    std::vector<std::string> fileRequests; // the filter of each open-file dialog shown
    std::vector<std::string> saveRequests; // the title of each save-file dialog shown
    std::function<void(const Shown&)> onShown;

    int messageBox(const std::string& text, int style, const std::string& title) override;
    std::optional<std::string> openFile(const std::string& filter, int flags,
                                        const std::string& initialName) override;
    std::optional<std::string> saveFile(const std::string& title, const std::string& filter,
                                        const std::string& initialName) override;
};

// The save-file dialog: the path to write, or nothing for Cancel. initialName is the name
// offered (in the player's home when it has no folder).
std::optional<std::string> saveFileDialog(const std::string& title, const std::string& filter,
                                          const std::string& initialName);

// The classic common dialog control, used for opening files.
class CommonDialog {
public:
    static constexpr int CancelErrorNumber = 32755;
    bool cancelError = false;
    std::string fileName;  // in: preset name; out: full path
    std::string fileTitle; // out: the name without its folder
    std::string filter;
    int flags = 0;
    // 0 when a file was chosen; CancelErrorNumber on Cancel when cancelError is set.
    int showOpen();
};

} // namespace tk
