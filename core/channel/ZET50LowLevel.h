#pragma once
// The low-level channel: the second way to talk to the terminals, for the pages that move a lot of data
// or need line statistics (commissioning scan, network test, BIOS and IT loading, FIFO reset, recording,
// Modbus test, OSD pages). Unlike the command interface it keeps one object (opvt) per open COM port in a
// table of 32 slots, retries failed exchanges, counts errors and losses per terminal, and writes its own
// log (the channel log of the data home).
//
// Every operation takes the COM port number (0..31) first and, after it, the terminal address (1..255).
// An empty slot or a number out of range gives the operation's failure value: false, or 99 for the
// operations that return a status code.

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/channel/ChannelTags.h"
#include "core/protocol/LineRates.h"
#include "core/serial/SerialLine.h"
#include "core/shell/DateTime.h"
#include "core/shell/ProjectGlobals.h"

namespace zet {

constexpr int kChannelSlots = 32;
constexpr int kChannelAddressCount = 255;  // addresses 1..255
constexpr int kChannelDisplayLines = 8;

// Status codes of the operations that return one; 0..15 otherwise come from the terminal.
constexpr std::uint8_t kChannelStatusOk = 0;
constexpr std::uint8_t kChannelNoConnection = 14;  // no valid answer, or the answer's status bit 3 was set
// The port's device went away (an adapter pulled out): no attempt is repeated and nothing more is sent
// until the channel is opened again.
constexpr std::uint8_t kChannelLineLost = 93;
constexpr std::uint8_t kChannelNotOpen = 99;       // no channel on that port, or an address outside 1..255

// Terminal models: they choose the layouts of the flash requests. 50 until an identity says otherwise.
constexpr std::uint8_t kModel21 = 21;  // 2.1 series: EEPROM only, no flash commands
constexpr std::uint8_t kModel30 = 30;  // big-endian flash addresses, erase by command 24
constexpr std::uint8_t kModel50 = 50;  // 5.0 series: little-endian flash addresses, 128-byte sectors

// Line-error bits the channel ORs into ProjectGlobals::lineErrorFlags.
constexpr std::uint32_t kLineErrorNoStart = 0x01;  // a byte other than 0xAA where a frame start was expected
constexpr std::uint32_t kLineErrorAddressComplement = 0x02;
constexpr std::uint32_t kLineErrorLength = 0x04;  // a length byte of 68 or more
constexpr std::uint32_t kLineErrorLengthComplement = 0x08;
constexpr std::uint32_t kLineErrorCheckValue = 0x10;
constexpr std::uint32_t kLineErrorUnknownTag = 0x20;  // a tag the channel does not know, or one that does not fit

// The answer wait of one exchange.
enum class ChannelWait {
    Normal,    // 120 ms
    Fast,      // 25 ms, one attempt, counted apart: the identity probe
    Long,      // 320 ms: flash writes
    VeryLong,  // 3000 ms: flash erasing and table initialisation
};

struct ChannelStatisticsSummary {
    DateTimeValue startTime = 0;       // when the channel opened (local date-time)
    DateTimeValue lastReportTime = 0;  // the last periodic status report
    std::uint32_t snapshotSent = 0, snapshotErrors = 0, snapshotLost = 0;  // the totals at that report
    std::uint32_t totalSent = 0, totalErrors = 0, totalLost = 0;
};

struct ChannelAddressCounters {
    std::uint32_t sent = 0;      // attempts, repeats included
    std::uint32_t fastSent = 0;  // attempts in fast mode, which count nowhere else
    std::uint32_t errors = 0;    // failed attempts
    std::uint32_t lost = 0;      // requests whose three attempts all failed
};

// Element 0 holds address 1.
using ChannelAddressStatistics = std::array<ChannelAddressCounters, kChannelAddressCount>;

// "2.50": part × 100 / whole with two decimals, "0.00" when whole is 0; always a point, whatever the locale.
std::string ChannelPercentText(std::uint32_t part, std::uint32_t whole);
// The terminal model a hardware identity names: the trimmed text's characters 7..18, trimmed, without
// their first "."; "KEYZET  5.0" gives 50. A text that is not such a number gives 21.
std::uint8_t ChannelModelOfIdentity(const std::string& hardwareIdentity);

// The channel object of one COM port: its line, the terminal models, the last answer, the reader and the
// line statistics. Made and owned by ZET50LowLevel.
class opvt {
public:
    opvt(ProjectGlobals& g, int port);
    opvt(const opvt&) = delete;
    opvt& operator=(const opvt&) = delete;

