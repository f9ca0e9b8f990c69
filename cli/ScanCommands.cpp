#include "cli/ScanCommands.h"

#include <nlohmann/json.hpp>

#include "cli/JsonText.h"
#include "core/pages/network/NetScan2.h"
#include "core/pages/network/NetScanDevreyeAlma2.h"
#include "core/shell/ControlEscape.h"
#include "core/shell/OutputFile.h"
#include "core/shell/UDil.h"

namespace zet::cli {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

}  // namespace

void printRow(const ScanRow& r, bool json, std::ostream& out) {
    if (json) {
        out << jsonText(Json{{"command", "scan"},
                             {"address", r.address},
                             {"baud", r.baud},
                             {"state", r.state},
                             {"hardwareIdentity", r.hardwareIdentity},
                             {"softwareIdentity", r.softwareIdentity},
                             {"itVersion", r.itVersion},
                             {"dateTime", r.dateTime},
                             {"serialNumber", r.serialNumber},
                             {"parameters", r.parameters}})
            << std::endl;
        return;
    }
    out << "ZET " << r.address << "  " << r.baud << " bps  " << escapeControls(r.state) << "\n"
        << "  hw: " << escapeControls(r.hardwareIdentity) << " | sw: " << escapeControls(r.softwareIdentity)
        << " | IT: " << escapeControls(r.itVersion) << "\n"
        << "  serial: " << escapeControls(r.serialNumber) << " | clock: " << r.dateTime
        << " | params: " << scanParameterText(r.parameters[0]) << " " << scanParameterText(r.parameters[1]) << " "
        << scanParameterText(r.parameters[2]) << " " << scanParameterText(r.parameters[3]) << std::endl;
}

void printRow(const CommissionRow& r, bool json, std::ostream& out) {
    if (json) {
        out << jsonText(Json{{"command", "scan --commission"},
                             {"address", r.address},
                             {"baud", r.baud},
                             {"state", r.state},
                             {"detail", r.detail},
                             {"hardwareIdentity", r.hardwareIdentity},
                             {"softwareIdentity", r.softwareIdentity},
                             {"itVersion", r.itVersion},
                             {"dateTime", r.dateTime},
                             {"serialNumber", r.serialNumber}})
            << std::endl;
        return;
    }
    out << "ZET " << r.address << "  " << r.baud << " bps  " << escapeControls(r.state);
    if (!r.detail.empty()) out << "  [" << escapeControls(r.detail) << "]";
    out << "\n  hw: " << escapeControls(r.hardwareIdentity) << " | sw: " << escapeControls(r.softwareIdentity)
        << " | IT: " << escapeControls(r.itVersion) << "\n"
        << "  serial: " << escapeControls(r.serialNumber) << " | clock: " << r.dateTime << std::endl;
}

namespace {

// Prints each row on the output as it is found, and each rate on the error stream, so the printed
// rows stay clean.
template <class Row>
class PrintingSink final : public ScanSink<Row> {
public:
    PrintingSink(TerminalUi& ui, bool json, std::ostream& out, std::ostream& err)
        : ui_(ui), json_(json), out_(out), err_(err) {}
    void rateStarted(int n) override {
        ui_.endProgressLine();
        // n indexes the rate table unchecked, so the scan must pass a valid index.
        err_ << "zetctl scan: " << kBaudRates[static_cast<std::size_t>(n)] << " bps" << std::endl;
    }
    void rowFound(const Row& row) override {
        // Kept in the order found: after the scan the list is saved and counted from here, so rows
        // found before a stop are not lost.
        rows.push_back(row);
        ui_.endProgressLine();
        printRow(row, json_, out_);
    }
    std::vector<Row> rows;

private:
    TerminalUi& ui_;
    bool json_;
    std::ostream& out_;
    std::ostream& err_;
};

// `failure`: why the scan ended on its port (the device went away, or could not be opened); empty otherwise.
// `saveProblem`: why the list could not be written; empty when it was or none was asked for.
int finish(bool completed, const std::string& failure, const std::string& saveProblem, int found, TerminalUi& ui,
           std::ostream& err) {
    ui.endProgressLine();
    if (!failure.empty()) err << "zetctl scan: " << failure << std::endl;
    err << "zetctl scan: " << (completed ? "completed" : failure.empty() ? "stopped" : "ended early") << ", " << found
        << " found" << std::endl;
    if (!saveProblem.empty()) {
        err << "zetctl scan: cannot write " << saveProblem << std::endl;
        return kExitFailed;
    }
    return completed ? kExitOk : kExitFailed;
}

// Whether the list file can be written, tried before the scan so that a wrong path costs no scan of
// the whole line: the file Save makes is started and dropped again, so nothing changes. Refused when
// something other than a regular file stands there or the folder takes no new file. Says why.
bool saveFileCanBeWritten(const ScanArgs& args, std::ostream& err) {
    if (args.save.empty()) return true;
    const WholeFile trial(args.save);
    if (trial.good()) return true;
    err << "zetctl scan: cannot write " << args.save << ": " << trial.problem() << std::endl;
    return false;
}

}  // namespace

// CLI11 keeps references to the fields of args and fills them while parsing, so args must live at
// least that long.
void addScanCommand(CLI::App& app, ScanArgs& args) {
    args.sub = app.add_subcommand("scan", "scan the line: every address at every rate (or --commission: 1..255 at "
                                          "115,200 bit/s over the channel), one row per terminal found");
    args.sub->add_flag("--commission", args.commission,
                       "the commissioning scan: identity, setup screen and line faults of each address");
    args.sub->add_option("--save", args.save, "write the list to this file as the scan pages save it");
}

int runDetailedScan(ZET& zet, ZET50LowLevel& channels, TerminalUi& ui, const ScanArgs& args, bool json,
                    std::ostream& out, std::ostream& err) {
    if (!saveFileCanBeWritten(args, err)) return kExitUsage;
    PrintingSink<ScanRow> sink(ui, json, out, err);
    NetworkScan scan({zet, channels, zet.globals(), ui}, sink);
    const ScanOutcome outcome = scan.scanAllRates();
    zet.ClosePort();
    const std::string saveProblem = args.save.empty() ? "" : saveScanList(zet.globals(), sink.rows, args.save);
    return finish(outcome.succeeded(), scan.failure(), saveProblem,
                  static_cast<int>(sink.rows.size()), ui, err);
}

int runCommissionScan(ZET& zet, ZET50LowLevel& channels, ProjectGlobals& g, TerminalUi& ui, const ScanArgs& args,
                      bool json, std::ostream& out, std::ostream& err) {
    if (!saveFileCanBeWritten(args, err)) return kExitUsage;
    PrintingSink<CommissionRow> sink(ui, json, out, err);
    CommissioningScan scan({zet, channels, g, ui}, sink);
    const ScanOutcome outcome = scan.run();
    channels.CloseChannel(g.comPortNumber);
    if (outcome.notOpened) {
        err << "zetctl: " << g.text(UDil::sCanNotOpen) << ": " << channels.ChannelOpenFailure() << std::endl;
        return kExitFailed;
    }
    const std::string saveProblem = args.save.empty() ? "" : saveCommissionList(g, sink.rows, args.save);
    return finish(outcome.succeeded(), scan.failure(), saveProblem,
                  static_cast<int>(sink.rows.size()), ui, err);
}

}  // namespace zet::cli
