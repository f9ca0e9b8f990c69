#include "cli/ScanCommands.h"

#include <nlohmann/json.hpp>

#include "core/pages/network/NetScan2.h"
#include "core/pages/network/NetScanDevreyeAlma2.h"
#include "core/shell/UDil.h"

namespace zet::cli {

std::atomic<bool> scanInterrupted{false};

namespace {

using Json = nlohmann::ordered_json;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;

std::string dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// "---" for a value that was not read, as the saved list shows it.
std::string parameterText(std::int32_t value) { return value == -1 ? "---" : std::to_string(value); }

void printRow(const ScanRow& r, bool json, std::ostream& out) {
    if (json) {
        out << dump(Json{{"command", "scan"},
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
    out << "ZET " << r.address << "  " << r.baud << " bps  " << r.state << "\n"
        << "  hw: " << r.hardwareIdentity << " | sw: " << r.softwareIdentity << " | IT: " << r.itVersion << "\n"
        << "  serial: " << r.serialNumber << " | clock: " << r.dateTime << " | params: " << parameterText(r.parameters[0])
        << " " << parameterText(r.parameters[1]) << " " << parameterText(r.parameters[2]) << " "
        << parameterText(r.parameters[3]) << std::endl;
}

void printRow(const CommissionRow& r, bool json, std::ostream& out) {
    if (json) {
        out << dump(Json{{"command", "scan --commission"},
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
    out << "ZET " << r.address << "  " << r.baud << " bps  " << r.state;
    if (!r.detail.empty()) out << "  [" << r.detail << "]";
    out << "\n  hw: " << r.hardwareIdentity << " | sw: " << r.softwareIdentity << " | IT: " << r.itVersion << "\n"
        << "  serial: " << r.serialNumber << " | clock: " << r.dateTime << std::endl;
}

// Progress on the error stream, once per rate, so the printed rows stay clean.
ScanEvents scanEvents(std::ostream& err, std::function<void()> stop) {
    ScanEvents events;
    events.rateStarted = [&err](int n) {
        err << "zetctl scan: " << kBaudRates[static_cast<std::size_t>(n)] << " bps" << std::endl;
    };
    events.processEvents = [stop = std::move(stop)] {
        if (scanInterrupted.load()) stop();
    };
    return events;
}

int finish(bool completed, bool saved, int found, const ScanArgs& args, std::ostream& err) {
    err << "zetctl scan: " << (completed ? "completed" : "stopped") << ", " << found << " found" << std::endl;
    if (!args.save.empty() && !saved) {
        err << "zetctl scan: cannot write " << args.save << std::endl;
        return kExitFailed;
    }
    return completed ? kExitOk : kExitFailed;
}

}  // namespace

void addScanCommand(CLI::App& app, ScanArgs& args) {
    args.sub = app.add_subcommand("scan", "scan the line: every address at every rate (or --commission: 1..255 at "
                                          "115,200 bit/s over the channel), one row per terminal found");
    args.sub->add_flag("--commission", args.commission,
                       "the commissioning scan: identity, setup screen and line faults of each address");
    args.sub->add_option("--save", args.save, "write the list to this file as the scan pages save it");
}

int runDetailedScan(ZET& zet, const ScanArgs& args, bool json, std::ostream& out, std::ostream& err) {
    std::vector<ScanRow> rows;
    NetworkScan* running = nullptr;
    ScanEvents events = scanEvents(err, [&running] { running->stop(); });
    events.rowAdded = [&rows, json, &out](const ScanRow& r) {
        rows.push_back(r);
        printRow(r, json, out);
    };
    NetworkScan scan(zet, events);
    running = &scan;
    const bool completed = scan.scanAllRates();
    zet.ClosePort();
    const bool saved = args.save.empty() || saveScanList(zet.globals(), rows, args.save);
    return finish(completed, saved, static_cast<int>(rows.size()), args, err);
}

int runCommissionScan(ZET50LowLevel& channels, ProjectGlobals& g, const ScanArgs& args, bool json, std::ostream& out,
                      std::ostream& err) {
    std::vector<CommissionRow> rows;
    CommissioningScan* running = nullptr;
    CommissioningScan scan(channels, g, scanEvents(err, [&running] { running->stop(); }),
                           [&rows, json, &out](const CommissionRow& r) {
                               rows.push_back(r);
                               printRow(r, json, out);
                           });
    running = &scan;
    const CommissioningScan::Outcome outcome = scan.run();
    channels.CloseChannel(g.comPortNumber);
    if (outcome == CommissioningScan::Outcome::ChannelFailed) {
        err << "zetctl: " << g.text(UDil::sCanNotOpen) << ": " << channels.ChannelOpenFailure() << std::endl;
        return kExitFailed;
    }
    const bool saved = args.save.empty() || saveCommissionList(g, rows, args.save);
    return finish(outcome == CommissioningScan::Outcome::Completed, saved, static_cast<int>(rows.size()), args, err);
}

}  // namespace zet::cli
