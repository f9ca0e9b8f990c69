#pragma once
// The command interface: one open COM port, one request/answer exchange at a time (Transact), and the
// result record in ProjectGlobals that holds the last decoded answer.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/command/AnswerTags.h"
#include "core/protocol/LineRates.h"
#include "core/protocol/Requests.h"
#include "core/serial/SerialLine.h"
#include "core/shell/ProjectGlobals.h"
#include "core/shell/UiHooks.h"

namespace zet {

// Result codes the exchange produces itself; 0..15 are the terminal's own status codes.
enum : std::uint8_t {
    kResultOk = 0,
    kResultDamagedTag = 15,      // unknown tag or a field that does not fit
    kResultNoAnswer = 16,        // no byte received
    kResultBadAddressComplement = 32,
    kResultWrongAddress = 48,
    kResultBadStatusComplement = 64,
    kResultZeroLength = 80,
    kResultBadCheckValue = 96,
    kResultTooShort = 112,
    kResultNoStart = 128,
    kResultReadFailed = 144,
    // The port's device went away (a USB adapter pulled out, a simulator that ended): nothing more
    // can be exchanged until the port is opened again. Unlike 144 (one answer that could not be
    // read), it ends the whole operation, not just one terminal's turn.
    kResultLineLost = 160,
    // The line's input never stops (a server or device that floods it): no request can be sent into
    // it nor an answer told apart, so nothing is sent until the port is opened again. Like 160, it
    // ends the whole operation.
    kResultLineFlooded = 176,
    kResultCheckHardwareVersion = 129,  // the terminal refused a BIOS block (status 2 or 3)
    kResultFileCannotOpen = 130,        // a file to load cannot be read (or is empty)
    kResultFileTooLarge = 131,          // a file to load is larger than its place in the terminal
    kResultHardwareMismatch = 132,      // the terminal is of another generation than the file
    kResultIncorrectInput = 133,        // an argument out of its range; nothing was sent
};

// Port names shown in the port-open failure message.
constexpr std::array<const char*, 9> kPortNames = {"COM 1", "COM 2", "COM 3", "COM 4", "COM 5",
                                                   "COM 6", "COM 7", "COM 8", "COM 9"};

// The name of a key code as the keypad pages show it ("GİRİŞ", "F3", "Tuş Kodu:99").
std::string KeyName(std::uint8_t code);
// Characters 9..13 of an identity text, trimmed, dots removed, as a decimal number; 0 when not one.
std::uint16_t VersionNumberOf(const std::string& identity);
// The check byte of a serial number: c = (c + 1) XOR d over the 13 data bytes.
std::uint8_t SerialNumberCheck(const std::array<std::uint8_t, 13>& data);

// The SetOutputs value that switches one output (1 or 2) on or off and leaves the other as it is:
// the high nibble selects the output, the low nibble gives its state.
std::uint8_t OutputSwitchValue(int output, bool on);

// "COM 3[1]Can not Open": the page message when OpenPort failed.
std::string PortOpenFailureText(const ProjectGlobals& g, int portNumber, std::uint8_t result);
// Whether an exchange's result says the line is gone (lost or flooded): no retry can go through.
constexpr bool isLineGoneResult(std::uint8_t result) {
    return result == kResultLineLost || result == kResultLineFlooded;
}
class ZET;
// LineFloodedText when the open port's input was found flooded, else LineLostText: why nothing more
// can be exchanged on it.
std::string LineGoneText(const ZET& zet, int portNumber);
// The same followed by why the open failed ("COM 3[1]Açılamadı: no such device"), as the pages show it.
std::string PortOpenFailureMessage(const ZET& zet, int portNumber, std::uint8_t result);
// "COM 3 (/dev/ttyUSB0): Port Bağlantısı Koptu (Aygıt Çıkarıldı mı?)": the message when the device
// of a port (a COM number, or 0 for a device path typed by hand) went away during an operation.
std::string LineLostText(const ProjectGlobals& g, int portNumber);
// The same for a port whose input never stops ("COM 3 (/dev/ttyUSB0): Hat Taşıyor (...)").
std::string LineFloodedText(const ProjectGlobals& g, int portNumber);

class ZET {
public:
    ZET(ProjectGlobals& g, SerialOpener& opener) : g_(g), opener_(opener) {}
    ZET(const ZET&) = delete;
    ZET& operator=(const ZET&) = delete;

