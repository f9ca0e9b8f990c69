#pragma once
// The detailed network scan: every address 0..255 at every rate from 115,200 down to 9,600 bit/s,
// one row per answering address and rate, the scan result the target list page reads, and the list
// saved as text.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/command/ZET.h"
#include "core/pages/common/OperationContext.h"
#include "core/pages/common/OperationOutcome.h"
#include "core/pages/parameters/SetParametre.h"
#include "core/shell/UiHooks.h"

namespace zet {

struct ScanRow {
    int address = 0;
    std::string hardwareIdentity;
    std::string softwareIdentity;
    std::string itVersion;    // or "IT Yüklü Değil" / "IT is Empty"
    std::string dateTime;     // the terminal clock as text; empty when it could not be read
    std::string serialNumber; // or "Bilinmiyor" for a terminal that is not a 5.0
    std::uint32_t baud = 0;
    ParameterValues parameters{-1, -1, -1, -1};
    std::string state;        // "Çalışıyor", "Adres Çakışması", "CRC Hatası", "Hatalı Paket" or a result text
};

// What a scan tells whoever shows it, beside the runner's progress (percent of the current rate)
// and status. Each scan hands its own kind of row.
template <class Row>
class ScanSink {
public:
    virtual ~ScanSink() = default;
    virtual void rateStarted(int /*baudIndex*/) {}
    // Before each address: how many terminals were found so far ("ZET Sayısı:").
    virtual void countChanged(int /*found*/) {}
    virtual void rowFound(const Row& row) = 0;
};

// How a scan ended: succeeded() when it ran to its end, stopped by Stop; otherwise its line ended it
// and the scan's failure() says why. result: the open step that failed, or the code of a line that went
// away (160 lost, 176 flooded) for the command port; the channel's status (14, 93) for the channel.
struct ScanOutcome : OperationOutcome {
    // The port or channel could not be opened: nothing was scanned from there on. Otherwise a failed
    // scan lost its line part way, and the rows found so far stay found.
    bool notOpened = false;
};

// The detailed scan over the command port. Between two addresses it lets the front end process its
// input and ends when the runner reports Stop.
class NetworkScan {
public:

    NetworkScan(const OperationContext& ctx, ScanSink<ScanRow>& sink) : zet_(ctx.zet), ui_(ctx.ui), sink_(sink) {}

    // Start: clears the scan result (byte 0 marks that a scan ran) and scans every rate from the
    // fastest down, reopening the port of g.comPortNumber at each. It fails when the port's device could
    // not be opened at a rate (notOpened) or went away during the scan (failure() says why; the rows
    // found so far stay found).
    ScanOutcome scanAllRates();
    // Scans first..last at the current baud index, with the run flag set meanwhile; the port must be
    // open at that rate. A device that goes away ends it too, with failure() saying so.
    void scanAddresses(int first, int last);
    // The run flag: set while a scan (or a rescan of some addresses) runs.
    bool running() const { return running_; }
    // Why the last scan ended on a port failure, ready to show; empty otherwise.
    const std::string& failure() const { return failure_; }

    // The row of one address at the current rate, or no row when nothing answered.
    std::optional<ScanRow> scanOne(std::uint8_t address);

private:
    void scanRange(int first, int last);
    // The scan ended early: the baud index goes back to 115,200.
    void stopped();
    // The scan ended early because of the port (`result`): why, then as stopped().
    void portFailed(std::uint8_t result, std::string why);

    ZET& zet_;
    UiHooks& ui_;
    ScanSink<ScanRow>& sink_;
    bool running_ = false;
    std::string failure_;
    std::uint8_t failureResult_ = kResultOk;
};

// A parameter as the lists show it: its value, or "---" when it was not read.
std::string scanParameterText(std::int32_t value);

// The state text of a failed exchange, as the scan lists it.
std::string scanStateText(const ProjectGlobals& g, std::uint8_t result);

// The list as the Save action writes it (code page 1254 is applied by the caller): two header
// lines, then one line per row, each ended by CR LF. The terminals' texts have their control characters
// escaped before they are padded or cut to their columns, so a row is always one line.
std::string scanListText(const ProjectGlobals& g, const std::vector<ScanRow>& rows);

// Writes the list to `file` in code page 1254, whole (core/shell/OutputFile.h). Empty when written;
// else "<file>: <reason>", the old file as it was.
std::string saveScanList(const ProjectGlobals& g, const std::vector<ScanRow>& rows, const std::string& file);

}  // namespace zet
