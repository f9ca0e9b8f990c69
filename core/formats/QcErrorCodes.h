#pragma once
// The QC error-code file: a text file of at most 99 lines, one error text per line. The terminal keeps
// the texts in EEPROM from address 256, 100 entries of 20 characters; entry i is line i padded with
// spaces or cut to 20 characters, and entries past the file's last line are 20 spaces.
//
// Files come from any editor: UTF-8 (with or without its byte-order mark), UTF-16 with its byte-order
// mark (what Windows calls "Unicode") or code page 1254, lines ended by CR LF, LF or CR. The entries
// are held as the terminal takes them: code page 1254 bytes (what 1254 lacks becomes "?"). A file that
// holds a NUL byte is no text (a firmware image, a picture, UTF-16 without its mark), and one that
// would leave every entry blank holds no text: neither is taken.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/shell/SmallFile.h"

namespace zet {

constexpr int kQcEntryCount = 100;
constexpr std::size_t kQcEntryLength = 20;
constexpr std::uint16_t kQcEepromAddress = 256;
// A file of this many lines or more does not fit.
constexpr int kQcMaxLines = kQcEntryCount;
// Far more than 99 lines of text ever take: a larger file is refused without being read whole.
constexpr std::size_t kQcFileLimit = 1024 * 1024;

using QcEntries = std::array<std::string, kQcEntryCount>;

// TooLarge: 100 lines or more, or more bytes than kQcFileLimit. NotText: a NUL byte, or UTF-16 that does
// not decode. NoText: empty, or only blank lines (every entry would be 20 spaces).
enum class QcFileProblem { None, CannotOpen, TooLarge, NotText, NoText };

struct QcErrorCodeFile {
    QcFileProblem problem = QcFileProblem::None;
    FileProblem file;   // CannotOpen, and TooLarge for the file's size: why
    int lineCount = 0;
    QcEntries entries;  // each exactly kQcEntryLength bytes, code page 1254
};

// The entries of a file's bytes; TooLarge for 100 lines or more, NotText and NoText as above (the entries
// then stay blank).
QcErrorCodeFile parseQcErrorCodes(std::string_view bytes);
// Reads and parses the file; CannotOpen when it cannot be read or is no regular file.
QcErrorCodeFile readQcErrorCodes(const std::filesystem::path& file);

}  // namespace zet
