#include "core/pages/loading/BiosListLoad.h"

#include <algorithm>

#include "core/command/ZET.h"
#include "core/pages/common/ListReport.h"
#include "core/shell/UDil.h"

namespace zet {

namespace {

using namespace std::chrono_literals;

constexpr const char* kLogOperation = "BIOS Yüklendi";

// The hardware numbers of the identity text.
constexpr std::uint16_t kHardware21 = 21;
constexpr std::uint16_t kHardware50 = 50;
constexpr std::uint16_t kHardware70 = 70;
constexpr std::uint16_t kHardware90 = 90;  // reports no generation: the user's choice holds

// The reset wait: up to 100 steps, each a restart that ends the wait once the terminal answers it.
constexpr int kResetSteps = 100;
constexpr auto kResetStep50 = 35ms;
constexpr auto kResetStep21 = 20ms;

constexpr std::uint32_t kFirst50 = 6144;
constexpr std::uint32_t kFirst21 = 2048;
constexpr std::uint32_t kEnd21 = 7168;
constexpr std::uint32_t kBlockBytes = 64;

std::uint32_t nextOffsetOf(std::span<const std::uint8_t> image) {
    return static_cast<std::uint32_t>(image[0] | image[1] << 8);
}

std::optional<BiosGeneration> generationOfChoice(LoaderGeneration chosen) {
    switch (chosen) {
    case LoaderGeneration::Zet21: return BiosGeneration::Zet21;
    case LoaderGeneration::Zet50: return BiosGeneration::Zet50;
    case LoaderGeneration::Zet70: break;
    }
    return std::nullopt;
}

}  // namespace

std::string biosSummaryLine(const ProjectGlobals& g, const BiosLoadLine& line) {
    const std::string head = listSummaryHead(line.address);
    if (line.stopped) return head + g.text(UDil::sProcessCancelled);
    return head + (line.result == kResultOk ? std::string(g.text(UDil::sTamam)) : ResultText(g, line.result));
}

bool BiosListLoad::run(const std::filesystem::path& file, LoaderGeneration chosen,
                       const std::vector<std::uint8_t>& addresses) {
    lines_.clear();
    summary_.clear();
    stopped_ = false;
    // A Cancel left over from another page must not end this list.
    g_.abortFlag = 0;
    const std::string path = file.string();
    // "ZET 7.0" loads nothing; its file is checked as a 5.0 file.
    const BiosGeneration fileGeneration = generationOfChoice(chosen).value_or(BiosGeneration::Zet50);
    if (const auto refusal = readBiosFile(g_, file, fileGeneration, UDil::sFileCannotOpen, file_)) {
        ui_.message(DialogKind::Error, "", refusal->text);
        return false;
    }
    const int port = g_.comPortNumber;
    channels_.CloseChannel(port);
    if (!channels_.OpenChannel(port, g_.baudIndex)) {
        ui_.message(DialogKind::Error, "", channels_.ChannelOpenFailureMessage(port));
        return false;
    }
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        if (ui_.stopRequested()) {
            stopped_ = true;
            break;
        }
        sink_.terminalStarted(i, addresses.size(), addresses[i]);
        const BiosLoadLine line = loadOne(addresses[i], chosen);
        lines_.push_back(line);
        if (line.stopped) {
            stopped_ = true;
            // A terminal that was restarted for the load keeps its log and summary line.
            if (line.reachedTerminal) {
                LogOperationCancelled(g_, kLogOperation, line.address, path);
                summary_ += biosSummaryLine(g_, line) + "\r\n";
            }
            sink_.terminalDone(line);
            break;
        }
        LogOperation(g_, kLogOperation, line.address, line.result, path);
        summary_ += biosSummaryLine(g_, line) + "\r\n";
        sink_.terminalDone(line);
        // The port's device went away: no terminal after this one can be reached.
        if (channels_.ChannelLastStatusCode(port) == kChannelLineLost) break;
        ui_.processEvents();
    }
    if (stopped_) summary_ += g_.text(UDil::sProcessCancelled);
    g_.abortFlag = 0;
    channels_.CloseChannel(port);
    return true;
}

