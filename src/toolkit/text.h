// The player's language: every text the player reads goes through the catalogue "zolta"
// (gettext). English is the source, so a text without a translation, or the C locale, reads
// exactly as written here.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Marks an English text for the catalogue where it is looked up later.
#ifndef N_
#define N_(english) english
#endif
// Marks the two English forms of a text looked up later by its count.
#ifndef NN_
#define NN_(one, many) one, many
#endif

namespace tk {

// The text in the player's language.
const char* tr(const char* english);
// The form for the count n, chosen by the language's own plural rule.
const char* trn(const char* one, const char* many, unsigned long n);
// A text whose English serves more than one place; the context tells the places apart.
const char* trc(const char* context, const char* english);

// A translated text with %1 to %9 replaced by args, in whatever order the translation has them.
std::string fill(std::string_view text, std::initializer_list<std::string_view> args);

// The language the catalogue speaks ("de", "pt_BR"), or nothing for English.
std::string catalogueLanguage();

} // namespace tk
