/*
 * Holds the saved-puzzle format to fixed bytes, offsets and error texts. The helpers build a good
 * puzzle in memory, from solved() through sliding() or drag() to encoded(), and the tests read it
 * back, compare its records with known offsets, or spoil it and expect a refusal. The refusals
 * come from a table whose rows make their own file and give the exact message, so a change to the
 * layout, the wording or the order of the decoder's checks shows up here. The last test covers the
 * copy between a saved puzzle and the live game state.
 */
#include "savefile/pzlfile.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

using pzl::SavedPuzzle;
using Bytes = std::vector<uint8_t>;

// Width and height differ, so mixing up columns and rows gives other picture offsets.
constexpr int16_t CellW = 86;
constexpr int16_t CellH = 65;
// A place without a piece has home number -1, because 0 is a real piece.
const TileRec Empty{0, 0, -1};

// The column is the remainder of home by the grid size and the row is the quotient. Piece 5 of a 3
// by 3 grid is in column 2, row 1, so its offset is (172, 65).
TileRec piece(int home, int gridSize) {
    return {int16_t(home % gridSize * CellW), int16_t(home / gridSize * CellH), int16_t(home)};
}

// A finished puzzle, which decode refuses. sliding() and drag() start from it and move pieces to
// get a game in play.
SavedPuzzle solved(char type, int gridSize, std::string path) {
    SavedPuzzle p;
    p.GameType = type;
    p.GridSize = int16_t(gridSize);
    p.TileCount = int16_t(gridSize * gridSize);
    p.BlankPos = int16_t(p.TileCount - 1);
    // The blank counts as a piece in place too, so the full count is TileCount and not one less.
    p.RightCount = p.TileCount;
    p.GridColor = GridWhite;
    p.PicPath = std::move(path);
    for (int i = 0; i < p.TileCount; ++i) p.Board.push_back(piece(i, gridSize));
    // The board carries one spare record after its pieces, so it has TileCount + 1 entries. The
    // home number used here belongs to no piece, since they end at TileCount - 1.
    p.Board.push_back({0, 0, p.TileCount});
    p.Tray.fill(Empty);
    return p;
}

// One move from solved: the blank has swapped with its left neighbour.
SavedPuzzle sliding(int gridSize, std::string path = "/pics/a.jpg") {
    SavedPuzzle p = solved('S', gridSize, std::move(path));
    std::swap(p.Board[p.TileCount - 1], p.Board[p.TileCount - 2]);
    p.BlankPos = int16_t(p.TileCount - 2);
    // Both swapped pieces are out of place and one of them is the blank, so a 3 by 3 grid has 7 of
    // 9 right.
    p.RightCount = int16_t(p.TileCount - 2);
    return p;
}

// Piece 0 waits in the last tray slot and pieces 1 and 2 have changed places.
SavedPuzzle drag(int gridSize, std::string path = "/pics/a.jpg") {
    SavedPuzzle p = solved('D', gridSize, std::move(path));
    // A puzzle can use as many tray slots as its grid size, so on a 3 by 3 grid the last is slot
    // 2. The copy must be made before board position 0 is emptied.
    p.Tray[gridSize - 1] = p.Board[0];
    p.Board[0] = Empty;
    std::swap(p.Board[1], p.Board[2]);
    // Pieces 0, 1 and 2 are out of place. On a 2 by 2 grid that leaves piece 3 alone, a count of
    // 1.
    p.RightCount = int16_t(p.TileCount - 3);
    return p;
}

// For puzzles that the encoder must accept. A refusal is recorded as a failure without stopping
// the test, and the caller then gets an empty file.
Bytes encoded(const SavedPuzzle& p) {
    auto out = pzl::encode(p);
    EXPECT_TRUE(out.ok()) << out.error;
    return out.value.value_or(Bytes{});
}

// GoogleTest wants case names that are unique in their suite and made of letters, digits and
// underscores, so the name fields below must keep to that.
template <class Case>
std::string caseName(const testing::TestParamInfo<Case>& c) {
    return c.param.name;
}

