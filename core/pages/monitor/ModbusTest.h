#pragma once
// The Modbus test: Modbus RTU read requests to an energy meter on a terminal's serial port, sent through
// the terminal over the low-level channel, and the meter's answer gathered from the terminal's polls
// (it may take several) and decoded at the first poll that brings nothing new. An expert sends any
// hand-typed frame. Everything said and heard goes to a transcript, which can be appended to a file.
// The page and zetctl run these.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/channel/ZET50LowLevel.h"
#include "core/shell/DateTime.h"
#include "core/shell/ProjectGlobals.h"
#include "core/shell/UiHooks.h"

namespace zet {

// One register read: Modbus function code, first register, register count.
struct ModbusRegisterRead {
    std::uint8_t function = 0;
    std::uint16_t firstRegister = 0;
    std::uint16_t registerCount = 0;
};

// A meter model the page offers, in the order of its list.
struct ModbusMeterModel {
    const char* name;
    ModbusRegisterRead power;   // "Anlık Güç (kw)"
    ModbusRegisterRead energy;  // "Enerji Sayaç(kwh)"
    // The model's own reading, and its button's caption; none for the models without one.
    const char* specialCaption;
    ModbusRegisterRead special;
};
constexpr std::size_t kModbusModelCount = 6;
const std::array<ModbusMeterModel, kModbusModelCount>& modbusMeterModels();
// The model whose 4- and 8-byte values are floating point.
constexpr int kModbusFloatModel = 5;

enum class ModbusReading { Power, Energy, Special };

// The 8-byte read request of a reading of `model` (0..5) to the meter at `rtuAddress`; none when the
// model has no such reading.
std::optional<std::vector<std::uint8_t>> modbusReadingFrame(int model, ModbusReading reading, std::uint8_t rtuAddress);

// The most bytes one request to the terminal may carry out of its serial port.
constexpr std::size_t kModbusLongestFrame = 63;
// An expert's frame from its hexadecimal text (two digits a byte, an odd last digit dropped) with the
// CRC appended. Empty when the text has fewer than two digits; `tooLong` when the frame with its CRC
// is longer than the terminal can send.
struct ModbusExpertFrame {
    std::vector<std::uint8_t> bytes;
    bool tooLong = false;
};
ModbusExpertFrame modbusExpertFrame(const std::string& hexDigits);

// The two value columns of an answer's data bytes (most significant byte first), by their count and
// the model: 2 bytes unsigned and signed 16-bit; 4 bytes unsigned and signed 32-bit (a float for the
// float model); 8 bytes signed 64-bit and the two 32-bit halves (a double for the float model);
// "..." for any other count. Floating values use `decimalSeparator`.
struct ModbusValues {
    std::string unsignedText;
    std::string signedText;
    bool operator==(const ModbusValues&) const = default;
};
ModbusValues modbusValues(int model, std::span<const std::uint8_t> data, char decimalSeparator = '.');

// What a gathered answer came to.
struct ModbusAnswer {
    // Exception: a meter's exception answer (function | 0x80, 5 bytes, good CRC), which is also damaged
    // by the rule below, its third byte being a code and not a byte count.
    enum class Kind { Values, CrcError, Exception, Damaged } kind = Kind::Damaged;
    ModbusValues values{};           // for Values
    std::uint8_t exceptionCode = 0;  // for Exception
};
// An answer must hold at least its byte count + 5 bytes (else Damaged, or Exception) and its CRC over
// those must match; bytes after them do not count.
ModbusAnswer readModbusAnswer(int model, std::span<const std::uint8_t> answer, char decimalSeparator = '.');

// The answer buffer: 256 bytes and how many of them the answer being gathered fills. Emptying it only
// sets the count back, so the bytes of earlier answers stay behind the current one.
struct ModbusBuffer {
    static constexpr std::size_t kSize = 256;
    std::array<std::uint8_t, kSize> bytes{};
    std::size_t count = 0;

