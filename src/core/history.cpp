/*
 * Defines the single move history that moves, undo and redo share.
 */
#include "core/history.h"

History history;