// Low byte first. The cast brings back the sign: 0xFF 0xFF is 65535 as an int and becomes -1.
// Neither this nor put16 checks that at + 1 lies inside the file.
int16_t get16(const Bytes& b, std::size_t at) { return int16_t(b[at] | b[at + 1] << 8); }
// Each cast keeps 8 bits, so a negative number is stored in two's complement: -2 becomes 0xFE
// 0xFF.
void put16(Bytes& b, std::size_t at, int v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
// A record takes 6 bytes: two picture offsets, then the home number.
TileRec recordAt(const Bytes& b, std::size_t at) {
    return {get16(b, at), get16(b, at + 2), get16(b, at + 4)};
}

// The expected bytes are written out by hand, so a mistake made alike in encode and decode cannot
// cancel itself out.
TEST(PzlFile, WritesTheExactBytesOfASmallSave) {
    SavedPuzzle p = sliding(2, "/p/a.jpg");
    // The bytes of this colour all differ, which makes their order in the file visible: 0x20 comes
    // first and the zero last.
    p.GridColor = 0x00804020;
    // clang-format off
    const Bytes expected = {
        'Z', 'O', 'L', 'T', 'A', '0', '1', '.', '0', '1',
        'S',
        2, 0,  4, 0,  2, 0,  2, 0,         // grid size, pieces, blank position, pieces in place
        0x20, 0x40, 0x80, 0x00,            // grid colour
        8, 0, '/', 'p', '/', 'a', '.', 'j', 'p', 'g',
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0,                  // board 0: piece 0 at (0, 0)
        86, 0, 0, 0, 1, 0,                 // board 1: piece 1 at (86, 0)
        86, 0, 65, 0, 3, 0,                // board 2: the blank piece 3
        0, 0, 65, 0, 2, 0,                 // board 3: piece 2 at (0, 65)
        0, 0, 0, 0, 4, 0,                  // the spare record
        0, 0, 0, 0, 0xFF, 0xFF,  0, 0, 0, 0, 0xFF, 0xFF,  0, 0, 0, 0, 0xFF, 0xFF,
        0, 0, 0, 0, 0xFF, 0xFF,  0, 0, 0, 0, 0xFF, 0xFF,  0, 0, 0, 0, 0xFF, 0xFF,
        0, 0, 0, 0, 0xFF, 0xFF,  0, 0, 0, 0, 0xFF, 0xFF,  0, 0, 0, 0, 0xFF, 0xFF,
        0, 0, 0, 0, 0xFF, 0xFF,  0, 0, 0, 0, 0xFF, 0xFF,
    };
    // clang-format on
    ASSERT_EQ(expected.size(), 159u);
    EXPECT_EQ(encoded(p), expected);

    // Reads the table above and not the encoder's output, so decoding is tested even when the
    // comparison before it fails.
    const auto back = pzl::decode(expected);
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(*back.value, p);
}

// A save and where its parts must lie. The path pushes everything behind it along, so boardAt is
// 55 + pathBytes. The board has 6 bytes for each piece and for the spare record, so trayAt is
// boardAt + 6 * (pieces + 1): a 6 by 6 grid with a 5-byte path gives 60 and 60 + 6 * 37 = 282.
struct LayoutCase {
    const char* name;
    char type;
    int gridSize;
    std::size_t pathBytes;
    // The tray's 11 records add 66 bytes, so size is trayAt + 66, for example 282 + 66 = 348.
    std::size_t size, boardAt, trayAt;
};

// GoogleTest finds this function by the argument's type and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class PzlLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(PzlLayout, PutsEveryRecordAtItsOffset) {
    const LayoutCase& c = GetParam();
    const std::string path(c.pathBytes, 'x');
    const SavedPuzzle p = c.type == 'S' ? sliding(c.gridSize, path) : drag(c.gridSize, path);
    const Bytes b = encoded(p);
    // Must stop the test on a wrong size, because recordAt below indexes the bytes without a
    // bounds check.
    ASSERT_EQ(b.size(), c.size);
    EXPECT_EQ(pzl::fileSize(c.pathBytes, std::size_t(p.TileCount)), c.size);
    for (std::size_t i = 0; i < p.Board.size(); ++i)
        EXPECT_EQ(recordAt(b, c.boardAt + 6 * i), p.Board[i]) << "board record " << i;
    for (std::size_t i = 0; i < p.Tray.size(); ++i)
        EXPECT_EQ(recordAt(b, c.trayAt + 6 * i), p.Tray[i]) << "tray record " << i;
}

// Covers the smallest and largest grids and the longest path. With 32767 path bytes the board
// starts at 32822, beyond a signed 16-bit number, so offsets need a wider type than the fields in
// the file.
INSTANTIATE_TEST_SUITE_P(Sizes, PzlLayout,
                         testing::Values(LayoutCase{"Grid2Path8", 'S', 2, 8, 159, 63, 93},
                                         LayoutCase{"Grid6Drag", 'D', 6, 5, 343 + 5, 60, 282},
                                         LayoutCase{"Grid11", 'S', 11, 20, 853 + 20, 75, 807},
                                         LayoutCase{"LongestPath", 'D', 2, 32767, 32918, 32822,
                                                    32852}),
                         caseName<LayoutCase>);

