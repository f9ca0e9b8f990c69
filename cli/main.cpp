// zetctl: the terminal commands from the shell, for technicians and production-line scripts.
//
// Exit status: 0 when every terminal answered with result 0, 1 when any other result came back
// (its text is printed), a load was cancelled or the port cannot be opened, 2 for a command line that
// cannot be understood. A list command over the channel (linestats, linetest, bios load) says itself
// what its status means.

#include <CLI/CLI.hpp>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/AddressList.h"
#include "cli/AnswerFields.h"
#include "cli/Commands.h"
#include "cli/Completion.h"
#include "cli/DifCommands.h"
#include "cli/JsonText.h"
#include "cli/PortsCommand.h"
#include "cli/ScanCommands.h"
#include "cli/TerminalUi.h"
#include "cli/ZetctlApp.h"
#include "core/app/AppCore.h"
#include "core/command/ZET.h"
#include "core/channel/ZET50LowLevel.h"
#include "core/shell/Config.h"
#include "core/shell/ControlEscape.h"
#include "core/shell/ProjectGlobals.h"
#include "core/shell/UDil.h"

namespace {

using namespace zet;
using Json = nlohmann::ordered_json;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

using Options = cli::GlobalOptions;

void printOutcome(const std::string& command, int address, const cli::Outcome& outcome, const ZET& zet,
                  const ProjectGlobals& g, bool json) {
    Json fields = cli::answerFields(zet, g);
    for (const auto& [name, value] : outcome.read.items()) fields[name] = value;
    // A stopped operation did not finish, whatever its last exchange gave.
    const std::string resultText = outcome.stopped ? g.text(UDil::sProcessCancelled)
                                   : outcome.passed  ? outcome.verdict
                                                     : ResultText(g, outcome.code);
    if (json) {
        Json out{{"command", command},
                 {"address", address},
                 {"result", outcome.code},
                 {"resultText", resultText},
                 {"fields", fields}};
        if (outcome.stopped) out["cancelled"] = true;
        if (outcome.passed) out["passed"] = *outcome.passed;
        std::cout << cli::jsonText(out) << std::endl;
        return;
    }
    const std::string verdict = outcome.stopped ? "cancelled"
                                : outcome.passed  ? (*outcome.passed ? "passed" : "FAILED")
                                                  : "result " + std::to_string(outcome.code);
    std::cout << "ZET " << address << "  " << verdict << ": " << resultText << "\n";
    for (const auto& [name, value] : fields.items()) std::cout << "  " << name << ": " << cli::jsonText(value) << "\n";
    std::cout << std::flush;
}

void printChannelOutcome(const std::string& command, int address, const cli::Outcome& outcome, bool json) {
    const std::string text = ZET50LowLevel::ChannelStatusText(outcome.code);
    if (json) {
        const Json out{{"command", command},
                       {"address", address},
                       {"result", outcome.code},
                       {"resultText", text},
                       {"fields", outcome.read}};
        std::cout << cli::jsonText(out) << std::endl;
        return;
    }
    std::cout << "ZET " << address << "  result " << int(outcome.code) << ": " << text << "\n";
    for (const auto& [name, value] : outcome.read.items())
        std::cout << "  " << name << ": " << cli::jsonText(value) << "\n";
    std::cout << std::flush;
}

// The program's core set up from the config file and the options, and its runner on the terminal.
class Session {
public:
    explicit Session(const Options& options)
        : options_(options), ui_(core_.clock(), cli::terminalSetup(options.yes), std::cin, std::cerr) {
        ProjectGlobals& g = core_.g;
        for (const auto& problem : core_.start(options.lang)) std::cerr << "zetctl: " << problem << "\n";
        // Said once a run; the file is read all the same.
        if (const std::string warning = configOpenToOthers(g.home.configFile(), ::geteuid()); !warning.empty())
            std::cerr << "zetctl: warning: " << warning << "\n";
        g.onFirstLogFailure = [](const std::string& text) { std::cerr << "zetctl: " << text << "\n"; };
        g.baudIndex = baudIndexOf(options.baud);
        g.receiveMode = static_cast<std::uint8_t>(options.receiveMode);
        g.packetLogging = options.logPackets ? 1 : 0;
        // A device path typed by hand becomes COM 0 (also in the channel log).
        core_.choosePort(options.port);
    }