    // Opens "COM portNumber" through the port map at the rate of baudIndex. Returns 0, or the number of
    // the step that failed (see OpenStep). After a failure past step 1 the port stays open.
    std::uint8_t OpenPort(std::uint8_t portNumber, std::uint8_t baudIndex);
    // The same for a device path typed by hand.
    std::uint8_t OpenPortDevice(const std::string& device, std::uint8_t baudIndex);
    // Closes the port if one is open; safe to call at any time.
    void ClosePort();
    bool isOpen() const { return line_ != nullptr; }
    // True when the open port's device went away (see SerialLine::lost): every exchange then
    // returns kResultLineLost at once, until the port is opened again.
    bool lineLost() const { return line_ && line_->lost(); }
    // True once an exchange found the open port's input flooded (see kResultLineFlooded): every
    // exchange then returns kResultLineFlooded at once, until the port is opened again.
    bool lineFlooded() const { return line_ && flooded_; }
    // Lost or flooded: no exchange can go through on the open port until it is opened again.
    bool lineGone() const { return lineLost() || lineFlooded(); }
    // Looks at the open port without waiting, so that a device that went away since the last exchange
    // (a hang-up) is seen now, not at the next exchange. Returns lineGone(). For the waits between
    // exchanges; input that arrived stays for the next exchange to discard.
    bool checkLine();
    // What an operation does first: framed reading, and the port of g.comPortNumber open at the rate
    // of g.baudIndex; a port open elsewhere, at another rate, whose device went away or whose input
    // flooded is reopened.
    // Returns 0, or the step of OpenPort that failed. The page, zetctl and the tests thus run an
    // operation alike.
    std::uint8_t PreparePort();
    // The port number and the baud index of the last open (kNoPortNumber after a device path).
    int openedPort() const { return openedPort_; }
    int openedBaudIndex() const { return openedBaudIndex_; }
    static constexpr int kNoPortNumber = -1;
    // "COM3:" or the device path of the last open.
    const std::string& deviceName() const { return deviceName_; }
    // Why the last OpenPort failed, in words a technician can act on; empty after a success.
    const std::string& openFailureReason() const { return openFailureReason_; }

    // One exchange with the terminal at `address`: frames and sends `request` (command code first,
    // 1..255 bytes), waits for the answer as the receive mode says, checks and decodes it.
    // Returns the terminal's status code or one of the kResult codes above; on a lost line
    // kResultLineLost without sending or waiting. Stale input is read away first; when it never
    // stops, kResultLineFlooded without sending.
    std::uint8_t Transact(std::uint8_t address, std::span<const std::uint8_t> request);

    // The wait for an answer in ms for the current baud index and wait base.
    std::uint16_t answerWaitMs() const;
    // How long the framed reader waits after the request before it looks at the line (0 by default:
    // it watches from the moment the request is written). The answer window stays the same.
    void setExchangeHeadStart(Clock::duration headStart) { headStart_ = headStart; }
    // The pause kept between an answer and the next request: 3.5 characters at the line's rate.
    Clock::duration interFrameGap() const;

    // --- One routine per terminal command. Each sets its wait base, clears the fields it expects,
    // runs one exchange and returns its result; the answer is left in the result record. Arguments
    // out of their range return 133 (incorrect input) without sending anything. Texts shown on the
    // terminal are UTF-8 and sent in code page 1254; serial and memory data are raw bytes.