BiosLoadLine BiosListLoad::loadOne(std::uint8_t address, LoaderGeneration chosen) {
    BiosLoadLine line;
    line.address = address;
    g_.targetAddress = address;
    std::string hardware, software;
    const std::uint8_t r = channels_.ChannelReadIdentity(g_.comPortNumber, address, hardware, software);
    if (r == kChannelNoConnection || r == kChannelLineLost) {
        line.result = r == kChannelLineLost ? kResultLineLost : kResultNoAnswer;
        return line;
    }
    // The user's choice holds for the whole list: a terminal of another generation gets nothing.
    const std::uint16_t h = VersionNumberOf(hardware);
    LoaderGeneration generation = chosen;
    switch (h) {
    case 0:
    case kHardware90: break;
    case kHardware21: generation = LoaderGeneration::Zet21; break;
    case kHardware50: generation = LoaderGeneration::Zet50; break;
    case kHardware70: generation = LoaderGeneration::Zet70; break;
    default: line.result = kResultHardwareMismatch; return line;
    }
    const auto loadable = generationOfChoice(generation);
    if (generation != chosen || !loadable) {
        line.result = kResultHardwareMismatch;
        return line;
    }
    line.result = load(address, *loadable, line);
    ui_.status("");
    ui_.progress(0);
    return line;
}

std::uint8_t BiosListLoad::lastFailure() const {
    return g_.lastStatus == 0 ? static_cast<std::uint8_t>(kResultNoAnswer) : g_.lastStatus;
}

bool BiosListLoad::retryBlock() {
    if (g_.autoRetry) {
        g_.clock.sleepFor(kAutoRetryPause);
        ui_.processEvents();
        return !ui_.stopRequested();
    }
    return ui_.confirm(g_.text(UDil::sConfirmTitle), ResultText(g_, lastFailure()) + "\r\n" + g_.text(UDil::sRetryLoad));
}

std::uint8_t BiosListLoad::load(std::uint8_t address, BiosGeneration generation, BiosLoadLine& line) {
    const int port = g_.comPortNumber;
    const bool is50 = generation == BiosGeneration::Zet50;
    // The senders keep their place in the image's first bytes and write the check value into it.
    std::vector<std::uint8_t> image = file_.buffer;
    std::uint32_t end = kEnd21;
    line.reachedTerminal = true;
    const bool prepared = is50 ? channels_.ChannelPrepareBios50(port, address, end, image)
                               : channels_.ChannelPrepareBios21(port, address, image);
    const auto lost = [&] { return channels_.ChannelLastStatusCode(port) == kChannelLineLost; };
    if (!prepared) return lost() ? kResultLineLost : kResultNoAnswer;

    ui_.status(g_.text(UDil::sZetResetting));
    for (int step = 1; step <= kResetSteps; ++step) {
        ui_.processEvents();
        if (ui_.stopRequested()) {
            line.stopped = true;
            return kResultOk;
        }
        // A port whose device went away brings no terminal back: no waiting out the steps.
        if (lost()) return kResultLineLost;
        g_.clock.sleepFor(is50 ? kResetStep50 : kResetStep21);
        ui_.progress(step);
        if (channels_.ChannelRestart(port, address)) break;
    }

    ui_.status(g_.text(UDil::sLoadingBios));
    ui_.progress(0);
    const std::uint32_t first = is50 ? kFirst50 : kFirst21;
    // Every block the load sends, for the rate: 865 for a 5.0, 80 for a 2.1.
    const std::uint64_t total = ((end - first + kBlockBytes - 1) / kBlockBytes) * kBlockBytes;
    for (;;) {
        ui_.processEvents();
        if (ui_.stopRequested()) {
            line.stopped = true;
            return kResultOk;
        }
        bool finished = false;
        const bool sent = is50 ? channels_.ChannelSendBiosBlock50(port, address, finished, image, end)
                               : channels_.ChannelSendBiosBlock21(port, address, finished, image);
        if (finished && sent) return kResultOk;
        if (!sent) {
            if (lost()) return kResultLineLost;
            // After the last block the terminal checks the image and restarts, which can take longer
            // than one ping: a failed ping is tried again as a failed block is (the sender pings again
            // while its offset stays at the end).
            const std::uint8_t failure = finished ? lastFailure() : static_cast<std::uint8_t>(kResultNoAnswer);
            if (retryBlock()) continue;
            if (ui_.stopRequested()) {
                line.stopped = true;
                return kResultOk;
            }
            // A terminal that never answered the ping after its load did not take it.
            return failure;
        }
        const std::uint32_t next = nextOffsetOf(image);
        const std::uint64_t done = std::min<std::uint64_t>(next - first, total);
        ui_.progress(Progress{static_cast<int>(std::min<std::uint64_t>(100, next * 100ULL / end)), done, total});
    }
}

}  // namespace zet