TEST(PzlFile, RoundTripsBothTypesAtEverySize) {
    for (char type : {'S', 'D'}) {
        for (int g = 2; g <= 11; ++g) {
            SCOPED_TRACE(testing::Message() << type << " " << g << "x" << g);
            SavedPuzzle p = type == 'S' ? sliding(g) : drag(g);
            p.GridColor = GridBlack;
            p.Board.back() = {-7, 300, 999}; // the spare record is kept whatever it holds
            const Bytes b = encoded(p);
            // The fixed 127 bytes are 25 before the path, 30 reserved, 6 for the spare record and
            // 66 for the tray.
            EXPECT_EQ(b.size(), 127 + p.PicPath.size() + 6 * std::size_t(p.TileCount));
            const auto back = pzl::decode(b);
            ASSERT_TRUE(back.ok()) << back.error;
            EXPECT_EQ(*back.value, p);
        }
    }
}

TEST(PzlFile, ReadsTheSameWhateverTheReservedBytesHold) {
    const SavedPuzzle p = drag(4);
    Bytes b = encoded(p);
    const std::size_t at = pzl::reservedOffset(p.PicPath.size());
    for (std::size_t i = 0; i < pzl::ReservedBytes; ++i) {
        EXPECT_EQ(b[at + i], 0) << "reserved byte " << i;
        // The values run from 0xA5 to 0xC2, so no reserved byte stays zero and no two are alike.
        b[at + i] = uint8_t(0xA5 + i);
    }
    const auto back = pzl::decode(b);
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(*back.value, p);
}

TEST(PzlFile, KeepsPictureOffsetsThatNoLongerFit) {
    SavedPuzzle p = sliding(3);
    // Piece 4 would have offset 86 here. The decoder must not check SrcX against the home number
    // or correct it.
    p.Board[4].SrcX = 1234;
    const auto back = pzl::decode(encoded(p));
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(back.value->Board[4].SrcX, 1234);
}

TEST(PzlFile, RefusesToEncodeWhatTheLayoutCannotHold) {
    // One byte more than the signed 16-bit length field can express.
    SavedPuzzle longPath = sliding(2, std::string(32768, 'x'));
    EXPECT_EQ(pzl::encode(longPath).error,
              "The picture path is too long to be saved: it has 32768 bytes, and at most 32767 "
              "fit.");
    // Leaves 9 records where a 3 by 3 board needs 10, the pieces and the spare.
    SavedPuzzle shortBoard = sliding(3);
    shortBoard.Board.pop_back();
    EXPECT_EQ(pzl::encode(shortBoard).error,
              "The puzzle cannot be saved: its board does not match its pieces.");
    EXPECT_FALSE(pzl::encode(shortBoard).ok());
}

// Every refused file starts as a good 3 x 3 save (path "/pics/a.jpg", 192 bytes).
constexpr std::size_t PathAt = pzl::PathOffset;
// With an 11-byte path the board starts at 66 and, 10 records later, the tray at 126. Changing the
// path or grid of the base files means changing these arguments and the sizes in the messages
// below.
constexpr std::size_t BoardAt = pzl::boardOffset(11);
constexpr std::size_t TrayAt = pzl::trayOffset(11, 9);
// Steps over the two 16-bit picture offsets at the front of a record.
constexpr std::size_t homeAt(std::size_t recordAt) { return recordAt + 4; }

Bytes slidingFile() { return encoded(sliding(3)); }
Bytes dragFile() { return encoded(drag(3)); }
// Spoils the bytes after encoding. The file comes in by value, so a case changes its own copy.
Bytes edited(Bytes b, const std::function<void(Bytes&)>& edit) {
    edit(b);
    return b;
}
// Spoils the puzzle before encoding. This needs an encoder that still writes missing, doubled or
// misplaced pieces and leaves their refusal to decode; otherwise encoded() records a failure.
Bytes editedPuzzle(SavedPuzzle p, const std::function<void(SavedPuzzle&)>& edit) {
    edit(p);
    return encoded(p);
}

struct Refusal {
    const char* name;
    // A function and not ready bytes, so the file is built while its own test runs and a failure
    // in encoded() is counted there.
    std::function<Bytes()> file;
    std::string error;
};

std::string damaged(const std::string& why) { return "The saved puzzle is damaged: " + why + "."; }
// Must stay above Refusals: these objects are initialised in the order they are written, and the
// table copies this string.
const std::string NotAPuzzle = "This is not a saved Zolta puzzle.";

