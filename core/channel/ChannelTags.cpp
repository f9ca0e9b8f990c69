#include "core/channel/ChannelTags.h"

#include <optional>

#include "core/protocol/ByteOrder.h"
#include "core/protocol/ProtocolCatalogue.h"
#include "core/shell/CodePage1254.h"

namespace zet {

namespace {

using Field = std::span<const std::uint8_t>;

// Serial data of tag 15 arrives in the terminal's 32-byte serial buffer; more is a damaged count.
constexpr std::size_t kMaxSerialBytes = 32;
constexpr std::uint8_t kPs2Source = 3;
// Fixed and flexible FIFO records (their layouts in core/formats/FifoRecord.h): a wrong check byte and a
// flexible record's length byte out of its limits or not matching the fields read are reported.
constexpr std::size_t kFixedRecordSize = answerTagSize(tag::kFixedFifoRecord).fieldBytes;

std::string textOf(Field f, std::size_t at, std::size_t count) {
    return utf8FromCp1254({reinterpret_cast<const char*>(f.data() + at), count});
}

std::string rawOf(Field f, std::size_t at, std::size_t count) {
    return std::string(reinterpret_cast<const char*>(f.data() + at), count);
}

std::optional<std::size_t> findNul(Field f, std::size_t from) {
    for (std::size_t i = from; i < f.size(); ++i)
        if (f[i] == 0) return i;
    return std::nullopt;
}

std::string withValue(const std::string& message, std::size_t value) {
    return message + std::to_string(value) + ")";
}

// One step of decoding: how many bytes the field took, or that decoding stops here.
struct Step {
    std::size_t size = 0;  // 0: stop
    static Step stop() { return {}; }
};

class Decoder {
public:
    Decoder(ChannelAnswerFields& fields, ChannelDecodeReport& report) : fields_(fields), report_(report) {}

    // `f` runs from the tag byte to the end of the data part; `at` is the tag's place in the data part.
    Step decode(Field f, std::size_t at) {
        const std::uint8_t code = f[0];
        switch (code) {
        case tag::kKeypadEntry: return keypadEntry(f);
        case tag::kSerialText: return serialText(f);
        case tag::kSerialBytes: return serialBytes(f, at);
        case tag::kFlashData: return memoryBytes(f, at, "Flash Record length (35)", fields_.flashData);
        case tag::kFramData: return memoryBytes(f, at, "Fram Data Length (35)", fields_.framData);
        case tag::kFixedFifoRecord: return fixedRecord(f, at);
        case tag::kFlexibleFifoRecord: return flexibleRecord(f, at);
        case tag::kScreen: return screenText(f, at);
        default: break;
        }
        const AnswerTagSize size = answerTagSize(code);
        if (size.layout != TagLayout::Fixed || !knownToChannel(code) || size.fieldBytes > f.size())
            return notFitting(at, code);
        applyFixed(f.first(size.fieldBytes));
        return {size.fieldBytes};
    }

private:
    // The channel has no use for a lone parameter byte or for event 83: it takes them as unknown tags.
    static bool knownToChannel(std::uint8_t code) { return code != tag::kParameterByte && code != tag::kEvent83; }

    void applyFixed(Field f) {
        ChannelStatusBlock& b = fields_.block;
        const std::uint8_t code = f[0];
        switch (code) {
        case tag::kCounter1: case tag::kCounter2: case tag::kCounter3: case tag::kCounter4: case tag::kCounter5:
            b.counters[code - tag::kCounter1] = int32At(f, 1);
            b.countersReported[code - tag::kCounter1] = true;
            break;
        case tag::kInputs: b.inputs = f[1]; break;
        case tag::kKey:
            b.motor = f[1];
            b.keyCode = f[2];
            b.keyReceived = true;
            break;
        case tag::kNvram: std::copy(f.begin() + 1, f.end(), fields_.nvram.begin()); break;
        case tag::kParameters:
            b.parameters[0] = uint16At(f, 1);
            b.parameters[1] = f[3];
            break;
        case tag::kParameterText: {
            std::size_t n = 0;
            while (n < 20 && f[1 + n] != 0) ++n;
            fields_.parameterText = textOf(f, 1, n);
            break;
        }
        case tag::kIdentity:
            fields_.hardwareIdentity = textOf(f, 1, 20);
            fields_.softwareIdentity = textOf(f, 21, 20);
            break;
        case tag::kFifoSequence: b.fifoSequence = int32At(f, 1); break;
        case tag::kFifoCount: b.fifoCount = uint16At(f, 1); break;
        case tag::kClock: b.clock = bcdDateTime(f[6], f[5], f[4], f[3], f[2], f[1]); break;
        case tag::kItVersion: fields_.itVersion = textOf(f, 1, 20); break;
        case tag::kSerialNumber: fields_.serialNumber = textOf(f, 5, 9); break;
        case tag::kEvent80: b.event80 = true; break;
        case tag::kEvent87: b.event87Value = f[1]; break;
        case tag::kParametersExt: {
            const std::uint8_t mask = f[2];
            if (mask & 0x01) b.parameters[0] = uint16At(f, 3);
            if (mask & 0x02) b.parameters[1] = f[5];
            if (mask & 0x04) b.parameters[2] = uint16At(f, 6);
            if (mask & 0x08) b.parameters[3] = f[8];
            break;
        }
        default: b.statusWords[code - tag::kStatusWord1] = int32At(f, 1); break;  // status words 1..12
        }
    }

