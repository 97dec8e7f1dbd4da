// Picture files (JPEG, GIF, BMP) as pictures: opened cheaply, decoded only when drawn, at the
// size drawn, with the EXIF orientation applied.
#pragma once

#include "toolkit/picture.h"

#include <filesystem>
#include <string>

namespace tk {

// Opens a picture file and reads its size. Returns an empty picture and an error description
// when the file is missing or is not a picture Qt can read.
Picture openPictureFile(const std::filesystem::path& path, std::string* error);

} // namespace tk
