#include "sim/devices/OsdUnit.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>

#include "core/protocol/Frame.h"

namespace zet::sim {

namespace osd {

namespace {

constexpr std::size_t kFrameOverhead = 3;  // start, length, checksum
constexpr std::size_t kMaxLength = kMaxFrameSize - kFrameOverhead;
constexpr std::size_t kSetupSize = 16;
constexpr std::size_t kTextHeader = 4;          // window, row, column, attribute
constexpr std::size_t kItemLayoutSize = 6;
constexpr std::size_t kValuesHeader = 2;        // 0, 0
constexpr std::size_t kDefinitionHeader = 3;    // 0, address low, address high
constexpr std::size_t kDefinitionCheckSize = 4; // length, CRC
constexpr std::size_t kFirmwareHeader = 3;      // offset low, offset high, 0
constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kRestartWord[] = {'R', 'S', 'T'};

std::uint8_t checksumOf(std::span<const std::uint8_t> commandAndData) {
    const unsigned sum = std::accumulate(commandAndData.begin(), commandAndData.end(), 0u);
    return static_cast<std::uint8_t>(0xFF - (sum & 0xFF));
}

std::uint16_t u16At(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

constexpr std::size_t kLongestFirmware = 0xFFFF - 2;
constexpr std::uint8_t kDefinitionStart[] = {0xAA, 0x00};
constexpr std::uint8_t kTextField = 0x20;    // field flags: a text value
constexpr std::uint8_t kNumberField = 0x10;  // field flags: a number value

// The version text of a firmware image whose length, sum and check value all hold; none otherwise.
std::optional<std::string> versionOfImage(std::span<const std::uint8_t> image) {
    if (image.size() < kFirmwareVersionAt) return std::nullopt;
    const std::size_t n = u16At(image, kFirmwareLengthAt);
    if (n < kFirmwareVersionAt || image.size() < n + 2) return std::nullopt;
    const auto bytes = image.first(n);
    if (std::accumulate(bytes.begin(), bytes.end(), 0u) % 256 != 0) return std::nullopt;
    if (Crc16(bytes) != u16At(image, n)) return std::nullopt;
    std::string version;
    // A control byte (the zero that ends it, say) ends the text.
    for (std::size_t at = kFirmwareVersionAt; at < n && image[at] >= 0x20 && version.size() < kMaxVersionLength; ++at)
        version.push_back(static_cast<char>(image[at]));
    return version;
}

// A number item of a value list at `at`: its size byte (0..4) and that many bytes, most significant
// first; four bytes are signed. Advances `at`; none when the list ends inside it.
std::optional<std::int64_t> numberItemAt(std::span<const std::uint8_t> values, std::size_t& at) {
    if (at >= values.size() || values[at] > 4 || values.size() - at - 1 < values[at]) return std::nullopt;
    const std::size_t size = values[at++];
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i) value = value << 8 | values[at++];
    if (size == 4) return static_cast<std::int32_t>(value);
    return value;
}

}  // namespace

std::vector<std::uint8_t> makeFirmware(const std::string& version, std::size_t length) {
    const std::string text = version.substr(0, kMaxVersionLength);
    // Room for the version, its zero byte and the byte that makes the sum come out.
    const std::size_t n = std::clamp(length, kFirmwareVersionAt + text.size() + 2, kLongestFirmware);
    std::vector<std::uint8_t> image(n);
    // Something that looks like code, the same for every run.
    std::uint32_t seed = 0x2F6B9A13;
    for (auto& b : image) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    image[kFirmwareLengthAt] = static_cast<std::uint8_t>(n & 0xFF);
    image[kFirmwareLengthAt + 1] = static_cast<std::uint8_t>(n >> 8);
    std::copy(text.begin(), text.end(), image.begin() + kFirmwareVersionAt);
    image[kFirmwareVersionAt + text.size()] = 0;
    image.back() = 0;
    const unsigned sum = std::accumulate(image.begin(), image.end(), 0u);
    image.back() = static_cast<std::uint8_t>((256 - sum % 256) % 256);
    return image;
}

std::vector<std::uint8_t> frame(std::uint8_t command, std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> out = {kFrameStart, static_cast<std::uint8_t>(data.size() + 1), command};
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(checksumOf(std::span(out).subspan(2)));
    return out;
}

}  // namespace osd

using namespace osd;

OsdUnit::OsdUnit(std::string version) : version_(std::move(version)) {
    if (version_.size() > kMaxVersionLength) version_.resize(kMaxVersionLength);
}

void OsdUnit::receive(std::span<const std::uint8_t> bytes, const SimNow&) {
    received_.insert(received_.end(), bytes.begin(), bytes.end());
    takeFrames();
}

std::vector<std::uint8_t> OsdUnit::transmit(const SimNow&) { return std::exchange(pending_, {}); }

std::string OsdUnit::rowText(std::size_t window, std::size_t row) const {
    if (window >= OsdScreen::kWindows || row >= OsdScreen::kRows) return "";
    const std::string& text = screen_.row(window, row).text;
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::string OsdUnit::shownRowText(std::size_t window, std::size_t row) const {
    if (window >= OsdScreen::kWindows || row >= OsdScreen::kRows) return "";
    const std::string& text = shown_.row(window, row).text;
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Takes every whole frame at the front of what was received; an unfinished one waits for its rest.
void OsdUnit::takeFrames() {
    std::size_t at = 0;
    while (true) {
        // Noise before a frame start.
        while (at < received_.size() && received_[at] != kFrameStart) ++at;
        if (received_.size() - at < 2) break;
        const std::size_t length = received_[at + 1];
        if (length == 0 || length > kMaxLength) {
            ++counters_.badFrames;
            ++at;  // look again from the byte after this start
            continue;
        }
        if (received_.size() - at < length + 3) break;
        const std::span<const std::uint8_t> body(received_.data() + at + 2, length);
        if (received_[at + 2 + length] != checksumOf(body)) {
            ++counters_.badFrames;
            ++at;
            continue;
        }
        ++counters_.goodFrames;
        ++counters_.commands[body[0]];
        carryOut(body[0], body.subspan(1));
        at += length + 3;
    }
    received_.erase(received_.begin(), received_.begin() + static_cast<std::ptrdiff_t>(at));
}

// A command whose data does not fit it (wrong size, a window, row or column that does not exist, a
// restart without its word) is a bad item: counted and left undone.
void OsdUnit::carryOut(std::uint8_t command, std::span<const std::uint8_t> data) {
    bool done = true;
    switch (command) {
        case kClear:
            screen_.clear();
            break;
        case kSetup:
            done = data.size() == kSetupSize;
            if (done) std::copy(data.begin(), data.end(), setup_.begin());
            break;
        case kText:
            done = writeText(data);
            break;
        case kShow:
            ++counters_.shows;
            shown_ = screen_;
            break;
        case kVersion:
            ++counters_.versionRequests;
            pending_.insert(pending_.end(), version_.begin(), version_.end());
            // CR LF ends the line: a terminal in line mode passes it on at the LF, one in raw mode at once.
            pending_.push_back(kCarriageReturn);
            pending_.push_back(kLineFeed);
            break;
        case kRestart:
            done = std::ranges::equal(data, kRestartWord);
            if (done) restart();
            break;
        case kItemLayout:
            done = data.size() == kItemLayoutSize;
            break;
        case kValues:
            done = data.size() >= kValuesHeader;
            if (done) {
                lastValues_.assign(data.begin() + kValuesHeader, data.end());
                fillFields(lastValues_);
            }
            break;
        case kDefinitionBlock:
            done = storeDefinitionBlock(data);
            break;
        case kFirmwareBlock:
            done = storeFirmwareBlock(data);
            break;
        default:
            ++counters_.unknownCommands;
            break;
    }
    if (!done) ++counters_.badItems;
}

// The text goes into the window's row from the column on, every character with the attribute; what
// runs past the row's end is cut.
bool OsdUnit::writeText(std::span<const std::uint8_t> data) {
    if (data.size() < kTextHeader) return false;
    const std::size_t window = data[0], row = data[1], column = data[2];
    if (window >= OsdScreen::kWindows || row >= OsdScreen::kRows || column >= OsdScreen::kColumns) return false;
    OsdScreen::Row& target = screen_.windows[window][row];
    const auto text = data.subspan(kTextHeader);
    const std::size_t n = std::min(text.size(), OsdScreen::kColumns - column);
    for (std::size_t i = 0; i < n; ++i) {
        target.text[column + i] = static_cast<char>(text[i]);
        target.attributes[column + i] = data[3];
    }
    return true;
}

bool OsdUnit::storeDefinitionBlock(std::span<const std::uint8_t> data) {
    if (data.size() < kDefinitionHeader || data[0] != 0) return false;
    const std::uint16_t address = u16At(data, 1);
    const auto block = data.subspan(kDefinitionHeader);
    if (address == kDefinitionCheckAddress) {
        if (block.size() != kDefinitionCheckSize) return false;
        checkDefinition(u16At(block, 0), u16At(block, 2));
        return true;
    }
    if (block.size() > kMaxBlock) return false;
    definition_[address].assign(block.begin(), block.end());
    definitionValid_ = false;  // a changed definition needs a new check
    return true;
}

// The definition is its blocks in order, each at the byte address where the one before it ended,
// the first at 0: no gap and no overlap.
void OsdUnit::checkDefinition(std::uint16_t length, std::uint16_t crc) {
    std::vector<std::uint8_t> bytes;
    std::size_t joined = 0;
    for (const auto& [address, block] : definition_) {
        if (address != bytes.size()) break;
        bytes.insert(bytes.end(), block.begin(), block.end());
        ++joined;
    }
    definitionValid_ = joined == definition_.size() && bytes.size() == length && Crc16(bytes) == crc;
    if (definitionValid_) drawDefinition(bytes);
}

// A definition: AA 00, then frames without their start byte and checksum (length, command, data).
// The screen is drawn anew from its set-up, clear and text frames, and its field definitions replace
// the unit's fields; what follows a frame that runs past the end is left out.
void OsdUnit::drawDefinition(std::span<const std::uint8_t> definition) {
    if (definition.size() < 2 || !std::ranges::equal(definition.first(2), kDefinitionStart)) return;
    screen_.clear();
    fields_.clear();
    for (std::size_t at = 2; at < definition.size();) {
        const std::size_t length = definition[at];
        if (length == 0 || definition.size() - at - 1 < length) break;
        const std::uint8_t command = definition[at + 1];
        const auto data = definition.subspan(at + 2, length - 1);
        at += 1 + length;
        if (command == kItemLayout && data.size() == kItemLayoutSize) fields_[data[1]] = Field{data[5], ""};
        else if (command == kSetup || command == kText || command == kClear) carryOut(command, data);
    }
    shown_ = screen_;
}

// The value list fills the fields in the order of their item numbers: a text field takes a text after
// its length byte, a number field a number item. The fields past the list's end keep their text.
void OsdUnit::fillFields(std::span<const std::uint8_t> values) {
    std::size_t at = 0;
    for (auto& [item, field] : fields_) {
        if (field.flags & kTextField) {
            if (at >= values.size() || values.size() - at - 1 < values[at]) return;
            field.text.assign(values.begin() + static_cast<std::ptrdiff_t>(at + 1),
                              values.begin() + static_cast<std::ptrdiff_t>(at + 1 + values[at]));
            at += 1 + values[at];
        } else if (field.flags & kNumberField) {
            const auto number = numberItemAt(values, at);
            if (!number) return;
            field.text = std::to_string(*number);
        }
    }
}

std::string OsdUnit::fieldText(std::uint8_t item) const {
    const auto it = fields_.find(item);
    return it == fields_.end() ? "" : it->second.text;
}

// A restart runs the image the blocks brought since the last one, when it is whole and its check
// value matches: the unit then reports that image's version. A bad image leaves the old firmware.
void OsdUnit::restart() {
    ++counters_.restarts;
    if (!firmware_.empty() && !firmwareTaken_) {
        firmwareTaken_ = true;
        if (const auto version = versionOfImage(firmware_)) {
            version_ = *version;
            ++counters_.firmwareLoads;
        } else {
            ++counters_.firmwareRefusals;
        }
    }
    screen_.clear();
    shown_.clear();
}

bool OsdUnit::storeFirmwareBlock(std::span<const std::uint8_t> data) {
    if (data.size() < kFirmwareHeader || data[2] != 0) return false;
    const std::size_t offset = u16At(data, 0);
    const auto block = data.subspan(kFirmwareHeader);
    if (block.size() > kMaxBlock) return false;
    if (std::exchange(firmwareTaken_, false)) firmware_.clear();
    if (firmware_.size() < offset + block.size()) firmware_.resize(offset + block.size(), 0xFF);
    std::copy(block.begin(), block.end(), firmware_.begin() + static_cast<std::ptrdiff_t>(offset));
    return true;
}

}  // namespace zet::sim