    // Opens and configures the port, logging each failure; false leaves the object unusable and
    // openFailure() saying why.
    bool open(SerialOpener& opener, int baudIndex);
    const std::string& openFailure() const { return openFailure_; }
    // Closes the port and writes the shutdown report.
    void shutdown();

    // One request with retries (see the .cpp); true when a valid answer with status 0 arrived. On a
    // lost line it returns false at once, without retries.
    bool transact(std::uint8_t address, std::span<const std::uint8_t> request, ChannelWait wait);
    // transact, then the answer decoded into fields(); the status code of the exchange.
    std::uint8_t query(std::uint8_t address, std::span<const std::uint8_t> request, ChannelWait wait);
    // 93 without a valid answer on a lost line, 14 without a valid answer or with status bit 3, else the
    // status's low 4 bits.
    std::uint8_t lastStatusCode() const;
    // True once the port's device went away (SerialLine::lost).
    bool lineLost() const { return line_ && line_->lost(); }
    bool lastAnswerValid() const { return answerValid_; }

    // Writes the last answer area to the channel log under `message`.
    void dumpPacket(const std::string& message);

    bool usable() const { return !openFailed_; }
    int port() const { return port_; }
    std::uint8_t model(std::uint8_t address) const { return models_[address]; }
    void setModel(std::uint8_t address, std::uint8_t model) { models_[address] = model; }
    void setScreenLine(std::uint8_t address, int line, const std::string& text) { screen_[address][line - 1] = text; }
    const std::string& screenLine(std::uint8_t address, int line) const { return screen_[address][line - 1]; }
    ChannelAnswerFields& fields() { return fields_; }
    const ChannelStatisticsSummary& summary() const { return summary_; }
    const ChannelAddressStatistics& perAddress() const { return perAddress_; }

private:
    // The answer as the reader stored it: header bytes, then data and check value.
    struct AnswerArea {
        std::uint8_t address = 0;
        std::uint8_t status = 0;
        std::uint8_t motor = 0;
        std::uint8_t length = 0;
        std::array<std::uint8_t, 153> data{};
    };

    void log(const std::string& text);
    void periodicReport();
    void countAttempt(std::uint8_t address, bool fast);
    void countError(std::uint8_t address);
    void countLoss(std::uint8_t address);
    bool sendPacket(std::uint8_t address, std::span<const std::uint8_t> frame, ChannelWait wait);
    void flushInput();
    // Writes "COMn: line lost" to the channel log, once.
    void noteLineLost();
    enum class ReadOutcome { Complete, TimedOut, ReadFailed };
    // Reads until the reader has a whole frame or the deadline passes.
    ReadOutcome readAnswer(Clock::time_point deadline);
    // The reader: takes one byte of the line; true once a frame is complete.
    bool readPacketByte(std::uint8_t b);
    void resetReader();
    void decodeAnswer();

    ProjectGlobals& g_;
    int port_;
    bool openFailed_ = true;
    bool lineLostLogged_ = false;
    std::string openFailure_;
    std::unique_ptr<SerialLine> line_;

    std::array<std::uint8_t, 256> models_{};  // by address; 0 unused
    std::array<std::array<std::string, kChannelDisplayLines>, 256> screen_{};
    ChannelAnswerFields fields_;

    AnswerArea answer_;
    bool answerValid_ = false;
    int readerState_ = 0;
    std::size_t dataCounter_ = 0;
    std::uint8_t lastByte_ = 0xFF;
    bool motorOnly_ = false;

    Clock::time_point started_{};
    Clock::time_point lastReport_{};
    ChannelStatisticsSummary summary_;
    ChannelAddressStatistics perAddress_{};
};

// The channel table and the operations on it. Owned by the application (or a test), next to the
// ProjectGlobals it logs through and the opener that reaches the ports.
class ZET50LowLevel {
public:
    ZET50LowLevel(ProjectGlobals& g, SerialOpener& opener) : g_(g), opener_(opener) {}
    // Closes every channel still open (each writes its shutdown report).
    ~ZET50LowLevel();
    ZET50LowLevel(const ZET50LowLevel&) = delete;
    ZET50LowLevel& operator=(const ZET50LowLevel&) = delete;

