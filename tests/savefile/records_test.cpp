// The records and saved-progress files as bytes: what is written reads back, and anything the
// game did not write whole is refused.
#include "savefile/records.h"

#include "core/progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using records::Table;

// The iterator pair copies byte for byte, so zero and control bytes pass through unchanged.
std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }
std::string textOf(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }

const char* const TableMagic = "zolta records 1\n";
const char* const ProgressMagic = "zolta progress 1\n";

// A file sealed as the game seals it, with any body.
std::string resealed(const char* magic, const std::string& body) {
    // The seal covers the magic line as well as the body, so moving a body under another header
    // changes the hash too.
    std::string s = magic + body;
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    const uint64_t h = records::hashBytes({p, s.size()});
    // Sixteen hex digits for 64 bits, and one more place for the closing zero.
    char hex[17];
    // The width is padded with zeros, so a small hash still fills sixteen digits.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    // Nothing separates the body from "end": a body without its own newline runs straight into the
    // seal line, which one refused case below relies on.
    return s + "end " + hex + "\n";
}

TEST(Records, OfferKeepsTheFewestMovesAndTheShortestTimeApart) {
    Table t;
    auto b = records::offer(t, {'S', 3}, 30, 90);
    EXPECT_TRUE(b.moves && b.seconds) << "the first solve of a size is both records";
    // 24 beats 30 but 120 s does not beat 90 s, so the stored pair is now 24 moves and 90 s.
    b = records::offer(t, {'S', 3}, 24, 120);
    EXPECT_TRUE(b.moves);
    EXPECT_FALSE(b.seconds);
    // The time is measured against the kept 90 s, not against the 120 s of the latest solve.
    b = records::offer(t, {'S', 3}, 24, 60);
    EXPECT_FALSE(b.moves) << "equal is no new record";
    EXPECT_TRUE(b.seconds);
    b = records::offer(t, {'D', 3}, 40, 200);
    EXPECT_TRUE(b.moves && b.seconds) << "each type keeps its own";
    // The pair need not come from one solve. In general each half is kept from whichever offer set
    // it.
    EXPECT_EQ(t.at({'S', 3}), (records::Best{24, 60}));
    EXPECT_EQ(t.at({'D', 3}), (records::Best{40, 200}));
}

TEST(Records, ATieIsNoRecord) {
    // Against a best of 24 moves in 60 s: (moves, seconds) offered, and what each beats.
    const struct {
        int moves;
        int64_t seconds;
        bool beatsMoves, beatsTime;
    } cases[] = {
        {24, 90, false, false}, {30, 60, false, false}, {24, 60, false, false},
        {23, 60, true, false},  {24, 59, false, true},
    };
    for (const auto& c : cases) {
        // A fresh table for each case, so that a record set by one does not move the mark for the
        // next.
        Table t{{{'S', 2}, {24, 60}}};
        const auto b = records::offer(t, {'S', 2}, c.moves, c.seconds);
        EXPECT_EQ(b.moves, c.beatsMoves) << c.moves << " moves in " << c.seconds << " s";
        EXPECT_EQ(b.seconds, c.beatsTime) << c.moves << " moves in " << c.seconds << " s";
        // The half that was not beaten must stay as it was: 23 moves in 60 s leaves {23, 60}, and
        // 24 in 59 s leaves {24, 59}.
        EXPECT_EQ(t.at({'S', 2}),
                  (records::Best{c.beatsMoves ? c.moves : 24, c.beatsTime ? c.seconds : 60}));
    }
}