    // Identity texts (tag 32) into hardwareIdentity and softwareIdentity.
    std::uint8_t ReadIdentity(std::uint8_t address);
    std::uint8_t ReadItVersion(std::uint8_t address);
    // The poll: counters, keys, keypad entries, serial data and status words, whatever the terminal has.
    std::uint8_t PollTerminal(std::uint8_t address);
    // The terminal starts a keypad entry; the text arrives later in a poll (tag 12).
    std::uint8_t RequestNumericInput(std::uint8_t address, std::uint8_t x);
    std::uint8_t RequestAlphanumericInput(std::uint8_t address, std::uint8_t x);
    std::uint8_t RequestPasswordInput(std::uint8_t address, std::uint8_t x);
    // The terminal waits for one key; polls then carry keyId in motor and, once pressed, tag 11.
    std::uint8_t RequestKeyRead(std::uint8_t address, std::uint8_t keyId);
    // v: high nibble selects the outputs to change, low nibble their states (17/16 output 1 on/off).
    std::uint8_t SetOutputs(std::uint8_t address, std::uint8_t v);
    std::uint8_t ReadInputs(std::uint8_t address);
    std::uint8_t SetAndonAddress(std::uint8_t address, std::uint8_t x, std::uint8_t newAddress, const std::string& serial);
    std::uint8_t WriteAndonParameters(std::uint8_t address, std::uint8_t n, std::span<const std::uint8_t> bytes);
    // -1 leaves a counter unchanged.
    std::uint8_t SetCounters(std::uint8_t address, std::int32_t c1, std::int32_t c2, std::int32_t c3, std::int32_t c4,
                             std::int32_t c5);
    std::uint8_t RestartTerminal(std::uint8_t address);
    std::uint8_t PingTerminal(std::uint8_t address);
    std::uint8_t WriteEeprom(std::uint8_t address, std::uint16_t eepromAddress, const std::string& bytes);
    // Sets the terminal's clock to the PC's local time.
    std::uint8_t SetClock(std::uint8_t address);
    // `time` is 0 when the answer carried no valid clock.
    std::uint8_t ReadClock(std::uint8_t address, DateTimeValue& time);
    std::uint8_t WriteFlash(std::uint8_t address, std::uint32_t flashAddress, std::span<const std::uint8_t> bytes,
                            std::uint8_t n);
    std::uint8_t ReadFlash(std::uint8_t address, std::uint32_t flashAddress, std::uint8_t count);
    std::uint8_t EraseFlashSectors(std::uint8_t address, std::uint16_t first, std::uint16_t last);
    std::uint8_t SetWorkingMode(std::uint8_t address, std::uint8_t a, std::uint8_t b);
    std::uint8_t ReadNvram(std::uint8_t address);
    std::uint8_t WriteNvram(std::uint8_t address, const std::array<std::uint8_t, 8>& data);
    std::uint8_t WriteDisplayLine(std::uint8_t address, std::uint8_t line, const std::string& text);
    // The same after turning Turkish letters into the display's own characters.
    std::uint8_t WriteDisplayLineTr(std::uint8_t address, std::uint8_t line, const std::string& text);
    std::uint8_t WriteFram(std::uint8_t address, std::uint16_t framAddress, std::uint8_t n,
                           std::span<const std::uint8_t> bytes);
    std::uint8_t ReadFram(std::uint8_t address, std::uint16_t framAddress, std::uint8_t count);
    std::uint8_t ReadSerialNumber(std::uint8_t address);
    std::uint8_t WriteSerialNumber(std::uint8_t address, const std::array<std::uint8_t, 13>& data);
    std::uint8_t ClearSerialNumber(std::uint8_t address);
    // Command 255: 64 bytes of the DI condition table at `tableAddress` (0xF200 and up), low byte first.
    std::uint8_t WriteDiConditionBlock(std::uint8_t address, std::uint16_t tableAddress,
                                       std::span<const std::uint8_t, 64> bytes);
    // Parameters 1 and 2 (tag 19); all four are -1 beforehand.
    std::uint8_t ReadParameters(std::uint8_t address);
    // The parameters the terminal's mask names (tag 230); all four are -1 beforehand.
    std::uint8_t ReadParametersExt(std::uint8_t address);
    // -1 marks a parameter as absent: sent as its low bytes, its mask bit clear.
    std::uint8_t WriteParametersExt(std::uint8_t address, std::int32_t p1, std::int32_t p2, std::int32_t p3, std::int32_t p4);
    std::uint8_t WriteParameters(std::uint8_t address, std::uint16_t p1, std::uint8_t p2);
    // Reads parameters 1 and 2, then writes them back with one of them changed. When the read fails
    // there is no value to send back: its result is returned and nothing is written.
    std::uint8_t WriteParameter1(std::uint8_t address, std::uint16_t p1);
    std::uint8_t WriteParameter2(std::uint8_t address, std::uint8_t p2);
    // Command 80 for port 2, else 85; waits as long as the terminal needs to forward the bytes.
    std::uint8_t SendSerialData(std::uint8_t address, const std::string& bytes, int port);
    std::uint8_t StartScrollingText(std::uint8_t address, std::uint8_t line, std::uint8_t speed, const std::string& text);
    std::uint8_t StopScrollingText(std::uint8_t address);
    std::uint8_t StopInterpreter(std::uint8_t address, std::uint8_t b);
    std::uint8_t ReadFifoCount(std::uint8_t address, std::int32_t& count);
    // The three parts of the screen joined; empty unless all three were read.
    std::uint8_t ReadScreen(std::uint8_t address, std::string& text);
    // No result: a key press is not confirmed.
    void SendKey(std::uint8_t address, std::uint8_t code, std::uint8_t state);
    // The record is handed back even when the exchange failed; check the result first.
    std::uint8_t ReadFifoRecord(std::uint8_t address, std::uint16_t number, FifoRecord& record);
    std::uint8_t DeleteFifoRecords(std::uint8_t address, std::uint16_t value);
    std::uint8_t ReadFifoSequence(std::uint8_t address, std::int32_t& value);
    // 0 when the exchange failed.
    std::uint8_t ReadFifoIndex(std::uint8_t address, std::int32_t& value);
    void WriteParameter20(std::uint8_t address, std::uint8_t b);
    void WriteParameter21(std::uint8_t address, std::uint8_t b, std::uint8_t c);
    // Hardware and software numbers from characters 9..13 of the identity texts (5.0 -> 50, 5.41 -> 541).
    std::uint8_t ReadVersionNumbers(std::uint8_t address, std::uint16_t& hardwareNumber, std::uint16_t& softwareNumber);

