// Every text the game gives a screen reader, each one whole, with %1, %2, ... where a figure or
// a name goes, marked for the catalogue and translated where it is said.
#pragma once

#include "toolkit/text.h"

#include <initializer_list>
#include <string>

namespace spoken {

// The board's cells and the tray's slots; pieces, rows, columns and slots count from 1.
// TRANSLATORS: a screen reader's name of a board cell whose piece is in its place, %1 the
// piece's number.
inline constexpr const char* PieceHome = N_("piece %1, home");
// TRANSLATORS: a screen reader's name of a board cell, %1 the number of the piece it holds, %2
// and %3 the row and column where that piece belongs.
inline constexpr const char* PieceAway = N_("piece %1, belongs at row %2 column %3");
// TRANSLATORS: a screen reader's name of the sliding puzzle's one empty cell.
inline constexpr const char* Gap = N_("gap");
// TRANSLATORS: a screen reader's name of a board cell that holds no piece.
inline constexpr const char* EmptyCell = N_("empty");
// TRANSLATORS: a screen reader's name of a place in the tray, %1 its number, %2 the number of
// the piece it holds.
inline constexpr const char* SlotPiece = N_("tray slot %1: piece %2");
// TRANSLATORS: a screen reader's name of an empty place in the tray, %1 its number.
inline constexpr const char* SlotEmpty = N_("tray slot %1: empty");

// The main window's parts.
// TRANSLATORS: screen reader names of the main window's parts.
inline constexpr const char* Board = N_("Board");
inline constexpr const char* Tray = N_("Tray");
inline constexpr const char* Commands = N_("Commands");
inline constexpr const char* FullImage = N_("Full image");
inline constexpr const char* Help = N_("Help");

// The progress panels: each caption with its figure.
// TRANSLATORS: the progress panels as a screen reader reads them: each caption with its
// figure, %1 the figure as the panel shows it ("1 234", "0:42").
inline constexpr const char* Moves = N_("Moves: %1");
inline constexpr const char* Time = N_("Time: %1");
inline constexpr const char* PiecesHome = N_("Pieces home: %1");
inline constexpr const char* FewestMoves = N_("Fewest moves left: %1");
inline constexpr const char* FewestDrops = N_("Fewest drops left: %1");
// The form is chosen by the moves' count; English says "moves" for every count, as the panel.
// TRANSLATORS: the record as a screen reader reads it: %1 the board's side, %2 the record's
// moves ("1 234"), %3 its time ("0:42").
inline constexpr const char* Best[2] = {
    NN_("Best %1 \u00d7 %1: %2 moves, %3", "Best %1 \u00d7 %1: %2 moves, %3")};
// TRANSLATORS: the record as a screen reader reads it when this size has none, %1 the side.
inline constexpr const char* BestNone = N_("Best %1 \u00d7 %1: none yet");
// The result's lines read as one: the first ("Solved!") with the second, then each further.
// TRANSLATORS: the result's first line (%1, "Solved!") read with its second (%2).
inline constexpr const char* ResultThen = N_("%1 %2");
// TRANSLATORS: the result read so far (%1) with its next line (%2).
inline constexpr const char* ResultMore = N_("%1, %2");

// The size dialog's choices, and the library's basket and list.
// TRANSLATORS: a screen reader's name of a size choice, %1 the side: "6 × 6".
inline constexpr const char* GridChoice = N_("%1 \u00d7 %1");
// TRANSLATORS: screen reader names: the library's list of pictures, its scroll bar, its basket.
inline constexpr const char* Pictures = N_("Pictures");
inline constexpr const char* Pages = N_("Pages of pictures");
inline constexpr const char* Delete = N_("Delete");

// The format with %1, %2 and %3 replaced by the values in turn.
std::string fill(const char* format, std::initializer_list<std::string> values);

} // namespace spoken