    // --- The object (channel table, statistics, log).

    // Opens "COM port" (through the port map) at the channel's rate of the baud index (kChannelBaudRates).
    // False, with the reason in the channel log and the slot empty, when the port cannot be opened and
    // configured. A channel already open on the port is closed first.
    bool OpenChannel(int port, int baudIndex);
    // False when the slot was empty.
    bool CloseChannel(int port);
    // Closes every channel still open, as the table's end does.
    void CloseAllChannels();
    bool ChannelStatistics(int port, ChannelStatisticsSummary& summary, ChannelAddressStatistics& perAddress) const;
    // The status text of a poll's code, in a language (0 Turkish, 1 English; the English is of our own).
    static std::string ChannelStatusText(int code, std::uint8_t languageIndex = 0);
    void ChannelLog(const std::string& text);
    // Why the last OpenChannel failed, as the channel log has it ("COM3: port can not be opened." and the
    // system's message); empty after a success.
    const std::string& ChannelOpenFailure() const { return openFailure_; }
    // "COM3[16]Açılamadı" and the reason: what the list pages show when the channel does not open.
    std::string ChannelOpenFailureMessage(int port) const;

    // --- Packet I/O.

    // Sends `request` (command code first, 1..152 bytes) with up to three attempts; true when a valid
    // answer with status 0 arrived. The answer is not decoded.
    bool ChannelTransact(int port, std::uint8_t address, std::span<const std::uint8_t> request);
    void DumpPacket(int port, const std::string& message);

    // --- Queries: one command, the answer decoded into the channel. Status codes: 14 without a valid
    // answer (or with status bit 3), 93 when the port's device went away, else the terminal's status;
    // 99 for an empty slot or a bad address.

    // Command `command` alone; 99 (identity) runs in fast mode. `block` receives the answer's values.
    std::uint8_t ChannelQuery(int port, int address, std::uint8_t command, ChannelStatusBlock& block);
    // The identity texts; a non-zero status of the answer is returned as such (1: the terminal shows its
    // setup screen). The address's model is learned from an answer that carried the identity.
    std::uint8_t ChannelReadIdentity(int port, int address, std::string& hardware, std::string& software);
    std::uint8_t ChannelPoll(int port, int address, ChannelStatusBlock& block);
    // True on status 0 with the 8 bytes the answer carried.
    bool ChannelReadNvram(int port, int address, std::array<std::uint8_t, 8>& bytes);
    // Numbered parameter n (1..13): true on status 0; `value` is its text as a decimal number, unchanged
    // when the text is not one.
    bool ChannelReadParameter(int port, int address, int n, std::int32_t& value);
    // The four parameters; -1 for those the answer's mask left out.
    std::uint8_t ChannelReadParametersExt(int port, int address, std::int32_t& p1, std::int32_t& p2, std::int32_t& p3,
                                          std::int32_t& p4);
    // `time` is 0 when the answer carried no valid clock.
    std::uint8_t ChannelReadClock(int port, int address, DateTimeValue& time);
    std::uint8_t ChannelReadSerialNumber(int port, int address, std::string& text);
    std::uint8_t ChannelReadItVersion(int port, int address, std::string& text);

    // --- Commands: one exchange, true when the terminal answered with status 0.

