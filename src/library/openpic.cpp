#include "library/openpic.h"

#include "core/tilemod.h"
#include "toolkit/text.h"
#include "toolkit/widgets/dialogs.h"
#include "window/tlmain.h"

#include <algorithm>
#include <cctype>

namespace {

// TRANSLATORS: the open-file dialog's kind of file, followed by its patterns.
constexpr const char* FilterName = N_("Graphic Files");
constexpr const char* Filter = "(*.jpg;*.gif;*.bmp)|*.jpg;*.gif;*.bmp";
// No read-only box; only an existing file in an existing folder may be chosen.
constexpr int Flags = 0x4 | 0x400 | 0x800 | 0x1000;

// Cameras name their photos ".JPG": the extension is taken in any case.
bool endsWith(const std::string& s, const char* tail) {
    const std::string t(tail);
    if (s.size() < t.size()) return false;
    return std::equal(t.begin(), t.end(), s.end() - long(t.size()), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

// Whether `file` lies in `folder` or in a folder under it, by whole names: a neighbouring
// folder whose name merely starts like the library's ("library/" beside "lib/") is not it.
bool inFolder(const std::string& file, std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (file.size() <= folder.size() || file.compare(0, folder.size(), folder) != 0) return false;
    return file[folder.size()] == '/' || folder == "/";
}

} // namespace

void OpenPic() {
    auto& t = tilemod;
    tk::CommonDialog& dlg = theMain().CMDialog1;
    t.DlgFile.clear();
    for (;;) {
        dlg.cancelError = true;
        dlg.fileName.clear();
        dlg.filter = tk::tr(FilterName) + std::string(Filter);
        dlg.flags = Flags;
        if (dlg.showOpen() == tk::CommonDialog::CancelErrorNumber) return;
        if (inFolder(dlg.fileName, t.LibPath)) {
            tk::msgBox(tk::tr("This Picture is Already in the Library"), tk::MbIconInformation,
                       // TRANSLATORS: a message box's title.
                       tk::tr("Open"));
            continue;
        }
        const std::string& title = dlg.fileTitle;
        if (!endsWith(title, ".bmp") && !endsWith(title, ".gif") && !endsWith(title, ".jpg")) {
            tk::msgBox(tk::tr("File Extension Must Be jpg, gif, or bmp"), tk::MbOk,
                       tk::tr("Open - ERROR"));
            continue;
        }
        t.DlgFile = dlg.fileName;
        t.DlgTitle = title;
        return;
    }
}

void tlmain::cb_new_Click() {
    playModel().giveUp(); // as every command, it gives a waiting solve step up
    auto& t = tilemod;
    if (t.FindMode) return;
    OpenPic();
    if (t.DlgFile.empty()) return;
    hideFrameBars();
    t.PuzzleOn = false;
    t.PicPath = t.DlgFile;
    LoadPic("Load");
}
