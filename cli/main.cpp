// zetctl: the terminal commands from the shell, for technicians and production-line scripts.
//
// Exit status: 0 when every terminal answered with result 0, 1 when any other result came back
// (its text is printed) or the port cannot be opened, 2 for a command line that cannot be understood.

#include <CLI/CLI.hpp>

#include <csignal>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/AddressList.h"
#include "cli/AnswerFields.h"
#include "cli/Commands.h"
#include "cli/ScanCommands.h"
#include "core/command/ZET.h"
#include "core/serial/PosixSerialLine.h"
#include "core/channel/ZET50LowLevel.h"
#include "core/shell/Config.h"
#include "core/shell/ProjectGlobals.h"
#include "core/shell/UDil.h"

namespace {

using namespace zet;
using Json = nlohmann::ordered_json;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

struct Options {
    std::string port = "COM1";
    std::uint32_t baud = 115200;
    int receiveMode = 1;
    bool logPackets = false;
    std::string lang;
    bool json = false;
    bool channel = false;
};

// The channel port a device path typed by hand is put on: COM numbers 1..9 stay with the port map.
constexpr int kTypedDeviceChannelPort = 0;

// "COM3", "com 3", "3" -> 3; nullopt for anything else (a device path).
std::optional<int> comNumberOf(std::string text) {
    if (text.size() >= 3 && (text.compare(0, 3, "COM") == 0 || text.compare(0, 3, "com") == 0)) text.erase(0, 3);
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    if (text.size() != 1 || text[0] < '1' || text[0] > '9') return std::nullopt;
    return text[0] - '0';
}

std::string dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

void printOutcome(const std::string& command, int address, const cli::Outcome& outcome, const ZET& zet,
                  const ProjectGlobals& g, bool json) {
    Json fields = cli::answerFields(zet, g);
    for (const auto& [name, value] : outcome.read.items()) fields[name] = value;
    if (json) {
        const Json out{{"command", command},
                       {"address", address},
                       {"result", outcome.code},
                       {"resultText", ResultText(g, outcome.code)},
                       {"fields", fields}};
        std::cout << dump(out) << "\n";
        return;
    }
    std::cout << "ZET " << address << "  result " << int(outcome.code) << ": " << ResultText(g, outcome.code) << "\n";
    for (const auto& [name, value] : fields.items()) std::cout << "  " << name << ": " << dump(value) << "\n";
}

void printChannelOutcome(const std::string& command, int address, const cli::Outcome& outcome, bool json) {
    const std::string text = ZET50LowLevel::ChannelStatusText(outcome.code);
    if (json) {
        const Json out{{"command", command},
                       {"address", address},
                       {"result", outcome.code},
                       {"resultText", text},
                       {"fields", outcome.read}};
        std::cout << dump(out) << "\n";
        return;
    }
    std::cout << "ZET " << address << "  result " << int(outcome.code) << ": " << text << "\n";
    for (const auto& [name, value] : outcome.read.items()) std::cout << "  " << name << ": " << dump(value) << "\n";
}

class Session {
public:
    explicit Session(const Options& options)
        : home_(DataHome::fromEnvironment()),
          g_(home_, clock_),
          zet_(g_, opener_),
          channel_(g_, opener_),
          options_(options) {}

    // Opens the low-level channel on the port instead of the command port; false (message printed)
    // when it cannot be opened.
    bool openChannel() {
        prepare();
        const auto com = comNumberOf(options_.port);
        channelPort_ = com ? *com : kTypedDeviceChannelPort;
        if (!com) g_.portMap.set(channelPort_, options_.port);
        if (channel_.OpenChannel(channelPort_, g_.baudIndex)) return true;
        std::cerr << "zetctl: " << g_.text(UDil::sCanNotOpen) << ": " << channel_.ChannelOpenFailure() << "\n";
        return false;
    }
    void closeChannel() { channel_.CloseChannel(channelPort_); }
    ZET50LowLevel& channel() { return channel_; }
    int channelPort() const { return channelPort_; }

    // Prepares the shared state from the config file and the options and opens the port; false
    // (message printed) when the port cannot be opened.
    bool open() {
        prepare();
        const auto com = comNumberOf(options_.port);
        const auto baudIndex = static_cast<std::uint8_t>(g_.baudIndex);
        const std::uint8_t result = com ? zet_.OpenPort(static_cast<std::uint8_t>(*com), baudIndex)
                                        : zet_.OpenPortDevice(options_.port, baudIndex);
        if (result == 0) return true;
        const std::string name = com ? PortOpenFailureText(g_, *com, result)
                                     : options_.port + "[" + std::to_string(result) + "]" + g_.text(UDil::sCanNotOpen);
        std::cerr << "zetctl: " << name;
        if (!zet_.openFailureReason().empty()) std::cerr << ": " << zet_.openFailureReason();
        std::cerr << "\n";
        // A port whose set-up failed past the open step still carries bytes; only a failed open is fatal.
        return zet_.isOpen();
    }