    // Opens the command port; false (message printed) when it cannot be opened.
    bool openPort() {
        ProjectGlobals& g = core_.g;
        const std::uint8_t result =
            core_.port.OpenPort(static_cast<std::uint8_t>(g.comPortNumber), static_cast<std::uint8_t>(g.baudIndex));
        if (result == 0) return true;
        const std::string name = g.comPortNumber != kTypedDevicePort
                                     ? PortOpenFailureText(g, g.comPortNumber, result)
                                     : options_.port + "[" + std::to_string(result) + "]" + g.text(UDil::sCanNotOpen);
        // The device's name comes from the config file or the command line: shown with its controls escaped.
        std::cerr << "zetctl: " << escapeControls(name);
        if (!core_.port.openFailureReason().empty())
            std::cerr << ": " << escapeControls(core_.port.openFailureReason());
        std::cerr << "\n";
        // A port whose set-up failed past the open step still carries bytes; only a failed open is fatal.
        return core_.port.isOpen();
    }
    // Opens the low-level channel on the port instead; false (message printed) when it cannot be opened.
    bool openChannel() {
        if (core_.channels.OpenChannel(port(), core_.g.baudIndex)) return true;
        std::cerr << "zetctl: " << core_.g.text(UDil::sCanNotOpen) << ": "
                  << escapeControls(core_.channels.ChannelOpenFailure()) << "\n";
        return false;
    }

