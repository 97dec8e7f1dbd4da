// The sample photos an install for every player puts into a new player's library.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The photos' names, as the source names them without ".jpg"; copied as TL_<name>.jpg.
const std::vector<std::string>& samplePhotos();

// Where Debian's mate-backgrounds keeps them; tests point it elsewhere.
std::filesystem::path& sampleSource();

// Copies each sample photo found in the source into `lib`, whole or not at all; a missing one
// is passed over. Returns the number copied.
int copySamplePictures(const std::filesystem::path& lib);
