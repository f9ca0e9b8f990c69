#pragma once
// The names of the line protocol: the command codes a request starts with and the tags of an answer's
// data part, with the size of each tag's field. The command interface, the channel and the terminal
// simulator all speak through these names, so a code is written down once.

#include <array>
#include <cstddef>
#include <cstdint>

namespace zet {

// The most memory bytes one request or answer moves: flash and FRAM reads and writes take a count of
// 1..64, and tags 35 and 253 carry at most that many.
constexpr std::size_t kMaxMemoryBytes = 64;

// Command codes: the first byte of a request's data. Argument layouts are described where the
// requests are built and where the simulator takes them apart.
namespace cmd {

constexpr std::uint8_t kBiosBlock = 3;                // one 64-byte block of a BIOS image at its 16-bit offset
constexpr std::uint8_t kPing = 6;                     // asks for status only: is the terminal there and running
constexpr std::uint8_t kRestart = 9;                  // restarts the terminal, whose BIOS loader then listens
constexpr std::uint8_t kWriteDisplayLine = 12;        // puts 20 characters on one display line
constexpr std::uint8_t kWriteEeprom = 17;             // writes bytes at a 16-bit address (flash terminals: into flash)
constexpr std::uint8_t kEraseSector30 = 24;           // erases one of the 3.0 series' eight 64 KiB flash sectors
constexpr std::uint8_t kSetWorkingMode = 25;          // sets the run mode (Single, OnSM, OffSM, RSM)
constexpr std::uint8_t kSetOutputs = 51;              // switches digital outputs: value, then its complement
constexpr std::uint8_t kRequestKeyRead = 54;          // the terminal waits for one key, reported by a later poll
constexpr std::uint8_t kRequestKeypadEntry = 57;      // the terminal takes a numeric, text or password entry
constexpr std::uint8_t kSetCounters = 60;             // sets the five counters (-1 keeps one as it is)
constexpr std::uint8_t kPressKey = 63;                // presses a key on the terminal as if the operator had
constexpr std::uint8_t kPoll = 70;                    // collects counters, inputs, keys, entries and port data
constexpr std::uint8_t kReadScreen = 73;              // reads one of the three parts of the display text
constexpr std::uint8_t kSendSerialDataPort2 = 80;     // passes bytes out through the terminal's second serial port
constexpr std::uint8_t kSendSerialData = 85;          // passes bytes out through the terminal's serial port
constexpr std::uint8_t kReadInputs = 89;              // reads the digital inputs
constexpr std::uint8_t kReadIdentity = 99;            // reads the hardware and software identity texts
constexpr std::uint8_t kReadWriteNvram = 108;         // reads (first byte 1) or writes (first byte 0) the 8 NVRAM bytes
constexpr std::uint8_t kReadFlash = 118;              // reads up to 64 flash bytes at a 32-bit address
constexpr std::uint8_t kReadParameters = 121;         // reads counter parameters 1 and 2
// Writes counter parameters 1 and 2 (first byte 0), or starts or stops the scrolling message (first
// byte 16): the terminal keeps both behind this one code.
constexpr std::uint8_t kWriteParametersOrScroll = 122;
constexpr std::uint8_t kWriteFlash = 123;             // writes up to 64 flash bytes at a 32-bit address
constexpr std::uint8_t kSetClock = 125;               // sets the terminal's real-time clock
// Erases a range of 128-byte flash sectors on the 5.0 series (the 3.0 series erases with 24); the
// command interface's sector erase and the channel's flash erase both send it.
constexpr std::uint8_t kEraseFlashSectors = 139;
constexpr std::uint8_t kReadFifoRecord = 147;         // reads one FIFO record, 0 being the oldest
constexpr std::uint8_t kReadFifoCount = 156;          // reads how many records the FIFO holds
constexpr std::uint8_t kDeleteFifoRecords = 159;      // deletes records from the oldest on
constexpr std::uint8_t kReadFifoSequence = 160;       // reads the FIFO's record sequence number
constexpr std::uint8_t kReadClock = 163;              // reads the terminal's real-time clock
constexpr std::uint8_t kStopInterpreter = 172;        // stops the interpreter (255) or lets it run again (0)
constexpr std::uint8_t kReadItVersion = 175;          // reads the interpreter table's version text
constexpr std::uint8_t kReadSerialNumber = 179;       // reads the serial number with its 4 header bytes
constexpr std::uint8_t kWriteSerialNumber = 182;      // writes the serial number, guarded by a check byte
constexpr std::uint8_t kReadNumberedParameter = 201;  // reads a numbered parameter (20: FIFO index, 21: table)
constexpr std::uint8_t kWriteNumberedParameter = 207; // writes a numbered parameter
constexpr std::uint8_t kInitInterpreterValues = 210;  // gives the interpreter table's variables their first values
constexpr std::uint8_t kReadParametersExt = 230;      // reads counter parameters 1..4 (newer firmware)
constexpr std::uint8_t kWriteParametersExt = 233;     // writes the counter parameters a mask names (newer firmware)
constexpr std::uint8_t kClearSerialNumber = 240;      // erases the serial number
constexpr std::uint8_t kSetAndonAddress = 250;        // gives an Andon terminal a new network address
constexpr std::uint8_t kWriteFram = 251;              // writes up to 64 FRAM bytes at a 16-bit address
constexpr std::uint8_t kReadFram = 253;               // reads up to 64 FRAM bytes at a 16-bit address
constexpr std::uint8_t kWriteAndonOutputs = 254;      // sets an Andon terminal's function outputs (its lamps)
constexpr std::uint8_t kWriteDiConditionBlock = 255;  // writes 64 bytes of the DI condition table

}  // namespace cmd

// Tags of an answer's data part: each field is the tag byte followed by its layout.
namespace tag {

constexpr std::uint8_t kCounter1 = 5;            // counters 1..5 are tags 5..9: a 32-bit count each
constexpr std::uint8_t kCounter2 = 6;
constexpr std::uint8_t kCounter3 = 7;
constexpr std::uint8_t kCounter4 = 8;
constexpr std::uint8_t kCounter5 = 9;
constexpr std::uint8_t kInputs = 10;             // one bit per digital input
constexpr std::uint8_t kKey = 11;                // a key read: the read's id, then the key code
constexpr std::uint8_t kKeypadEntry = 12;        // an ignored byte, the entered characters, NUL
constexpr std::uint8_t kSerialText = 14;         // the source (3: PS/2 keyboard, else a serial port), characters, NUL
constexpr std::uint8_t kSerialBytes = 15;        // n, then n raw bytes from the serial port
constexpr std::uint8_t kNvram = 16;              // the 8 NVRAM bytes
constexpr std::uint8_t kParameters = 19;         // counter parameter 1 (16 bits) and 2 (8 bits)
constexpr std::uint8_t kParameterText = 21;      // a numbered parameter as 20 characters of decimal text
constexpr std::uint8_t kIdentity = 32;           // hardware and software identity, 20 characters each
constexpr std::uint8_t kFifoSequence = 33;       // the FIFO's 32-bit record sequence number
constexpr std::uint8_t kFlashData = 35;          // n (at most 64), then n flash bytes
constexpr std::uint8_t kFixedFifoRecord = 38;    // the record status, then a 64-byte record ending in a check sum
constexpr std::uint8_t kFlexibleFifoRecord = 39; // flags, then (for a good record) the fields its mask names
constexpr std::uint8_t kFifoCount = 40;          // the number of FIFO records (16 bits)
constexpr std::uint8_t kParameterByte = 51;      // a parameter value of one byte
constexpr std::uint8_t kClock = 63;              // the real-time clock: six packed BCD bytes, seconds first
constexpr std::uint8_t kItVersion = 65;          // the interpreter table's version, 20 characters
constexpr std::uint8_t kScreen = 73;             // n, then n characters of the display text
constexpr std::uint8_t kSerialNumber = 79;       // 4 header bytes, then the 9 characters of the serial number
constexpr std::uint8_t kEvent80 = 80;            // an event without a value
constexpr std::uint8_t kEvent83 = 83;            // an event's count less one, then its 32-bit value
constexpr std::uint8_t kEvent87 = 87;            // an event with a one-byte value
constexpr std::uint8_t kStatusWord1 = 101;       // status words 1..12 are tags 101..112: 32 bits each
constexpr std::uint8_t kStatusWord12 = 112;
constexpr std::uint8_t kParametersExt = 230;     // a byte, the mask of parameters 1..4, their values, padding
constexpr std::uint8_t kFramData = 253;          // n (at most 64), then n FRAM bytes

}  // namespace tag

// How the end of a tag's field is found.
enum class TagLayout : std::uint8_t {
    Unknown,       // not a tag: the rest of the data part cannot be read
    Fixed,         // always fieldBytes long
    Counted,       // the byte after the tag counts the bytes that follow it
    NulEnded,      // one byte after the tag, then characters up to and including a NUL
    SelfDescribed, // the flexible FIFO record: its flags and mask say which fields follow
};

struct AnswerTagSize {
    TagLayout layout = TagLayout::Unknown;
    std::uint8_t fieldBytes = 0;  // Fixed only: the whole field, the tag byte included
};

// Every tag's size, indexed by the tag byte.
inline constexpr std::array<AnswerTagSize, 256> kAnswerTagSizes = [] {
    std::array<AnswerTagSize, 256> sizes{};
    auto fixed = [&sizes](std::uint8_t tag, std::uint8_t fieldBytes) { sizes[tag] = {TagLayout::Fixed, fieldBytes}; };
    for (int t = tag::kCounter1; t <= tag::kCounter5; ++t) fixed(static_cast<std::uint8_t>(t), 5);
    fixed(tag::kInputs, 2);
    fixed(tag::kKey, 3);
    sizes[tag::kKeypadEntry] = {TagLayout::NulEnded, 0};
    sizes[tag::kSerialText] = {TagLayout::NulEnded, 0};
    sizes[tag::kSerialBytes] = {TagLayout::Counted, 0};
    fixed(tag::kNvram, 9);
    fixed(tag::kParameters, 4);
    fixed(tag::kParameterText, 21);
    fixed(tag::kIdentity, 41);
    fixed(tag::kFifoSequence, 5);
    sizes[tag::kFlashData] = {TagLayout::Counted, 0};
    fixed(tag::kFixedFifoRecord, 66);
    sizes[tag::kFlexibleFifoRecord] = {TagLayout::SelfDescribed, 0};
    fixed(tag::kFifoCount, 3);
    fixed(tag::kParameterByte, 2);
    fixed(tag::kClock, 7);
    fixed(tag::kItVersion, 21);
    sizes[tag::kScreen] = {TagLayout::Counted, 0};
    fixed(tag::kSerialNumber, 14);
    fixed(tag::kEvent80, 1);
    fixed(tag::kEvent83, 6);
    fixed(tag::kEvent87, 2);
    for (int t = tag::kStatusWord1; t <= tag::kStatusWord12; ++t) fixed(static_cast<std::uint8_t>(t), 5);
    fixed(tag::kParametersExt, 23);
    sizes[tag::kFramData] = {TagLayout::Counted, 0};
    return sizes;
}();

constexpr AnswerTagSize answerTagSize(std::uint8_t tag) { return kAnswerTagSizes[tag]; }

}  // namespace zet
