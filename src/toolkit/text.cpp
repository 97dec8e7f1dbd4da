/*
 * Looks texts up in one gettext domain and fills in their arguments. Each lookup names the domain
 * itself, so the program's default text domain plays no part.
 */
#include "toolkit/text.h"

#include <libintl.h>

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
    // Without a translation dgettext returns the very pointer it was given, so comparing addresses
    // tells the two cases apart; key must live until then.
    const char* found = ::dgettext(Domain, key.c_str());
    return found == key.c_str() ? english : found;
}

std::string fill(std::string_view text, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A marker without a matching argument stays as text: with one argument, "%1 of %2" keeps
        // its "%2". Inserted arguments are not scanned again.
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
    // Without a catalogue the empty text comes back empty.
    if (!header || !*header) return {};
    const char* at = std::strstr(header, "Language: ");
    if (!at) return {};
    at += std::strlen("Language: ");
    return std::string(at, std::strcspn(at, "\n"));
}

} // namespace tk