    Step fail(const std::string& message) {
        report_.messages.push_back(message);
        return Step::stop();
    }

    // An unknown tag, or a field whose size runs past the data part: the rest cannot be trusted.
    Step notFitting(std::size_t at, std::uint8_t tag) {
        report_.unknownTag = true;
        return fail("Packet Error! (L,D):(" + std::to_string(at) + "," + std::to_string(tag) + ")");
    }

    // Characters a text field could hold: the field's bytes after its tag and its first byte.
    static std::size_t charactersAfterHeader(Field f) { return f.size() > 2 ? f.size() - 2 : 0; }

    // 12: one ignored byte, the characters, NUL.
    Step keypadEntry(Field f) {
        const auto nul = findNul(f, 2);
        if (!nul) return fail(withValue("String length (12) (", charactersAfterHeader(f)));
        fields_.block.inputText = textOf(f, 2, *nul - 2);
        fields_.block.inputReceived = true;
        return {*nul + 1};
    }

    // 14: the source, at least one character, NUL.
    Step serialText(Field f) {
        if (f.size() < 3) return fail(withValue("Seri data length (14) (", charactersAfterHeader(f)));
        const auto nul = findNul(f, 3);
        if (!nul) return fail(withValue("Seri data null not found (14) (", charactersAfterHeader(f)));
        const std::string data = rawOf(f, 2, *nul - 2);
        ChannelStatusBlock& b = fields_.block;
        if (f[1] == kPs2Source) {
            b.ps2Data = data;
            b.ps2Received = true;
        } else {
            b.serialData = data;
            b.serialReceived = true;
        }
        return {*nul + 1};
    }

    // 15: n, then n raw bytes.
    Step serialBytes(Field f, std::size_t at) {
        if (f.size() < 2) return notFitting(at, f[0]);
        const std::size_t n = f[1];
        if (n == 0 || n > kMaxSerialBytes) return fail(withValue("Seri data length (15) (", n));
        if (n + 2 > f.size()) return notFitting(at, f[0]);
        fields_.block.serialData = rawOf(f, 2, n);
        fields_.block.serialReceived = true;
        return {n + 2};
    }

    // 35 and 253: n (at most 64), then n bytes.
    Step memoryBytes(Field f, std::size_t at, const char* tooLong, std::vector<std::uint8_t>& into) {
        if (f.size() < 2) return notFitting(at, f[0]);
        const std::size_t n = f[1];
        if (n > kMaxMemoryBytes) return fail(tooLong);
        if (n + 2 > f.size()) return notFitting(at, f[0]);
        into.assign(f.begin() + 2, f.begin() + 2 + static_cast<std::ptrdiff_t>(n));
        return {n + 2};
    }

    // 73: n, then n characters.
    Step screenText(Field f, std::size_t at) {
        if (f.size() < 2 || f[1] + 2u > f.size()) return notFitting(at, f[0]);
        fields_.screenText = textOf(f, 2, f[1]);
        return {f[1] + 2u};
    }

    Step fixedRecord(Field f, std::size_t at) {
        if (f.size() < kFixedRecordSize) return notFitting(at, f[0]);
        const Field field = f.first(kFixedRecordSize);
        parseFixedFifoRecord(field, fields_.fifoRecord);
        const bool checkByteWrong = field[1] == 0 && fields_.fifoRecord.error == kFifoCheckError;
        if (checkByteWrong) report_.messages.push_back("Fifo Record CheckSum error... ");
        return {kFixedRecordSize};
    }

    Step flexibleRecord(Field f, std::size_t at) {
        const std::size_t size = parseFlexibleFifoRecord(f, fields_.fifoRecord);
        if (size == 0) return notFitting(at, f[0]);
        // A record flagged as failed is two bytes long and has no length byte to check.
        if (size > 2) {
            const int length = f[3];
            if (length < kMinFlexibleRecord || length > kMaxFlexibleRecord)
                report_.messages.push_back("Fifo Record Length error... ");
            if (length != static_cast<int>(size) - 2) report_.messages.push_back("Fifo Record Length Error2... ");
        }
        return {size};
    }

    ChannelAnswerFields& fields_;
    ChannelDecodeReport& report_;
};

}  // namespace

void clearAnswerValues(ChannelStatusBlock& block) {
    const std::uint8_t status = block.status;
    block = ChannelStatusBlock{};
    block.status = status;
}

ChannelDecodeReport decodeChannelDataPart(std::span<const std::uint8_t> data, ChannelAnswerFields& fields) {
    ChannelDecodeReport report;
    fields.tagsSeen.clear();
    Decoder decoder(fields, report);
    std::size_t at = 0;
    while (at < data.size()) {
        const Step step = decoder.decode(data.subspan(at), at);
        if (step.size == 0) break;
        fields.tagsSeen.push_back(data[at]);
        at += step.size;
    }
    return report;
}

}  // namespace zet
