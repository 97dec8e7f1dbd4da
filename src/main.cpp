#include "core/tablefile.h"
#include "library/givenpic.h"
#include "toolkit/platform/system.h"
#include "toolkit/widgets/application.h"
#include "window/tlmain.h"

#include <string>

// zolta [PICTURE]
int main(int argc, char** argv) {
#ifdef ZOLTA_SYSTEM_INSTALL
    // Installed for every player: the program folder is not theirs to write.
    tk::app::setFilesKind(tk::app::FilesKind::PlayerFolder);
#endif
#ifdef ZOLTA_TABLES
    tablefile::setPath(ZOLTA_TABLES);
#endif
    tk::Application app(argc, argv);
    const int first = argc > 1 && std::string(argv[1]) == "--" ? 2 : 1; // zolta -- -odd-name.jpg
    setGivenPicture(argc > first ? argv[first] : "");
    tlmain form;
    form.show();
    takeGivenPictures();
    return app.exec();
}
