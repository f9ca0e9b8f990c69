#pragma once
// BIOS files ("*.zet") of the two terminal generations: which generation a terminal takes, how much of
// a file each one loads, and the checks a file passes before anything is sent to a terminal.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/shell/ProjectGlobals.h"

namespace zet {

enum class BiosGeneration { Zet50 = 50, Zet21 = 21 };

// The generation of a hardware number (50 or 21); none for 0 (a terminal in setup mode reports no
// hardware) and for any other family.
std::optional<BiosGeneration> biosGenerationOf(std::uint16_t hardwareNumber);
// The generation the user typed ("50" or "21", spaces around allowed); none for anything else.
std::optional<BiosGeneration> biosGenerationFromText(const std::string& text);

// The generation a terminal gets: its own (hardware 50 or 21), or the user's choice for one that
// reports no hardware (0: setup mode). The user's choice is kept for the whole load: a terminal of the
// other generation, or of another family, gets result 132 and nothing is sent (one file never goes to
// both generations). A terminal that reports none with no choice made gets 133.
struct GenerationChoice {
    std::optional<BiosGeneration> generation;
    std::uint8_t result = 0;
};
GenerationChoice generationForTerminal(std::uint16_t hardwareNumber, std::optional<BiosGeneration> chosen);

// One past the last byte a generation loads: a 5.0 loads 6144..61503, a 2.1 2048..7167, in 64-byte
// blocks. A larger file belongs to another generation or is no BIOS file.
std::size_t biosImageEnd(BiosGeneration generation);

// A BIOS file read for loading: the zero-filled buffer of ReadFileToBuffer and the file's size.
struct BiosFile {
    std::vector<std::uint8_t> buffer;
    std::uintmax_t size = 0;
};

// Why a file cannot be loaded into a generation, before anything is sent: result 130 for a file that
// cannot be read, is empty or is no regular file; 131 for one larger than the generation loads.
struct FileRefusal {
    std::uint8_t result = 0;
    std::string text;  // what to show, in the current language
};

// Reads `path` for `generation`; on a refusal nothing is read into the buffer that is worth sending.
// `cannotOpen` is the page's own text for a file that cannot be opened.
std::optional<FileRefusal> readBiosFile(const ProjectGlobals& g, const std::filesystem::path& path,
                                        BiosGeneration generation, const TextPair& cannotOpen, BiosFile& file);

}  // namespace zet
