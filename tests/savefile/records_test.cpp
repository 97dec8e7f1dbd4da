// The records and saved-progress files as bytes: what is written reads back, and anything the
// game did not write whole is refused.
#include "savefile/records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using records::Table;

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }
std::string textOf(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }

TEST(Records, OfferKeepsTheFewestMovesAndTheShortestTimeApart) {
    Table t;
    auto b = records::offer(t, {'S', 3}, 30, 90);
    EXPECT_TRUE(b.moves && b.seconds) << "the first solve of a size is both records";
    // Fewer moves but a longer time: the stored pair becomes {24, 90}, taken from two different
    // games.
    b = records::offer(t, {'S', 3}, 24, 120);
    EXPECT_TRUE(b.moves);
    EXPECT_FALSE(b.seconds);
    b = records::offer(t, {'S', 3}, 24, 60);
    EXPECT_FALSE(b.moves) << "equal is no new record";
    EXPECT_TRUE(b.seconds);
    b = records::offer(t, {'D', 3}, 40, 200);
    EXPECT_TRUE(b.moves && b.seconds) << "each type keeps its own";
    EXPECT_EQ(t.at({'S', 3}), (records::Best{24, 60}));
    EXPECT_EQ(t.at({'D', 3}), (records::Best{40, 200}));
}

TEST(Records, TableBytesReadBackAndDamageIsRefused) {
    // Includes limits that must be accepted: grid sizes 2 and 11, and a solve in 0 seconds.
    Table t{{{'S', 3}, {22, 41}}, {{'D', 11}, {130, 3600}}, {{'S', 2}, {1, 0}}};
    const auto bytes = records::encodeTable(t);
    ASSERT_EQ(records::decodeTable(bytes), t);
    // An empty table is still a valid file. A refusal would give no value at all, which is not
    // equal to Table{}.
    EXPECT_EQ(records::decodeTable(records::encodeTable({})), Table{});

    const std::string good = textOf(bytes);
    std::vector<std::string> damaged = {
        "",
        "zolta records 1\n",
        good.substr(0, good.size() - 1),
        good.substr(1),
        good + "x",
        "zolta records 2" + good.substr(15),
    };
    for (size_t i = 0; i < good.size(); i += 7) { // every seventh byte changed
        std::string d = good;
        // Flipping this bit changes the case of a letter, turns a digit into a control character
        // and a space into a NUL.
        d[i] = char(d[i] ^ 0x20);
        damaged.push_back(d);
    }
    // Well sealed, but not what the game writes.
    auto resealed = [](const std::string& body) {
        // The seal is a hash of everything before the end line, header included, written as 16 hex
        // digits with leading zeros. The 17th char of the buffer is for the closing NUL.
        std::string s = "zolta records 1\n" + body;
        const auto* p = reinterpret_cast<const uint8_t*>(s.data());
        const uint64_t h = records::hashBytes({p, s.size()});
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
        return s + "end " + hex + "\n";
    };
    // Shows that the helper seals correctly. Without this, the bodies below could be refused for
    // their seal alone and prove nothing.
    ASSERT_TRUE(records::decodeTable(bytesOf(resealed("S 3 22 41\n"))));
    // Sizes 1 and 12 lie just outside the range, and 0 moves is refused although 0 seconds is not.
    // Extra spaces, a plus sign, a repeated key and a missing line end count as damage too.
    for (const char* body :
         {"X 3 22 41\n", "S 1 22 41\n", "S 12 22 41\n", "S 3 0 41\n", "S 3 22 -1\n", "S 3 22\n",
          "S 3 22 41 5\n", "S  3 22 41\n", "S 3 22 41\nS 3 20 30\n", "S 3 22 41", "S 3 +22 41\n"})
        damaged.push_back(resealed(body));
    for (const std::string& d : damaged)
        EXPECT_FALSE(records::decodeTable(bytesOf(d))) << testing::PrintToString(d);
}

TEST(SavedProgress, BelongsOnlyToTheSaveItWasWrittenFor) {
    const std::vector<uint8_t> save = bytesOf("ZOLTA01.01 a saved puzzle's bytes");
    records::SavedProgress p{records::hashBytes(save), save.size(), 17, 65'432, true, 12};
    const auto bytes = records::encodeProgress(p);
    const auto back = records::decodeProgress(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, p);
    EXPECT_TRUE(records::belongsTo(*back, save));
    std::vector<uint8_t> other = save;
    // The size stays the same, so only the hash can tell this save from the right one.
    other.back() ^= 1;
    EXPECT_FALSE(records::belongsTo(*back, other));
    other = save;
    other.push_back(0);
    EXPECT_FALSE(records::belongsTo(*back, other));

    // An absent value must come back as absent and not as 0.
    p.fewestAtStart.reset();
    p.helped = false;
    EXPECT_EQ(records::decodeProgress(records::encodeProgress(p)), p);

    std::string cut = textOf(bytes);
    cut.pop_back();
    EXPECT_FALSE(records::decodeProgress(bytesOf(cut)));
    // A whole, sealed file of the other kind must not pass as progress.
    EXPECT_FALSE(records::decodeProgress(records::encodeTable({})));
}

} // namespace
