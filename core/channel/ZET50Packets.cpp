// The channel's exchange: frame, flush, write, read the answer with the reader's state machine, retry,
// count, report, and dump what could not be decoded.

#include <algorithm>
#include <cstdio>

#include "core/protocol/Frame.h"
#include "core/channel/ZET50LowLevel.h"

namespace zet {

namespace {

using namespace std::chrono_literals;

// Answer waits, from the end of the request's write to the end of the answer.
constexpr auto kWaitNormal = 120ms;    // a terminal answers an ordinary request well within it
constexpr auto kWaitFast = 25ms;       // the identity probe of a scan: a present terminal has answered by then
constexpr auto kWaitLong = 320ms;      // a flash write: the terminal programs its flash before it answers
constexpr auto kWaitVeryLong = 3000ms; // erasing flash sectors or initialising the interpreter table
// Pause between two attempts: lets a terminal that answered late finish before the request is repeated.
constexpr auto kRetryPause = 27ms;
// Stale input is read away for at most this long, so a babbling line cannot hold the request back.
constexpr auto kFlushLimit = 120ms;
// The cumulative error and loss percentages are written to the channel log this often.
constexpr auto kReportPeriod = std::chrono::minutes(15);

constexpr int kAttempts = 3;
// Longest request: the command byte and 152 data bytes (the object's request area).
constexpr std::size_t kMaxRequest = 153;
// An answer's data part holds at most 67 bytes; a larger length byte is a damaged frame.
constexpr std::uint8_t kMaxAnswerLength = 67;
constexpr std::size_t kCheckBytes = 2;
constexpr std::size_t kReadChunk = 256;
constexpr std::uint8_t kLowStatusBits = 0x0F;
constexpr std::uint8_t kStatusConnectionBit = 0x08;
constexpr std::uint8_t kHeaderFlags = kStatusHasExtra | kStatusHasData;

// Reader states: what the next byte is.
enum ReaderState : int {
    kStart = 0,
    kAddress = 1,
    kAddressComplement = 2,
    kStatus = 3,
    kStatusComplement = 4,
    kMotor = 5,
    kLength = 6,
    kLengthComplement = 7,
    kData = 8,
};

std::chrono::milliseconds waitOf(ChannelWait wait) {
    switch (wait) {
    case ChannelWait::VeryLong: return kWaitVeryLong;
    case ChannelWait::Long: return kWaitLong;
    case ChannelWait::Fast: return kWaitFast;
    case ChannelWait::Normal: break;
    }
    return kWaitNormal;
}

std::string rightAligned(unsigned value, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%*u", width, value);
    return text;
}

}  // namespace

void opvt::countAttempt(std::uint8_t address, bool fast) {
    ChannelAddressCounters* counters = address > 0 ? &perAddress_[address - 1u] : nullptr;
    if (fast) {
        if (counters) ++counters->fastSent;
        return;
    }
    ++summary_.totalSent;
    if (counters) ++counters->sent;
}

void opvt::countError(std::uint8_t address) {
    ++summary_.totalErrors;
    if (address > 0) ++perAddress_[address - 1u].errors;
}

void opvt::countLoss(std::uint8_t address) {
    ++summary_.totalLost;
    if (address > 0) ++perAddress_[address - 1u].lost;
}

void opvt::periodicReport() {
    const Clock::time_point now = g_.clock.now();
    if (now - lastReport_ <= kReportPeriod) return;
    lastReport_ = now;
    summary_.lastReportTime = localDateTime(g_.clock.wallNow());
    summary_.snapshotSent = summary_.totalSent;
    summary_.snapshotErrors = summary_.totalErrors;
    summary_.snapshotLost = summary_.totalLost;
    if (summary_.totalSent == 0) return;
    log("Status Report (com " + std::to_string(port_) + "): Error%=(" +
        ChannelPercentText(summary_.totalErrors, summary_.totalSent) + ") Lost%=(" +
        ChannelPercentText(summary_.totalLost, summary_.totalSent) + ")");
}

bool opvt::transact(std::uint8_t address, std::span<const std::uint8_t> request, ChannelWait wait) {
    answerValid_ = false;
    if (openFailed_ || request.empty() || request.size() > kMaxRequest) return false;
    const std::vector<std::uint8_t> frame = stuffFrame(buildRequestFrame(address, request));
    periodicReport();

    const bool fast = wait == ChannelWait::Fast;
    for (int failed = 0;;) {
        // A device that went away answers no attempt: nothing is sent, nothing repeated.
        if (lineLost()) break;
        countAttempt(address, fast);
        if (sendPacket(address, frame, wait)) {
            answerValid_ = true;
            break;
        }
        // The identity probe asks once: a silent address is the normal case of a scan, not a line fault.
        if (fast) break;
        countError(address);
        if (lineLost()) break;
        if (++failed >= kAttempts) {
            countLoss(address);
            break;
        }
        g_.clock.sleepFor(kRetryPause);
    }

    if (!answerValid_) {
        fields_.block.status = 0;
        if (lineLost()) noteLineLost();
        return false;
    }
    fields_.block.status = answer_.status;
    g_.lastStatus = answer_.status & kLowStatusBits;
    return g_.lastStatus == 0;
}

void opvt::noteLineLost() {
    if (lineLostLogged_) return;
    lineLostLogged_ = true;
    log("COM" + std::to_string(port_) + ": line lost (the device went away).");
}

std::uint8_t opvt::lastStatusCode() const {
    if (!answerValid_) return lineLost() ? kChannelLineLost : kChannelNoConnection;
    const std::uint8_t status = fields_.block.status;
    if (status & kStatusConnectionBit) return kChannelNoConnection;
    return status & kLowStatusBits;
}

std::uint8_t opvt::query(std::uint8_t address, std::span<const std::uint8_t> request, ChannelWait wait) {
    transact(address, request, wait);
    // Without an answer the block holds nothing from an earlier one.
    if (!answerValid_) {
        clearAnswerValues(fields_.block);
        fields_.tagsSeen.clear();
        return lastStatusCode();
    }
    decodeAnswer();
    return lastStatusCode();
}

void opvt::decodeAnswer() {
    ChannelStatusBlock& block = fields_.block;
    clearAnswerValues(block);
    fields_.tagsSeen.clear();
    if (answer_.status & kStatusHasExtra) block.motor = answer_.motor;
    if (!(answer_.status & kStatusHasData)) return;

    const ChannelDecodeReport report = decodeChannelDataPart({answer_.data.data(), answer_.length}, fields_);
    if (report.unknownTag) g_.lineErrorFlags |= kLineErrorUnknownTag;
    for (const std::string& message : report.messages) dumpPacket(message);
}

void opvt::flushInput() {
    const Clock::time_point start = g_.clock.now();
    std::array<std::uint8_t, kReadChunk> scratch;
    while (g_.clock.now() - start < kFlushLimit) {
        const std::size_t queued = line_->queued();
        if (queued == 0) return;
        const auto got = line_->read({scratch.data(), std::min(queued, scratch.size())});
        if (!got || *got == 0) return;
    }
}

void opvt::resetReader() {
    answer_ = AnswerArea{};
    readerState_ = kStart;
    dataCounter_ = 0;
    lastByte_ = 0xFF;
    motorOnly_ = false;
}

bool opvt::sendPacket(std::uint8_t address, std::span<const std::uint8_t> frame, ChannelWait wait) {
    flushInput();
    if (line_->lost()) return false;
    // A failed write shows up as a missing answer (or as a lost line).
    line_->write(frame);
    resetReader();
    const Clock::time_point deadline = g_.clock.now() + waitOf(wait);
    if (readAnswer(deadline) != ReadOutcome::Complete || answer_.address != address) return false;
    if (!(answer_.status & kStatusHasData)) return true;

    const std::span<const std::uint8_t> data(answer_.data.data(), answer_.length);
    const std::uint16_t crc = Crc16(data);
    const std::uint16_t received = static_cast<std::uint16_t>(answer_.data[answer_.length] |
                                                              answer_.data[answer_.length + 1u] << 8);
    if (crc == received) return true;
    g_.lineErrorFlags |= kLineErrorCheckValue;
    return false;
}

opvt::ReadOutcome opvt::readAnswer(Clock::time_point deadline) {
    std::array<std::uint8_t, kReadChunk> chunk;
    while (g_.clock.now() < deadline) {
        const std::size_t queued = line_->queued();
        if (queued == 0) {
            // A lost line has nothing more to give: no waiting out the deadline.
            if (!line_->waitReadable(deadline) && line_->lost()) return ReadOutcome::ReadFailed;
            continue;
        }
        const auto got = line_->read({chunk.data(), std::min(queued, chunk.size())});
        // The driver reported bytes and delivered none: a failed read rather than a reason to ask again.
        if (!got || *got == 0) return ReadOutcome::ReadFailed;
        // Bytes after the end of the frame are stale by the next request, which flushes them anyway.
        for (std::size_t i = 0; i < *got; ++i)
            if (readPacketByte(chunk[i])) return ReadOutcome::Complete;
    }
    return ReadOutcome::TimedOut;
}

bool opvt::readPacketByte(std::uint8_t b) {
    if (lastByte_ == kFrameStart) {
        if (b == kFrameStart) {  // the second 0xAA of a doubled pair
            lastByte_ = 0xFF;
            return false;
        }
        readerState_ = kAddress;  // a lone 0xAA starts a new frame
    }
    lastByte_ = b;

    auto restart = [&](std::uint32_t fault) {
        g_.lineErrorFlags |= fault;
        readerState_ = kStart;
        return false;
    };

    switch (readerState_) {
    case kStart:
        if (b != kFrameStart) return restart(kLineErrorNoStart);
        lastByte_ = 0xFF;  // the start byte is never the first of a doubled pair
        readerState_ = kAddress;
        return false;
    case kAddress:
        answer_.address = b;
        readerState_ = kAddressComplement;
        return false;
    case kAddressComplement:
        if (b != static_cast<std::uint8_t>(~answer_.address)) return restart(kLineErrorAddressComplement);
        readerState_ = kStatus;
        return false;
    case kStatus:
        answer_.status = b;
        readerState_ = kStatusComplement;
        return false;
    case kStatusComplement:
        if (b != static_cast<std::uint8_t>(~answer_.status)) return restart(0);
        switch (answer_.status & kHeaderFlags) {
        case 0: return true;
        case kStatusHasExtra: motorOnly_ = true; readerState_ = kMotor; return false;
        case kHeaderFlags: motorOnly_ = false; readerState_ = kMotor; return false;
        default: readerState_ = kLength; return false;
        }
    case kMotor:
        answer_.motor = b;
        if (motorOnly_) return true;
        readerState_ = kLength;
        return false;
    case kLength:
        answer_.length = b;
        if (b > kMaxAnswerLength) return restart(kLineErrorLength);
        readerState_ = kLengthComplement;
        return false;
    case kLengthComplement:
        if (b != static_cast<std::uint8_t>(answer_.length ^ 0xFF)) return restart(kLineErrorLengthComplement);
        dataCounter_ = 0;
        readerState_ = kData;
        return false;
    case kData:
        answer_.data[dataCounter_++] = b;
        if (dataCounter_ == answer_.length + kCheckBytes) return true;
        return false;
    default:
        return false;
    }
}

void opvt::dumpPacket(const std::string& message) {
    std::vector<std::string> lines;
    lines.push_back("  (Addr=" + std::to_string(answer_.address) + ") (Stat=" + std::to_string(answer_.status) +
                    ") (Motor=" + std::to_string(answer_.motor) + ") (Len=" + std::to_string(answer_.length) + ")");
    lines.push_back("               0   1   2   3   4   5   6   7   8   9 ");
    lines.push_back("              --- --- --- --- --- --- --- --- --- ---");

    const auto lastNonZero = std::find_if(answer_.data.rbegin(), answer_.data.rend(), [](std::uint8_t b) { return b != 0; });
    const std::size_t shown = static_cast<std::size_t>(answer_.data.rend() - lastNonZero);
    constexpr std::size_t kPerRow = 10;
    for (std::size_t row = 0; row < shown; row += kPerRow) {
        std::string text = "  Data " + rightAligned(static_cast<unsigned>(row), 3) + " : ";
        for (std::size_t i = row; i < std::min(shown, row + kPerRow); ++i) text += rightAligned(answer_.data[i], 4);
        lines.push_back(std::move(text));
    }
    AppendLogLines(g_, g_.home.channelLog(), "channel log", message, lines);
}

}  // namespace zet
