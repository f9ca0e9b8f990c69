#pragma once
// The detailed network scan: every address 0..255 at every rate from 115,200 down to 9,600 bit/s,
// one row per answering address and rate, the scan result the target list page reads, and the list
// saved as text.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/command/ZET.h"
#include "core/pages/parameters/SetParametre.h"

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

// What the scan tells whoever shows it. Any of them may be empty.
struct ScanEvents {
    std::function<void(int baudIndex)> rateStarted;
    std::function<void(int baudIndex, int percent)> progress;
    std::function<void(int found)> countChanged;  // before each address: "ZET Sayısı:" and the count
    std::function<void(const ScanRow&)> rowAdded;
    // After every address: the window handles its input here, and Stop clears the run flag.
    std::function<void()> processEvents;
};

class NetworkScan {
public:
    NetworkScan(ZET& zet, ScanEvents events) : zet_(zet), events_(std::move(events)) {}

    // Start: clears the scan result (byte 0 marks that a scan ran) and scans every rate from the
    // fastest down while running. Returns true when it ran to the end, false when stopped.
    bool scanAllRates();
    // Scans first..last at the current baud index; the port must be open at that rate.
    void scanAddresses(int first, int last);
    // Stop: the running scan leaves its loop before the next address; the baud index goes back to 115,200.
    void stop();
    bool running() const { return running_; }
    void setRunning(bool running) { running_ = running; }

    // The row of one address at the current rate, or no row when nothing answered.
    std::optional<ScanRow> scanOne(std::uint8_t address);

private:
    ZET& zet_;
    ScanEvents events_;
    bool running_ = false;
};

// The state text of a failed exchange, as the scan lists it.
std::string scanStateText(const ProjectGlobals& g, std::uint8_t result);

// The list as the Save action writes it (code page 1254 is applied by the caller): two header
// lines, then one line per row, each ended by CR LF.
std::string scanListText(const ProjectGlobals& g, const std::vector<ScanRow>& rows);

// Writes the list to `file` in code page 1254; false when the file cannot be created.
bool saveScanList(const ProjectGlobals& g, const std::vector<ScanRow>& rows, const std::string& file);

}  // namespace zet
