// A puzzle in play on the real main window, with the checks every play test makes.
#pragma once

#include "core/scripted_random.h"
#include "core/tilemod.h"
#include "drive/lib/drive.h"
#include "support/game.h"
#include "toolkit/platform/system.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace play_testing {

constexpr int16_t Empty = -1;

class PlayTest : public testing_support::GameTest {
protected:
    void TearDown() override;

    // A picture of grid × grid cells of tileW × tileH on the board, in the given type, not yet
    // scrambled.
    void setUpPicture(char type, int16_t grid, int tileW = 60, int tileH = 45);
    // Then scrambled, so a puzzle is in play.
    void startPuzzle(char type, int16_t grid, int tileW = 60, int tileH = 45);
    // Replaces the puzzle in play by a chosen one: the home position of the piece at each board
    // position and in each tray slot (Empty for none), drawn as the game draws them.
    void arrange(const std::vector<int16_t>& board, const std::vector<int16_t>& tray = {},
                 int16_t blank = -1);

    // The centre of a board cell in the board's own pixels.
    float cellX(int16_t pos) const;
    float cellY(int16_t pos) const;
    // Where a cell's centre lies on the form.
    float formX(int16_t pos) const;
    float formY(int16_t pos) const;

    // A click on a board cell through the window.
    void clickCell(int16_t pos, int button = tk::LeftButton);
    // Presses on a board cell (or a tray slot), carries the piece to a form point and lets go.
    void dragCell(int16_t pos, float toX, float toY);
    void dragSlot(int16_t slot, float toX, float toY);
    // The form point that drops a carried piece's corner at a board cell's centre.
    float dropX(int16_t pos) const { return formX(pos) + 4; }
    float dropY(int16_t pos) const { return formY(pos) + 4; }

    std::vector<int16_t> boardHomes() const;
    std::vector<int16_t> trayHomes() const;

    // Every piece once on the board and tray, RightCount exact, the spare record untouched, no
    // drag left behind, and every cell and tray slot showing what its record says.
    testing::AssertionResult consistent(bool sampleScreen = false);
    // The board shows the whole picture and nothing is in play.
    testing::AssertionResult solvedAndWhole();
};

} // namespace play_testing