    std::span<const std::uint8_t> held() const { return std::span(bytes).first(count); }
    // Adds what fits of `more`.
    void append(std::span<const std::uint8_t> more);
    void clear() { count = 0; }
};

// Transcript line prefixes.
constexpr const char* kModbusRequestPrefix = "PC->RTU    :";
constexpr const char* kModbusRawPrefix = "RTU->PC Ham:";
constexpr const char* kModbusAnswerPrefix = "RTU->PC    :";
// Bytes as two-digit upper-case hexadecimal, no separators.
std::string modbusHex(std::span<const std::uint8_t> bytes);
// How many bytes of the buffer the damaged-answer block shows, whatever its count.
constexpr std::size_t kModbusDamagedDumpBytes = 255;
// The transcript line of the answer the buffer holds: the bytes and their values, or the CRC error.
// An answer too short for what it says it holds gets instead the block "Hata Exception EkranBilgi2 ",
// "Size=[" count "]" and "Data[" the first 255 bytes of the buffer "]" (its lines joined by CR LF); a
// meter's exception answer gets that block too, then a line with its code ("[Modbus Hata Kodu= 2]").
std::string modbusAnswerLine(int model, const ModbusBuffer& buffer, char decimalSeparator = '.');
// The same for `answer` in a buffer that held nothing before.
std::string modbusAnswerLine(int model, std::span<const std::uint8_t> answer, char decimalSeparator = '.');

// What the page keeps for the program's run: the answer buffer and the chosen model.
struct ModbusMemory {
    static constexpr std::size_t kBufferSize = ModbusBuffer::kSize;
    // A buffer holding this much is decoded before the next bytes are added.
    static constexpr std::size_t kDecodeAt = 224;
    ModbusBuffer buffer;
    int model = 0;
};

using ModbusLineSink = std::function<void(const std::string&)>;

// The exchange with one terminal over the channel of `port` (opened by the caller).
class ModbusSession {
public:
    ModbusSession(ZET50LowLevel& channels, ProjectGlobals& g, ModbusMemory& memory, int port, char decimalSeparator = '.')
        : channels_(channels), g_(g), memory_(memory), port_(port), decimalSeparator_(decimalSeparator) {}

    struct Tick {
        std::uint8_t code = 0;
        std::string statusText;  // what `edurum` shows
        bool decoded = false;    // an answer line was written
    };
    // One poll of `terminal`: its raw bytes to the transcript and the buffer; the buffer decoded at the
    // first quiet poll. A failed poll changes neither the buffer nor the transcript.
    Tick tick(std::uint8_t terminal, const ModbusLineSink& lines);

    // Sends `frame` out of the terminal's serial port: the request line first, "ZET Haberleşme Hatası."
    // (in the plain message box) when the terminal did not take it, then 250 ms for the meter before the
    // next poll.
    bool send(UiHooks& ui, std::uint8_t terminal, std::span<const std::uint8_t> frame, const ModbusLineSink& lines);

    std::size_t bufferCount() const { return memory_.buffer.count; }
    // Polls after a send that brought nothing; at kModbusQuietPollsForNoAnswer the transcript says
    // "no answer after N polls" and stops counting until the next send.
    int quietPolls() const { return quietPolls_; }

    // The bytes one poll brought: their raw line, then into the buffer, which is decoded first when it
    // holds 224 bytes or more or the bytes would not fit its 256. True when it was decoded.
    bool receive(std::span<const std::uint8_t> bytes, const ModbusLineSink& lines);

private:
    void decode(const ModbusLineSink& lines);

    ZET50LowLevel& channels_;
    ProjectGlobals& g_;
    ModbusMemory& memory_;
    int port_;
    char decimalSeparator_;
    bool awaitingAnswer_ = false;  // a request went out and no byte came back yet
    int quietPolls_ = 0;
};

// How long the page waits after a send before it polls again.
constexpr int kModbusAfterSendMs = 250;
// The page's poll interval.
constexpr int kModbusPollMs = 400;
// Polls without a byte after a request before the transcript says the meter did not answer (2 s).
constexpr int kModbusQuietPollsForNoAnswer = 5;

// The record's time line: "05/03/2009/  14:02:33".
std::string modbusRecordStamp(DateTimeValue now);
// Appends the time line, the transcript and a line end to `file` (created when missing), in code page
// 1254 with CR LF, all of it or nothing (a kill leaves the file as it was; a FIFO, a device or a link
// at the path is refused). Returns empty, or the message to show.
std::string appendModbusRecord(const ProjectGlobals& g, const std::filesystem::path& file, const std::string& transcript,
                               DateTimeValue now);

}  // namespace zet
