#pragma once
// An OsdZET on-screen display unit on a terminal's second serial port.
//
// The PC reaches the unit only through the terminal: it sends OSD frames as the terminal's serial data
// (command 85), and what the unit answers comes back as the terminal's serial data in later polls.
//
// An OSD frame: CC, L, command, L - 1 bytes of parameters and data, checksum. L counts the bytes from the
// command to the last data byte; the checksum is FF minus their sum (modulo 256). Frames may arrive split
// over several serial commands or several in one; bytes before a CC are noise. A frame with a wrong
// checksum or a length the unit cannot hold is dropped, and the unit looks for the next CC after the
// dropped frame's own.
//
// The screen: four windows of 8 rows of 32 characters (code page 1254 bytes), each character with an
// attribute byte. The unit works on one screen and shows a copy of it on each show command.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "sim/SerialDevice.h"

namespace zet::sim {

namespace osd {

constexpr std::uint8_t kFrameStart = 0xCC;
// The unit's receive buffer: start, length and checksum included, no frame is longer.
constexpr std::size_t kMaxFrameSize = 64;

// Commands, by their byte.
enum Command : std::uint8_t {
    kClear = 0xB1,             // no data: blank every window
    kSetup = 0x98,             // 16 bytes: screen set-up, 8 pairs
    kText = 0x8C,              // window, row, column, attribute, then the text
    kShow = 0x83,              // no data: show the screen as it is now
    kVersion = 0xC1,           // no data: the unit answers its version text and CR LF
    kRestart = 0xE1,           // "RST"
    kItemLayout = 0x93,        // window, item, 0, position, size, flags
    kValues = 0x77,            // 0, 0, then a value list
    kDefinitionBlock = 0x71,   // 0, block address (low byte first), up to 32 bytes
    kFirmwareBlock = 0x99,     // offset (low byte first), 0, up to 32 bytes
};

constexpr std::size_t kMaxBlock = 32;
// The definition block at this address carries the definition's length and CRC-16/ARC (low bytes first).
constexpr std::uint16_t kDefinitionCheckAddress = 0xFFF0;
constexpr std::size_t kMaxVersionLength = 30;  // with its CR LF the answer fits one serial chunk of a poll
inline constexpr const char* kDefaultVersion = "OSDZET 1.05";

// A firmware image: bytes 10 and 11 give its length n (low byte first), the version text starts at
// byte 12 and ends at a zero byte, and bytes 0 .. n - 1 sum to 0 modulo 256. The loader sends the n
// bytes with their CRC-16/ARC (low byte first) behind them; the unit runs the image after a restart
// only when both match.
constexpr std::size_t kFirmwareLengthAt = 10;
constexpr std::size_t kFirmwareVersionAt = 12;
// A firmware file for `version` (cut to kMaxVersionLength) of `length` bytes (at least what the
// version needs, at most 65533): what `zetsim --write-osd-firmware` writes.
std::vector<std::uint8_t> makeFirmware(const std::string& version, std::size_t length = 4096);

// The frame that carries `command` with `data` (at most 254 bytes): start, length, command, data, checksum.
std::vector<std::uint8_t> frame(std::uint8_t command, std::span<const std::uint8_t> data = {});

}  // namespace osd

struct OsdScreen {
    static constexpr std::size_t kWindows = 4;
    static constexpr std::size_t kRows = 8;
    static constexpr std::size_t kColumns = 32;

    struct Row {
        std::string text = std::string(kColumns, ' ');  // always kColumns bytes
        std::array<std::uint8_t, kColumns> attributes{};
    };
    std::array<std::array<Row, kRows>, kWindows> windows{};

    const Row& row(std::size_t window, std::size_t row) const { return windows.at(window).at(row); }
    // Blank text with attribute 0 everywhere.
    void clear() { *this = OsdScreen{}; }
};

struct OsdCounters {
    std::size_t goodFrames = 0;
    std::size_t badFrames = 0;        // wrong checksum or impossible length
    std::size_t badItems = 0;         // a good frame the unit could not carry out (see OsdUnit)
    std::size_t unknownCommands = 0;  // good frames of a command the unit does not know
    std::size_t shows = 0;
    std::size_t restarts = 0;
    std::size_t firmwareLoads = 0;     // restarts that took a new image (and its version)
    std::size_t firmwareRefusals = 0;  // restarts after blocks that did not make a good image
    std::size_t versionRequests = 0;
    std::array<std::size_t, 256> commands{};  // good frames by their command byte, unknown ones included
};

class OsdUnit final : public SerialDevice {
public:
    // `version` is cut to osd::kMaxVersionLength bytes.
    explicit OsdUnit(std::string version = osd::kDefaultVersion);

    void receive(std::span<const std::uint8_t> bytes, const SimNow& now) override;
    std::vector<std::uint8_t> transmit(const SimNow& now) override;

    const std::string& version() const { return version_; }
    // The screen the unit works on, and the one it showed at the last show command.
    const OsdScreen& screen() const { return screen_; }
    const OsdScreen& shownScreen() const { return shown_; }
    // A row's text without its trailing blanks; "" for a window or row that does not exist.
    std::string rowText(std::size_t window, std::size_t row) const;
    std::string shownRowText(std::size_t window, std::size_t row) const;

    const OsdCounters& counters() const { return counters_; }
    std::size_t count(std::uint8_t command) const { return counters_.commands[command]; }

    const std::array<std::uint8_t, 16>& setup() const { return setup_; }
    // The value list of the last values command (the bytes after its two zeros).
    const std::vector<std::uint8_t>& lastValues() const { return lastValues_; }
    // The screen definition's blocks by address, and whether the last length and CRC check matched them.
    const std::map<std::uint16_t, std::vector<std::uint8_t>>& definitionBlocks() const { return definition_; }
    bool definitionValid() const { return definitionValid_; }
    // The firmware image as the blocks placed it; bytes no block wrote are FF. It stays after the
    // restart that took it; the next block after a restart starts a new one.
    const std::vector<std::uint8_t>& firmwareImage() const { return firmware_; }
    // After a definition whose check matched, the unit draws it (set-up, texts, field definitions) and
    // fills its fields from each values command: the text of field `item` (a number in decimal), ""
    // for a field it does not have.
    std::string fieldText(std::uint8_t item) const;
    std::size_t fieldCount() const { return fields_.size(); }

private:
    void takeFrames();
    void carryOut(std::uint8_t command, std::span<const std::uint8_t> data);
    bool writeText(std::span<const std::uint8_t> data);
    bool storeDefinitionBlock(std::span<const std::uint8_t> data);
    bool storeFirmwareBlock(std::span<const std::uint8_t> data);
    void checkDefinition(std::uint16_t length, std::uint16_t crc);
    void drawDefinition(std::span<const std::uint8_t> definition);
    void fillFields(std::span<const std::uint8_t> values);
    void restart();

    struct Field {
        std::uint8_t flags = 0;
        std::string text;
    };

    std::string version_;
    std::vector<std::uint8_t> received_;  // bytes not yet taken into a frame
    std::vector<std::uint8_t> pending_;   // bytes to send back
    OsdScreen screen_;
    OsdScreen shown_;
    OsdCounters counters_;
    std::array<std::uint8_t, 16> setup_{};
    std::vector<std::uint8_t> lastValues_;
    std::map<std::uint16_t, std::vector<std::uint8_t>> definition_;
    bool definitionValid_ = false;
    std::vector<std::uint8_t> firmware_;
    bool firmwareTaken_ = false;  // the image went to a restart; the next block starts a new one
    std::map<std::uint8_t, Field> fields_;
};

}  // namespace zet::sim
