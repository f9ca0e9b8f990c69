#include "core/pages/network/NetScanDevreyeAlma2.h"

#include "core/command/ZET.h"
#include "core/shell/CodePage1254.h"
#include "core/shell/ControlEscape.h"
#include "core/shell/DateTime.h"
#include "core/shell/OutputFile.h"
#include "core/shell/UDil.h"

namespace zet {

namespace {

constexpr int kScanBaudIndex = kBaudIndex115200;
constexpr int kFirstAddress = 1;
constexpr int kLastAddress = 255;
// A pause after each request: a terminal that just answered gets time before the next one.
constexpr auto kPauseBetweenRequests = std::chrono::milliseconds(50);
constexpr std::uint8_t kSetupScreen = 1;
constexpr std::uint8_t kNoValidAnswer = 14;

// Line-error flags of the channel.
constexpr std::uint32_t kLineNoise = 0x01;
// Three bits share one text, so flags 0x06 name the header fault once.
constexpr std::uint32_t kLineHeader = 0x02 | 0x04 | 0x08;
constexpr std::uint32_t kLineCheckValue = 0x10;
constexpr std::uint32_t kLineData = 0x20;

// A column of the list file: a terminal's text with its control characters escaped (a CR LF in an identity
// would start a forged row), padded or cut to the column's width.
std::string padCut(const std::string& text, std::size_t width) {
    return utf8Left(escapeControls(text) + std::string(width, ' '), width);
}

}  // namespace

// Faults add up in this fixed order: 0x11 gives "Hat Gürültülü, CRC Hatası, " with its trailing
// separator. scanOne() relies on the text being empty when none of these bits is set.
std::string lineFaultText(std::uint32_t flags) {
    std::string text;
    if (flags & kLineNoise) text += "Hat Gürültülü, ";
    if (flags & kLineHeader) text += "Paket Header Hatalı, ";
    if (flags & kLineCheckValue) text += "CRC Hatası, ";
    if (flags & kLineData) text += "Data İçeriği Hatalı";
    return text;
}

std::optional<CommissionRow> CommissioningScan::scanOne(std::uint8_t address) {
    const int port = g_.comPortNumber;
    CommissionRow row;
    row.address = address;
    row.baud = kBaudRates[kScanBaudIndex];
    g_.lastStatus = 0;
    g_.lineErrorFlags = 0;

    std::string hardware, software;
    std::uint8_t r = channels_.ChannelReadIdentity(port, address, hardware, software);
    if (g_.lastStatus == kSetupScreen) {
        r = kSetupScreen;
        row.detail = g_.text(UDil::sInSetupScreen);
    } else {
        g_.clock.sleepFor(kPauseBetweenRequests);
    }
    row.detail += lineFaultText(g_.lineErrorFlags);

    if (r == kResultOk) {
        row.hardwareIdentity = hardware;
        row.softwareIdentity = software;
        // A read that fails leaves its cell empty rather than showing the terminal listed before.
        if (channels_.ChannelReadSerialNumber(port, address, row.serialNumber) != kResultOk) row.serialNumber.clear();
        g_.clock.sleepFor(kPauseBetweenRequests);
        if (channels_.ChannelReadItVersion(port, address, row.itVersion) != kResultOk) row.itVersion.clear();
        g_.clock.sleepFor(kPauseBetweenRequests);
        DateTimeValue clock = 0;
        if (channels_.ChannelReadClock(port, address, clock) == kResultOk && clock != 0) row.dateTime = dateTimeText(clock);
        g_.clock.sleepFor(kPauseBetweenRequests);
        row.state = g_.text(UDil::sRunning);
        return row;
    }
    if (r == kNoValidAnswer && row.detail.empty()) return std::nullopt;
    row.hardwareIdentity = row.softwareIdentity = row.itVersion = row.dateTime = row.serialNumber = " ";
    if (r != kSetupScreen) row.state = ZET50LowLevel::ChannelStatusText(r, g_.languageIndex);
    return row;
}

ScanOutcome CommissioningScan::run() {
    ScanOutcome outcome;
    if (running_) {
        outcome.stopped = true;
        return outcome;
    }
    failure_.clear();
    g_.scanResult.fill(0);
    g_.scanResult[0] = 1;
    g_.baudIndex = kScanBaudIndex;
    channels_.CloseChannel(g_.comPortNumber);
    // Nothing could answer: say so once instead of listing every address as unreachable.
    if (!channels_.OpenChannel(g_.comPortNumber, kScanBaudIndex)) {
        failure_ = channels_.ChannelOpenFailure();
        outcome.result = kChannelNoConnection;
        outcome.notOpened = true;
        return outcome;
    }
    running_ = true;
    sink_.rateStarted(kScanBaudIndex);
    ui_.status(g_.text(UDil::sScanningForZet));
    int count = 0;
    for (int a = kFirstAddress; a <= kLastAddress; ++a) {
        sink_.countChanged(count);
        if (ui_.stopRequested()) {
            outcome.stopped = true;
            break;
        }
        ui_.progress(static_cast<int>(100.0 / (kLastAddress - kFirstAddress + 1) * a));
        const auto row = scanOne(static_cast<std::uint8_t>(a));
        // The device went away: no address can answer any more. The row of a terminal cut off half
        // way is not listed.
        if (channels_.ChannelLastStatusCode(g_.comPortNumber) == kChannelLineLost) {
            failure_ = LineLostText(g_, g_.comPortNumber);
            outcome.result = kChannelLineLost;
            break;
        }
        if (row) {
            ++count;
            g_.scanResult[static_cast<std::size_t>(a)] = 1;
            sink_.rowFound(*row);
        }
        ui_.processEvents();
    }
    running_ = false;
    g_.baudIndex = kScanBaudIndex;
    return outcome;
}

std::string commissionListText(const ProjectGlobals& g, const std::vector<CommissionRow>& rows) {
    std::string text = std::string(g.text(UDil::sCommissionListHeader)) + "\r\n" +
                       "-----  -------------------- -------------------- -----------  -----------\r\n";
    for (const CommissionRow& row : rows) {
        const std::string address = std::to_string(row.address);
        text += "  " + std::string(3 - std::min<std::size_t>(3, address.size()), ' ') + address + "  " +
                padCut(row.hardwareIdentity, 21) + padCut(row.softwareIdentity, 21) + padCut(row.serialNumber, 12) +
                "  " + escapeControls(row.state) + "\r\n";
    }
    return text;
}

std::string saveCommissionList(const ProjectGlobals& g, const std::vector<CommissionRow>& rows, const std::string& file) {
    return writeWholeFile(file, cp1254FromUtf8(commissionListText(g, rows)));
}

}  // namespace zet
