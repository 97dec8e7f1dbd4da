// Decoding any bytes must not crash, and whatever decodes must survive the round trip: encoding
// gives the same bytes (the reserved block as zeros) and decoding those gives the same puzzle.
#include "savefile/pzlfile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void violated(const char* what) {
    std::fprintf(stderr, "round trip broken: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> input(data, size);
    const auto first = pzl::decode(input);
    if (!first.ok()) {
        if (first.error.empty()) violated("a refusal without a reason");
        return 0;
    }
    const pzl::SavedPuzzle& puzzle = *first.value;

    const auto bytes = pzl::encode(puzzle);
    if (!bytes.ok()) violated("a decoded puzzle does not encode");
    std::vector<uint8_t> expected(input.begin(), input.end());
    std::fill_n(expected.begin() + std::ptrdiff_t(pzl::reservedOffset(puzzle.PicPath.size())),
                pzl::ReservedBytes, 0);
    if (*bytes.value != expected) violated("encoding changed the bytes");

    const auto second = pzl::decode(*bytes.value);
    if (!second.ok()) violated("an encoded puzzle does not decode");
    if (*second.value != puzzle) violated("decoding again gave another puzzle");
    return 0;
}