    // Line 1..8; the text (UTF-8) is cut or padded to 20 characters and kept in the screen model.
    bool ChannelWriteDisplayLine(int port, int address, int line, const std::string& text);
    // Each non-empty text on its line, in order; stops at the first failure.
    bool ChannelWriteDisplayLines(int port, int address, const std::array<std::string, kChannelDisplayLines>& texts);
    // Bytes out of the terminal's serial port (fewer than 64).
    bool ChannelSendSerialData(int port, int address, std::span<const std::uint8_t> bytes);
    // The digital inputs, also left in the status block (-1 when the answer did not carry them).
    bool ChannelReadInputs(int port, int address);
    bool ChannelReadInputs(int port, int address, std::int32_t& inputs);
    bool ChannelPing(int port, int address);
    bool ChannelRestart(int port, int address);
    bool ChannelInitInterpreterValues(int port, int address);
    // -1 keeps a counter.
    bool ChannelSetCounters(int port, int address, std::int32_t c1, std::int32_t c2, std::int32_t c3, std::int32_t c4,
                            std::int32_t c5);
    bool ChannelWriteNvram(int port, int address, const std::array<std::uint8_t, 8>& bytes);
    // Byte addresses; model 50 erases the 128-byte sectors between them, model 30 the 64 KiB sector of
    // the first (only sectors 0..7); model 21 has no flash: false without sending.
    bool ChannelEraseFlash(int port, int address, std::uint32_t fromAddress, std::uint32_t toAddress);
    // 1..64 bytes at a flash address (little-endian for model 50, big-endian for 30); model 21: false
    // without sending.
    bool ChannelWriteFlash(int port, int address, std::uint32_t flashAddress, std::span<const std::uint8_t> bytes);
    // -1 leaves a parameter out; p1 and p3 must be -1..65535, p2 and p4 -1..255.
    bool ChannelWriteParametersExt(int port, int address, std::int32_t p1, std::int32_t p2, std::int32_t p3,
                                   std::int32_t p4);
    bool ChannelDeleteFifoRecords(int port, int address, std::uint16_t value);
    bool ChannelStopInterpreter(int port, int address, std::uint8_t b);
    // b = 0..4.
    bool ChannelWriteParameter20(int port, int address, int b);
    // Numbered parameter n (1..13) := the decimal text of `number`.
    bool ChannelWriteParameter(int port, int address, int n, std::int32_t number);

    // --- BIOS transfer. `image` is the file buffer of ReadFileToBuffer (kFileBufferSize bytes); its bytes
    // 0 and 1 hold the next offset to send (low byte first), and the check value is written into it.

    // Restarts the terminal (whatever it answers), writes the check value over bytes 6144..61439 to
    // 61440..61441, sets the next offset to 6144 and `endOffset` to 61442.
    bool ChannelPrepareBios50(int port, int address, std::uint32_t& endOffset, std::span<std::uint8_t> image);
    // One 64-byte block at the next offset; at endOffset the terminal is pinged and `finished` is set.
    bool ChannelSendBiosBlock50(int port, int address, bool& finished, std::span<std::uint8_t> image,
                                std::uint32_t endOffset);
    // The same for the 2.1 series: bytes 2048..7151 checked, the value at 7154..7155, offsets 2048..7167.
    bool ChannelPrepareBios21(int port, int address, std::span<std::uint8_t> image);
    bool ChannelSendBiosBlock21(int port, int address, bool& finished, std::span<std::uint8_t> image);

    // --- Beyond the operations: what the pages and tools read besides.

    // The address's terminal model (50 until learned); 0 for an empty slot or a bad address.
    std::uint8_t ChannelModel(int port, int address) const;
    // The status code of the port's last exchange, for the operations that answer only true or false
    // (93 when the port's device went away); 99 for an empty slot.
    std::uint8_t ChannelLastStatusCode(int port) const;
    // The last text written to a display line (1..8) of a terminal; empty when none.
    std::string ChannelScreenLine(int port, int address, int line) const;

private:
    opvt* channel(int port) const;
    // The channel for an operation on `address`, or nullptr when the port or the address is not usable.
    opvt* channelFor(int port, int address) const;
    bool command(int port, int address, std::span<const std::uint8_t> request, ChannelWait wait = ChannelWait::Normal);
    bool sendDisplayLine(opvt& ch, std::uint8_t address, int line, const std::string& text);
    bool prepareBios(opvt& ch, std::uint8_t address, std::span<std::uint8_t> image, std::size_t first, std::size_t end,
                     std::size_t checkValueAt);
    bool sendBiosBlock(opvt& ch, std::uint8_t address, bool& finished, std::span<std::uint8_t> image,
                       std::uint32_t endOffset);

    ProjectGlobals& g_;
    SerialOpener& opener_;
    std::array<std::unique_ptr<opvt>, kChannelSlots> slots_{};
    std::string openFailure_;
};

}  // namespace zet
