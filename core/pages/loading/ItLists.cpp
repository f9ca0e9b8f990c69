#include "core/pages/loading/ItLists.h"

#include <algorithm>

#include "core/pages/common/ListReport.h"
#include "core/shell/UDil.h"

namespace zet {

namespace {

using namespace std::chrono_literals;

constexpr std::uint8_t kStopInterpreter = 255;
constexpr std::uint16_t kAllFifoRecords = 0xFFFF;
// The sector that holds the table's start (0x4500 / 128).
constexpr std::uint16_t kItFirstSector = 138;

// The restart after an IT load: one, then up to 101 more, each after 20 ms, until one is answered.
constexpr int kLoadRestartTries = 101;
// The pauses alone add up to about 2 s (101 × 20 ms); the exchanges themselves come on top.
constexpr auto kLoadRestartPause = 20ms;
// The IT reset waits up to 100 × 35 ms for the restart, and as long again for the inputs.
constexpr int kResetTries = 100;
// Each of the two waits in resetIt can therefore sleep for up to 3.5 s.
constexpr auto kResetPause = 35ms;
// The label's short pause after the erase: 101 steps of 1 ms.
constexpr auto kEraseShowStep = 1ms;

// Chooses the link for both opening and closing. A kind added to the enum goes over the channel
// unless it is excluded here.
bool overChannel(ItListKind kind) { return kind != ItListKind::ItReset; }
// Decides whether run asks the data-loss question. A new kind asks by default.
bool wipesData(ItListKind kind) { return kind != ItListKind::ItLoad; }

}  // namespace

const char* itListLogName(ItListKind kind) {
    switch (kind) {
    case ItListKind::ItLoad: return "IT Yüklendi";
    case ItListKind::ItReset: return "IT Resetlendi";
    case ItListKind::FifoReset: return "FIFO Resetlendi";
    case ItListKind::InitialValues: return "FIFO Resetlendi";
    }
    return "";
}

bool ItListRun::readItFile(const std::filesystem::path& file) {
    // Refilling the whole buffer with zeros keeps the tail of a longer, earlier file from
    // following a shorter one into its last block.
    image_.assign(kFileBufferSize, 0);
    int count = 0;
    if (file.empty() || ReadFileToBuffer(file, image_, count) == FileRead::Failed) {
        ui_.message(DialogKind::Error, "", ResultText(g_, kResultFileCannotOpen));
        return false;
    }
    std::error_code ec;
    // This overload does not throw. On failure it returns the largest value of the type, so
    // without the test of ec such a file would be refused as too large instead.
    imageSize_ = std::filesystem::file_size(file, ec);
    if (ec || imageSize_ == 0) {
        ui_.message(DialogKind::Error, "", std::string(g_.text(UDil::sFileEmpty)) + ": " + file.string());
        return false;
    }
    if (imageSize_ > kFileReadLimit) {
        ui_.message(DialogKind::Error, "", ResultText(g_, kResultFileTooLarge));
        return false;
    }
    return true;
}

bool ItListRun::openLink(ItListKind kind) {
    const int portNumber = g_.comPortNumber;
    if (overChannel(kind)) {
        // Closing first means the channel is opened again with the current baudIndex, not left at
        // the settings of an earlier opening.
        channels_.CloseChannel(portNumber);
        if (channels_.OpenChannel(portNumber, g_.baudIndex)) return true;
        ui_.message(DialogKind::Error, "", channels_.ChannelOpenFailureMessage(portNumber));
        return false;
    }
    port_.ClosePort();
    // PreparePort gives 0 for success, otherwise the number of the step that failed, from which
    // the message is made.
    const std::uint8_t step = port_.PreparePort();
    if (step == 0) return true;
    ui_.message(DialogKind::Error, "", PortOpenFailureMessage(port_, portNumber, step));
    return false;
}

void ItListRun::closeLink(ItListKind kind) {
    if (overChannel(kind)) {
        channels_.CloseChannel(g_.comPortNumber);
    } else {
        port_.ClosePort();
    }
}

bool ItListRun::run(ItListKind kind, const std::vector<std::uint8_t>& addresses, const ItLoadOptions& options) {
    lines_.clear();
    summary_.clear();
    stopped_ = false;
    g_.receiveMode = kReceiveFramed;
    if (wipesData(kind) &&
        !ui_.confirm("", std::string(g_.text(UDil::sDataLossWarning)) + "\r" + g_.text(UDil::sConfirmContinue)))
        return false;
    if (kind == ItListKind::ItLoad && !readItFile(options.file)) return false;
    if (!openLink(kind)) return false;

    const std::string detail = kind == ItListKind::ItLoad ? options.file.string() : std::string();
    const bool stopped = walkTargetList(g_, ui_, sink_, addresses, [&](std::size_t, std::uint8_t a) {
        ItListLine line;
        line.address = a;
        switch (kind) {
        case ItListKind::ItLoad: line.result = loadIt(a, options.firstValues, line.stopped); break;
        case ItListKind::ItReset: line.result = resetIt(a); break;
        case ItListKind::FifoReset: line.result = resetFifo(a); break;
        case ItListKind::InitialValues: line.result = loadInitialValues(a); break;
        }
        // A lost port ends the list: no terminal after this one can be reached. A step it made fail
        // says so in its log and summary lines.
        const bool lost = port_.lineLost() || channels_.ChannelLastStatusCode(g_.comPortNumber) == kChannelLineLost;
        if (lost && line.result != kResultOk) line.result = kResultLineLost;
        lines_.push_back(line);
        if (line.stopped) {
            // The terminal took part of the table: its log and summary lines say it was stopped.
            LogOperationCancelled(g_, itListLogName(kind), a, detail);
            summary_ += listReportTextLine(a, g_.text(UDil::sProcessCancelled));
            return ListStep::Stop;
        }
        LogOperation(g_, itListLogName(kind), a, line.result, detail);
        summary_ += listReportLine(g_, a, line.result);
        return lost ? ListStep::End : ListStep::Next;
    });
    if (stopped) summary_ += g_.text(UDil::sProcessCancelled);
    stopped_ = stopped;
    closeLink(kind);
    return true;
}

std::uint8_t ItListRun::loadIt(std::uint8_t address, bool firstValues, bool& stopped) {
    const int port = g_.comPortNumber;
    stopped = false;
    // The port's device went away: said as such (160), never as a damaged packet or no connection.
    const auto lost = [&] { return channels_.ChannelLastStatusCode(port) == kChannelLineLost; };
    const auto size = static_cast<std::uint32_t>(std::min<std::uintmax_t>(imageSize_, kFileReadLimit));
    if (!channels_.ChannelEraseFlash(port, address, kItFlashAddress, kItFlashAddress + size))
        return lost() ? static_cast<std::uint8_t>(kResultLineLost) : kChannelNoConnection;
    ui_.status(g_.text(UDil::sClearingFlashSectors));
    for (int percent = 0; percent <= 100; ++percent) {
        ui_.progress(percent);
        g_.clock.sleepFor(kEraseShowStep);
    }
    ui_.status(g_.text(UDil::sLoadingItFile));

    const std::size_t blocks = (size + kItBlockBytes - 1) / kItBlockBytes;
    for (std::size_t b = 0; b < blocks; ++b) {
        // The last block takes the zero bytes that follow the file in the buffer.
        const auto data = std::span<const std::uint8_t>(image_).subspan(b * kItBlockBytes, kItBlockBytes);
        const auto flashAddress = static_cast<std::uint32_t>(kItFlashAddress + b * kItBlockBytes);
        for (;;) {
            const bool written = channels_.ChannelWriteFlash(port, address, flashAddress, data);
            ui_.processEvents();
            // Cancel stops at once: the table has holes, so the terminal is not restarted on it.
            if (ui_.stopRequested()) {
                stopped = true;
                return kResultOk;
            }
            if (written) break;
            if (lost()) return kResultLineLost;
            if (g_.autoRetry) {
                g_.clock.sleepFor(kAutoRetryPause);
            } else if (!ui_.confirm(g_.text(UDil::sConfirmTitle), g_.text(UDil::sRetryLoad))) {
                return kChannelNoConnection;
            }
        }
        const std::uint64_t done = std::min<std::uint64_t>((b + 1) * kItBlockBytes, size);
        ui_.progress(Progress{static_cast<int>((b + 1) * 100 / blocks), done, size});
    }
    if (firstValues) channels_.ChannelInitInterpreterValues(port, address);

    ui_.status(g_.text(UDil::sZetResetting));
    // Restarted once, then again after each pause until a restart is answered: the answer that ends the
    // wait comes from the terminal after its first restart, as in the IT reset.
    channels_.ChannelRestart(port, address);
    for (int i = 1; i <= kLoadRestartTries && !lost(); ++i) {
        g_.clock.sleepFor(kLoadRestartPause);
        ui_.progress(i * 100 / kLoadRestartTries);
        if (channels_.ChannelRestart(port, address)) break;
    }
    // A terminal that does not answer now is reported so, never as loaded.
    if (!channels_.ChannelPing(port, address)) return lost() ? static_cast<std::uint8_t>(kResultLineLost) : channels_.ChannelLastStatusCode(port);
    ui_.progress(100);
    ui_.status(g_.text(UDil::sTamam));
    return kResultOk;
}

std::uint8_t ItListRun::resetIt(std::uint8_t address) {
    ui_.status(g_.text(UDil::sItResetting));
    std::uint8_t r = port_.StopInterpreter(address, kStopInterpreter);
    if (r != kResultOk) return r;
    r = port_.EraseFlashSectors(address, kItFirstSector, kItFirstSector);
    if (r != kResultOk) return r;
    r = port_.RestartTerminal(address);
    if (r != kResultOk) return r;
    ui_.status(g_.text(UDil::sZetResetting));
    for (int i = 1; i <= kResetTries && !port_.lineGone(); ++i) {
        ui_.processEvents();
        g_.clock.sleepFor(kResetPause);
        ui_.progress(i);
        if (port_.RestartTerminal(address) == kResultOk) break;
    }
    r = port_.PingTerminal(address);
    if (r != kResultOk) return r;
    for (int i = 1; i <= kResetTries && !port_.lineGone(); ++i) {
        ui_.processEvents();
        g_.clock.sleepFor(kResetPause);
        ui_.progress(i);
        if (port_.ReadInputs(address) == kResultOk) break;
    }
    ui_.progress(100);
    ui_.status(g_.text(UDil::sItResetOk));
    return kResultOk;
}

std::uint8_t ItListRun::resetFifo(std::uint8_t address) {
    const int port = g_.comPortNumber;
    // The || stops at the first failure, so no records are deleted unless the interpreter was
    // stopped. Either failure gives the same code.
    if (!channels_.ChannelStopInterpreter(port, address, kStopInterpreter) ||
        !channels_.ChannelDeleteFifoRecords(port, address, kAllFifoRecords))
        return kChannelNoConnection;
    ui_.progress(100);
    ui_.status(g_.text(UDil::sFifoResetOk));
    return kResultOk;
}

std::uint8_t ItListRun::loadInitialValues(std::uint8_t address) {
    const int port = g_.comPortNumber;
    ui_.processEvents();
    channels_.ChannelWriteParameter20(port, address, 0);
    // The result comes from this exchange alone, after the parameter write.
    return channels_.ChannelInitInterpreterValues(port, address) ? kResultOk : kResultNoAnswer;
}

}  // namespace zet
