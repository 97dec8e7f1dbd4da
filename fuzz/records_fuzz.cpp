// The records, saved-progress and solve history files: any bytes must decode or be refused
// without harm, and whatever decodes must come back the same from its own encoding. The input is
// also tried as the body of a well sealed file of each version, so the fuzzer reaches the line
// reader past the seal, and as a history whose lines carry their own checks. What decodes is
// then played on as the game plays it, in a tally: no figure may overflow there, and what the
// tally comes to must be written back readable.
#include "core/progress.h"
#include "core/solvestats.h"
#include "savefile/records.h"

#include <algorithm>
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

// Moves and time past any limit: a few moves, then a clock read far on.
progress::Tally playedOn(int moves, int64_t ms, bool helped) {
    progress::Tally t;
    t.reset(moves, ms, helped);
    for (int i = 0; i < 3; ++i) t.moved(int64_t(i) * 1'000'000'000'000);
    t.undone(4'000'000'000'000);
    t.moved(5'000'000'000'000);
    return t;
}

void tryBytes(std::span<const uint8_t> bytes) {
    constexpr int64_t Late = int64_t(1) << 62;
    if (const auto table = records::decodeTable(bytes)) {
        const auto again = records::decodeTable(records::encodeTable(*table));
        if (!again || *again != *table) violated("records table");
        records::Table next = *table;
        for (const auto& [key, best] : *table) {
            const progress::Tally t = playedOn(best.moves, best.seconds * 1000, false);
            (void)records::offer(next, key, t.moves(), t.seconds(Late));
        }
        if (!records::decodeTable(records::encodeTable(next))) violated("records played on");
    }
    if (const auto p = records::decodeProgress(bytes)) {
        const auto again = records::decodeProgress(records::encodeProgress(*p));
        if (!again || *again != *p) violated("saved progress");
        const progress::Tally t = playedOn(p->moves, p->elapsedMs, p->helped);
        records::SavedProgress next = *p;
        next.moves = t.moves();
        next.elapsedMs = t.elapsedMs(Late);
        if (!records::decodeProgress(records::encodeProgress(next))) violated("progress played on");
    }
}

// Each line of the input, given the check the game writes before it.
void tryHistory(std::span<const uint8_t> bytes) {
    const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::string checked;
    for (size_t at = 0; at < all.size();) {
        const size_t nl = std::min(all.find('\n', at), all.size());
        const std::string_view line = all.substr(at, nl - at);
        uint32_t h = 0x811c9dc5u;
        for (char c : line) h = (h ^ uint8_t(c)) * 0x01000193u;
        char check[16];
        std::snprintf(check, sizeof check, "%08x ", h);
        checked += check;
        checked.append(line);
        checked += '\n';
        at = nl + 1;
    }
    for (const std::string_view text : {all, std::string_view(checked)}) {
        const solves::History h = solves::decode(text);
        for (const solves::Entry& e : h.entries) {
            const std::string line = solves::encodeLine(e);
            const auto again =
                solves::decodeLine(std::string_view(line).substr(0, line.size() - 1));
            if (!again || *again != e) violated("solve history line");
        }
        (void)solves::csv(h.entries);
        for (const solves::Row& r : solves::rows(h.entries)) (void)solves::rowLine(r);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> input(data, size);
    tryBytes(input);
    for (const char* magic :
         {"zolta records 1\n", "zolta records 2\n", "zolta progress 1\n", "zolta progress 2\n"})
        tryBytes(sealed(magic, input));
    tryHistory(input);
    return 0;
}
