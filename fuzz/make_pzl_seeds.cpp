// Writes a few real saves, both game types at several sizes, as the first inputs of the fuzzer.
// The shuffles come from a fixed seed, so the files are the same on every run.
#include "savefile/pzlfile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <utility>

namespace {

// The board's size in pixels, used only to work out where each tile lies in the picture.
constexpr int BoardW = 520;
constexpr int BoardH = 390;

// Builds the puzzles from one shared generator. Each call takes up where the last one stopped, so
// adding, removing or reordering calls changes the puzzles made after that point.
struct Maker {
    std::mt19937 random{20240611};
    // Gives 0 to n - 1; n must be above zero. The standard fixes the output of mt19937 but not
    // that of its distributions, hence the plain remainder.
    int below(int n) { return int(random() % unsigned(n)); } // the same on every library

    static pzl::SavedPuzzle solved(char type, int g, std::string path) {
        pzl::SavedPuzzle p;
        p.GameType = type;
        p.GridSize = int16_t(g);
        p.TileCount = int16_t(g * g);
        p.BlankPos = int16_t(g * g - 1);
        p.GridColor = GridWhite;
        p.PicPath = std::move(path);
        // Whole-number division: for g = 11 the tiles are 47 x 35, leaving 3 pixels of width and 5
        // of height unused.
        const int tileW = BoardW / g, tileH = BoardH / g;
        for (int i = 0; i < g * g; ++i)
            p.Board.push_back({int16_t(i % g * tileW), int16_t(i / g * tileH), int16_t(i)});
        // One entry beyond the g * g cells. The shuffles and countRight stop at TileCount and
        // leave it in place.
        p.Board.push_back({0, 0, p.TileCount});
        // A HomePos of -1 marks an empty slot.
        p.Tray.fill({0, 0, -1});
        return p;
    }

    static int16_t countRight(const pzl::SavedPuzzle& p) {
        int right = 0;
        for (int i = 0; i < p.TileCount; ++i) right += p.Board[i].HomePos == i;
        return int16_t(right);
    }

    // A random walk of the blank, as the sliding scramble makes it.
    pzl::SavedPuzzle sliding(int g, std::string path) {
        pzl::SavedPuzzle p = solved('S', g, std::move(path));
        // A walk can end on the solved board; it then goes on from there until some piece is out
        // of place.
        do {
            for (int step = 0; step < 20 * g * g; ++step) {
                const int col = p.BlankPos % g, row = p.BlankPos / g;
                const int dir = below(4);
                const int c = col + (dir == 0) - (dir == 1), r = row + (dir == 2) - (dir == 3);
                // A step off the board is dropped but still counts towards the 20 * g * g.
                if (c < 0 || c >= g || r < 0 || r >= g) continue;
                std::swap(p.Board[p.BlankPos], p.Board[r * g + c]);
                p.BlankPos = int16_t(r * g + c);
            }
            p.RightCount = countRight(p);
        } while (p.RightCount == p.TileCount);
        return p;
    }

    // Dealt in random order, with a few pieces moved into the first tray slots.
    pzl::SavedPuzzle drag(int g, std::string path, int inTray) {
        pzl::SavedPuzzle p = solved('D', g, std::move(path));
        do {
            // Fisher–Yates shuffle; i + 1 lets a piece stay where it is.
            for (int i = p.TileCount - 1; i > 0; --i) std::swap(p.Board[i], p.Board[below(i + 1)]);
            p.RightCount = countRight(p);
        } while (p.RightCount == p.TileCount);
        // inTray must not exceed the tray's slots or TileCount: with no piece left on the board,
        // the search below would not end.
        for (int slot = 0; slot < inTray; ++slot) {
            int from;
            do from = below(p.TileCount);
            while (p.Board[from].HomePos < 0);
            // The swap leaves the slot's empty marker on the board, which is how the search knows
            // a cell is already taken.
            std::swap(p.Tray[slot], p.Board[from]);
        }
        // Counted again because pieces now in the tray may have been in their right cells.
        p.RightCount = countRight(p);
        return p;
    }
};

bool write(const std::filesystem::path& path, const pzl::SavedPuzzle& p) {
    const auto bytes = pzl::encode(p);
    // Decodes the encoded bytes again before the file is created, so a refused puzzle leaves
    // nothing on disk.
    if (!bytes.ok() || !pzl::decode(*bytes.value).ok()) {
        std::fprintf(stderr, "%s: not a valid save\n", path.c_str());
        return false;
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.value->data()),
              std::streamsize(bytes.value->size()));
    return bool(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    Maker make;
    // Made before the list, so its random draws come first; moving it would change every seed.
    pzl::SavedPuzzle black = make.drag(6, "/home/player/Pictures/TL_harbour.jpg", 4);
    black.GridColor = GridBlack;
    const std::pair<const char*, pzl::SavedPuzzle> seeds[] = {
        {"sliding-2.pzl", make.sliding(2, "/p/a.jpg")},
        {"sliding-3.pzl", make.sliding(3, "/home/player/lib/TL_sunset.bmp")},
        {"sliding-6.pzl", make.sliding(6, "/home/player/Pictures/caf\xc3\xa9.gif")},
        {"sliding-11.pzl", make.sliding(11, "/media/usb/photo-\xff.jpg")},
        {"drag-2.pzl", make.drag(2, "/p/b.jpg", 1)},
        {"drag-4.pzl", make.drag(4, "/home/player/lib/TL_cat.jpg", 2)},
        {"drag-6-black.pzl", black},
        {"drag-11.pzl", make.drag(11, "/home/player/Pictures/mountains.jpeg", 11)},
    };
    // Stops at the first failure and keeps the files already written. The folder must exist, as
    // ofstream does not create it.
    for (const auto& [name, puzzle] : seeds)
        if (!write(dir / name, puzzle)) return 1;
    return 0;
}
