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
    Table t{{{'S', 3}, {22, 41}}, {{'D', 11}, {130, 3600}}, {{'S', 2}, {1, 0}}};
    const auto bytes = records::encodeTable(t);
    ASSERT_EQ(records::decodeTable(bytes), t);
    EXPECT_EQ(records::decodeTable(records::encodeTable({})), Table{});

    const std::string good = textOf(bytes);
    std::vector<std::string> damaged = {
        "",
        "zolta records 1\n",
        good.substr(0, good.size() - 1),
        good.substr(1),
        good + "x",
        "zolta records 3" + good.substr(15),
    };
    for (size_t i = 0; i < good.size(); i += 7) { // every seventh byte changed
        std::string d = good;
        d[i] = char(d[i] ^ 0x20);
        damaged.push_back(d);
    }
    // Well sealed, but not what the game writes.
    auto resealed = [](const std::string& body) {
        std::string s = "zolta records 1\n" + body;
        const auto* p = reinterpret_cast<const uint8_t*>(s.data());
        const uint64_t h = records::hashBytes({p, s.size()});
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
        return s + "end " + hex + "\n";
    };
    ASSERT_TRUE(records::decodeTable(bytesOf(resealed("S 3 22 41\n"))));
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
    other.back() ^= 1;
    EXPECT_FALSE(records::belongsTo(*back, other));
    other = save;
    other.push_back(0);
    EXPECT_FALSE(records::belongsTo(*back, other));

    p.fewestAtStart.reset();
    p.helped = false;
    EXPECT_EQ(records::decodeProgress(records::encodeProgress(p)), p);

    std::string cut = textOf(bytes);
    cut.pop_back();
    EXPECT_FALSE(records::decodeProgress(bytesOf(cut)));
    EXPECT_FALSE(records::decodeProgress(records::encodeTable({})));
}

} // namespace

namespace {

std::string sealedText(const std::string& s) {
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx",
                  static_cast<unsigned long long>(records::hashBytes({p, s.size()})));
    return s + "end " + hex + "\n";
}

using progress::ScrambleKind;

TEST(Records, TheScrambleKindsKeepRecordsApartAndOldFilesAreTheWalks) {
    Table t;
    EXPECT_TRUE(records::offer(t, {'S', 4, ScrambleKind::Walk}, 40, 30).moves);
    EXPECT_TRUE(records::offer(t, {'S', 4, ScrambleKind::Full}, 60, 90).moves)
        << "a full shuffle's first solve is its own record, however slower";
    ASSERT_EQ(t.size(), 2u);
    const std::string text = textOf(records::encodeTable(t));
    EXPECT_EQ(text.substr(0, text.find("end ")),
              "zolta records 2\nS 4 walk 40 30\nS 4 full 60 90\n");
    EXPECT_EQ(records::decodeTable(bytesOf(text)), t);

    // Written before the full shuffle: every record is the walk's.
    const auto old =
        records::decodeTable(bytesOf(sealedText("zolta records 1\nS 4 40 30\nD 3 9 8\n")));
    ASSERT_TRUE(old);
    EXPECT_EQ(*old, (Table{{{'S', 4, ScrambleKind::Walk}, {40, 30}},
                           {{'D', 3, ScrambleKind::Walk}, {9, 8}}}));

    for (const char* body :
         {"S 4 40 30\n", "S 4 shuffle 40 30\n", "D 4 full 40 30\n", "S 4 walk 100000 30\n",
          "S 4 walk 40 36000\n", "S 4 walk 40 30\nS 4 walk 41 30\n"})
        EXPECT_FALSE(
            records::decodeTable(bytesOf(sealedText(std::string("zolta records 2\n") + body))))
            << body;
    EXPECT_TRUE(
        records::decodeTable(bytesOf(sealedText("zolta records 2\nS 4 walk 99999 35999\n"))))
        << "the caps themselves are figures the panels show";
}

TEST(SavedProgress, TheScrambleKindComesBackAndOldFilesAreTheWalks) {
    records::SavedProgress p{1, 2, 3, 4, false, 5, ScrambleKind::Full};
    EXPECT_EQ(records::decodeProgress(records::encodeProgress(p)), p);
    const auto old = records::decodeProgress(
        bytesOf(sealedText("zolta progress 1\n0000000000000001 2 3 4 0 5\n")));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->kind, ScrambleKind::Walk);
    EXPECT_EQ(old->moves, 3);
    EXPECT_FALSE(records::decodeProgress(
        bytesOf(sealedText("zolta progress 2\n0000000000000001 2 3 4 0 5 spiral\n"))));
}

} // namespace
