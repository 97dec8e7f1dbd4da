#include "toolkit/widgets/application.h"

#include "toolkit/widgets/native.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStyleFactory>

#include <cstring>

namespace tk {

const char* fontFamilyFor(const char*) {
    // The design's "MS Sans Serif" and "Arial" both stand in as Liberation Sans, which has
    // Arial's metrics; DejaVu Sans when it is missing.
    static const char* family = [] {
        const QStringList families = QFontDatabase::families();
        for (const char* f : {"Liberation Sans", "Arimo", "DejaVu Sans"})
            if (families.contains(QString::fromLatin1(f), Qt::CaseInsensitive)) return f;
        return "Sans Serif";
    }();
    return family;
}

namespace {
QApplication* theApp = nullptr;
}

Application::Application(int& argc, char** argv) {
    QApplication::setApplicationName(QStringLiteral("Zolta"));
    QApplication::setDesktopFileName(QStringLiteral("org.pebblewick.Zolta"));
    QApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    theApp = new QApplication(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont f(QString::fromLatin1(fontFamilyFor("MS Sans Serif")));
    f.setPixelSize(12);
    QApplication::setFont(f);
    detail::installRouter();
}

Application::~Application() {
    delete theApp;
    theApp = nullptr;
}

int Application::exec() { return QApplication::exec(); }

} // namespace tk
