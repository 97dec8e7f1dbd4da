// Message boxes and the open-file dialog. Both go through one provider so tests and the driver
// answer them without a person.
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
    std::deque<int> answers;                      // IdYes / IdNo / IdOk
    std::deque<std::optional<std::string>> files; // nullopt = Cancel
    std::vector<Shown> shown;
    std::vector<std::string> fileRequests; // the filter of each file dialog shown
    std::function<void(const Shown&)> onShown;

    int messageBox(const std::string& text, int style, const std::string& title) override;
    std::optional<std::string> openFile(const std::string& filter, int flags,
                                        const std::string& initialName) override;
};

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
