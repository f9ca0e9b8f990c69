#include "core/formats/IntelHex.h"

#include <iterator>

#include "core/shell/SmallFile.h"
#include "core/shell/UDil.h"

namespace zet {

namespace {

constexpr char kRecordMark = ':';
constexpr std::uint8_t kDataRecord = 0x00;
constexpr std::uint8_t kEndRecord = 0x01;
// The base of the addresses that follow: segment (02, base = value × 16) and linear (04, base = value
// × 65,536). Tools such as objcopy and srec_cat begin every file with a linear base of 0.
constexpr std::uint8_t kExtendedSegmentAddress = 0x02;
constexpr std::uint8_t kExtendedLinearAddress = 0x04;
constexpr std::size_t kBaseBytes = 2;
// Where a processor starts running (03 segment:offset, 05 linear): nothing a table holds.
constexpr std::uint8_t kStartSegmentAddress = 0x03;
constexpr std::uint8_t kStartLinearAddress = 0x05;
// ":" count address type checksum: 1 + 2 + 4 + 2 + 2 characters around the data.
constexpr std::size_t kRecordFrame = 11;
constexpr std::size_t kMaxDataBytes = 255;
// The longest record, and a little room for trailing blanks; anything longer is not a record.
constexpr std::size_t kMaxLineLength = kRecordFrame + 2 * kMaxDataBytes + 8;

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The byte of the two digits at `at`; -1 when they are not both hexadecimal.
int hexByte(std::string_view line, std::size_t at) {
    const int high = hexDigit(line[at]);
    const int low = hexDigit(line[at + 1]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// Drops the line end's CR and trailing blanks.
std::string_view withoutTrailingBlanks(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    return line;
}

// Reads lines of bounded length: a line longer than any record stops at kMaxLineLength + 1 characters
// (the rest of it is skipped), so a file without line ends is never held whole.
class StreamLines {
public:
    explicit StreamLines(std::istream& in) : in_(in) {}

    // The next line without its LF; false at the end of the input.
    bool next(std::string_view& line) {
        line_.clear();
        std::streambuf* buf = in_.rdbuf();
        if (buf == nullptr) return false;
        bool any = false;
        for (int c = buf->sbumpc(); c != std::char_traits<char>::eof(); c = buf->sbumpc()) {
            any = true;
            if (c == '\n') break;
            if (line_.size() <= kMaxLineLength) line_.push_back(static_cast<char>(c));
        }
        line = line_;
        return any;
    }

private:
    std::istream& in_;
    std::string line_;
};

// One record checked and, when it is data, stored. Ok for a data record, NoEndRecord is never
// returned here; `end` is set for the end-of-file record.
HexResult takeRecord(std::string_view line, HexImage& image, bool& end) {
    if (line.empty()) return HexResult::NoEndRecord;
    if (line[0] != kRecordMark) return HexResult::NoRecordMark;
    if (line.size() < kRecordFrame || (line.size() - 1) % 2 != 0) return HexResult::NotHex;

    std::vector<std::uint8_t> record;
    record.reserve((line.size() - 1) / 2);
    for (std::size_t at = 1; at < line.size(); at += 2) {
        const int b = hexByte(line, at);
        if (b < 0) return HexResult::NotHex;
        record.push_back(static_cast<std::uint8_t>(b));
    }
    const std::size_t count = record[0];
    // count, two address bytes, type, data, checksum
    if (record.size() != count + 5) return HexResult::NotHex;
    unsigned sum = 0;
    for (std::uint8_t b : record) sum += b;
    if (sum % 256 != 0) return HexResult::BadChecksum;

    const std::uint8_t type = record[3];
    if (type == kEndRecord) {
        end = true;
        return HexResult::Ok;
    }
    if (type == kExtendedSegmentAddress || type == kExtendedLinearAddress) {
        // Only a base of 0 keeps the data within the image; the image has no place for any other.
        if (count != kBaseBytes || record[4] != 0 || record[5] != 0) return HexResult::NonZeroBase;
        return HexResult::Ok;
    }
    if (type == kStartSegmentAddress || type == kStartLinearAddress) return HexResult::Ok;
    if (type != kDataRecord) return HexResult::UnsupportedType;
    const std::size_t address = static_cast<std::size_t>(record[1]) << 8 | record[2];
    if (address + count > HexImage::kSize) return HexResult::PastImageEnd;
    for (std::size_t i = 0; i < count; ++i) image.bytes[address + i] = record[4 + i];
    if (count > 0 && address + count > image.end) image.end = address + count;
    return HexResult::Ok;
}

// Reads the records of `lines` (next(std::string_view&) gives a line, false at the end) into `image`.
template <typename Lines>
HexRead readRecords(Lines& lines, HexImage& image) {
    image.bytes.assign(HexImage::kSize, 0);
    image.end = 0;
    std::string_view line;
    for (std::size_t number = 1;; ++number) {
        if (!lines.next(line)) return {HexResult::NoEndRecord, number};
        bool end = false;
        const HexResult r = takeRecord(withoutTrailingBlanks(line), image, end);
        if (r != HexResult::Ok) return {r, number};
        if (end) return {HexResult::Ok, number};
    }
}

}  // namespace

HexRead readIntelHex(std::istream& in, HexImage& image) {
    StreamLines lines(in);
    return readRecords(lines, image);
}

HexRead readIntelHexFile(const std::filesystem::path& file, HexImage& image) {
    image.bytes.assign(HexImage::kSize, 0);
    image.end = 0;
    FileLines lines(file, kHexFileLimit, kMaxLineLength);
    if (lines.problem().any()) return {HexResult::CannotOpen, 0, lines.problem()};
    const HexRead read = readRecords(lines, image);
    const FileProblem& problem = lines.problem();
    // A line longer than any record is no record: the reader's own verdict on that line.
    if (problem.fault == FileFault::LineTooLong) return {HexResult::NotHex, static_cast<std::size_t>(problem.line), {}};
    if (problem.any()) return {HexResult::CannotOpen, 0, problem};
    return read;
}

std::string hexReadProblem(const ProjectGlobals& g, const HexRead& read) {
    const TextPair* why = nullptr;
    switch (read.result) {
    case HexResult::Ok: return "";
    case HexResult::CannotOpen: return g.text(UDil::sFileCannotOpen);
    case HexResult::NoEndRecord: why = &UDil::sHexNoEndRecord; break;
    case HexResult::NoRecordMark: why = &UDil::sHexNoRecordMark; break;
    case HexResult::NotHex: why = &UDil::sHexNotHex; break;
    case HexResult::BadChecksum: why = &UDil::sHexBadChecksum; break;
    case HexResult::PastImageEnd: why = &UDil::sHexPastImageEnd; break;
    case HexResult::UnsupportedType: why = &UDil::sHexUnsupportedType; break;
    case HexResult::NonZeroBase: why = &UDil::sHexNonZeroBase; break;
    }
    if (why == nullptr) return "";
    return std::string(g.text(UDil::sHexLine)) + " " + std::to_string(read.line) + ": " + g.text(*why);
}

}  // namespace zet
