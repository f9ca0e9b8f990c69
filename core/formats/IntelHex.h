#pragma once
// Intel HEX files, the reading side, for the 16-bit address space of a terminal's tables (the DI
// condition loader). Each line is one record:
//   ":" count(2) address(4) type(2) data(2 × count) checksum(2)
// in hexadecimal digits of either case; lines end in LF or CR LF. Data (00) is stored and end of file
// (01) ends the reading. An extended address record (02 segment, 04 linear) with a base of 0 changes
// nothing and is taken, as objcopy and srec_cat write one at the head of every file; any other base
// makes the file bad, as does data past 0xFFFF: the image has no place for it. Start address records
// (03, 05) are skipped; any other type makes the file bad. A file is good when every record up to the
// end-of-file record is well formed and its checksum matches; whatever follows the end-of-file record
// is not read.
//
// Nothing in the file is trusted: any bytes give a result, never a crash, and a line is never held
// longer than the longest record can be.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>
#include <vector>

#include "core/shell/ProjectGlobals.h"
#include "core/shell/SmallFile.h"

namespace zet {

// The image a file is read into: 64 KiB, zero-filled before the file is read, and the address after
// the highest data byte stored (0 when the file held no data).
struct HexImage {
    static constexpr std::size_t kSize = 0x10000;
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kSize, 0);
    std::size_t end = 0;
};

// How reading a file ended. The numbers are the reader's own result codes; every one but Ok makes a
// file the loader does not send ("Dosya Açılamadı", result 130).
enum class HexResult : std::uint8_t {
    Ok = 0,               // the end-of-file record was read
    CannotOpen = 1,       // the file cannot be opened or read
    NoEndRecord = 2,      // an empty line, or the end of the file before an end-of-file record
    NoRecordMark = 3,     // a line that does not start with ":"
    NotHex = 4,           // a field that is not hexadecimal, or a line longer or shorter than its count
    BadChecksum = 6,      // the record's checksum does not match
    PastImageEnd = 7,     // a data record that would write past 0xFFFF
    UnsupportedType = 8,  // a record type other than 00 to 05
    NonZeroBase = 9,      // an extended address record (02, 04) whose base is not 0
};

struct HexRead {
    HexRead(HexResult r = HexResult::Ok, std::size_t at = 0, FileProblem why = {}) : result(r), line(at), file(why) {}
    HexResult result = HexResult::Ok;
    std::size_t line = 0;  // the line that ended the reading (1-based); 0 when the file did not open
    FileProblem file;      // CannotOpen: why
    bool ok() const { return result == HexResult::Ok; }
};

// The whole 64 KiB image in records of one byte each is 65,536 lines of 17 characters with CR LF
// (about 1 MiB); a larger file than this is no table of a terminal.
constexpr std::uint64_t kHexFileLimit = 4 * 1024 * 1024;

// Reads `in` into `image` (zero-filled first).
HexRead readIntelHex(std::istream& in, HexImage& image);
// The same for a file: CannotOpen also for no regular file and for one larger than kHexFileLimit.
HexRead readIntelHexFile(const std::filesystem::path& file, HexImage& image);

// What went wrong, in words, with the line ("Satır 12: sağlama toplamı tutmuyor" / "Line 12: the
// checksum does not match"). Empty for Ok.
std::string hexReadProblem(const ProjectGlobals& g, const HexRead& read);

}  // namespace zet
