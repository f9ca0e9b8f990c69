// zetctl: the terminal commands from the shell, for technicians and production-line scripts.
//
// Exit status: 0 when the terminal answered with result 0, 1 for any other result (its text is printed)
// or when the port cannot be opened, 2 for a command line that cannot be understood.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/AnswerFields.h"
#include "cli/HexBytes.h"
#include "command/ZET.h"
#include "link/PosixSerialLine.h"
#include "shell/Config.h"
#include "shell/ProjectGlobals.h"
#include "shell/UDil.h"

namespace {

using namespace zet;
using Json = nlohmann::ordered_json;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// The request and wait base of a command given on the command line.
constexpr std::uint16_t kDefaultSendWaitMs = 75;

struct Options {
    std::string port = "COM1";
    std::uint32_t baud = 115200;
    int receiveMode = 1;
    bool logPackets = false;
    std::string lang;
    bool json = false;
};

// "COM3", "com 3", "3" -> 3; nullopt for anything else (a device path).
std::optional<int> comNumberOf(std::string text) {
    if (text.size() >= 3 && (text.compare(0, 3, "COM") == 0 || text.compare(0, 3, "com") == 0)) text.erase(0, 3);
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    if (text.size() != 1 || text[0] < '1' || text[0] > '9') return std::nullopt;
    return text[0] - '0';
}

void printResult(const std::string& command, int address, std::uint8_t code, const ZET& zet,
                 const ProjectGlobals& g, bool json) {
    const Json fields = cli::answerFields(zet, g);
    if (json) {
        Json out{{"command", command}, {"address", address}, {"result", code}, {"resultText", ResultText(g, code)},
                 {"fields", fields}};
        std::cout << out.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
        return;
    }
    std::cout << "result " << int(code) << ": " << ResultText(g, code) << "\n";
    for (const auto& [name, value] : fields.items())
        std::cout << "  " << name << ": " << value.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
}

class Session {
public:
    Session(const Options& options)
        : home_(DataHome::fromEnvironment()), g_(home_, clock_), zet_(g_, opener_), options_(options) {}

    // Prepares the shared state from the config file and the options; false (message printed) when the
    // port cannot be opened.
    bool open() {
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

        const auto com = comNumberOf(options_.port);
        const auto baudIndex = static_cast<std::uint8_t>(g_.baudIndex);
        const std::uint8_t result = com ? zet_.OpenPort(static_cast<std::uint8_t>(*com), baudIndex)
                                        : zet_.OpenPortDevice(options_.port, baudIndex);
        if (result == 0) return true;
        const std::string name = com ? PortOpenFailureText(g_, *com, result)
                                     : options_.port + "[" + std::to_string(result) + "]" +
                                           g_.text(UDil::sCanNotOpen);
        std::cerr << "zetctl: " << name;
        if (!zet_.openFailureReason().empty()) std::cerr << ": " << zet_.openFailureReason();
        std::cerr << "\n";
        // A port whose set-up failed past the open step still carries bytes; only a failed open is fatal.
        return zet_.isOpen();
    }

    ZET& zet() { return zet_; }
    ProjectGlobals& globals() { return g_; }

private:
    DataHome home_;
    SystemClock clock_;
    ProjectGlobals g_;
    PosixSerialOpener opener_;
    ZET zet_;
    Options options_;
};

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
    app.add_flag("--json", options.json, "print one JSON object per command");

    int address = 0;
    auto addAddress = [&](CLI::App* sub) {
        sub->add_option("ADDR", address, "terminal address")->required()->check(CLI::Range(0, 255));
    };
    CLI::App* identify = app.add_subcommand("identify", "read the hardware and software identity (command 99)");
    addAddress(identify);
    CLI::App* poll = app.add_subcommand("poll", "poll the terminal (command 70)");
    addAddress(poll);
    CLI::App* send = app.add_subcommand("send", "send any request: the command code and its bytes in hex");
    addAddress(send);
    std::vector<std::string> hex;
    int waitBase = kDefaultSendWaitMs;
    send->add_option("HEX", hex, "request bytes in hex: 46, 0x46 or 46010203")->required();
    send->add_option("--wait", waitBase, "wait base in ms")->check(CLI::Range(1, 65535))->capture_default_str();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? kExitOk : kExitUsage;
    }

    std::vector<std::uint8_t> request;
    if (send->parsed()) {
        std::string error;
        if (!cli::parseHexBytes(hex, request, error) || request.empty() || request.size() > 255) {
            std::cerr << "zetctl send: " << (error.empty() ? "the request must hold 1 to 255 bytes" : error) << "\n";
            return kExitUsage;
        }
    }

    Session session(options);
    if (!session.open()) return kExitFailed;
    ZET& zet = session.zet();
    ProjectGlobals& g = session.globals();
    const auto addr = static_cast<std::uint8_t>(address);

    std::string command;
    std::uint8_t code = 0;
    if (identify->parsed()) {
        command = "identify";
        code = zet.ReadIdentity(addr);
    } else if (poll->parsed()) {
        command = "poll";
        code = zet.PollTerminal(addr);
    } else {
        command = "send";
        g.waitBase = static_cast<std::uint16_t>(waitBase);
        code = zet.Transact(addr, request);
    }
    printResult(command, address, code, zet, g, options.json);
    zet.ClosePort();
    return code == 0 ? kExitOk : kExitFailed;
}
