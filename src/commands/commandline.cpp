#include "commands/commandline.h"

#include "toolkit/text.h"

#include <array>
#include <string_view>

namespace {

// The options every Qt program takes, which Qt reads itself once it starts; the first ones
// take a value. One dash or two, as Qt takes them.
constexpr std::array<std::string_view, 13> windowOptionsWithValue{
    "platform",        "platformpluginpath",
    "platformtheme",   "plugin",
    "qwindowgeometry", "qwindowicon",
    "qwindowtitle",    "display",
    "geometry",        "style",
    "stylesheet",      "session",
    "qmljsdebugger"};
constexpr std::array<std::string_view, 4> windowFlags{"reverse", "widgetcount", "nograb", "dograb"};

template <std::size_t N>
bool oneOf(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::string_view n : names)
        if (n == name) return true;
    return false;
}

} // namespace

CommandLine readCommandLine(const std::vector<std::string>& args) {
    CommandLine c;
    bool havePicture = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--") {
            if (!havePicture && i + 1 < args.size()) c.picture = args[i + 1];
            break;
        }
        if (a.size() < 2 || a[0] != '-') { // "-" alone is a name too
            // Only the first is opened; the game opens one picture, as ever.
            if (!havePicture) c.picture = a;
            havePicture = true;
            continue;
        }
        if (a == "--help") return {CommandLine::Action::Help, {}, {}};
        if (a == "--version") return {CommandLine::Action::Version, {}, {}};
        std::string_view name(a);
        name.remove_prefix(name.substr(0, 2) == "--" ? 2 : 1);
        if (const auto eq = name.find('='); eq != std::string_view::npos) name = name.substr(0, eq);
        if (oneOf(windowOptionsWithValue, name)) {
            if (a.find('=') == std::string::npos) ++i; // its value
            continue;
        }
        if (oneOf(windowFlags, name)) continue;
        c.action = CommandLine::Action::Error;
        // TRANSLATORS: the command line's error, after "zolta: "; %1 the option as given.
        c.error = tk::fill(tk::tr("unknown option '%1'"), {a});
        return c;
    }
    return c;
}

std::string usageText(const std::string& filesFolder) {
    // TRANSLATORS: zolta --help. Keep the option names, "zolta" and the file names; align the
    // columns anew and keep the lines within 80 characters. %1 is where the files are kept,
    // the end of the sentence.
    return tk::fill(
        tk::tr("Usage: zolta [--] [PICTURE]\n"
               "       zolta --help | --version\n"
               "\n"
               "A picture puzzle game: the picture is cut into pieces and mixed up, as a sliding\n"
               "puzzle or a drag puzzle with a tray, and you put it back together.\n"
               "\n"
               "  PICTURE    a JPEG, GIF or BMP file to open at the start; given while the game\n"
               "             runs, the running game opens it and this start ends\n"
               "  --         ends the options: a picture whose name begins with a dash follows\n"
               "  --help     prints this text and ends\n"
               "  --version  prints the version and ends\n"
               "\n"
               "Qt's own options (-platform NAME, -display NAME, ...) are passed on to Qt.\n"
               "\n"
               "The picture library lib/, the saved puzzle zolta.pzl and the game's other files\n"
               "are kept in %1\n"),
        {filesFolder});
}

std::string versionText() { return "zolta " ZOLTA_VERSION "\n"; }
