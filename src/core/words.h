// A text the rules give the player, as what it says rather than in which language: the English
// message (the catalogue's key, with %1 to %9 where its parts go) and those parts, figures or
// texts of their own. The rules build no sentence; the game says it in the player's language.
#pragma once

#include <string>
#include <vector>

// Marks an English text for the catalogue where it is not yet looked up.
#ifndef N_
#define N_(english) english
#endif
#ifndef NN_
#define NN_(one, many) one, many
#endif

struct Words {
    const char* text = nullptr;   // null: the figure alone
    const char* plural = nullptr; // the form for counts other than one, chosen by count
    unsigned long count = 0;
    std::string figure;
    std::vector<Words> parts;

    static Words of(const char* text, std::vector<Words> parts = {}) {
        return {text, nullptr, 0, {}, std::move(parts)};
    }
    static Words counted(const char* one, const char* many, unsigned long n,
                         std::vector<Words> parts) {
        return {one, many, n, {}, std::move(parts)};
    }
    static Words fig(std::string figure) { return {nullptr, nullptr, 0, std::move(figure), {}}; }
    static Words fig(long long n) { return fig(std::to_string(n)); }
};

// How the game looks a text up: identity for English.
struct Catalogue {
    const char* (*text)(const char* english);
    const char* (*plural)(const char* one, const char* many, unsigned long n);
};

// The words as a line, each text looked up in the catalogue (English without one).
std::string say(const Words& w, const Catalogue* catalogue = nullptr);
