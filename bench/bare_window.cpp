// The reference for the game's start-up: the least a Qt Widgets program does to put a window
// of the game's size on screen. Measured the way the game is (first_paint.h). With "text" the
// window also shows one line of text, which is what any frame with words in it costs more:
// the font configuration read and a font loaded.
#include "first_paint.h"

#include <QLabel>

#include <cstring>

int main(int argc, char** argv) {
    bench::milestone("main");
    QApplication app(argc, argv);
    bench::milestone("app");
    QWidget window;
    window.resize(806, 606);
    if (argc > 1 && std::strcmp(argv[1], "text") == 0) {
        auto* label = new QLabel(QStringLiteral("Zolta"), &window);
        label->setFont(QFont(QStringLiteral("Liberation Sans"), 12));
        label->move(10, 10);
    }
    bench::FirstPaint hook(&window, bench::reportAndQuit);
    bench::milestone("window");
    window.show();
    return app.exec();
}
