#pragma once
// The service actions of the network scan's list: for one listed terminal, parameters 1 and 4, the
// clock, a BIOS load (core/pages/loading/BiosLoad), an interpreter-table (IT) load and a QC error-code
// load, over the command port at the row's rate. The scan page offers them in its popup menu; zetctl
// runs the loads on one terminal.
//
// The loads show what they do through the runner: status texts, progress with bytes, their error
// messages. They stop after the current block when the runner reports Stop, and log their outcome.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/command/ZET.h"
#include "core/pages/common/OperationContext.h"
#include "core/pages/common/OperationOutcome.h"
#include "core/pages/loading/BiosLoad.h"
#include "core/pages/network/NetScan2.h"
#include "core/shell/UiHooks.h"

namespace zet {

// Which items of the popup menu a row enables. The clock and the IT items are always enabled.
struct PopupEnabling {
    bool parameter1 = false;
    bool parameter2 = false;
    bool parameter3 = false;
    bool parameter4 = false;
    bool bios = false;
    bool qcErrorCodes = false;

    bool operator==(const PopupEnabling&) const = default;
};

// The hardware and software numbers of a row, read from its identity texts (0 when not numbers).
struct RowVersions {
    std::uint16_t hardware = 0;
    std::uint16_t software = 0;
};
RowVersions rowVersionsOf(const ScanRow& row);

// Running 5.0 terminals take parameters 1 and 2 from software 5.21 on and 3 and 4 from 5.41 on;
// running 5.0 and 2.1 terminals take a BIOS and QC error codes; a terminal in setup mode that reports
// no hardware takes only a BIOS.
PopupEnabling popupEnablingOf(const ProjectGlobals& g, const ScanRow& row);

// Makes the row's rate the current baud index and opens the port there. Returns 0, or the step of
// OpenPort that failed (the row's rate unknown gives kResultIncorrectInput).
std::uint8_t prepareRowPort(ZET& zet, const ScanRow& row);

// The values the input boxes take: a decimal number 0..65535 for parameter 1, 0..255 for parameter 4.
std::optional<std::uint16_t> parameter1FromText(const std::string& text);
std::optional<std::uint8_t> parameter4FromText(const std::string& text);

// Writes parameter 1 (the read of parameters 1 and 2 first, command 122) or parameter 4 alone
// (command 233) and logs "Set Parametre1" / "Set Parametre4". Returns the write's result.
std::uint8_t setRowParameter1(ZET& zet, std::uint8_t address, std::uint16_t value);
std::uint8_t setRowParameter4(ZET& zet, std::uint8_t address, std::uint8_t value);

// Sets the terminal clock to the PC's and logs "Set RealTimeClock"; on success reads it back.
struct ClockOutcome : OperationOutcome {
    std::string dateTime;  // the clock read back, or "..." when it could not be read
};
ClockOutcome setRowClock(ZET& zet, std::uint8_t address);

// Loads an IT file: erases its flash sectors from 138 on, writes it in 64-byte blocks from 0x4500
// (a failed block asks whether to go on; a lost line ends the load at once, without asking),
// restarts the terminal and waits until it answers. The
// outcome is logged as "IT Yükle (AğTara)"; a stopped load does not restart the terminal.
LoadOutcome loadInterpreterTable(const OperationContext& ctx, std::uint8_t address, const std::filesystem::path& file);

// Writes the 100 entries of a QC error-code file into EEPROM from 256 and logs "KK Hata Yükle(AğTara)".
LoadOutcome loadQcErrorCodes(const OperationContext& ctx, std::uint8_t address, const std::filesystem::path& file);

// The scan list's wait between a load and the rescan of the terminal (4 seconds).
constexpr auto kRescanResetStep = std::chrono::milliseconds(40);

}  // namespace zet
