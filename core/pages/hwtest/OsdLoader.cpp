/*
 * Loads one checked firmware image into the display units behind a list of terminals, and can ask
 * such a unit for its version text. run fills firmware_ through readFile and checkOsdFirmware,
 * opens the port if needed and has walkTargetList call loadOne for the addresses. loadOne cuts the
 * image with osdFirmwareBlocks and hands the pieces to sendBlock. The whole list shares that one
 * image, so firmware_ must be filled before loadOne is called. Failures come back as result codes,
 * and a lost port is told apart by the channel's last status.
 */
#include "core/pages/hwtest/OsdLoader.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "core/command/ZET.h"
#include "core/pages/network/NetTestDevreyeAlma2.h"
#include "core/protocol/Frame.h"
#include "core/shell/UDil.h"

namespace zet {

namespace {

using namespace std::chrono_literals;

constexpr std::uint8_t kStopInterpreter = 255;
constexpr auto kAfterStop = 200ms;
constexpr auto kBetweenPolls = 100ms;
constexpr auto kBeforeBlock = 75ms;
constexpr auto kBeforeRetry = 50ms;
constexpr auto kBeforeRestart = 200ms;
constexpr int kPercentLine = 7;

// What the carrying terminal's display says while its unit loads; a single blank clears a line.
const std::array<std::string, kChannelDisplayLines> kLoadingScreen = {
    " ", "     OSDZET         ", " ", " PROGRAMLANIYOR...  ", " ", " ", " ", " "};

void logLoad(ProjectGlobals& g, int address, std::uint8_t code, const std::string& file) {
    AppendLog(g, OperationLogLine(osdfw::kLogName, address, listResultText(g, code), file));
}

}  // namespace

OsdFileCheck checkOsdFirmware(std::span<const std::uint8_t> file, OsdFirmware& firmware) {
    // The file is read into a zero-filled buffer: bytes past its end read 0.
    const auto at = [&file](std::size_t i) { return i < file.size() ? file[i] : std::uint8_t{0}; };
    // Low byte first: 0x00 at 10 and 0x20 at 11 give n = 0x2000 = 8,192.
    const std::size_t n = at(osdfw::kLengthAt) | at(osdfw::kLengthAt + 1) << 8;
    // The size test also guards first(n) below, which needs at least n bytes. Bytes after the
    // first n are allowed and are neither summed nor sent.
    if (file.size() < n || n < osdfw::kShortestImage || n > osdfw::kLongestImage) return OsdFileCheck::TooShort;
    const auto bytes = file.first(n);
    // The 0u start value makes the sum an unsigned int; 65,532 bytes of 255 stay far below its
    // limit, so nothing is lost before the modulo.
    if (std::accumulate(bytes.begin(), bytes.end(), 0u) % 256 != 0) return OsdFileCheck::BadSum;
    const std::uint16_t check = Crc16(bytes);
    // firmware is written only from here on, so a refused file leaves the caller's earlier image
    // as it was. The image ends up n + 3 bytes long.
    firmware.length = n;
    firmware.image.assign(bytes.begin(), bytes.end());
    firmware.image.push_back(static_cast<std::uint8_t>(check & 0xFF));
    firmware.image.push_back(static_cast<std::uint8_t>(check >> 8));
    firmware.image.push_back(0);
    return OsdFileCheck::Ok;
}

std::vector<OsdBlock> osdFirmwareBlocks(std::size_t imageSize) {
    std::vector<OsdBlock> blocks;
    for (std::size_t offset = 0;; offset += osd::kBlockBytes) {
        // offset cannot pass imageSize, because the loop returns at the first short block; the
        // subtraction therefore never wraps. 96 bytes give blocks at 0, 32 and 64 and an empty one
        // at 96.
        const std::size_t size = std::min(osd::kBlockBytes, imageSize - offset);
        blocks.push_back({offset, size});
        if (size < osd::kBlockBytes) return blocks;
    }
}

int osdLoadPercent(std::size_t offset, std::size_t length) {
    // Multiplied before dividing, as whole-number division first would give 0 for most of the
    // load. With n = 1,000 the block at 0 shows 3,200 / 1,002 = 3, and the last one, at 992, shows
    // 102.
    return static_cast<int>((offset + osd::kBlockBytes) * 100 / (length + 2));
}

std::string osdPercentLine(int percent) { return "    " + std::to_string(percent) + " / 100"; }

std::optional<std::string> readOsdVersion(ZET50LowLevel& channels, ProjectGlobals& g, std::uint8_t address) {
    constexpr int kPolls = 3;
    const int port = g.comPortNumber;
    if (!channels.ChannelSendSerialData(port, address, osdVersionRequest())) return std::nullopt;
    std::string received;
    for (int poll = 0; poll < kPolls; ++poll) {
        g.clock.sleepFor(kBetweenPolls);
        ChannelStatusBlock block;
        // A failed poll uses up one of the three tries but keeps the text received so far, since
        // the answer may arrive in pieces.
        if (channels.ChannelPoll(port, address, block) != kChannelStatusOk) continue;
        received += block.serialData;
        // The answer is whole once its line end came.
        if (received.find_first_of("\r\n") != std::string::npos) return osdVersionOf(received);
    }
    // No line end came in time; whatever did arrive is still offered to osdVersionOf.
    return osdVersionOf(received);
}

bool OsdBiosListLoad::readFile(const std::filesystem::path& file) {
    std::vector<std::uint8_t> buffer(kFileBufferSize);
    int count = 0;
    if (ReadFileToBuffer(file, buffer, count) == FileRead::Failed) {
        ui_.message(DialogKind::Error, "", std::string(g_.text(UDil::sFileCannotOpen)) + "[GetBuf]");
        return false;
    }
    if (count == 0) {
        ui_.message(DialogKind::Error, "", std::string(g_.text(UDil::sFileEmpty)) + ": " + file.string());
        return false;
    }
    // Only the count bytes read are passed on, so the unused rest of the buffer cannot count as
    // part of the file.
    switch (checkOsdFirmware(std::span(buffer).first(static_cast<std::size_t>(count)), firmware_)) {
    case OsdFileCheck::Ok: return true;
    case OsdFileCheck::TooShort:
        ui_.message(DialogKind::Error, "", std::string(g_.text(UDil::sCorruptedFile)) + "[10]");
        return false;
    case OsdFileCheck::BadSum:
        ui_.message(DialogKind::Error, "", std::string(g_.text(UDil::sCorruptedFile)) + "[11]");
        return false;
    }
    return false;
}

bool OsdBiosListLoad::run(const std::filesystem::path& file, const std::vector<std::uint8_t>& addresses) {
    lines_.clear();
    report_.clear();
    stopped_ = false;
    // A Cancel left over from another page must not end this list.
    g_.abortFlag = 0;
    if (!readFile(file)) return false;
    const int port = g_.comPortNumber;
    // Only a channel reported as not open is opened here; with any other status the list starts
    // and loadOne finds out whether the terminal answers.
    if (channels_.ChannelLastStatusCode(port) == kChannelNotOpen && !channels_.OpenChannel(port, g_.baudIndex)) {
        ui_.message(DialogKind::Error, "", channels_.ChannelOpenFailureMessage(port));
        return false;
    }
    // The result is logged, listed and reported before the stop is looked at, so the terminal in
    // hand is on record even when the list ends with it.
    stopped_ = walkTargetList(g_, ui_, sink_, addresses, [&](std::size_t, std::uint8_t address) {
        const std::uint8_t result = loadOne(address);
        logLoad(g_, address, result, file.string());
        lines_.push_back(lineOf<OsdLoadLine>(address, result));
        report_ += listSummaryHead(address) + listResultText(g_, result) + "\r\n";
        // A lost port ends the list: no terminal after this one can be reached.
        if (result == kResultLineLost) return ListStep::End;
        return ui_.stopRequested() ? ListStep::Stop : ListStep::Next;
    });
    if (stopped_) report_ += g_.text(UDil::sProcessCancelled);
    // Cleared again so that a Cancel used up by this list does not stop the next operation.
    g_.abortFlag = 0;
    return true;
}

std::uint8_t OsdBiosListLoad::loadOne(std::uint8_t address) {
    const int port = g_.comPortNumber;
    // The results of the stop and of the display text are not looked at; the two polls below
    // decide whether the terminal is there.
    channels_.ChannelStopInterpreter(port, address, kStopInterpreter);
    g_.clock.sleepFor(kAfterStop);
    channels_.ChannelWriteDisplayLines(port, address, kLoadingScreen);
    for (int poll = 0; poll < 2; ++poll) {
        if (poll > 0) g_.clock.sleepFor(kBetweenPolls);
        ChannelStatusBlock block;
        if (channels_.ChannelPoll(port, address, block) != kChannelStatusOk) {
            // A lost port returns without a message of its own, and run ends the list on this
            // code. A silent terminal is shown to the operator and the list goes on.
            if (channels_.ChannelLastStatusCode(port) == kChannelLineLost) return kResultLineLost;
            ui_.message(DialogKind::Error, "", g_.text(UDil::sNoConnection));
            return kResultNoAnswer;
        }
    }

    ui_.status(g_.text(UDil::sOsdProgramming));
    for (const OsdBlock& block : osdFirmwareBlocks(firmware_.image.size())) {
        g_.clock.sleepFor(kBeforeBlock);
        // sendBlock returns false both for a declined retry and for a lost port, so the channel
        // status is asked again to choose the code.
        if (!sendBlock(port, address, block)) {
            ui_.progress(0);
            if (channels_.ChannelLastStatusCode(port) == kChannelLineLost) return kResultLineLost;
            return osdfw::kResultDeclined;
        }
        const int percent = osdLoadPercent(block.offset, firmware_.length);
        channels_.ChannelWriteDisplayLine(port, address, kPercentLine, osdPercentLine(percent));
        ui_.progress(percent);
        // Lets a Cancel click be taken in during the load; it is not acted on here but in run,
        // after loadOne returns.
        ui_.processEvents();
    }

    g_.clock.sleepFor(kBeforeRestart);
    // A terminal that no longer passes frames on has left its unit on the old firmware or halfway.
    const bool restarted = channels_.ChannelSendSerialData(port, address, osdRestart());
    ui_.status(g_.text(UDil::sOsdLoadDone));
    if (restarted) return kResultOk;
    return channels_.ChannelLastStatusCode(port) == kChannelLineLost ? kResultLineLost : kResultNoAnswer;
}

bool OsdBiosListLoad::sendBlock(int port, std::uint8_t address, const OsdBlock& block) {
    const auto bytes = std::span(firmware_.image).subspan(block.offset, block.size);
    // The cast loses nothing: checkOsdFirmware caps n at 65,532, which puts the last block at
    // 65,504.
    const OsdFrame frame = osdFirmwareBlock(static_cast<std::uint16_t>(block.offset), bytes);
    // There is no limit on retries: the same frame is sent until it goes through, the port is lost
    // or the operator says No.
    while (!channels_.ChannelSendSerialData(port, address, frame)) {
        // A vanished port cannot be retried.
        if (channels_.ChannelLastStatusCode(port) == kChannelLineLost) return false;
        if (!ui_.confirm(g_.text(UDil::sConfirmTitle), g_.text(UDil::sRetryLoad))) return false;
        g_.clock.sleepFor(kBeforeRetry);
        ui_.processEvents();
    }
    return true;
}

}  // namespace zet
