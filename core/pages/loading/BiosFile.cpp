/*
 * Decides which BIOS generation a terminal may get and whether a file fits it. A generation comes
 * from the hardware number or from typed text, and it sets the image end that the file size is
 * checked against. Refusals are returned as a result code with a text to show, so the caller can
 * stop before sending.
 */
#include "core/pages/loading/BiosFile.h"

#include <charconv>

#include "core/command/ZET.h"
#include "core/shell/UDil.h"

namespace zet {

namespace {

constexpr std::size_t kImageEnd50 = 61504;
constexpr std::size_t kImageEnd21 = 7168;

}  // namespace

std::optional<BiosGeneration> biosGenerationOf(std::uint16_t hardwareNumber) {
    switch (hardwareNumber) {
    case 50: return BiosGeneration::Zet50;
    case 21: return BiosGeneration::Zet21;
    default: return std::nullopt;
    }
}

std::optional<BiosGeneration> biosGenerationFromText(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    const std::size_t last = text.find_last_not_of(' ');
    int value = 0;
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // The number must fill everything between the outer spaces: " 50 " gives 50, while "50x" and
    // "5 0" stop early and are refused.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value > 0 ? biosGenerationOf(static_cast<std::uint16_t>(value)) : std::nullopt;
}

GenerationChoice generationForTerminal(std::uint16_t hardwareNumber, std::optional<BiosGeneration> chosen) {
    if (hardwareNumber == 0) {
        if (!chosen) return GenerationChoice{std::nullopt, kResultIncorrectInput};
        return GenerationChoice{chosen, kResultOk};
    }
    const auto own = biosGenerationOf(hardwareNumber);
    // With no choice made the terminal's own generation stands: hardware 50 gives Zet50. Hardware
    // 21 with Zet50 chosen is a mismatch, and so is a number such as 70 that has no generation
    // here.
    if (!own || (chosen && *chosen != *own)) return GenerationChoice{std::nullopt, kResultHardwareMismatch};
    return GenerationChoice{own, kResultOk};
}

std::size_t biosImageEnd(BiosGeneration generation) {
    return generation == BiosGeneration::Zet50 ? kImageEnd50 : kImageEnd21;
}

std::optional<FileRefusal> readBiosFile(const ProjectGlobals& g, const std::filesystem::path& path,
                                        BiosGeneration generation, const TextPair& cannotOpen, BiosFile& file) {
    file.buffer.assign(kFileBufferSize, 0);
    int count = 0;
    if (path.empty() || ReadFileToBuffer(path, file.buffer, count) == FileRead::Failed)
        return FileRefusal{kResultFileCannotOpen, g.text(cannotOpen)};
    std::error_code ec;
    // The size on disk is what gets checked; the count of bytes read only stands in when the size
    // cannot be queried.
    file.size = std::filesystem::file_size(path, ec);
    if (ec) file.size = static_cast<std::uintmax_t>(count);
    const std::string shown = path.string();
    if (file.size == 0) return FileRefusal{kResultFileCannotOpen, std::string(g.text(UDil::sFileEmpty)) + ": " + shown};
    const std::size_t end = biosImageEnd(generation);
    // The end is exclusive, so a file of exactly that size passes: for a 5.0, 61504 bytes are
    // accepted and 61505 refused. Shorter files pass too, with zeros behind their data in the
    // buffer.
    if (file.size > end)
        return FileRefusal{kResultFileTooLarge, std::string(g.text(UDil::sFileLargerThanImage)) + " (ZET " +
                                                    (generation == BiosGeneration::Zet50 ? "5.0" : "2.1") + ": " +
                                                    std::to_string(file.size) + " > " + std::to_string(end) +
                                                    " bytes): " + shown};
    return std::nullopt;
}

}  // namespace zet
