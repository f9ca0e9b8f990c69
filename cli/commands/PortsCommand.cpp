/*
 * Registers the subcommand that shows how COM numbers map to serial devices, and prints its
 * result. On a run, the callback joins the session's port map with a fresh device listing, and the
 * printer writes one text line or one JSON object per entry. The exit status is worked out from
 * the same entries, so it agrees with what was printed.
 */
#include "cli/commands/PortsCommand.h"

#include <algorithm>
#include <ostream>

#include <nlohmann/json.hpp>

#include "cli/JsonText.h"
#include "cli/commands/Groups.h"
#include "core/serial/SerialDevices.h"
#include "core/shell/ControlEscape.h"

namespace zet::cli {

void addPortsCommand(CLI::App& app, CommandSet& set) {
    Command& ports = addCommand(
        app, set, "ports", "ports",
        "list the serial ports: each COM number with its device (the port map: COM 1.. follow the USB "
        "adapters, then the on-board ports; the config file and ZETTOOLS_PORTS change it) and what udev "
        "knows of it (USB vendor, model, serial number, /dev/serial/by-id name), then the devices no COM "
        "number reaches. Opens no port. Exit status 1 when no COM number reaches a device that is there",
        noAddresses());
    // The callback uses only the port map from the session, neither the port nor the channels.
    ports.needs = LineNeeds::Nothing;
    ports.runLine = [](Session& session, const std::vector<std::uint8_t>&, const Printer& printer) {
        return printPortList(portList(session.globals().portMap, listSerialDevices()), printer.json, printer.out);
    };
}

ExitStatus printPortList(const std::vector<PortListEntry>& list, bool json, std::ostream& out) {
    for (const PortListEntry& entry : list) {
        if (!json) {
            out << escapeControls(portListLine(entry)) << "\n";
            continue;
        }
        nlohmann::ordered_json row;
        // A com of 0 marks a device without a COM number; JSON shows it as null.
        row["com"] = entry.com == 0 ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(entry.com);
        row["device"] = entry.device;
        row["present"] = entry.present;
        // Without device information the defaults are written, so every object has the same keys.
        const SerialDeviceInfo info = entry.info.value_or(SerialDeviceInfo{});
        row["vendor"] = info.vendor;
        row["model"] = info.model;
        row["serial"] = info.serial;
        row["byId"] = info.byId;
        row["driver"] = info.driver;
        out << jsonText(row) << "\n";
    }
    if (!json && list.empty()) out << "no serial ports: no COM number is mapped and udev lists no serial device\n";
    // An entry needs both: a present device with com 0 does not count, nor does COM 3 with its
    // device absent. An empty list gives failure.
    const bool usable = std::any_of(list.begin(), list.end(), [](const PortListEntry& e) { return e.com != 0 && e.present; });
    return usable ? kExitOk : kExitFailed;
}

}  // namespace zet::cli