    ZET& zet() { return zet_; }
    ProjectGlobals& globals() { return g_; }

    // The scans reopen the port by its number at each rate: a device typed by hand is put on port 0.
    void numberPortForScan(int port) {
        if (!comNumberOf(options_.port)) g_.portMap.set(kTypedDeviceChannelPort, options_.port);
        g_.comPortNumber = port;
    }
    int comOrTypedPort() const { return comNumberOf(options_.port).value_or(kTypedDeviceChannelPort); }

private:
    // The shared state from the config file and the options.
    void prepare() {
        if (const std::string error = home_.createFolders(); !error.empty()) std::cerr << "zetctl: " << error << "\n";
        const Config config = loadConfig(home_.configFile());
        for (const auto& e : config.errors) std::cerr << "zetctl: " << e << "\n";
        std::vector<std::string> mapErrors;
        g_.portMap = buildPortMap(config.ports, mapErrors);
        for (const auto& e : mapErrors) std::cerr << "zetctl: " << e << "\n";

        g_.languageIndex = config.languageIndex.value_or(0);
        if (!options_.lang.empty()) g_.languageIndex = *parseLanguage(options_.lang);
        g_.onFirstLogFailure = [](const std::string& text) { std::cerr << "zetctl: " << text << "\n"; };
        g_.baudIndex = baudIndexOf(options_.baud);
        g_.receiveMode = static_cast<std::uint8_t>(options_.receiveMode);
        g_.packetLogging = options_.logPackets ? 1 : 0;
    }

    DataHome home_;
    SystemClock clock_;
    ProjectGlobals g_;
    PosixSerialOpener opener_;
    ZET zet_;
    ZET50LowLevel channel_;
    Options options_;
    int channelPort_ = kTypedDeviceChannelPort;
};

// A command over the low-level channel: its channel form for each address, or its whole-list form.
int runOverChannel(cli::Command& command, const std::vector<std::uint8_t>& addresses, const Options& options) {
    if (!command.runChannel && !command.runChannelList) {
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
    if (command.runChannelList) {
        exitStatus = command.runChannelList(session.channel(), session.globals(), session.channelPort(), addresses,
                                            options.json);
    } else {
        for (std::uint8_t address : addresses) {
            const cli::Outcome outcome = command.runChannel(session.channel(), session.channelPort(), address);
            printChannelOutcome(command.name, address, outcome, options.json);
            if (outcome.code != kChannelStatusOk) exitStatus = kExitFailed;
        }
    }
    session.closeChannel();
    return exitStatus;
}

// zetctl scan: the detailed scan over the command port, or the commissioning scan over the channel.
int runScan(const cli::ScanArgs& args, const Options& options) {
    std::signal(SIGINT, [](int) { cli::scanInterrupted = true; });
    Session session(options);
    if (args.commission) {
        if (!session.openChannel()) return kExitFailed;
        session.numberPortForScan(session.channelPort());
        return cli::runCommissionScan(session.channel(), session.globals(), args, options.json, std::cout, std::cerr);
    }
    if (!session.open()) return kExitFailed;
    session.numberPortForScan(session.comOrTypedPort());
    return cli::runDetailedScan(session.zet(), args, options.json, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"zetctl: commands for ZET terminals on a serial line"};
    app.require_subcommand(1);
    Options options;
    app.add_option("--port", options.port, "COM1..COM9 (see the port map) or a device path such as /dev/ttyUSB0")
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
    app.add_flag("--channel", options.channel,
                 "run identify, poll, clock read and nvram read over the low-level channel (retries, channel log)");

    cli::CommandSet commands;
    cli::addCommands(app, commands);
    cli::ScanArgs scanArgs;
    cli::addScanCommand(app, scanArgs);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? kExitOk : kExitUsage;
    }

    if (scanArgs.sub->parsed()) return runScan(scanArgs, options);

    cli::Command* chosen = nullptr;
    for (auto& c : commands.commands)
        if (c->sub->parsed()) chosen = c.get();
    if (!chosen) return kExitUsage;
    std::vector<std::uint8_t> addresses;
    std::string error;
    if (!cli::parseAddressList(chosen->addresses, addresses, error) ||
        (chosen->validate && !(error = chosen->validate()).empty())) {
        std::cerr << "zetctl " << chosen->name << ": " << error << "\n";
        return kExitUsage;
    }

    const bool overChannel = options.channel || chosen->runChannelList;
    if (overChannel) return runOverChannel(*chosen, addresses, options);

    Session session(options);
    if (!session.open()) return kExitFailed;
    bool allOk = true;
    for (std::uint8_t address : addresses) {
        const cli::Outcome outcome = chosen->run(session.zet(), address);
        printOutcome(chosen->name, address, outcome, session.zet(), session.globals(), options.json);
        allOk = allOk && outcome.code == kResultOk;
    }
    session.zet().ClosePort();
    return allOk ? kExitOk : kExitFailed;
}
