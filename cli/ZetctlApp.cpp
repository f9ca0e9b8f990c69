#include "cli/ZetctlApp.h"

#include <vector>

#include "cli/commands/GroupTable.h"
#include "core/shell/ProjectGlobals.h"

namespace zet::cli {

ZetctlApp::ZetctlApp() {
    app.require_subcommand(1);
    app.add_option("--port", options.port,
                   "COM1..COM9 (see the port map), a device path such as /dev/ttyUSB0, or a serial device server: "
                   "tcp://HOST:PORT or rfc2217://HOST:PORT")
        ->capture_default_str();
    app.add_option("--baud", options.baud, "line rate")
        ->check(CLI::IsMember(std::vector<std::uint32_t>(kBaudRates.begin(), kBaudRates.end())))
        ->capture_default_str();
    app.add_option("--receive-mode", options.receiveMode, "1: framed reading that ends with the answer; 0: fixed wait")
        ->check(CLI::Range(0, 1))
        ->capture_default_str();
    app.add_flag("--log-packets", options.logPackets, "write every request and answer to the operation log");
    app.add_option("--lang", options.lang, "language of the texts: tr or en")->check(CLI::IsMember({"tr", "en"}));
    app.add_flag("--json", options.json, "print one JSON object per terminal and command");
    app.add_flag("--yes", options.yes, "answer yes to every question (needed when standard input is not a terminal)");
    app.add_flag("--channel", options.channel,
                 "run identify, poll, clock read and nvram read over the low-level channel (retries, channel log)");

    addAllCommands(app, commands);
}

}  // namespace zet::cli
