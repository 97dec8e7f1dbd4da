// Any bytes get a verdict without a crash; a refusal always says why, an acceptance always has
// a size within the limits; and the verdict is the same however the bytes arrive, a few at a
// time as a file may give them or all at once.
#include "toolkit/pictures/picture_check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void violated(const char* what) {
    std::fprintf(stderr, "picture check broken: %s\n", what);
    std::abort();
}

// Hands out the bytes in short, uneven reads.
struct Trickle : tk::piccheck::Input {
    const uint8_t* p;
    size_t left;
    size_t next = 1;
    Trickle(const uint8_t* d, size_t n) : p(d), left(n) {}
    size_t read(uint8_t* dst, size_t n) override {
        size_t k = std::min({n, left, next});
        next = next % 7 + 1;
        std::memcpy(dst, p, k);
        p += k, left -= k;
        return k;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const tk::piccheck::Limits limits;
    const tk::piccheck::Verdict whole = tk::piccheck::check(data, size, limits);
    if (whole.ok()) {
        const auto& f = whole.facts;
        if (f.width <= 0 || f.height <= 0) violated("an accepted picture without a size");
        if (f.kind == tk::piccheck::Kind::Unknown) violated("an accepted picture of no kind");
        if (uint64_t(f.width) * uint64_t(f.height) > limits.pixels)
            violated("an accepted picture over the pixel limit");
    } else if (whole.problem.empty()) {
        violated("a refusal without a reason");
    }
    Trickle trickle(data, size);
    const tk::piccheck::Verdict bits = tk::piccheck::check(trickle, limits);
    if (bits.problem != whole.problem || bits.facts.width != whole.facts.width ||
        bits.facts.height != whole.facts.height || bits.facts.rleHoles != whole.facts.rleHoles)
        violated("the verdict depends on how the bytes arrive");
    return 0;
}
