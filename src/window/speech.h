// The rules' words said in the player's language.
#pragma once

#include "core/words.h"
#include "toolkit/text.h"

#include <string>

inline std::string sayHere(const Words& w) {
    static const Catalogue player{tk::tr, tk::trn};
    return say(w, &player);
}
