#pragma once
// Reading the program's small text files (config file, settings file, simulator scenarios) so that no
// path can hang or exhaust the program: a FIFO, a terminal or /dev/zero given as one of them is refused
// at once instead of blocking the start or being read without end.

#include <cstddef>
#include <filesystem>
#include <string>

namespace zet {

// More than a config or settings file ever holds.
constexpr std::size_t kSmallFileLimit = 64 * 1024;

struct SmallFileText {
    std::string bytes;
    bool missing = false;  // there is no such file (ENOENT): for the callers the normal case of "no file"
    // Empty when the file was read; else what was wrong, in words: "cannot read: <reason>",
    // "is not a regular file" or "is larger than <limit> bytes". Callers prefix the path.
    std::string problem;
};

// Reads a regular file of at most `limit` bytes. Anything else (a folder, FIFO, device or socket, or a
// file that is or grows larger) is refused without a blocking open or read.
SmallFileText readSmallFile(const std::filesystem::path& file, std::size_t limit = kSmallFileLimit);

}  // namespace zet
