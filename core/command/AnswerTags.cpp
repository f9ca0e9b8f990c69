#include "core/command/AnswerTags.h"

#include "core/protocol/ByteOrder.h"
#include "core/protocol/ProtocolCatalogue.h"
#include <charconv>
#include <optional>

#include "core/shell/CodePage1254.h"
#include "core/shell/ProjectGlobals.h"

namespace zet {

namespace {

// One field of the data part: the tag byte at [0], then its layout. Reads are bounds-checked by
// the size computed before a field is applied.
using Field = std::span<const std::uint8_t>;

// Does no bounds check: `at + count` must lie within the field.
std::string textOf(Field f, std::size_t at, std::size_t count) {
    return utf8FromCp1254({reinterpret_cast<const char*>(f.data() + at), count});
}

// Characters from `at` up to (not including) the first NUL within `limit` bytes.
std::string textUpToNul(Field f, std::size_t at, std::size_t limit) {
    std::size_t n = 0;
    while (n < limit && at + n < f.size() && f[at + n] != 0) ++n;
    return textOf(f, at, n);
}

// Index of the first NUL at or after `from`, if the field holds one.
std::optional<std::size_t> findNul(Field f, std::size_t from) {
    // The index counts from the tag byte, so adding 1 gives the size of a field that ends with
    // this NUL.
    for (std::size_t i = from; i < f.size(); ++i)
        if (f[i] == 0) return i;
    return std::nullopt;
}

// A decimal integer, as the terminals write numbered parameter 20; 0 when the text is not one.
std::int32_t decimalOrZero(const std::string& text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return 0;
    // from_chars accepts neither leading spaces nor a plus sign, so both are skipped by hand. It
    // must also consume the whole text: " +12" gives 12, while "12 " and an overflowing number
    // give 0.
    if (text[first] == '+') ++first;
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data() + first, end, value);
    return (ec == std::errc() && ptr == end) ? value : 0;
}

}  // namespace

