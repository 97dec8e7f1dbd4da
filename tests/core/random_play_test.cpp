// Thousands of random presses, drags and drops through the real window; after every action the
// puzzle must still hold every piece once, count its home pieces exactly and show its records.
#include "core/play_fixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>

namespace {

using namespace play_testing;

struct Config {
    char type;
    int16_t grid;
    int tileW, tileH;
    int actions;
};

void PrintTo(const Config& c, std::ostream* os) {
    *os << c.type << " " << c.grid << "x" << c.grid << ", " << c.actions << " actions";
}

class RandomPlay : public PlayTest, public testing::WithParamInterface<Config> {
protected:
    std::mt19937 gen{20240611};
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); }
    bool chance(int percent) { return pick(1, 100) <= percent; }
    int anyButton() {
        const int b[] = {tk::LeftButton, tk::LeftButton, tk::RightButton, tk::MiddleButton};
        return b[pick(0, 3)];
    }
    // Anywhere on the board, its last pixel column and row included.
    void boardPoint(float& x, float& y) {
        x = float(pick(0, int(f().tlrz.width()) - 1));
        y = float(pick(0, int(f().tlrz.height()) - 1));
    }
    void anywhere(float& x, float& y) {
        x = float(pick(-60, 860));
        y = float(pick(-60, 660));
    }
    int16_t neighbourOfBlank() {
        const int n = tilemod.GridSize, b = tilemod.BlankPos;
        std::vector<int16_t> v;
        if (b % n > 0) v.push_back(int16_t(b - 1));
        if (b % n < n - 1) v.push_back(int16_t(b + 1));
        if (b >= n) v.push_back(int16_t(b - n));
        if (b < n * (n - 1)) v.push_back(int16_t(b + n));
        return v[size_t(pick(0, int(v.size()) - 1))];
    }

    void slideAction() {
        const int button = anyButton();
        if (chance(70)) {
            clickCell(neighbourOfBlank(), button);
            return;
        }
        float x, y;
        boardPoint(x, y);
        tk::drive::press(f().tlrz, x, y, button);
        tk::drive::release(f(), f().tlrz.left() + x, f().tlrz.top() + y, button);
    }

    void dropPoint(float& x, float& y) {
        const int r = pick(1, 100);
        if (r <= 45) {
            boardPoint(x, y);
            x += f().tlrz.left() + 4;
            y += f().tlrz.top() + 4;
        } else if (r <= 75) {
            const tk::PictureBox& s = f().tlpcs(int16_t(pick(0, tilemod.GridSize - 1)));
            x = s.left() + float(pick(0, s.w() - 1)) + 4;
            y = s.top() + float(pick(0, s.h() - 1)) + 4;
        } else {
            anywhere(x, y);
        }
    }

    // A player's move: some piece to its own cell, so small puzzles get solved now and then.
    bool carryHome(int button) {
        const auto& t = tilemod;
        const int16_t from = int16_t(pick(0, t.TileCount + t.GridSize - 1));
        const bool fromTray = from >= t.TileCount;
        const int16_t index = fromTray ? int16_t(from - t.TileCount) : from;
        const int16_t home =
            fromTray ? t.Tray[size_t(index)].HomePos : t.Board[size_t(index)].HomePos;
        if (home < 0) return false;
        if (fromTray) {
            tk::PictureBox& s = f().tlpcs(index);
            tk::drive::press(s, s.width() / 2, s.height() / 2, button);
        } else {
            tk::drive::press(f().tlrz, cellX(index), cellY(index), button);
        }
        tk::drive::move(f(), dropX(home), dropY(home));
        tk::drive::release(f(), dropX(home), dropY(home), button);
        return true;
    }

    void dragAction() {
        const int button = anyButton();
        if (chance(25) && carryHome(button)) return;
        if (chance(60)) {
            float x, y;
            boardPoint(x, y);
            tk::drive::press(f().tlrz, x, y, button);
        } else {
            tk::PictureBox& s = f().tlpcs(int16_t(pick(0, tilemod.GridSize - 1)));
            tk::drive::press(s, float(pick(0, s.w() - 1)), float(pick(0, s.h() - 1)), button);
        }
        for (int k = pick(0, 3); k > 0; --k) {
            float x, y;
            anywhere(x, y);
            tk::drive::move(f(), x, y);
        }
        float x, y;
        dropPoint(x, y);
        tk::drive::move(f(), x, y);
        if (chance(5)) {
            // A second button comes and goes while the first is held.
            const int other = button == tk::LeftButton ? tk::RightButton : tk::LeftButton;
            tk::drive::pressForm(f(), x, y, other);
            tk::drive::release(f(), x, y, other);
        }
        tk::drive::release(f(), x, y, button);
    }
};

TEST_P(RandomPlay, EveryActionKeepsThePuzzleWhole) {
    const Config c = GetParam();
    startPuzzle(c.type, c.grid, c.tileW, c.tileH);
    int solved = 0;
    for (int a = 0; a < c.actions; ++a) {
        if (chance(2)) {
            tk::drive::click(f().cb_help); // the next press asks instead of playing
        }
        if (c.type == 'S')
            slideAction();
        else
            dragAction();
        ASSERT_TRUE(consistent(a % 25 == 0)) << "after action " << a;
        if (!tilemod.PuzzleOn) {
            ASSERT_TRUE(solvedAndWhole()) << "after action " << a;
            ++solved;
            tk::drive::click(f().cb_scramble);
            ASSERT_TRUE(tilemod.PuzzleOn);
        }
        if (chance(1)) tk::drive::click(f().cb_scramble);
    }
    if (c.grid == 2) {
        EXPECT_GT(solved, 0); // small puzzles reach their winning move
    }
}

INSTANTIATE_TEST_SUITE_P(BothTypes, RandomPlay,
                         testing::Values(Config{'S', 2, 50, 40, 1200}, Config{'S', 3, 40, 30, 1200},
                                         Config{'S', 5, 30, 24, 800}, Config{'D', 2, 50, 40, 1200},
                                         Config{'D', 3, 40, 30, 1200}, Config{'D', 6, 30, 24, 800},
                                         Config{'D', 11, 20, 16, 600}),
                         [](const testing::TestParamInfo<Config>& i) {
                             return std::string(1, i.param.type) + std::to_string(i.param.grid);
                         });

} // namespace
