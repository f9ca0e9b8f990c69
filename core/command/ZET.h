#pragma once
// The command interface: one open COM port, one request/answer exchange at a time (Transact), and the
// result record in ProjectGlobals that holds the last decoded answer.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "command/AnswerTags.h"
#include "link/SerialLine.h"
#include "shell/ProjectGlobals.h"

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
};

constexpr int kBaudCount = 8;
// The rates of the baud index, as shown ("1382400" is the fastest, not 921600).
constexpr std::array<const char*, kBaudCount> kBaudTable = {"9600",   "19200",  "38400",  "57600",
                                                            "115200", "230400", "460800", "1382400"};
constexpr std::array<std::uint32_t, kBaudCount> kBaudRates = {9600,   19200,  38400,  57600,
                                                              115200, 230400, 460800, 1382400};
constexpr int kBaudIndex115200 = 4;
// Port names shown in the port-open failure message.
constexpr std::array<const char*, 9> kPortNames = {"COM 1", "COM 2", "COM 3", "COM 4", "COM 5",
                                                   "COM 6", "COM 7", "COM 8", "COM 9"};

// The baud index of a rate, or -1.
int baudIndexOf(std::uint32_t rate);

// "COM 3[1]Can not Open": the page message when OpenPort failed.
std::string PortOpenFailureText(const ProjectGlobals& g, int portNumber, std::uint8_t result);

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
    // "COM3:" or the device path of the last open.
    const std::string& deviceName() const { return deviceName_; }
    // Why the last OpenPort failed, in words a technician can act on; empty after a success.
    const std::string& openFailureReason() const { return openFailureReason_; }

    // One exchange with the terminal at `address`: frames and sends `request` (command code first,
    // 1..255 bytes), waits for the answer as the receive mode says, checks and decodes it.
    // Returns the terminal's status code or one of the kResult codes above.
    std::uint8_t Transact(std::uint8_t address, std::span<const std::uint8_t> request);

    // The wait for an answer in ms for the current baud index and wait base.
    std::uint16_t answerWaitMs() const;

    // Identity texts (tag 32) into hardwareIdentity and softwareIdentity.
    std::uint8_t ReadIdentity(std::uint8_t address);
    // The poll: counters, keys, keypad entries, serial data and status words, whatever the terminal has.
    std::uint8_t PollTerminal(std::uint8_t address);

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

    ProjectGlobals& globals() { return g_; }

private:
    // The framed reader: consumes one byte; returns true when the frame is complete or not a frame.
    bool acceptAnswerByte(std::uint8_t b);
    void readFramed(std::uint16_t waitMs);
    // Returns the bytes as read, before de-stuffing.
    std::vector<std::uint8_t> readBulk(std::uint16_t waitMs);
    void discardStaleInput();
    std::uint8_t checkAndDecode(std::uint8_t address);
    void logPacket(const char* prefix, std::uint8_t address, std::span<const std::uint8_t> bytes);

    ProjectGlobals& g_;
    SerialOpener& opener_;
    std::unique_ptr<SerialLine> line_;
    std::string deviceName_;
    std::string openFailureReason_;

    // The received answer after de-stuffing, and what the read left.
    static constexpr std::size_t kBufferSize = 64 * 1024;
    std::vector<std::uint8_t> answer_ = std::vector<std::uint8_t>(kBufferSize);
    std::size_t answerCount_ = 0;
    bool readFailed_ = false;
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
