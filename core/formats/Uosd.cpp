/*
 * Builds the byte frames for an OSD unit and cuts a screen definition into blocks for sending. The
 * builders arrange their parameter bytes and pass them to osdFrame, which alone adds the start
 * byte, length and checksum. To send a whole screen, osdScreenDefinition strips finished frames
 * and joins them, and nextScreenBlock then wraps the result again, one block a call. Its only
 * state is the caller's block address, so the same definition must be passed until `last` is set.
 * An empty result means that the input did not fit.
 */
#include "core/formats/Uosd.h"

#include <algorithm>

#include "core/protocol/Frame.h"
#include "core/shell/CodePage1254.h"

namespace zet {

namespace {

constexpr std::size_t kMaxLength = 255;
constexpr std::uint8_t kDefinitionStart = 0xAA;
constexpr std::uint8_t kFieldType1 = 0x10;
constexpr std::uint8_t kFieldType2 = 0x20;
constexpr std::uint8_t kFieldLastOption = 0x40;
constexpr std::uint8_t kHalvedSizeWindow = 2;

constexpr std::uint8_t lowByte(std::uint32_t v) { return static_cast<std::uint8_t>(v & 0xFF); }

// Joins the fixed parameter bytes and the variable part into one buffer, because osdFrame takes
// its data as a single span.
std::vector<std::uint8_t> bytesOf(std::initializer_list<std::uint8_t> head, std::span<const std::uint8_t> tail) {
    std::vector<std::uint8_t> out(head);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

// Cuts to the first 32 bytes and drops the rest silently, so nextScreenBlock can pass everything
// that remains of a definition.
std::span<const std::uint8_t> block(std::span<const std::uint8_t> bytes) {
    return bytes.first(std::min(bytes.size(), osd::kBlockBytes));
}

}  // namespace

OsdFrame osdFrame(std::uint8_t command, std::span<const std::uint8_t> data) {
    const std::size_t length = 1 + data.size();
    // The command takes one of the 255, which leaves at most 254 bytes for the data.
    if (length > kMaxLength) return {};
    OsdFrame frame = {osd::kFrameStart, static_cast<std::uint8_t>(length), command};
    frame.insert(frame.end(), data.begin(), data.end());
    unsigned sum = command;
    for (std::uint8_t b : data) sum += b;
    // The start byte and the length stay out of the sum. osdShow has only its command 0x83, so the
    // checksum is 0xFF - 0x83 = 0x7C and the frame is CC 01 83 7C.
    frame.push_back(static_cast<std::uint8_t>(0xFF - (sum & 0xFF)));
    return frame;
}

OsdFrame osdScreenSetup(const std::array<std::uint8_t, 16>& pairs) { return osdFrame(osd::kScreenSetup, pairs); }

OsdFrame osdText(std::uint8_t window, std::uint8_t row, std::uint8_t column, std::uint8_t attribute,
                 const std::string& text) {
    // Converted before framing, so that the length byte counts the bytes sent: "YEŞİL" is 7 bytes
    // in UTF-8 but 5 in code page 1254.
    const std::string bytes = cp1254FromUtf8(text);
    const std::vector<std::uint8_t> data =
        bytesOf({window, row, column, attribute},
                std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    return osdFrame(osd::kText, data);
}

OsdFrame osdFieldDefinition(std::uint8_t window, std::uint8_t item, std::uint8_t position, std::uint8_t size,
                            int type, bool lastOption, std::uint8_t number) {
    // Only the low four bits of `number` are kept, so it cannot spill into the flags. Number 3
    // with type 2 and the last option gives 0x03 | 0x20 | 0x40 = 0x63; a type other than 1 or 2
    // sets no type bit.
    std::uint8_t flags = number & 0x0F;
    if (type == 1) flags |= kFieldType1;
    if (type == 2) flags |= kFieldType2;
    if (lastOption) flags |= kFieldLastOption;
    // Whole-number division: an odd size loses its half, so 15 is sent as 7.
    const std::uint8_t sent = window == kHalvedSizeWindow ? static_cast<std::uint8_t>(size / 2) : size;
    const std::uint8_t data[] = {window, item, 0x00, position, sent, flags};
    return osdFrame(osd::kFieldDefinition, data);
}

std::vector<std::uint8_t> osdNumberItem(std::int64_t value) {
    if (value == 0) return {0x00};
    if (value > 0 && value <= 0xFF) return {0x01, lowByte(static_cast<std::uint32_t>(value))};
    // 300 is 0x012C and becomes 02 01 2C.
    if (value > 0 && value <= 0xFFFF)
        return {0x02, lowByte(static_cast<std::uint32_t>(value >> 8)), lowByte(static_cast<std::uint32_t>(value))};
    if (value > 0 && value <= 0xFFFFFF)
        return {0x03, lowByte(static_cast<std::uint32_t>(value >> 16)), lowByte(static_cast<std::uint32_t>(value >> 8)),
                lowByte(static_cast<std::uint32_t>(value))};
    // Larger or negative: the low 32 bits, as the unit's four-byte item holds them.
    const auto v = static_cast<std::uint32_t>(value);
    // -1 becomes 04 FF FF FF FF, the same bytes as 4,294,967,295.
    return {0x04, lowByte(v >> 24), lowByte(v >> 16), lowByte(v >> 8), lowByte(v)};
}

std::vector<std::uint8_t> osdTestValueList(std::int64_t counter) {
    std::vector<std::uint8_t> list;
    for (const char* word : {"KIRMIZI", "YEŞİL", "MAVİ"}) {
        const std::string bytes = cp1254FromUtf8(word);
        list.push_back(static_cast<std::uint8_t>(bytes.size()));
        list.insert(list.end(), bytes.begin(), bytes.end());
    }
    const std::vector<std::uint8_t> number = osdNumberItem(counter);
    list.insert(list.end(), number.begin(), number.end());
    return list;
}

OsdFrame osdFieldValues(std::span<const std::uint8_t> valueList) {
    return osdFrame(osd::kFieldValues, bytesOf({0x00, 0x00}, valueList));
}

OsdFrame osdScreenBlock(std::uint16_t blockAddress, std::span<const std::uint8_t> bytes) {
    return osdFrame(osd::kScreenBlock, bytesOf({0x00, lowByte(blockAddress), lowByte(blockAddress >> 8u)}, block(bytes)));
}

OsdFrame osdFirmwareBlock(std::uint16_t offset, std::span<const std::uint8_t> bytes) {
    return osdFrame(osd::kFirmwareBlock, bytesOf({lowByte(offset), lowByte(offset >> 8u), 0x00}, block(bytes)));
}

OsdFrame osdShow() { return osdFrame(osd::kShow); }
OsdFrame osdVersionRequest() { return osdFrame(osd::kVersionRequest); }
OsdFrame osdClear() { return osdFrame(osd::kClear); }

OsdFrame osdRestart() {
    const std::uint8_t rst[] = {'R', 'S', 'T'};
    return osdFrame(osd::kRestart, rst);
}

std::vector<std::uint8_t> osdScreenDefinition(const std::vector<OsdFrame>& frames) {
    std::vector<std::uint8_t> definition = {kDefinitionStart, 0x00};
    for (const OsdFrame& frame : frames) {
        // Start byte, length and command at least, and the checksum after them.
        if (frame.size() < 4 || frame[0] != osd::kFrameStart) return {};
        // Drops the start byte and the checksum: osdClear's CC 01 B1 4E adds 01 B1.
        definition.insert(definition.end(), frame.begin() + 1, frame.end() - 1);
        if (definition.size() > osd::kMaxScreenDefinition) return {};
    }
    return definition;
}

std::optional<OsdFrame> nextScreenBlock(std::span<const std::uint8_t> definition, std::uint16_t& blockAddress,
                                        bool& last) {
    last = false;
    if (definition.size() < osd::kMinScreenDefinition || definition.size() > osd::kMaxScreenDefinition)
        return std::nullopt;
    // The trailer address 0xFFF0 lies above the marker 0xFF00, so the call after the trailer ends
    // here.
    if (blockAddress > osd::kScreenBlocksDone) {
        last = true;
        return std::nullopt;
    }
    if (blockAddress == osd::kScreenBlocksDone) {
        const auto length = static_cast<std::uint16_t>(definition.size());
        // Taken over the whole definition, its leading AA 00 included, and not over the single
        // blocks.
        const std::uint16_t crc = Crc16(definition);
        const std::uint8_t trailer[] = {lowByte(length), lowByte(length >> 8u), lowByte(crc), lowByte(crc >> 8u)};
        last = true;
        // Past the end: a further call gives nothing.
        blockAddress = osd::kScreenTrailerAddress;
        return osdScreenBlock(osd::kScreenTrailerAddress, trailer);
    }
    if (blockAddress >= definition.size()) {
        // A block address the definition does not reach: nothing to send but the trailer.
        blockAddress = osd::kScreenBlocksDone;
        // Goes one level deep at most: the address now equals the marker, which the branch above
        // handles.
        return nextScreenBlock(definition, blockAddress, last);
    }
    const auto rest = definition.subspan(blockAddress);
    OsdFrame frame = osdScreenBlock(blockAddress, rest);
    const std::size_t next = std::size_t{blockAddress} + osd::kBlockBytes;
    // A definition of 70 bytes goes out at addresses 0, 32 and 64, the last block holding 6 bytes;
    // 96 is past its end, so the address becomes the marker and the next call sends the trailer.
    // With 317 bytes at most, a real address cannot reach the marker.
    blockAddress = next >= definition.size() ? osd::kScreenBlocksDone : static_cast<std::uint16_t>(next);
    return frame;
}

}  // namespace zet
