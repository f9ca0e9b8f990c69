#include "core/pages/network/ScanListActions.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "core/pages/common/TerminalStatus.h"
#include "core/pages/loading/BlockLoadUi.h"
#include "core/pages/memory/QcTable.h"
#include "core/shell/DateTime.h"
#include "core/shell/UDil.h"

namespace zet {

namespace {

using namespace std::chrono_literals;

constexpr std::uint16_t kHardware50 = 50;
constexpr std::uint16_t kHardware21 = 21;
constexpr std::uint16_t kFirstSoftwareWithParameters12 = 521;
constexpr std::uint16_t kFirstSoftwareWithParameters34 = 541;

// Operation names of the log lines.
constexpr const char* kLogParameter1 = "Set Parametre1";
constexpr const char* kLogParameter4 = "Set Parametre4";
constexpr const char* kLogClock = "Set RealTimeClock";
constexpr const char* kLogIt = "IT Yükle (AğTara)";

// What a terminal shows in the date column when its clock could not be read back.
constexpr const char* kClockUnknown = "...";

// IT loads: the table sits in flash from 0x4500 (sector 138 of 128 bytes) and goes in 64-byte blocks.
constexpr std::uint32_t kItFlashAddress = 0x4500;
constexpr std::uint32_t kFlashSectorBytes = 128;
constexpr std::uint8_t kItBlockBytes = 64;
// The label's short pause after the erase, 101 steps (0..100) of 2 ms.
constexpr auto kEraseShowStep = 2ms;
// After the restart the terminal is pinged every 50 ms, at most 101 times (about 5 seconds).
constexpr int kRestartPings = 101;
constexpr auto kRestartPingPause = 50ms;

std::optional<long long> wholeNumberOf(const std::string& text) {
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

RowVersions rowVersionsOf(const ScanRow& row) {
    return RowVersions{VersionNumberOf(row.hardwareIdentity), VersionNumberOf(row.softwareIdentity)};
}

PopupEnabling popupEnablingOf(const ProjectGlobals& g, const ScanRow& row) {
    PopupEnabling e;
    const RowVersions v = rowVersionsOf(row);
    if (row.state == g.text(UDil::sRunning)) {
        const bool is50 = v.hardware == kHardware50;
        e.parameter1 = e.parameter2 = is50 && v.software >= kFirstSoftwareWithParameters12;
        e.parameter3 = e.parameter4 = is50 && v.software >= kFirstSoftwareWithParameters34;
        e.bios = e.qcErrorCodes = is50 || v.hardware == kHardware21;
    } else if (row.state == g.text(UDil::sSetupMode) && v.hardware == 0) {
        e.bios = true;
    }
    return e;
}

std::uint8_t prepareRowPort(ZET& zet, const ScanRow& row) {
    const int index = baudIndexOf(row.baud);
    if (index < 0) return kResultIncorrectInput;
    zet.globals().baudIndex = index;
    return zet.PreparePort();
}

std::optional<std::uint16_t> parameter1FromText(const std::string& text) {
    const auto value = wholeNumberOf(text);
    if (!value || *value < 0 || *value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(*value);
}

std::optional<std::uint8_t> parameter4FromText(const std::string& text) {
    const auto value = wholeNumberOf(text);
    if (!value || *value < 0 || *value > 255) return std::nullopt;
    return static_cast<std::uint8_t>(*value);
}

std::uint8_t setRowParameter1(ZET& zet, std::uint8_t address, std::uint16_t value) {
    const std::uint8_t r = zet.WriteParameter1(address, value);
    LogOperation(zet.globals(), kLogParameter1, address, r, "Parametre 1:" + std::to_string(value));
    return r;
}

std::uint8_t setRowParameter4(ZET& zet, std::uint8_t address, std::uint8_t value) {
    const std::uint8_t r = zet.WriteParametersExt(address, -1, -1, -1, value);
    LogOperation(zet.globals(), kLogParameter4, address, r, "Parametre 4:" + std::to_string(value));
    return r;
}

ClockOutcome setRowClock(ZET& zet, std::uint8_t address) {
    ClockOutcome outcome;
    outcome.result = zet.SetClock(address);
    LogOperation(zet.globals(), kLogClock, address, outcome.result, "");
    if (outcome.result != kResultOk) return outcome;
    DateTimeValue clock = 0;
    const bool read = zet.ReadClock(address, clock) == kResultOk && clock != 0;
    outcome.dateTime = read ? dateTimeText(clock) : kClockUnknown;
    return outcome;
}

LoadOutcome loadInterpreterTable(const OperationContext& ctx, std::uint8_t address, const std::filesystem::path& file) {
    ZET& zet = ctx.zet;
    UiHooks& outer = ctx.ui;
    ProjectGlobals& g = zet.globals();
    g.targetAddress = address;
    BlockLoadUi ui(outer, g);
    const std::string path = file.string();
    LoadOutcome outcome;
    const auto fail = [&](std::uint8_t r, const std::string& text) {
        ui.message(DialogKind::Error, "", text);
        LogOperation(g, kLogIt, address, r, path);
        outcome.result = r;
        return outcome;
    };
    const auto cancel = [&] {
        LogOperationCancelled(g, kLogIt, address, path);
        ui.status(g.text(UDil::sProcessCancelled));
        outcome.stopped = true;
        return outcome;
    };

    ui.progress(0);
    std::vector<std::uint8_t> buffer(kFileBufferSize, 0);
    int count = 0;
    if (ReadFileToBuffer(file, buffer, count) == FileRead::Failed)
        return fail(kResultFileCannotOpen, ResultText(g, kResultFileCannotOpen));
    // The file's own size decides, not what the reader took of it.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size == 0)
        return fail(kResultFileCannotOpen, std::string(g.text(UDil::sFileEmpty)) + ": " + path);
    if (size > kFileReadLimit) return fail(kResultFileTooLarge, ResultText(g, kResultFileTooLarge));
    if (!portReady(zet, ui)) return loadPortFailure();

    const auto bytes = static_cast<std::uint32_t>(size);
    const auto firstSector = static_cast<std::uint16_t>(kItFlashAddress / kFlashSectorBytes);
    const auto lastSector = static_cast<std::uint16_t>(firstSector + (bytes + kFlashSectorBytes - 1) / kFlashSectorBytes);
    outcome.reachedTerminal = true;
    std::uint8_t r = zet.EraseFlashSectors(address, firstSector, lastSector);
    if (r != kResultOk) return fail(r, ResultText(g, r));
    ui.status(g.text(UDil::sClearingFlashSectors));
    for (int percent = 0; percent <= 100; ++percent) {
        ui.progress(percent);
        g.clock.sleepFor(kEraseShowStep);
    }
    ui.status(g.text(UDil::sLoadingItFile));

    const int blocks = static_cast<int>((bytes + kItBlockBytes - 1) / kItBlockBytes);
    std::uint32_t flashAddress = kItFlashAddress;
    for (int b = 0; b < blocks; ++b) {
        if (ui.stopRequested()) return cancel();
        // The last block is padded with the buffer's zeros.
        const auto data = std::span<const std::uint8_t>(buffer).subspan(static_cast<std::size_t>(b) * kItBlockBytes, kItBlockBytes);
        while ((r = zet.WriteFlash(address, flashAddress, data, kItBlockBytes)) != kResultOk) {
            ui.processEvents();
            // A line that is gone cannot take the block again: no question, the load ends here.
            if (isLineGoneResult(r)) return fail(r, ResultText(g, r));
            if (!ui.confirm(g.text(UDil::sConfirmTitle), g.text(UDil::sRetryLoad))) {
                // Stop while the question was due: a table with holes is not restarted.
                if (ui.stopRequested()) return cancel();
                return fail(r, ResultText(g, r));
            }
        }
        flashAddress += kItBlockBytes;
        const std::uint64_t done = std::min<std::uint64_t>(static_cast<std::uint64_t>(b + 1) * kItBlockBytes, bytes);
        ui.progress(blockLoadProgress(b + 1, blocks, done, bytes));
        ui.processEvents();
    }

    zet.RestartTerminal(address);
    r = kResultNoAnswer;
    for (int i = 0; i < kRestartPings && r != kResultOk; ++i) {
        ui.processEvents();
        if (ui.stopRequested()) return cancel();
        g.clock.sleepFor(kRestartPingPause);
        r = zet.PingTerminal(address);
        ui.progress(i * 100 / kRestartPings);
        if (isLineGoneResult(r)) break;
    }
    // A terminal that never came back is reported with the ping's result.
    if (r != kResultOk) return fail(r, ResultText(g, r));
    LogOperation(g, kLogIt, address, kResultOk, path);
    return outcome;
}

LoadOutcome loadQcErrorCodes(const OperationContext& ctx, std::uint8_t address, const std::filesystem::path& file) {
    ZET& zet = ctx.zet;
    UiHooks& outer = ctx.ui;
    zet.globals().targetAddress = address;
    BlockLoadUi ui(outer, zet.globals());
    const QcTransferOutcome o = writeQcTable(ctx.withUi(ui), address, file, kQcScanLoadLogName);
    return o;  // the scan list reads the outcome's common fields only
}

}  // namespace zet
