// Words of the rules said in English and through a catalogue: the parts go where the
// translation puts them, a count picks its form, and a figure is never read as a message.
#include "core/words.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A catalogue of one language: reversed order, three plural forms by the last digit.
const char* text(const char* english) {
    if (std::strcmp(english, "%1 holds %2") == 0) return "%2 in %1";
    if (std::strcmp(english, "tray slot %1") == 0) return "slot %1";
    return english;
}
const char* plural(const char* one, const char*, unsigned long n) {
    if (std::strcmp(one, "%1 move") != 0) return one;
    return n % 10 == 1 ? "%1 ruch" : n % 10 >= 2 && n % 10 <= 4 ? "%1 ruchy" : "%1 ruchow";
}
const Catalogue other{text, plural};

TEST(Words, SayTheirPartsWhereTheLanguagePutsThem) {
    const Words w = Words::of("%1 holds %2",
                              {Words::of("tray slot %1", {Words::fig(3)}), Words::fig("%2 100%")});
    EXPECT_EQ(say(w), "tray slot 3 holds %2 100%");
    EXPECT_EQ(say(w, &other), "%2 100% in slot 3");
    EXPECT_EQ(say(Words::of("%1 and %3", {Words::fig(1)})), "1 and %3"); // no such part
}

TEST(Words, ACountPicksItsForm) {
    const struct {
        unsigned long n;
        const char *english, *other;
    } cases[] = {{1, "1 move", "1 ruch"},
                 {2, "2 moves", "2 ruchy"},
                 {5, "5 moves", "5 ruchow"},
                 {22, "22 moves", "22 ruchy"},
                 {0, "0 moves", "0 ruchow"}};
    for (const auto& c : cases) {
        const Words w = Words::counted(NN_("%1 move", "%1 moves"), c.n, {Words::fig(c.n)});
        EXPECT_EQ(say(w), c.english);
        EXPECT_EQ(say(w, &other), c.other);
    }
}

} // namespace
