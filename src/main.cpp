#include "library/givenpic.h"
#include "toolkit/widgets/application.h"
#include "window/tlmain.h"

// zolta [PICTURE]
int main(int argc, char** argv) {
    tk::Application app(argc, argv);
    setGivenPicture(argc > 1 ? argv[1] : "");
    tlmain form;
    form.show();
    takeGivenPictures();
    return app.exec();
}
