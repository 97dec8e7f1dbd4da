// Every text the game gives a screen reader, each one whole, with {} where a figure or a name
// goes, in the order given to fill().
#pragma once

#include <initializer_list>
#include <string>

namespace spoken {

// The board's cells and the tray's slots; pieces, rows, columns and slots count from 1.
inline constexpr const char* PieceHome = "piece {}, home";
inline constexpr const char* PieceAway = "piece {}, belongs at row {} column {}";
inline constexpr const char* Gap = "gap";
inline constexpr const char* EmptyCell = "empty";
inline constexpr const char* SlotPiece = "tray slot {}: piece {}";
inline constexpr const char* SlotEmpty = "tray slot {}: empty";

// The main window's parts.
inline constexpr const char* Board = "Board";
inline constexpr const char* Tray = "Tray";
inline constexpr const char* Commands = "Commands";
inline constexpr const char* FullImage = "Full image";
inline constexpr const char* Help = "Help";

// The progress panels: each caption with its figure.
inline constexpr const char* Moves = "Moves: {}";
inline constexpr const char* Time = "Time: {}";
inline constexpr const char* PiecesHome = "Pieces home: {}";
inline constexpr const char* FewestMoves = "Fewest moves left: {}";
inline constexpr const char* FewestDrops = "Fewest drops left: {}";
inline constexpr const char* Best = "Best {} \u00d7 {}: {} moves, {}";
inline constexpr const char* BestNone = "Best {} \u00d7 {}: none yet";
// The result's lines read as one: the first ("Solved!") with the second, then each further.
inline constexpr const char* ResultThen = "{} {}";
inline constexpr const char* ResultMore = "{}, {}";

// The size dialog's choices, and the library's basket and list.
inline constexpr const char* GridChoice = "{} \u00d7 {}";
inline constexpr const char* Pictures = "Pictures";
inline constexpr const char* Pages = "Pages of pictures";
inline constexpr const char* Delete = "Delete";

// The format with each {} replaced by the next value in turn.
std::string fill(const char* format, std::initializer_list<std::string> values);

} // namespace spoken