    int port() const { return core_.g.comPortNumber; }
    ZET& zet() { return core_.port; }
    ZET50LowLevel& channels() { return core_.channels; }
    ProjectGlobals& globals() { return core_.g; }
    cli::TerminalUi& ui() { return ui_; }
    // What the commands' operations run with.
    OperationContext context() { return core_.operation(ui_); }

private:
    AppCore core_;
    Options options_;
    cli::TerminalUi ui_;
};

// Every command over ADDRS runs here: one terminal after the other, each result printed as it comes,
// progress on stderr, and Ctrl-C ending the list after the current terminal with what was done so far
// printed. `runOne` returns the text of a lost port (its device went away) or nothing: a lost port
// ends the list at once with that text, as no terminal can answer any more. Returns false when stopped.
bool runOverAddresses(const std::string& command, const std::vector<std::uint8_t>& addresses, cli::TerminalUi& ui,
                      const std::function<std::optional<std::string>(std::uint8_t)>& runOne) {
    const std::size_t total = addresses.size();
    for (std::size_t i = 0; i < total; ++i) {
        ui.endProgressLine();
        if (ui.stopRequested()) {
            std::cerr << "zetctl " << command << ": stopped by Ctrl-C after " << i << " of " << total << " terminals\n";
            return false;
        }
        if (const auto lost = runOne(addresses[i])) {
            ui.endProgressLine();
            std::cerr << "zetctl " << command << ": " << escapeControls(*lost) << "; stopped after " << i + 1 << " of "
                      << total << " terminals\n";
            return false;
        }
        // The result lines say how far a list got; a bar is added only where it redraws itself.
        if (total > 1 && ui.redrawsProgress()) ui.progress(static_cast<int>((i + 1) * 100 / total));
    }
    ui.endProgressLine();
    return true;
}

// The rates the low-level channel runs at, as "9600, 19200, ..." (its table marks others with 0).
std::string channelRatesText() {
    std::string text;
    for (std::uint32_t rate : kChannelBaudRates)
        if (rate != 0) text += (text.empty() ? "" : ", ") + std::to_string(rate);
    return text;
}

bool channelTakesRate(std::uint32_t baud) {
    return baud != 0 && std::find(kChannelBaudRates.begin(), kChannelBaudRates.end(), baud) != kChannelBaudRates.end();
}

// A command over the low-level channel: its channel form for each address, or its whole-list form
// (`wholeList`).
int runOverChannel(cli::Command& command, const std::vector<std::uint8_t>& addresses, const Options& options,
                   bool wholeList) {
    if (!channelTakesRate(options.baud)) {
        std::cerr << "zetctl " << command.name << ": the channel runs at " << channelRatesText() << " bps, not at "
                  << options.baud << "\n";
        return kExitUsage;
    }
    if (!command.runChannel && !wholeList) {
        std::cerr << "zetctl " << command.name << ": has no channel form (--channel takes identify, poll, "
                  << "clock read and nvram read)\n";
        return kExitUsage;
    }
    for (std::uint8_t address : addresses) {
        if (address == 0) {
            std::cerr << "zetctl " << command.name << ": the channel talks to addresses 1..255\n";
            return kExitUsage;
        }
    }
    Session session(options);
    if (!session.openChannel()) return kExitFailed;
    int exitStatus = kExitOk;
    if (wholeList) {
        exitStatus = command.runChannelList(session.zet(), session.channels(), session.globals(), session.port(), addresses,
                                            options.json, session.ui());
    } else {
        const bool finished = runOverAddresses(command.name, addresses, session.ui(), [&](std::uint8_t address) {
            const cli::Outcome outcome = command.runChannel(session.channels(), session.port(), address);
            printChannelOutcome(command.name, address, outcome, options.json);
            if (outcome.code != kChannelStatusOk) exitStatus = kExitFailed;
            return session.channels().ChannelLastStatusCode(session.port()) == kChannelLineLost
                       ? std::optional(LineLostText(session.globals(), session.port()))
                       : std::nullopt;
        });
        if (!finished) exitStatus = kExitFailed;
    }
    session.channels().CloseChannel(session.port());
    return exitStatus;
}

// zetctl scan: the detailed scan over the command port, or the commissioning scan over the channel.
int runScan(const cli::ScanArgs& args, const Options& options) {
    Session session(options);
    if (args.commission)
        return cli::runCommissionScan(session.zet(), session.channels(), session.globals(), session.ui(), args,
                                      options.json, std::cout, std::cerr);
    if (!session.openPort()) return kExitFailed;
    return cli::runDetailedScan(session.zet(), session.channels(), session.ui(), args, options.json, std::cout,
                                std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    cli::ZetctlApp zetctl;
    CLI::App& app = zetctl.app;
    const Options& options = zetctl.options;
    cli::ScanArgs& scanArgs = zetctl.scan;
    cli::DifArgs& difArgs = zetctl.dif;
    cli::CommandSet& commands = zetctl.commands;
    CLI::App* ports = zetctl.ports;
    CLI::App* completion = zetctl.completion;
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? kExitOk : kExitUsage;
    }

    if (completion->parsed()) {
        std::cout << cli::bashCompletionScript(app, "zetctl");
        return kExitOk;
    }
    cli::installInterruptHandler();
    if (scanArgs.sub->parsed()) return runScan(scanArgs, options);
    if (difArgs.chosen()) return cli::runDif(difArgs, options.lang == "en" ? 1 : 0, std::cout, std::cerr);
    if (ports->parsed()) {
        Session session(options);
        return cli::printPortList(portList(session.globals().portMap, listSerialDevices()), options.json, std::cout);
    }

    cli::Command* chosen = nullptr;
    for (auto& c : commands.commands)
        if (c->sub->parsed()) chosen = c.get();
    if (!chosen) return kExitUsage;
    std::vector<std::uint8_t> addresses;
    std::string error;
    // The command's own check comes first: it may take its addresses from elsewhere (record --restore).
    if ((chosen->validate && !(error = chosen->validate()).empty()) ||
        !cli::parseAddressList(chosen->addresses, addresses, error)) {
        std::cerr << "zetctl " << chosen->name << ": " << error << "\n";
        return kExitUsage;
    }

    const bool wholeList =
        chosen->runChannelList && (!chosen->listOverChannel || chosen->listOverChannel());
    if (options.channel || wholeList) return runOverChannel(*chosen, addresses, options, wholeList);

    Session session(options);
    if (!session.openPort()) return kExitFailed;
    bool allOk = true;
    const bool finished = runOverAddresses(chosen->name, addresses, session.ui(), [&](std::uint8_t address) {
        const cli::Outcome outcome = chosen->run(session.context(), address);
        printOutcome(chosen->name, address, outcome, session.zet(), session.globals(), options.json);
        allOk = allOk && outcome.code == kResultOk && !outcome.stopped && outcome.passed.value_or(true);
        return session.zet().lineGone() ? std::optional(LineGoneText(session.zet(), session.port()))
                                        : std::nullopt;
    });
    session.zet().ClosePort();
    return allOk && finished ? kExitOk : kExitFailed;
}