TEST(Records, TableBytesReadBackAndDamageIsRefused) {
    // Sizes 2 and 11 are read back here while 1 and 12 are refused below. A time of 0 s is a valid
    // figure, but 0 moves is not.
    Table t{{{'S', 3}, {22, 41}}, {{'D', 11}, {130, 3600}}, {{'S', 2}, {1, 0}}};
    const auto bytes = records::encodeTable(t);
    ASSERT_EQ(records::decodeTable(bytes), t);
    // An empty table still makes a sealed file that decodes to a table with nothing in it. That
    // differs from zero bytes, which are refused.
    EXPECT_EQ(records::decodeTable(records::encodeTable({})), Table{});

    const std::string good = textOf(bytes);
    // In turn: no bytes, a header without a seal, the last newline gone, the first byte gone, a
    // byte after the seal, and an unknown version digit. The header up to that digit is 15
    // characters long.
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
        // Flipping one bit always yields a different byte, so no copy can equal the good file by
        // chance.
        d[i] = char(d[i] ^ 0x20);
        damaged.push_back(d);
    }
    // Well sealed, but not what the game writes: among them figures past what it counts to.
    ASSERT_TRUE(records::decodeTable(bytesOf(resealed(TableMagic, "S 3 22 41\n"))));
    // Both limits are inclusive: 359999 s is 99 h 59 min 59 s. These accepted files also show that
    // the hand-made seal is right, so the refusals below come from the bodies.
    ASSERT_TRUE(records::decodeTable(bytesOf(resealed(TableMagic, "S 3 999999 359999\n"))))
        << "the most a puzzle counts to";
    // One bad line refuses the whole table, even after a good one. The cases cover type, size,
    // range, field count, spacing, a repeated key, a missing newline and a plus sign. The figures
    // 1000000 and 360000 are each one past the limit.
    for (const char* body :
         {"X 3 22 41\n", "S 1 22 41\n", "S 12 22 41\n", "S 3 0 41\n", "S 3 22 -1\n", "S 3 22\n",
          "S 3 22 41 5\n", "S  3 22 41\n", "S 3 22 41\nS 3 20 30\n", "S 3 22 41", "S 3 +22 41\n",
          "S 3 1000000 41\n", "S 3 2147483647 41\n", "S 3 22 360000\n", "S 3 22 1073741824\n"})
        damaged.push_back(resealed(TableMagic, body));
    for (const std::string& d : damaged)
        EXPECT_FALSE(records::decodeTable(bytesOf(d))) << testing::PrintToString(d);
}

TEST(SavedProgress, BelongsOnlyToTheSaveItWasWrittenFor) {
    const std::vector<uint8_t> save = bytesOf("ZOLTA01.01 a saved puzzle's bytes");
    // In order: the save's hash and length, moves, elapsed milliseconds, whether help was used,
    // and the fewest moves at the start.
    records::SavedProgress p{records::hashBytes(save), save.size(), 17, 65'432, true, 12};
    const auto bytes = records::encodeProgress(p);
    const auto back = records::decodeProgress(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, p);
    EXPECT_TRUE(records::belongsTo(*back, save));
    std::vector<uint8_t> other = save;
    // The length stays the same here, so the hash alone has to tell the two saves apart.
    other.back() ^= 1;
    EXPECT_FALSE(records::belongsTo(*back, other));
    other = save;
    other.push_back(0);
    EXPECT_FALSE(records::belongsTo(*back, other));

    // No fewest figure must come back as none, not as zero or some other number.
    p.fewestAtStart.reset();
    p.helped = false;
    EXPECT_EQ(records::decodeProgress(records::encodeProgress(p)), p);

    std::string cut = textOf(bytes);
    cut.pop_back();
    EXPECT_FALSE(records::decodeProgress(bytesOf(cut)));
    // A whole and properly sealed file of the other sort is refused too, so a matching seal is not
    // enough without the right header.
    EXPECT_FALSE(records::decodeProgress(records::encodeTable({})));
}

TEST(SavedProgress, FiguresPastWhatAPuzzleCountsToAreRefused) {
    // Sealed by hand, as anyone can: the seal is no lock. Moves, milliseconds, fewest.
    const std::string hash = "0123456789abcdef 120 ";
    // 359999999 ms is one millisecond short of 100 hours, and it is still accepted.
    ASSERT_TRUE(records::decodeProgress(
        bytesOf(resealed(ProgressMagic, hash + "999999 359999999 0 999999\n"))));
    // Each line puts one figure out of range and leaves the rest in bounds, so a refusal points at
    // that figure. 1073741824000 does not fit in 32 bits and must not be cut down to something
    // acceptable.
    for (const char* figures : {"1000000 0 0 -1\n", "2147483647 0 0 -1\n", "0 360000000 0 -1\n",
                                "0 1073741824000 0 -1\n", "0 0 0 1000000\n"})
        EXPECT_FALSE(records::decodeProgress(bytesOf(resealed(ProgressMagic, hash + figures))))
            << figures;
}

// A hand-made file at the limits loaded into the tally, then played on: no figure wraps.
TEST(SavedProgress, TheTallySaturatesAtTheLimits) {
    const auto p = records::decodeProgress(
        bytesOf(resealed(ProgressMagic, "0123456789abcdef 120 999999 359999999 0 -1\n")));
    ASSERT_TRUE(p);
    progress::Tally t;
    t.reset(p->moves, p->elapsedMs, p->helped);
    // The calls pass 0, 400000000 and 800000000 ms, so a single gap is already longer than the
    // whole time limit.
    for (int i = 0; i < 3; ++i) t.moved(int64_t(i) * 400'000'000);
    EXPECT_EQ(t.moves(), progress::MovesLimit);
    // 2^50 ms is tens of thousands of years, far past the limit but well inside 64 bits.
    EXPECT_EQ(t.seconds(int64_t(1) << 50), progress::SecondsLimit);
    EXPECT_EQ(progress::movesText(t.moves()), "99 999+");
    // Zero lies before the last move's time, yet the shown time must not fall back. At the limit
    // the text ends in a plus.
    EXPECT_EQ(progress::timeText(t.seconds(0)), "9:59:59+");
    const auto again = records::decodeProgress(records::encodeProgress(
        {p->saveHash, p->saveLength, t.moves(), t.elapsedMs(int64_t(1) << 50), false, {}}));
    EXPECT_TRUE(again) << "what the tally holds is always written back readable";
}

} // namespace

