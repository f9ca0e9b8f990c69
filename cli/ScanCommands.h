#pragma once
// zetctl scan: the detailed network scan (every address at every rate over the command port) or,
// with --commission, the commissioning scan (addresses 1..255 at 115,200 bit/s over the low-level
// channel). Each row is printed as it is found; --save writes the list as the scan pages save it.

#include <CLI/CLI.hpp>

#include <ostream>
#include <string>

#include "core/command/ZET.h"
#include "core/channel/ZET50LowLevel.h"
#include "cli/TerminalUi.h"
#include "core/pages/network/NetScan2.h"
#include "core/pages/network/NetScanDevreyeAlma2.h"

namespace zet::cli {

struct ScanArgs {
    CLI::App* sub = nullptr;  // parsed() when `scan` was chosen
    bool commission = false;
    std::string save;         // empty: not saved
};

// One row as the scan prints it: a JSON object on one line, or lines of text whose terminal texts have
// their control characters escaped, so that a terminal can neither forge rows nor drive the screen.
void printRow(const ScanRow& row, bool json, std::ostream& out);
void printRow(const CommissionRow& row, bool json, std::ostream& out);

// Adds the `scan` subcommand.
void addScanCommand(CLI::App& app, ScanArgs& args);

// The detailed scan on the port `g.comPortNumber` names, with `ui` as its runner (Stop ends it before
// the next address). Returns the exit status: 0 when the scan ran to its end (and the list was saved,
// if asked), 1 when it was stopped, its port's device went away or could not be opened (said on
// `err`), or the file could not be written (the rows found so far are saved either way), 2 (nothing
// scanned) when the file to save cannot be created.
int runDetailedScan(ZET& zet, ZET50LowLevel& channels, TerminalUi& ui, const ScanArgs& args, bool json,
                    std::ostream& out, std::ostream& err);
// The commissioning scan on the channel port `g.comPortNumber` names; exit status as above, and 1
// when the channel cannot be opened.
int runCommissionScan(ZET& zet, ZET50LowLevel& channels, ProjectGlobals& g, TerminalUi& ui, const ScanArgs& args,
                      bool json, std::ostream& out, std::ostream& err);

}  // namespace zet::cli
