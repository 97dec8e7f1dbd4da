#include "toolkit/widgets/application.h"
#include "window/tlmain.h"

int main(int argc, char** argv) {
    tk::Application app(argc, argv);
    tlmain form;
    form.show();
    return app.exec();
}
