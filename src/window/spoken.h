// Every text the game gives a screen reader, each one whole, with %1, %2, ... where a figure or
// a name goes, as the game's other texts have them for their translations.
#pragma once

#include <initializer_list>
#include <string>

namespace spoken {

// The board's cells and the tray's slots; pieces, rows, columns and slots count from 1.
inline constexpr const char* PieceHome = "piece %1, home";
inline constexpr const char* PieceAway = "piece %1, belongs at row %2 column %3";
inline constexpr const char* Gap = "gap";
inline constexpr const char* EmptyCell = "empty";
inline constexpr const char* SlotPiece = "tray slot %1: piece %2";
inline constexpr const char* SlotEmpty = "tray slot %1: empty";

// The main window's parts.
inline constexpr const char* Board = "Board";
inline constexpr const char* Tray = "Tray";
inline constexpr const char* Commands = "Commands";
inline constexpr const char* FullImage = "Full image";
inline constexpr const char* Help = "Help";

// The progress panels: each caption with its figure.
inline constexpr const char* Moves = "Moves: %1";
inline constexpr const char* Time = "Time: %1";
inline constexpr const char* PiecesHome = "Pieces home: %1";
inline constexpr const char* FewestMoves = "Fewest moves left: %1";
inline constexpr const char* FewestDrops = "Fewest drops left: %1";
inline constexpr const char* Best = "Best %1 \u00d7 %1: %2 moves, %3";
inline constexpr const char* BestNone = "Best %1 \u00d7 %1: none yet";
// The result's lines read as one: the first ("Solved!") with the second, then each further.
inline constexpr const char* ResultThen = "%1 %2";
inline constexpr const char* ResultMore = "%1, %2";

// The size dialog's choices, and the library's basket and list.
inline constexpr const char* GridChoice = "%1 \u00d7 %1";
inline constexpr const char* Pictures = "Pictures";
inline constexpr const char* Pages = "Pages of pictures";
inline constexpr const char* Delete = "Delete";

// The format with %1, %2 and %3 replaced by the values in turn.
std::string fill(const char* format, std::initializer_list<std::string> values);

} // namespace spoken