    // --- BIOS transfer over the command interface, to the target address. `image` is the
    // kFileBufferSize-byte buffer of ReadFileToBuffer. Prepare once, then send blocks from block 0
    // until `finished` or a non-zero result.
    std::uint8_t PrepareBios50(std::span<const std::uint8_t> image);
    std::uint8_t PrepareBios21(std::span<const std::uint8_t> image);
    // Retries a failed block: every 100 ms with the auto-retry flag, else after asking through `ui`;
    // a line that is gone (kResultLineLost, kResultLineFlooded) is returned at once, neither retried
    // nor asked about.
    // After the last block both ping the terminal back; finished comes with the last ping's result.
    std::uint8_t SendBiosBlock50(std::span<const std::uint8_t> image, int& blockNumber, bool& finished, UiHooks& ui);
    std::uint8_t SendBiosBlock21(std::span<const std::uint8_t> image, int& blockNumber, bool& finished);

    // While one lives, the packet dumps of the requests sent show their bytes from request byte `from`
    // on as "*", and the check value too, which would give them away. A password write keeps its digits
    // out of the operation log this way; the terminal gets the bytes as they are.
    class SecretData {
    public:
        SecretData(ZET& zet, std::size_t from) : zet_(zet) { zet_.secretFrom_ = from; }
        ~SecretData() { zet_.secretFrom_.reset(); }
        SecretData(const SecretData&) = delete;
        SecretData& operator=(const SecretData&) = delete;