namespace {

// The size of the field that starts with `f[0]`, or 0 when the tag is unknown or the field does not fit.
std::size_t fieldSize(Field f) {
    const std::uint8_t code = f[0];
    const AnswerTagSize size = answerTagSize(code);
    // A table size is returned even if fewer bytes remain; decodeDataPart makes that comparison.
    if (size.layout == TagLayout::Fixed) return size.fieldBytes;
    switch (code) {
    case tag::kKeypadEntry: {  // ignored byte, characters, NUL
        const auto nul = findNul(f, 2);
        return nul ? *nul + 1 : 0;
    }
    case tag::kSerialText: {  // source, characters (the first always taken), NUL
        if (f.size() < 3) return 0;
        // The search starts after the first character, so a zero byte at index 2 counts as text
        // and not as the end.
        const auto nul = findNul(f, 3);
        return nul ? *nul + 1 : 0;
    }
    case tag::kSerialBytes: case tag::kScreen: return f.size() < 2 ? 0 : f[1] + 2u;
    case tag::kFlashData: case tag::kFramData:
        // The limit bounds the copies applyField makes into flashData and framData; a larger count
        // makes the answer damaged.
        if (f.size() < 2 || f[1] > kMaxMemoryBytes) return 0;
        return f[1] + 2u;
    case tag::kFlexibleFifoRecord: {
        FifoRecord scratch;
        // Measuring needs a full parse, because the mask and the NULs decide the size. The scratch
        // record keeps a cut-short field from touching the caller's record.
        return parseFlexibleFifoRecord(f, scratch);
    }
    default: return 0;
    }
}

// "<characters> ASCII:<code>-<code>-..." for the serial-data log lines.
std::string serialLogDetail(Field bytes) {
    // The bytes 65 and 66 give "AB ASCII:65-66-".
    std::string detail = textOf(bytes, 0, bytes.size()) + " ASCII:";
    for (std::uint8_t b : bytes) detail += std::to_string(b) + "-";
    return detail;
}

// `f` must be exactly as long as fieldSize said, since several cases derive their text length from
// f.size().
void applyField(Field f, std::uint8_t address, ProjectGlobals& g, AnswerPrivateState& priv) {
    zetResultType& r = g.result;
    const std::uint8_t code = f[0];
    switch (code) {
    case tag::kCounter1: r.counter1 = int32At(f, 1); break;
    case tag::kCounter2: r.counter2 = int32At(f, 1); break;
    case tag::kCounter3: r.counter3 = int32At(f, 1); break;
    case tag::kCounter4: r.counter4 = int32At(f, 1); break;
    case tag::kCounter5: r.counter5 = int32At(f, 1); break;
    case tag::kInputs: r.inputs = f[1]; break;
    case tag::kKey:
        r.motor = f[1];
        r.keyCode = f[2];
        r.keyReceived = 1;
        break;
    case tag::kKeypadEntry:
        // The 3 bytes taken off are the tag, the ignored byte and the closing NUL.
        r.inputText = textOf(f, 2, f.size() - 3);
        r.inputReceived = 1;
        break;
    case tag::kSerialText: {
        const std::uint8_t source = f[1];
        const Field chars = f.subspan(2, f.size() - 3);
        // The result keeps the raw bytes; only the log line is converted to UTF-8.
        const std::string data(chars.begin(), chars.end());
        std::string operation;
        if (source == 3) {
            r.ps2Data = data;
            r.ps2Received = 1;
            operation = "PS/2 Veri(3)";
        } else {
            r.rs232Data = data;
            r.rs232Received = 1;
            operation = "RS232 Veri(" + std::to_string(source) + ")";
        }
        LogOperation(g, operation, address, 0, serialLogDetail(chars));
        break;
    }
    case tag::kSerialBytes: {
        const Field bytes = f.subspan(2);
        r.rs232Data.assign(bytes.begin(), bytes.end());
        r.rs232Received = 1;
        LogOperation(g, "RS232(raw) Veri(" + std::to_string(bytes.size()) + ")", address, 0, serialLogDetail(bytes));
        break;
    }
    case tag::kNvram: std::copy(f.begin() + 1, f.begin() + 9, r.nvramData.begin()); break;
    case tag::kParameters:
        r.parameter1 = uint16At(f, 1);
        r.parameter2 = f[3];
        break;
    case tag::kParameterText:
        priv.parameterText = textUpToNul(f, 1, 20);
        // The number is converted only when the caller expects parameter 20; otherwise just the
        // text is stored and parameterValue is left alone.
        if (priv.expectedParameterNumber == 20) priv.parameterValue = decimalOrZero(priv.parameterText);
        break;
    case tag::kIdentity:
        r.hardwareIdentity = textOf(f, 1, 20);
        r.softwareIdentity = textOf(f, 21, 20);
        break;
    case tag::kFifoSequence: priv.fifoSequence = int32At(f, 1); break;
    case tag::kFlashData:
        r.flashCount = f[1];
        std::copy(f.begin() + 2, f.end(), r.flashData.begin());
        break;
    case tag::kFixedFifoRecord: parseFixedFifoRecord(f, priv.fifoRecord); break;
    case tag::kFlexibleFifoRecord: parseFlexibleFifoRecord(f, priv.fifoRecord); break;
    case tag::kFifoCount: priv.fifoCount = uint16At(f, 1); break;
    case tag::kParameterByte: priv.parameterValue = f[1]; break;
    case tag::kClock: priv.terminalClock = bcdDateTime(f[6], f[5], f[4], f[3], f[2], f[1]); break;
    case tag::kItVersion: r.itVersion = textOf(f, 1, 20); break;
    case tag::kScreen: priv.screenText = textOf(f, 2, f[1]); break;
    case tag::kSerialNumber: r.serialNumber = textOf(f, 5, 9); break;
    case tag::kEvent80: r.event80 = 1; break;
    case tag::kEvent83:
        r.event83Count = f[1] + 1;
        r.event83Value = int32At(f, 2);
        break;
    case tag::kEvent87: r.event87Value = f[1]; break;
    case tag::kParametersExt: {
        // Each parameter has a fixed place whether or not its bit is set, unlike the packed FIFO
        // integers. A parameter without its bit keeps its former value.
        const std::uint8_t mask = f[2];
        if (mask & 0x01) r.parameter1 = uint16At(f, 3);
        if (mask & 0x02) r.parameter2 = f[5];
        if (mask & 0x04) r.parameter3 = uint16At(f, 6);
        if (mask & 0x08) r.parameter4 = f[8];
        break;
    }
    case tag::kFramData: std::copy(f.begin() + 2, f.end(), r.framData.begin()); break;
    // Takes every sized tag without a case above, so a tag newly added to the size table needs its
    // own case, or its code would index statusWords. Code 101 goes to element 1.
    default: r.statusWords[code - 100] = int32At(f, 1); break;  // status words 1..12
    }
}

}  // namespace

// An empty data part is valid. `tagsSeen` is appended to, not cleared, and gets a tag only once
// its field is applied.
std::uint8_t decodeDataPart(std::span<const std::uint8_t> data, std::uint8_t address, ProjectGlobals& g,
                            AnswerPrivateState& priv, std::vector<std::uint8_t>& tagsSeen) {
    std::size_t at = 0;
    while (at < data.size()) {
        const Field rest = data.subspan(at);
        const std::size_t size = fieldSize(rest);
        // Size 0 must stop the loop, as `at` would never advance; without a known size the start
        // of the next field cannot be found either.
        if (size == 0 || size > rest.size()) return kDecodeDamaged;
        applyField(rest.first(size), address, g, priv);
        tagsSeen.push_back(rest[0]);
        at += size;
    }
    return kDecodeOk;
}

}  // namespace zet
