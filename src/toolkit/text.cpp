#include "toolkit/text.h"

#include "toolkit/platform/system.h"

#include <libintl.h>
#include <unistd.h>

#include <clocale>
#include <cstring>
#include <string>

namespace tk {

namespace {
constexpr const char* Domain = "zolta";
}

const char* tr(const char* english) { return ::dgettext(Domain, english); }

const char* trn(const char* one, const char* many, unsigned long n) {
    return ::dngettext(Domain, one, many, n);
}

const char* trc(const char* context, const char* english) {
    // gettext keeps a context as "context\4text"; an untranslated one comes back as the key.
    const std::string key = std::string(context) + '\4' + english;
    const char* found = ::dgettext(Domain, key.c_str());
    return found == key.c_str() ? english : found;
}

std::string fill(std::string_view text, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9' &&
            size_t(text[i + 1] - '1') < args.size()) {
            out += *(args.begin() + (text[i + 1] - '1'));
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::string catalogueLanguage() {
    // The header of the catalogue in use, the translation of "".
    const char* header = ::dgettext(Domain, "");
    if (!header || !*header) return {};
    const char* at = std::strstr(header, "Language: ");
    if (!at) return {};
    at += std::strlen("Language: ");
    return std::string(at, std::strcspn(at, "\n"));
}

namespace detail {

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
    ::bindtextdomain(Domain, locale.c_str());
    ::bind_textdomain_codeset(Domain, "UTF-8");
}

} // namespace detail

} // namespace tk
