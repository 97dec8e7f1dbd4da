// The records and saved-progress files: any bytes must decode or be refused without harm, and
// whatever decodes must come back the same from its own encoding. The input is also tried as
// the body of a well sealed file, so the fuzzer reaches the line reader past the seal.
#include "savefile/records.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void violated(const char* what) {
    std::fprintf(stderr, "round trip broken: %s\n", what);
    std::abort();
}

std::vector<uint8_t> sealed(const char* magic, std::span<const uint8_t> body) {
    std::string s = magic;
    s.append(reinterpret_cast<const char*>(body.data()), body.size());
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    char seal[32];
    std::snprintf(seal, sizeof seal, "end %016llx\n",
                  static_cast<unsigned long long>(records::hashBytes({p, s.size()})));
    s += seal;
    return {s.begin(), s.end()};
}

void tryBytes(std::span<const uint8_t> bytes) {
    if (const auto table = records::decodeTable(bytes)) {
        const auto again = records::decodeTable(records::encodeTable(*table));
        if (!again || *again != *table) violated("records table");
    }
    if (const auto p = records::decodeProgress(bytes)) {
        const auto again = records::decodeProgress(records::encodeProgress(*p));
        if (!again || *again != *p) violated("saved progress");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> input(data, size);
    tryBytes(input);
    tryBytes(sealed("zolta records 1\n", input));
    tryBytes(sealed("zolta progress 1\n", input));
    return 0;
}
