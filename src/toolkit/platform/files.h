// File services the game cannot take from std::filesystem alone.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct stat;

namespace tk {

// Writes the whole file or nothing: a temporary file beside the target, flushed and checked,
// then renamed over it. Returns an error description on failure; the old file is untouched.
std::optional<std::string> writeFileAtomic(const std::filesystem::path& path,
                                           const std::vector<uint8_t>& bytes);

// Copies src to dst the same way (whole or not at all).
std::optional<std::string> copyFileAtomic(const std::filesystem::path& src,
                                          const std::filesystem::path& dst);

// Removes the temporaries that writes of `target` left when they were killed, and nothing
// else: only this process may be writing it (the caller holds the single-instance lock).
void removeStaleTemporaries(const std::filesystem::path& target);
// The same for every file of `folder` whose name begins with `prefix` (the library's pictures).
// Only the game's own temporaries go, and only the player's own regular files.
void removeStaleTemporariesIn(const std::filesystem::path& folder, const std::string& prefix);

// Reads a whole regular file of at most maxBytes. Returns an error description on failure.
std::optional<std::string> readFile(const std::filesystem::path& path, std::vector<uint8_t>& out,
                                    std::uintmax_t maxBytes);

// A side file of the player's: a regular file they own, looked at without following a link.
bool isOwnFile(const struct stat& st);

// Appends one line to a side file in a single write, then syncs it, so a crash or a full disk
// loses at most this line. The file is made (0600) when missing; one that is not the player's
// own is left alone. A file cut short within its last line gets a line feed first, so the new
// line starts afresh. Returns an error description on failure.
std::optional<std::string> appendLine(const std::filesystem::path& path, const std::string& line);

// readFile for a side file: nothing is read from a link or from a file not the player's own.
std::optional<std::string> readOwnFile(const std::filesystem::path& path, std::vector<uint8_t>& out,
                                       std::uintmax_t maxBytes);

} // namespace tk
