/*
 * Builds one line from a tree of Words, calling itself for each part a placeholder names.
 */
#include "core/words.h"

std::string say(const Words& w, const Catalogue* catalogue) {
    if (!w.text) return w.figure;
    const char* text = w.plural ? (catalogue ? catalogue->plural(w.text, w.plural, w.count)
                                             : (w.count == 1 ? w.text : w.plural))
                                : (catalogue ? catalogue->text(w.text) : w.text);
    std::string out;
    for (const char* c = text; *c; ++c) {
        const size_t k = size_t(c[1] - '1');
        // With two parts, %3 gives k = 2, fails the bound and is copied out as it stands.
        if (*c == '%' && c[1] >= '1' && c[1] <= '9' && k < w.parts.size()) {
            out += say(w.parts[k], catalogue);
            ++c;
        } else {
            out += *c;
        }
    }
    return out;
}