// Some rows break several rules at once, and their message fixes which check speaks first. A path
// length of 0 also makes the file size wrong, yet the missing picture is reported. Piece 1 written
// over piece 0 is reported as lying in two places, not as piece 0 missing. A new row should expect
// the message of the first check that it fails.
const Refusal Refusals[] = {
    {"Empty", [] { return Bytes{}; }, NotAPuzzle},
    {"Text",
     [] {
         return Bytes{'h', 'e', 'l', 'l', 'o'};
     },
     NotAPuzzle},
    {"OtherVersion", [] { return edited(slidingFile(), [](Bytes& b) { b[9] = '2'; }); },
     NotAPuzzle},
    {"EndsInHeader", [] { return edited(slidingFile(), [](Bytes& b) { b.resize(24); }); },
     damaged("the file ends after 24 bytes")},
    {"OneByteShort", [] { return edited(slidingFile(), [](Bytes& b) { b.pop_back(); }); },
     damaged("the file has 191 bytes instead of 192")},
    {"OneByteLong", [] { return edited(slidingFile(), [](Bytes& b) { b.push_back(0); }); },
     damaged("the file has 193 bytes instead of 192")},
    {"PathPastTheEnd", [] { return edited(slidingFile(), [](Bytes& b) { put16(b, 23, 32767); }); },
     damaged("the file has 192 bytes instead of 32948")},
    {"NegativePathLength", [] { return edited(slidingFile(), [](Bytes& b) { put16(b, 23, -1); }); },
     damaged("its picture path has a negative length")},
    {"NoPicture", [] { return edited(slidingFile(), [](Bytes& b) { put16(b, 23, 0); }); },
     damaged("it names no picture")},
    {"NulInPath", [] { return edited(slidingFile(), [](Bytes& b) { b[PathAt + 3] = 0; }); },
     damaged("its picture path contains a NUL character")},
    {"LowerCaseType", [] { return edited(slidingFile(), [](Bytes& b) { b[10] = 's'; }); },
     damaged("its game type is neither sliding (S) nor drag (D)")},
    {"NulType", [] { return edited(dragFile(), [](Bytes& b) { b[10] = 0; }); },
     damaged("its game type is neither sliding (S) nor drag (D)")},
    {"GridOfOne",
     [] {
         // Both fields change so that the piece count still fits the grid, 1 = 1 * 1, and cannot
         // be the reason for the refusal.
         return edited(slidingFile(), [](Bytes& b) {
             put16(b, 11, 1);
             put16(b, 13, 1);
         });
     },
     damaged("its grid size, 1, is not between 2 and 11")},
    {"GridOfTwelve",
     [] {
         // 144 is 12 * 12, so again the count fits and the upper limit of the grid size is what
         // gets tested.
         return edited(slidingFile(), [](Bytes& b) {
             put16(b, 11, 12);
             put16(b, 13, 144);
         });
     },
     damaged("its grid size, 12, is not between 2 and 11")},
    {"NegativeGrid", [] { return edited(slidingFile(), [](Bytes& b) { put16(b, 11, -3); }); },
     damaged("its grid size, -3, is not between 2 and 11")},
    {"PiecesNotSquare", [] { return edited(slidingFile(), [](Bytes& b) { put16(b, 13, 8); }); },
     damaged("its piece count, 8, does not fit a 3 by 3 grid")},
    {"PiecesOfAnotherGrid", [] { return edited(dragFile(), [](Bytes& b) { put16(b, 13, 16); }); },
     damaged("its piece count, 16, does not fit a 3 by 3 grid")},
    {"BlankBeforeBoard", [] { return edited(slidingFile(), [](Bytes& b) { put16(b, 15, -1); }); },
     damaged("its blank position, -1, is off the board")},
    {"BlankPastBoard", [] { return edited(dragFile(), [](Bytes& b) { put16(b, 15, 9); }); },
     damaged("its blank position, 9, is off the board")},
    {"PieceNumberTooHigh",
     [] { return edited(slidingFile(), [](Bytes& b) { put16(b, homeAt(BoardAt), 9); }); },
     damaged("board position 0 holds an unknown piece, 9")},
    {"PieceNumberBelowEmpty",
     [] { return edited(dragFile(), [](Bytes& b) { put16(b, homeAt(BoardAt), -2); }); },
     damaged("board position 0 holds an unknown piece, -2")},
    {"UnknownPieceInTray",
     [] { return edited(dragFile(), [](Bytes& b) { put16(b, homeAt(TrayAt + 12), 100); }); },
     damaged("tray slot 2 holds an unknown piece, 100")},
    {"SlidingGap",
     [] { return edited(slidingFile(), [](Bytes& b) { put16(b, homeAt(BoardAt + 18), -1); }); },
     damaged("board position 3 is empty, but a sliding puzzle has no gaps")},
    {"SlidingTrayPiece",
     [] { return edited(slidingFile(), [](Bytes& b) { put16(b, homeAt(TrayAt), 3); }); },
     damaged("tray slot 0 holds a piece, but a sliding puzzle has no tray")},
    {"SlidingPieceTwice",
     [] { return edited(slidingFile(), [](Bytes& b) { put16(b, homeAt(BoardAt), 1); }); },
     damaged("piece 1 lies in two places")},
    {"BlankElsewhere", [] { return edited(slidingFile(), [](Bytes& b) { put16(b, 15, 6); }); },
     damaged("the blank piece is not at the blank position")},
    {"DragPieceMissing",
     [] { return editedPuzzle(drag(3), [](SavedPuzzle& p) { p.Tray[2] = Empty; }); },
     damaged("piece 0 is missing")},
    {"DragPieceOnBoardAndInTray",
     [] { return editedPuzzle(drag(3), [](SavedPuzzle& p) { p.Tray[0] = piece(4, 3); }); },
     damaged("piece 4 lies in two places")},
    {"DragPieceInHiddenSlot",
     [] { return editedPuzzle(drag(3), [](SavedPuzzle& p) { std::swap(p.Tray[2], p.Tray[3]); }); },
     damaged("tray slot 3 holds a piece, but a 3 by 3 puzzle has only 3 tray slots")},
    {"DragPieceInLastSlot",
     [] { return editedPuzzle(drag(3), [](SavedPuzzle& p) { std::swap(p.Tray[2], p.Tray[10]); }); },
     damaged("tray slot 10 holds a piece, but a 3 by 3 puzzle has only 3 tray slots")},
    {"RightCountHigh", [] { return edited(slidingFile(), [](Bytes& b) { put16(b, 17, 8); }); },
     damaged("it counts 8 pieces in place, but 7 are")},
    {"RightCountNegative", [] { return edited(dragFile(), [](Bytes& b) { put16(b, 17, -1); }); },
     damaged("it counts -1 pieces in place, but 6 are")},
    {"SolvedSliding", [] { return encoded(solved('S', 3, "/pics/a.jpg")); },
     damaged("it is already solved, so it cannot be a puzzle in play")},
    {"SolvedDrag", [] { return encoded(solved('D', 5, "/pics/a.jpg")); },
     damaged("it is already solved, so it cannot be a puzzle in play")},
};

