#include "core/pages/network/NetScan2.h"

#include "core/pages/network/ZETList.h"

#include "core/shell/CodePage1254.h"
#include "core/shell/ControlEscape.h"
#include "core/shell/DateTime.h"
#include "core/shell/OutputFile.h"
#include "core/shell/UDil.h"

namespace zet {

namespace {

constexpr int kFastestScanIndex = kBaudIndex115200;
constexpr std::uint16_t kHardware50 = 50;
// "ERROR" and 15 spaces: what a terminal without an interpreter table reports as its IT version.
const std::string kNoInterpreterTable = "ERROR" + std::string(15, ' ');
// The serial-number cell of a terminal that is not a 5.0, in Turkish whatever the language.
constexpr const char* kSerialUnknown = "Bilinmiyor";

// A column of the list file: a terminal's text with its control characters escaped (a CR LF in an identity
// would start a forged row), padded or cut to the column's width.
std::string padCut(const std::string& text, std::size_t width) {
    return utf8Left(escapeControls(text) + std::string(width, ' '), width);
}

std::string rightAligned(const std::string& text, std::size_t width) {
    const std::size_t length = utf8Length(text);
    return length >= width ? text : std::string(width - length, ' ') + text;
}

std::string parameterText(std::int32_t value, std::size_t width) { return rightAligned(scanParameterText(value), width); }

}  // namespace

std::string scanParameterText(std::int32_t value) { return value == kKeepParameter ? "---" : std::to_string(value); }

std::string scanStateText(const ProjectGlobals& g, std::uint8_t result) {
    switch (result) {
    case kResultBadAddressComplement:
    case kResultWrongAddress:
    case kResultBadStatusComplement:
    case kResultZeroLength: return g.text(UDil::sAddressConflict);
    case kResultBadCheckValue: return g.text(UDil::sCrcFailed);
    case kResultTooShort:
    case kResultNoStart:
    case kResultReadFailed: return g.text(UDil::sPacketsDamagedShort);
    default: return ResultText(g, result);
    }
}

std::optional<ScanRow> NetworkScan::scanOne(std::uint8_t address) {
    ProjectGlobals& g = zet_.globals();
    const zetResultType& r = g.result;
    std::uint8_t result = zet_.ReadSerialNumber(address);
    const std::string serial = r.serialNumber;
    std::uint16_t hw = 0, sw = 0;
    // Any status means a terminal answered: learn what it is.
    if (result < kResultNoAnswer) result = zet_.ReadVersionNumbers(address, hw, sw);
    if (result == kResultNoAnswer) return std::nullopt;

    ScanRow row;
    row.address = address;
    row.baud = kBaudRates[static_cast<std::size_t>(g.baudIndex)];
    if (result != kResultOk) {
        row.hardwareIdentity = row.softwareIdentity = row.itVersion = row.dateTime = row.serialNumber = " ";
        row.state = scanStateText(g, result);
        return row;
    }
    row.hardwareIdentity = r.hardwareIdentity;
    row.softwareIdentity = r.softwareIdentity;
    row.state = g.text(UDil::sRunning);
    if (hw != kHardware50) {
        row.itVersion = row.dateTime = " ";
        row.serialNumber = kSerialUnknown;
        return row;
    }
    // Every field is cleared by its read, so a failed read shows empty, never the terminal before.
    row.serialNumber = serial;
    // Every 5.0 gets a read: by command 230 where the firmware has it, else by 121.
    if (readFamily(hw, sw) == ParameterFamily::Extended) {
        if (zet_.ReadParametersExt(address) == kResultOk)
            row.parameters = {r.parameter1, r.parameter2, r.parameter3, r.parameter4};
    } else if (zet_.ReadParameters(address) == kResultOk) {
        row.parameters = {r.parameter1, r.parameter2, -1, -1};
    }
    zet_.ReadItVersion(address);
    row.itVersion = r.itVersion == kNoInterpreterTable ? g.text(UDil::sItEmpty) : r.itVersion;
    DateTimeValue clock = 0;
    zet_.ReadClock(address, clock);
    row.dateTime = clock == 0 ? "" : dateTimeText(clock);
    return row;
}

void NetworkScan::scanRange(int first, int last) {
    ProjectGlobals& g = zet_.globals();
    int count = 0;
    for (int a = first; a <= last; ++a) {
        sink_.countChanged(count);
        if (ui_.stopRequested()) {
            stopped();
            return;
        }
        ui_.progress(static_cast<int>(100.0 / (last - first + 1) * a));
        const auto row = scanOne(static_cast<std::uint8_t>(a));
        // The device went away (or its input floods): no address can answer any more, so the scan
        // ends here; the row of a terminal cut off half way is not listed.
        if (zet_.lineGone()) {
            portFailed(zet_.lineLost() ? kResultLineLost : kResultLineFlooded, LineGoneText(zet_, g.comPortNumber));
            return;
        }
        if (row) {
            ++count;
            g.scanResult[static_cast<std::size_t>(a)] = 1;
            sink_.rowFound(*row);
        }
        ui_.processEvents();
    }
    // Every address of the range was asked: the bar ends full (the share before each address never is).
    ui_.progress(100);
}

void NetworkScan::scanAddresses(int first, int last) {
    if (running_) return;
    zet_.globals().receiveMode = kReceiveFramed;
    failure_.clear();
    running_ = true;
    ui_.status(zet_.globals().text(UDil::sScanningForZet));
    scanRange(first, last);
    running_ = false;
}

ScanOutcome NetworkScan::scanAllRates() {
    ScanOutcome outcome;
    if (running_) {
        outcome.stopped = true;
        return outcome;
    }
    ProjectGlobals& g = zet_.globals();
    running_ = true;
    failure_.clear();
    g.scanResult.fill(0);
    g.scanResult[0] = 1;
    bool completed = true;
    for (int n = kFastestScanIndex; n >= 0 && completed; --n) {
        g.baudIndex = n;
        // A rate the port cannot be set to simply finds nothing; a device that cannot be opened at
        // all (absent, unplugged since the last rate) ends the scan.
        const std::uint8_t opened = zet_.PreparePort();
        if (opened == static_cast<std::uint8_t>(OpenStep::Open)) {
            const std::string& reason = zet_.openFailureReason();
            portFailed(opened, PortOpenFailureText(g, g.comPortNumber, opened) + (reason.empty() ? "" : ": " + reason));
            outcome.notOpened = true;
            break;
        }
        sink_.rateStarted(n);
        ui_.status(g.text(UDil::sScanningForZet));
        scanRange(kLowestAddress, kHighestAddress);
        completed = running_;
    }
    if (completed) g.baudIndex = kFastestScanIndex;
    running_ = false;
    if (!failure_.empty()) outcome.result = failureResult_;
    else outcome.stopped = !completed;
    return outcome;
}

void NetworkScan::stopped() {
    running_ = false;
    zet_.globals().baudIndex = kFastestScanIndex;
}

void NetworkScan::portFailed(std::uint8_t result, std::string why) {
    failure_ = std::move(why);
    failureResult_ = result;
    stopped();
}

std::string scanListText(const ProjectGlobals& g, const std::vector<ScanRow>& rows) {
    std::string text = std::string(g.text(UDil::sScanListHeader)) + "\r\n" +
                       "-----  -------------------- -------------------- ----------- ----- ----- -----------\r\n";
    for (const ScanRow& row : rows) {
        text += "  " + rightAligned(std::to_string(row.address), 3) + "  " + padCut(row.hardwareIdentity, 21) +
                padCut(row.softwareIdentity, 21) + padCut(row.serialNumber, 12) + parameterText(row.parameters[0], 5) +
                "  " + parameterText(row.parameters[1], 3) + "  " + escapeControls(row.state) + "\r\n";
    }
    return text;
}

std::string saveScanList(const ProjectGlobals& g, const std::vector<ScanRow>& rows, const std::string& file) {
    return writeWholeFile(file, cp1254FromUtf8(scanListText(g, rows)));
}

}  // namespace zet
