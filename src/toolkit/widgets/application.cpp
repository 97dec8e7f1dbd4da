#include "toolkit/widgets/application.h"

#include "toolkit/platform/instance.h"
#include "toolkit/platform/system.h"
#include "toolkit/text.h"
#include "toolkit/widgets/native.h"

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QStyleFactory>
#include <QTranslator>

#include <libintl.h>
#include <unistd.h>

#include <clocale>
#include <cstring>
#include <string>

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

int inputDepth = 0;
int tabDepth = 0; // a Tab or Shift+Tab key under way

bool isPlayerInput(QEvent::Type t) {
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease: return true;
    default: return false;
    }
}

// Counts the player's input under way: every handler of the game starts from one, and a
// handler that lets events run (or waits in a modal loop) is still under way meanwhile.
class GameApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* e) override {
        if (!isPlayerInput(e->type())) return QApplication::notify(receiver, e);
        ++inputDepth;
        const bool tab =
            e->type() == QEvent::KeyPress && (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Tab ||
                                              static_cast<QKeyEvent*>(e)->key() == Qt::Key_Backtab);
        tabDepth += tab;
        struct Leave {
            bool tab;
            ~Leave() {
                --inputDepth;
                tabDepth -= tab;
            }
        } leave{tab};
        return QApplication::notify(receiver, e);
    }
};

QApplication* theApp = nullptr;

} // namespace

bool handlingInput() { return inputDepth > 0; }

bool detail::handlingTabKey() { return tabDepth > 0; }

void bindCatalogue() {
    std::setlocale(LC_ALL, ""); // as Qt's application object does; gettext reads it
    // The program's real folder, not the one tests may set for the player's files.
    std::string exe(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
    if (n <= 0 || size_t(n) >= exe.size()) return;
    exe.resize(size_t(n));
    const std::string folder = exe.substr(0, exe.rfind('/') + 1);
    // The program-folder kind keeps its translations beside the program; the system kind is
    // <prefix>/games/zolta, with them in <prefix>/share/locale.
    const std::string locale = app::filesKind() == app::FilesKind::ProgramFolder
                                   ? folder + "locale"
                                   : folder + "../share/locale";
    ::bindtextdomain("zolta", locale.c_str());
    ::bind_textdomain_codeset("zolta", "UTF-8");
}

Application::Application(int& argc, char** argv) {
    QApplication::setApplicationName(QStringLiteral("Zolta"));
    QApplication::setDesktopFileName(QStringLiteral("org.pebblewick.Zolta"));
    QApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    bindCatalogue(); // before anything can fail and say why
    app::prepareRuntimeFolder();
    theApp = new GameApplication(argc, argv);
    // Qt's own words (the message boxes' buttons, the open-file dialog) in the language the
    // game's catalogue speaks, so the two never mix.
    if (const std::string language = catalogueLanguage(); !language.empty()) {
        auto* qt = new QTranslator(theApp);
        if (qt->load(QStringLiteral("qtbase_") + QString::fromUtf8(language.c_str()),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QApplication::installTranslator(qt);
    }
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont f(QString::fromLatin1(fontFamilyFor("MS Sans Serif")));
    f.setPixelSize(12);
    QApplication::setFont(f);
    detail::installRouter();
    detail::installAccess();
}

Application::~Application() {
    delete theApp;
    theApp = nullptr;
}

int Application::exec() { return QApplication::exec(); }

} // namespace tk
