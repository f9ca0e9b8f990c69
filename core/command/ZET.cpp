#include "core/command/ZET.h"

#include <algorithm>

#include "core/protocol/Frame.h"
#include "core/shell/UDil.h"

namespace zet {

namespace {

// The run-mode words of status bits 4..5.
constexpr std::array<const char*, 4> kRunModeWords = {"Single", "OnSM", "OffSM", "RSM"};

// The framed reader's answer window opens this long after the request was written and then lasts the
// answer wait: a terminal's answer counts up to (written + 10 ms + wait). The reader itself watches the
// line from the moment the request is written, so an exchange costs the line's time, not a fixed 10 ms.
constexpr auto kAnswerWindowOffset = std::chrono::milliseconds(10);

// After an answer the next request waits 3.5 character times (10 bits each) at the line's rate, the
// usual gap between frames on a shared line: the terminal's transmitter has turned around by then.
constexpr long long kInterFrameGapBits = 35;

// Largest answer frame after de-stuffing: 8 header bytes, 255 data bytes, 2 check bytes.
constexpr std::size_t kLongestAnswer = 8 + 255 + 2;

// Request lengths the frame can carry.
constexpr std::size_t kMaxRequestLength = 255;

// Stale input before a request is a late answer or some noise: what a serial driver holds (4 KiB) is
// always read away. Input that goes on past that, or for longer than the longest answer takes on the
// wire (every byte doubled, 10 bits each) and past that answer's bytes, comes from no terminal: the
// line is flooded, and the discard gives up rather than read on without end.
constexpr std::size_t kStaleInputLimit = 4096;
constexpr std::size_t kLongestWireAnswer = 2 * kLongestAnswer;
constexpr long long kBitsPerByte = 10;

// "COM 3 (/dev/ttyUSB0)", the device alone for a path typed by hand, else "COM n".
std::string portShownName(const ProjectGlobals& g, int portNumber) {
    const auto device = g.portMap.device(portNumber);
    std::string name;
    if (portNumber >= 1 && portNumber <= 9) name = kPortNames[static_cast<std::size_t>(portNumber - 1)];
    if (device) name += name.empty() ? *device : " (" + *device + ")";
    if (name.empty()) name = "COM " + std::to_string(portNumber);
    return name;
}

}  // namespace

std::uint8_t OutputSwitchValue(int output, bool on) {
    const std::uint8_t select = output == 1 ? 0x10 : 0x20;
    const std::uint8_t state = output == 1 ? 0x01 : 0x02;
    return static_cast<std::uint8_t>(select | (on ? state : 0));
}

std::string PortOpenFailureText(const ProjectGlobals& g, int portNumber, std::uint8_t result) {
    const std::string port = (portNumber >= 1 && portNumber <= 9) ? kPortNames[portNumber - 1]
                                                                  : "COM " + std::to_string(portNumber);
    return port + "[" + std::to_string(result) + "]" + g.text(UDil::sCanNotOpen);
}

std::string PortOpenFailureMessage(const ZET& zet, int portNumber, std::uint8_t result) {
    std::string text = PortOpenFailureText(zet.globals(), portNumber, result);
    if (!zet.openFailureReason().empty()) text += ": " + zet.openFailureReason();
    return text;
}

std::string LineLostText(const ProjectGlobals& g, int portNumber) {
    return portShownName(g, portNumber) + ": " + g.text(UDil::sLineLost);
}

std::string LineFloodedText(const ProjectGlobals& g, int portNumber) {
    return portShownName(g, portNumber) + ": " + g.text(UDil::sLineFlooded);
}

std::string LineGoneText(const ZET& zet, int portNumber) {
    return zet.lineFlooded() ? LineFloodedText(zet.globals(), portNumber) : LineLostText(zet.globals(), portNumber);
}

std::uint8_t ZET::OpenPort(std::uint8_t portNumber, std::uint8_t baudIndex) {
    const auto device = g_.portMap.device(portNumber);
    if (!device) {
        line_.reset();
        deviceName_ = "COM" + std::to_string(portNumber) + ":";
        openFailureReason_ = "COM " + std::to_string(portNumber) + g_.text(UDil::sPortNotMapped) +
                             std::to_string(portNumber) + g_.text(UDil::sPortNotMappedEnd);
        return static_cast<std::uint8_t>(OpenStep::Open);
    }
    const std::uint8_t result = OpenPortDevice(*device, baudIndex);
    deviceName_ = "COM" + std::to_string(portNumber) + ":";
    openedPort_ = portNumber;
    return result;
}

std::uint8_t ZET::OpenPortDevice(const std::string& device, std::uint8_t baudIndex) {
    deviceName_ = device;
    openFailureReason_.clear();
    openedPort_ = kNoPortNumber;
    if (baudIndex >= kBaudCount) {
        // An index outside the table cannot name a rate; the port is not touched.
        openFailureReason_ = "baud index " + std::to_string(baudIndex) + " is not one of the 8 rates";
        return static_cast<std::uint8_t>(OpenStep::ParseRate);
    }
    // The old line goes first: it holds the device's exclusive lock, so reopening the same port with
    // it still open would find the port "in use" by this very program.
    line_.reset();
    flooded_ = false;
    OpenResult opened = opener_.open(device, kBaudRates[baudIndex]);
    line_ = std::move(opened.line);
    openFailureReason_ = opened.reasonIn(g_.languageIndex);
    openedBaudIndex_ = baudIndex;
    return static_cast<std::uint8_t>(opened.failedStep);
}

void ZET::ClosePort() {
    line_.reset();
    flooded_ = false;
}

std::uint8_t ZET::PreparePort() {
    g_.receiveMode = kReceiveFramed;
    const bool sameRate = openedBaudIndex_ == g_.baudIndex;
    const bool samePort = openedPort_ == g_.comPortNumber;
    if (isOpen() && !lineGone() && sameRate && samePort) return 0;
    return OpenPort(static_cast<std::uint8_t>(g_.comPortNumber), static_cast<std::uint8_t>(g_.baudIndex));
}

std::uint16_t ZET::answerWaitMs() const {
    const unsigned index = static_cast<unsigned>(g_.baudIndex);
    return static_cast<std::uint16_t>(((index + 2) * g_.waitBase) / (index + 1));
}

std::uint8_t ZET::Transact(std::uint8_t address, std::span<const std::uint8_t> request) {
    if (request.empty() || request.size() > kMaxRequestLength) return kResultIncorrectInput;

    const std::vector<std::uint8_t> plainFrame = buildRequestFrame(address, request);
    const std::vector<std::uint8_t> frame = stuffFrame(plainFrame);
    // The gap comes first: a byte still on its way from the last answer (the double of a final 0xAA)
    // arrives within it and is discarded with the rest of the stale input.
    if (lastAnswerEnd_) g_.clock.sleepUntil(*lastAnswerEnd_ + interFrameGap());
    lastAnswerEnd_.reset();

    // Bytes are only ever stored at answerCount_, so everything past it is still zero: clearing what
    // the last answer used leaves the whole buffer as new without touching its 64 KiB every exchange.
    std::fill(answer_.begin(), answer_.begin() + static_cast<std::ptrdiff_t>(answerCount_), std::uint8_t{0});
    answerCount_ = 0;
    readFailed_ = false;
    lastTags.clear();
    lastHeaderValid_ = false;
    lastHadExtraByte_ = false;
    g_.result.status = 0;

    // Input that never stops leaves no quiet line for a request, and no answer could be told from it:
    // nothing is sent, now or until the port is opened again.
    if (!lineLost() && (flooded_ || !discardStaleInput())) {
        flooded_ = true;
        lastResult_ = kResultLineFlooded;
        return lastResult_;
    }
    ++g_.sentCount;
    // A failed write is not checked here: it shows up as no answer (or as a lost line).
    if (line_ && !line_->lost()) line_->write(frame);
    const Clock::time_point written = g_.clock.now();
    if (g_.packetLogging) logRequest(address, plainFrame, request.size());

    // The device went away: no answer can come, so none is waited for.
    if (lineLost()) {
        if (g_.packetLogging) logPacket("ZET to PC  ", address, {});
        lastResult_ = kResultLineLost;
        return lastResult_;
    }
    const std::uint16_t waitMs = answerWaitMs();
    if (g_.receiveMode == 1) {
        readFramed(written, waitMs);
        if (g_.packetLogging) logPacket("ZET to PC  ", address, {answer_.data(), answerCount_});
    } else {
        const std::vector<std::uint8_t> raw = readBulk(waitMs);
        // The bulk dump shows the bytes as they came, before de-stuffing.
        if (g_.packetLogging) logPacket("ZET to PC  ", address, raw);
    }
    if (answerCount_ > 0) lastAnswerEnd_ = g_.clock.now();
    // A line lost while the answer was awaited says so rather than "no answer".
    lastResult_ = lineLost() ? static_cast<std::uint8_t>(kResultLineLost) : checkAndDecode(address);
    return lastResult_;
}

Clock::duration ZET::interFrameGap() const {
    const int index = openedBaudIndex_ >= 0 && openedBaudIndex_ < kBaudCount ? openedBaudIndex_ : g_.baudIndex;
    const long long baud = kBaudRates[static_cast<std::size_t>(std::clamp(index, 0, kBaudCount - 1))];
    return std::chrono::nanoseconds((kInterFrameGapBits * 1'000'000'000LL + baud - 1) / baud);
}

bool ZET::checkLine() {
    if (line_ && !line_->lost()) line_->waitReadable(g_.clock.now());
    return lineGone();
}

Clock::duration ZET::wireTime(std::size_t bytes) const {
    const int index = openedBaudIndex_ >= 0 && openedBaudIndex_ < kBaudCount ? openedBaudIndex_ : g_.baudIndex;
    const long long baud = kBaudRates[static_cast<std::size_t>(std::clamp(index, 0, kBaudCount - 1))];
    const long long bits = static_cast<long long>(bytes) * kBitsPerByte;
    return std::chrono::nanoseconds((bits * 1'000'000'000LL + baud - 1) / baud);
}

bool ZET::discardStaleInput() {
    if (!line_) return true;
    std::array<std::uint8_t, 1024> scratch;
    const Clock::time_point deadline = g_.clock.now() + wireTime(kLongestWireAnswer);
    std::size_t read = 0;
    bool flooded = false;
    for (;;) {
        const std::size_t stale = line_->queued();
        if (stale == 0) break;
        if (read >= kStaleInputLimit || (read > kLongestWireAnswer && g_.clock.now() >= deadline)) {
            flooded = true;
            break;
        }
        const auto got = line_->read({scratch.data(), std::min(stale, scratch.size())});
        if (!got || *got == 0) break;
        read += *got;
    }
    // Also clears the driver's error state.
    line_->flushInput();
    return !flooded;
}

void ZET::readFramed(Clock::time_point written, std::uint16_t waitMs) {
    readerState_ = 0;
    lastByte_ = 0xFF;
    headerOnly_ = false;
    Clock& clock = g_.clock;
    // A line or converter that cannot be read so soon gets its head start back (config file).
    if (headStart_ > Clock::duration::zero()) clock.sleepUntil(written + headStart_);
    const Clock::time_point deadline = written + kAnswerWindowOffset + std::chrono::milliseconds(waitMs);

    std::array<std::uint8_t, 512> chunk;
    bool done = false;
    while (!done && clock.now() < deadline) {
        if (!line_) {
            clock.sleepUntil(deadline);
            break;
        }
        const std::size_t queued = line_->queued();
        if (queued == 0) {
            if (!line_->waitReadable(deadline) && line_->lost()) break;
            continue;
        }
        const auto got = line_->read({chunk.data(), std::min(queued, chunk.size())});
        // The driver reported bytes and delivered none: treat it as a failed read rather than ask again.
        if (!got || *got == 0) {
            readFailed_ = true;
            break;
        }
        for (std::size_t i = 0; i < *got && !done; ++i) {
            done = acceptAnswerByte(chunk[i]);
            // A stream of lone start bytes keeps the reader going; never store past the buffer.
            if (answerCount_ >= kBufferSize - kLongestAnswer) done = true;
        }
    }
}

bool ZET::acceptAnswerByte(std::uint8_t b) {
    if (lastByte_ == kFrameStart) {
        if (b == kFrameStart) {  // the second 0xAA of a doubled pair
            lastByte_ = 0xFF;
            return false;
        }
        restartFrameAtStartByte();
    }
    lastByte_ = b;
    answer_[answerCount_++] = b;

    switch (readerState_) {
    case 0:  // start
        // Bytes before a start byte are line noise: skipped, as the channel skips them, and kept in the
        // buffer only until a frame starts, so that noise alone still reads as an answer without a start.
        if (b != kFrameStart) return false;
        restartFrameAtStartByte();
        lastByte_ = 0xFF;  // the start byte is never the first of a doubled pair
        return false;
    case 1:  // address
    case 2:  // address complement
    case 3:  // status
        ++readerState_;
        return false;
    case 4:  // status complement: what follows depends on bits 6 and 7 of the status
        switch (answer_[3] & (kStatusHasExtra | kStatusHasData)) {
        case 0: return true;
        case kStatusHasExtra: headerOnly_ = true; readerState_ = 5; return false;
        case kStatusHasData: readerState_ = 6; return false;
        default: headerOnly_ = false; readerState_ = 5; return false;
        }
    case 5:  // extra byte
        if (headerOnly_) return true;
        readerState_ = 6;
        return false;
    case 6:  // length
        lengthByte_ = b;
        readerState_ = 7;
        return false;
    case 7:  // length complement
        if (b != static_cast<std::uint8_t>(~lengthByte_)) return true;
        // Counted wide: the data part and its two check bytes can be up to 257 bytes.
        remaining_ = lengthByte_ + 2;
        readerState_ = 8;
        return false;
    case 8:  // data and check bytes
        return --remaining_ == 0;
    default:
        return true;
    }
}

void ZET::restartFrameAtStartByte() {
    // A frame starts here: what came before it (noise, or a frame cut short by a lone 0xAA) is dropped,
    // so the new frame is laid out from its own header and checked from its own start byte, where
    // checkAndDecode looks for it.
    std::fill(answer_.begin() + 1, answer_.begin() + static_cast<std::ptrdiff_t>(answerCount_), std::uint8_t{0});
    answer_[0] = kFrameStart;
    answerCount_ = 1;
    readerState_ = 1;
    headerOnly_ = false;
    lengthByte_ = 0;
    remaining_ = 0;
}

std::vector<std::uint8_t> ZET::readBulk(std::uint16_t waitMs) {
    g_.clock.sleepFor(std::chrono::milliseconds(waitMs));
    std::vector<std::uint8_t> raw;
    if (line_) {
        // Never more than the buffer holds, whatever the driver reports.
        raw.resize(std::min(line_->queued(), kBufferSize));
        const auto got = line_->read(raw);
        if (!got) {
            readFailed_ = true;
            raw.clear();
        } else {
            raw.resize(*got);
        }
    }

    // De-stuff: after a kept 0xAA the next byte is its double and is skipped unseen.
    if (raw.empty()) return raw;
    answer_[answerCount_++] = raw[0];
    for (std::size_t i = 1; i < raw.size(); ++i) {
        answer_[answerCount_++] = raw[i];
        if (raw[i] == kFrameStart) ++i;
    }
    return raw;
}

std::uint8_t ZET::checkAndDecode(std::uint8_t address) {
    if (answerCount_ == 0) return kResultNoAnswer;
    if (readFailed_) return kResultReadFailed;
    if (answer_[0] != kFrameStart) return kResultNoStart;
    if (answerCount_ <= 4) return kResultTooShort;
    if (answer_[1] != address) return kResultWrongAddress;
    if (255 - answer_[2] != answer_[1]) return kResultBadAddressComplement;
    zetResultType& r = g_.result;
    r.answerAddress = answer_[1];
    if (255 - answer_[4] != answer_[3]) return kResultBadStatusComplement;

    const std::uint8_t s = answer_[3];
    r.status = s & 0x0F;
    g_.TerminalModeText = kRunModeWords[(s >> 4) & 0x03];
    std::size_t dataStart = 7;
    if (s & kStatusHasExtra) {
        r.motor = answer_[5];
        dataStart = 8;
    }
    lastHeaderValid_ = true;
    lastHadExtraByte_ = (s & kStatusHasExtra) != 0;
    ++g_.answeredCount;
    if (!(s & kStatusHasData)) return r.status;

    // The length complement is not checked here; the framed reader already stopped on a wrong one.
    const std::uint8_t length = answer_[dataStart - 2];
    if (length == 0) return kResultZeroLength;
    // A frame that ended before its check value (the framed reader stopped, or the wait ran out) is
    // damaged; the zero-filled rest of the buffer is never taken for data.
    if (answerCount_ < dataStart + length + 2) return kResultBadCheckValue;
    const std::span<const std::uint8_t> data(answer_.data() + dataStart, length);
    const std::uint16_t crc = Crc16(data);
    if (answer_[dataStart + length] != (crc & 0xFF) || answer_[dataStart + length + 1] != (crc >> 8))
        return kResultBadCheckValue;
    if (decodeDataPart(data, r.answerAddress, g_, priv, lastTags) != kDecodeOk) return kResultDamagedTag;
    return r.status;
}

void ZET::logPacket(const char* prefix, std::uint8_t address, std::span<const std::uint8_t> bytes) {
    std::string line = prefix + std::to_string(address) + ":";
    for (std::uint8_t b : bytes) line += std::to_string(b) + "-";
    AppendLog(g_, line);
}

void ZET::logRequest(std::uint8_t address, std::span<const std::uint8_t> plainFrame, std::size_t requestSize) {
    if (!secretFrom_) {
        logPacket("PC  to ZET ", address, stuffFrame(plainFrame));
        return;
    }
    // The dump shows the frame as it went, the doubled start bytes included, except that every secret
    // byte and both check-value bytes are one "*" each: a doubled 0xAA among them would tell one of
    // them apart.
    constexpr std::size_t kCheckValueBytes = 2;
    const std::size_t header = plainFrame.size() - requestSize - kCheckValueBytes;
    const std::size_t secretAt = header + std::min(*secretFrom_, requestSize);
    std::string line = "PC  to ZET " + std::to_string(address) + ":";
    for (std::size_t i = 0; i < plainFrame.size(); ++i) {
        if (i >= secretAt) {
            line += "*-";
            continue;
        }
        const std::string shown = std::to_string(plainFrame[i]) + "-";
        line += shown;
        if (i > 0 && plainFrame[i] == kFrameStart) line += shown;
    }
    AppendLog(g_, line);
}

bool ZET::lastAnswerCarried(std::uint8_t tag) const {
    return std::find(lastTags.begin(), lastTags.end(), tag) != lastTags.end();
}

}  // namespace zet
