/*
 * The single definition behind the header's extern, shared by every handler.
 */
#include "core/tilemod.h"

TileMod tilemod;
