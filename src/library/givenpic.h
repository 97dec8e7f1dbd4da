// Pictures given from outside the game: on the command line, dropped on the window, or handed
// over by a later start. Each opens as a picture from the open-image dialog does, once the
// game is at rest.
#pragma once

#include <string>

// The command line's picture (made absolute); "" for none. Before the main window loads.
void setGivenPicture(const std::string& picture);
// A later start that finds the game running passes its picture on (if it has one). A picture
// that could not be handed over is told, and the start ends with a failure status.
void passGivenPicture();
// After the main window's first show: opens the command-line picture and takes dropped and
// handed-over pictures from then on.
void takeGivenPictures();
// Pictures given but not opened yet (the game was busy, or its window not on screen yet).
bool givenPicturesWaiting();
// The window on screen; not in find mode, the full image or the help panel; no piece carried;
// and no handler, walk, animation or modal form under way: a picture from outside may open now.
bool atRestForGivenPicture();