    private:
        ZET& zet_;
    };

    // The result of the last exchange, also for the routines that do not return it (SendKey, ...).
    std::uint8_t lastResult() const { return lastResult_; }
    // Whether the last answer passed the header checks, and whether it carried the extra header byte.
    bool lastHeaderValid() const { return lastHeaderValid_; }
    bool lastHadExtraByte() const { return lastHadExtraByte_; }

    // State the operations hand to their callers.
    AnswerPrivateState priv;
    // BIOS transfer state.
    std::uint16_t biosCheckValue = 0;
    std::uint32_t biosNextOffset = 0;
    // The tags of the last decoded answer, in order (what the answer set).
    std::vector<std::uint8_t> lastTags;
    // Whether the last answer carried `tag`: a read that went through without its data brought nothing.
    bool lastAnswerCarried(std::uint8_t tag) const;

    ProjectGlobals& globals() { return g_; }
    const ProjectGlobals& globals() const { return g_; }

private:
    // The framed reader: consumes one byte; returns true when the frame is complete or cannot be one.
    // Noise before a start byte is skipped, and a lone 0xAA starts the frame afresh.
    bool acceptAnswerByte(std::uint8_t b);
    // Makes the last stored byte, a 0xAA starting a frame, the first of the answer, with the reader
    // after the start byte.
    void restartFrameAtStartByte();
    void readFramed(Clock::time_point written, std::uint16_t waitMs);
    // Returns the bytes as read, before de-stuffing.
    std::vector<std::uint8_t> readBulk(std::uint16_t waitMs);
    // Reads away what came in since the last exchange. False when the input never stops: it went on
    // past kStaleInputLimit bytes, or for longer than the longest answer takes on the wire.
    bool discardStaleInput();
    // How long `bytes` take on the wire at the open port's rate.
    Clock::duration wireTime(std::size_t bytes) const;
    std::uint8_t checkAndDecode(std::uint8_t address);
    void logPacket(const char* prefix, std::uint8_t address, std::span<const std::uint8_t> bytes);
    // The request's dump: the frame as sent, or with its secret part blanked (see SecretData).
    void logRequest(std::uint8_t address, std::span<const std::uint8_t> plainFrame, std::size_t requestSize);
    // One exchange of an operation: sets the wait base first.
    std::uint8_t exchange(std::uint8_t address, std::uint16_t waitBase, std::span<const std::uint8_t> request);
    std::vector<std::uint8_t> biosBlockRequest(std::span<const std::uint8_t> image, bool withCheckValue,
                                               std::size_t checkValueAt);

    ProjectGlobals& g_;
    SerialOpener& opener_;
    std::unique_ptr<SerialLine> line_;
    bool flooded_ = false;  // the open line's input was found flooded
    std::string deviceName_;
    std::string openFailureReason_;
    int openedPort_ = kNoPortNumber;
    Clock::duration headStart_{};
    // When the last answer ended, if the last exchange brought bytes: the next request keeps its gap.
    std::optional<Clock::time_point> lastAnswerEnd_;
    int openedBaudIndex_ = -1;
    // Set while a SecretData lives: the first request byte that dumps show as "*".
    std::optional<std::size_t> secretFrom_;

    // The received answer after de-stuffing, and what the read left.
    static constexpr std::size_t kBufferSize = 64 * 1024;
    std::vector<std::uint8_t> answer_ = std::vector<std::uint8_t>(kBufferSize);
    std::size_t answerCount_ = 0;
    bool readFailed_ = false;
    std::uint8_t lastResult_ = 0;
    bool lastHeaderValid_ = false;
    bool lastHadExtraByte_ = false;
    // Framed reader state.
    int readerState_ = 0;
    std::uint8_t lastByte_ = 0xFF;
    int remaining_ = 0;
    std::uint8_t lengthByte_ = 0;
    bool headerOnly_ = false;
};

}  // namespace zet
