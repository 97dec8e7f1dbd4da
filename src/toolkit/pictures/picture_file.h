// Picture files (JPEG, GIF, BMP) as pictures: opened cheaply, decoded only when drawn, at the
// size drawn, with the EXIF orientation applied; a photo drawn as small as the preview its
// camera embedded is drawn from the preview. A file is looked over byte by byte before it is
// decoded (toolkit/picture_check.h), so a damaged or hostile file is refused in plain words
// instead of showing garbage or taking unbounded time or memory.
#pragma once

#include "toolkit/pictures/picture.h"

#include <filesystem>
#include <string>

namespace tk {

// Opens a picture file and reads its size: width() and height() are the picture's upright size
// in pixels, and nothing is decoded yet. Returns an empty picture when the file cannot be shown;
// `error` then says why in words that finish "It cannot be opened: ..." (no capital, no full
// stop). The path is taken as bytes, so names that are not UTF-8 open too. The file is opened
// and looked over on a worker while the UI thread waits, as for a decode (decodePicture).
Picture openPictureFile(const std::filesystem::path& path, std::string* error);

// A picture file that is opened and looked over only when it is first drawn, on the worker
// that decodes it, so that showing a page of them reads nothing on the user-interface thread.
// For pictures drawn stretched into a place of their own (the library's slots): its width()
// and height() are 0, and a file that cannot be shown fails when drawn.
Picture pictureFileOpenedWhenDrawn(const std::filesystem::path& path);

// How many decodes of picture files have been made, for tests that count them.
int pictureFileDecodes();

} // namespace tk
