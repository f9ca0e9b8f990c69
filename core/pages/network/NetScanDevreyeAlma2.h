#pragma once
// The commissioning scan: addresses 1..255 once at 115,200 bit/s over the low-level channel, one
// identity request each, with what the line did during the exchange (noise, damaged headers, bad
// check values, unreadable data) and whether the terminal sits in its setup screen.

#include <cstdint>
#include <string>
#include <vector>

#include "core/channel/ZET50LowLevel.h"
#include "core/pages/common/OperationContext.h"
#include "core/pages/network/NetScan2.h"

namespace zet {

struct CommissionRow {
    int address = 0;
    std::string hardwareIdentity;
    std::string softwareIdentity;
    std::string itVersion;
    std::string dateTime;      // empty when the clock could not be read
    std::string serialNumber;  // empty when it could not be read
    std::uint32_t baud = 0;
    std::string state;         // "Çalışıyor", empty for the setup screen, or a channel status text
    std::string detail;        // setup-mode text and line-fault texts
};

// The line-fault texts of the channel's line-error flags, in their order (Turkish in both languages).
std::string lineFaultText(std::uint32_t lineErrorFlags);

class CommissioningScan {
public:
    // Between two addresses the scan lets the front end process its input and ends when the runner
    // reports Stop.
    CommissioningScan(const OperationContext& ctx, ScanSink<CommissionRow>& sink)
        : channels_(ctx.channels), g_(ctx.g), ui_(ctx.ui), sink_(sink) {}

    // Start: reopens the channel on the COM port at 115,200 and scans 1..255. When the channel cannot be
    // opened nothing is scanned and nothing is marked found (notOpened, result 14). When the port's
    // device goes away during the scan it ends there (result 93), the rows found so far staying found.
    // Either way failure() says why (when not opened, channels.ChannelOpenFailure()).
    ScanOutcome run();
    bool running() const { return running_; }
    // Why the last run failed, ready to show; empty otherwise.
    const std::string& failure() const { return failure_; }

    // One address: the row, if the address gets one.
    std::optional<CommissionRow> scanOne(std::uint8_t address);

private:
    ZET50LowLevel& channels_;
    ProjectGlobals& g_;
    UiHooks& ui_;
    ScanSink<CommissionRow>& sink_;
    bool running_ = false;
    std::string failure_;
};

// The list as the Save action writes it: two header lines, then one line per row, CR LF each; the
// terminals' texts with their control characters escaped, then padded or cut to their columns.
std::string commissionListText(const ProjectGlobals& g, const std::vector<CommissionRow>& rows);
// Writes the list to `file` in code page 1254, whole (core/shell/OutputFile.h). Empty when written;
// else "<file>: <reason>", the old file as it was.
std::string saveCommissionList(const ProjectGlobals& g, const std::vector<CommissionRow>& rows, const std::string& file);

}  // namespace zet