void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class PzlRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(PzlRefusal, RefusesWithAClearReason) {
    const Bytes file = GetParam().file();
    const auto out = pzl::decode(file);
    EXPECT_FALSE(out.ok());
    EXPECT_EQ(out.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(DamagedFiles, PzlRefusal, testing::ValuesIn(Refusals), caseName<Refusal>);

// Runs from 0 to 191 bytes, so the cut falls once at every place in the header, path, board and
// tray.
TEST(PzlFile, RefusesEveryCutOfAGoodFile) {
    const Bytes good = dragFile();
    for (std::size_t size = 0; size < good.size(); ++size) {
        const auto out = pzl::decode(std::span(good.data(), size));
        EXPECT_FALSE(out.ok()) << size << " bytes";
    }
}

TEST(PzlFile, StateCopiesOnlyWhatTheFileHolds) {
    TileMod state;
    // The fields set from here to SavePath have no place in the file, so toState must leave them
    // as they are.
    state.PuzzleOn = true;
    state.TileW = 40;
    state.TileH = 30;
    state.DragIndex = 3;
    state.SavePath = "/games/zolta.pzl";
    const TileMod before = state;

    SavedPuzzle saved = drag(5, "/home/p/cat.jpg");
    saved.GridColor = GridBlack;
    pzl::toState(saved, state);
    // Comparing with the original puzzle finds a field that either direction drops, even if both
    // drop the same one.
    EXPECT_EQ(pzl::fromState(state), saved);
    EXPECT_EQ(state.PuzzleOn, before.PuzzleOn);
    EXPECT_EQ(state.TileW, before.TileW);
    EXPECT_EQ(state.TileH, before.TileH);
    EXPECT_EQ(state.DragIndex, before.DragIndex);
    EXPECT_EQ(state.SavePath, before.SavePath);
}

} // namespace
