#include "commands/commandline.h"
#include "core/tablefile.h"
#include "library/givenpic.h"
#include "toolkit/platform/system.h"
#include "toolkit/text.h"
#include "toolkit/widgets/application.h"
#include "window/tlmain.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

#ifdef ZOLTA_SYSTEM_INSTALL
// TRANSLATORS: where zolta --help says the installed game keeps the player's files.
constexpr const char* filesFolder = N_("$XDG_DATA_HOME/zolta/ (by default ~/.local/share/zolta/).");
#endif

// The text, whole, or a failure status (a closed or full output).
bool print(std::FILE* to, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), to) == text.size() && std::fflush(to) == 0;
}

} // namespace

// zolta [--] [PICTURE] | --help | --version
int main(int argc, char** argv) {
#ifdef ZOLTA_SYSTEM_INSTALL
    // Installed for every player: the program folder is not theirs to write.
    tk::app::setFilesKind(tk::app::FilesKind::PlayerFolder);
#endif
    tk::bindCatalogue(); // the help and the command line's errors in the player's language
    const CommandLine line = readCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (line.action != CommandLine::Action::Play) {
#ifdef ZOLTA_SYSTEM_INSTALL
        const std::string folder = tk::tr(filesFolder);
#else
        // TRANSLATORS: where zolta --help says the game keeps the player's files, %1 the
        // program's folder.
        const std::string folder =
            tk::fill(tk::tr("the program's own folder, %1."), {tk::app::path().native()});
#endif
        switch (line.action) {
        case CommandLine::Action::Help: return print(stdout, usageText(folder)) ? 0 : 1;
        case CommandLine::Action::Version: return print(stdout, versionText()) ? 0 : 1;
        default: print(stderr, "zolta: " + line.error + "\n" + usageText(folder)); return 2;
        }
    }
#ifdef ZOLTA_TABLES
    tablefile::setPath(ZOLTA_TABLES);
#endif
    tk::Application app(argc, argv);
    setGivenPicture(line.picture);
    tlmain form;
    form.show();
    takeGivenPictures();
    return app.exec();
}
