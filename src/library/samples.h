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

// zolta.samples in the player's data folder: there once a new player's library got the sample
// photos, or the player added or deleted a picture. Until then each start of the install for
// every player gives the photos to a library without pictures, so a player who started before
// the photos were installed gets them at the next start.
std::filesystem::path samplesMarker(const std::filesystem::path& dataFolder);
// At start, with the library folder made: the photos if they are due, and the marker after.
void offerSamplePictures(const std::filesystem::path& dataFolder, const std::filesystem::path& lib);
// The player changed the library: from now on it is theirs (the install for every player only).
void markLibraryTouched();