namespace {

// Takes the whole text with its header line, so a test can pick the version as well as the body.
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
    // 60 moves in 90 s is worse on both counts than the walk's 40 in 30, so it is a record only
    // because the kind is part of the key.
    EXPECT_TRUE(records::offer(t, {'S', 4, ScrambleKind::Full}, 60, 90).moves)
        << "a full shuffle's first solve is its own record, however slower";
    ASSERT_EQ(t.size(), 2u);
    const std::string text = textOf(records::encodeTable(t));
    // The text is cut before the seal, so the layout can be compared without spelling out a hash.
    EXPECT_EQ(text.substr(0, text.find("end ")),
              "zolta records 2\nS 4 walk 40 30\nS 4 full 60 90\n");
    EXPECT_EQ(records::decodeTable(bytesOf(text)), t);

    // Written before the full shuffle: every record is the walk's.
    const auto old =
        records::decodeTable(bytesOf(sealedText("zolta records 1\nS 4 40 30\nD 3 9 8\n")));
    ASSERT_TRUE(old);
    EXPECT_EQ(*old, (Table{{{'S', 4, ScrambleKind::Walk}, {40, 30}},
                           {{'D', 3, ScrambleKind::Walk}, {9, 8}}}));

    // Under the second header the kind is required and must be a known word, and type D does not
    // take "full". Two lines for one key are refused here as well.
    for (const char* body :
         {"S 4 40 30\n", "S 4 shuffle 40 30\n", "D 4 full 40 30\n", "S 4 walk 1000000 30\n",
          "S 4 walk 40 360000\n", "S 4 walk 40 30\nS 4 walk 41 30\n"})
        EXPECT_FALSE(
            records::decodeTable(bytesOf(sealedText(std::string("zolta records 2\n") + body))))
            << body;
    EXPECT_TRUE(
        records::decodeTable(bytesOf(sealedText("zolta records 2\nS 4 walk 999999 359999\n"))))
        << "the limits themselves are figures the game counts to";
}

TEST(SavedProgress, TheScrambleKindComesBackAndOldFilesAreTheWalks) {
    records::SavedProgress p{1, 2, 3, 4, false, 5, ScrambleKind::Full};
    EXPECT_EQ(records::decodeProgress(records::encodeProgress(p)), p);
    // The first version has the same fields in the same order, with the hash as sixteen hex digits
    // and no kind at the end.
    const auto old = records::decodeProgress(
        bytesOf(sealedText("zolta progress 1\n0000000000000001 2 3 4 0 5\n")));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->kind, ScrambleKind::Walk);
    EXPECT_EQ(old->moves, 3);
    // An unknown kind refuses the file; it does not fall back to the walk as a missing one does
    // under the first header.
    EXPECT_FALSE(records::decodeProgress(
        bytesOf(sealedText("zolta progress 2\n0000000000000001 2 3 4 0 5 spiral\n"))));
}

} // namespace
