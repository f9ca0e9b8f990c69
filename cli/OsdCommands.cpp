// zetctl osd bios load, osd test and osd version: the OsdZET pages' work on the OSD display units that
// hang on the second serial port of the terminals of ADDRS. Every frame for a unit goes to its terminal
// over the low-level channel as serial data, so all three run over the channel, on the whole list at
// once. What the command line alone can tell (the addresses, that FILE is there, the test's length) is
// checked before the port opens: a bad one sends nothing.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/AddressList.h"
#include "cli/Commands.h"
#include "cli/JsonText.h"
#include "cli/ListRun.h"
#include "cli/TerminalUi.h"
#include "core/pages/hwtest/OsdLoader.h"
#include "core/pages/hwtest/OsdTest.h"
#include "core/shell/ControlEscape.h"

namespace zet::cli {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
// The longest test a command line may ask for: a day.
constexpr int kLongestTestSeconds = 86400;
// The test waits for its next refresh in steps this long, so that Ctrl-C ends it at once.
constexpr auto kWaitStep = std::chrono::milliseconds(100);

struct OsdLoadArgs {
    std::string file;
    bool noRetry = false;
};

struct OsdTestArgs {
    int seconds = 0;
    CLI::Option* secondsOption = nullptr;  // given: the test ends after that long, else at Ctrl-C
};

// "2, 3, 5"; "none" for no address.
std::string joined(const std::vector<int>& addresses) {
    if (addresses.empty()) return "none";
    std::string text;
    for (int address : addresses) text += (text.empty() ? "" : ", ") + std::to_string(address);
    return text;
}

// The loader asks whether to retry a block the unit's terminal did not take, again after every failed
// try. After Ctrl-C the answer is no, so a terminal whose block keeps failing ends (27) and the list
// stops after it, instead of the question coming back for ever (--yes would answer it yes each time).
class OsdLoadUi final : public ForwardingUi {
public:
    using ForwardingUi::ForwardingUi;
    bool confirm(const std::string& title, const std::string& text) override {
        return !inner().stopRequested() && inner().confirm(title, text);
    }
};

int loadOsdFirmware(const OperationContext& ctx, const std::vector<std::uint8_t>& addresses, const OsdLoadArgs& args,
                    bool json) {
    ProjectGlobals& g = ctx.g;
    UiHooks& runner = ctx.ui;
    const std::string command = "osd bios load";
    ListRunUi listUi(runner, args.noRetry);
    OsdLoadUi ui(listUi);
    ListRunSink sink(runner, command);
    OsdBiosListLoad load(ctx.withUi(ui), sink);
    // A refused file or a channel that does not open was shown through the runner; nothing was sent.
    if (!load.run(args.file, addresses)) return kExitFailed;
    std::vector<ListRunLine> lines;
    for (const OsdLoadLine& line : load.lines())
        lines.push_back({line, line.address, listResultText(g, line.result)});
    return finishListRun(g, {command, lines, addresses.size(), load.stopped(), "after the current terminal",
                             load.report()},
                         json, runner);
}

int printOsdVersions(ZET50LowLevel& channels, ProjectGlobals& g, const std::vector<std::uint8_t>& addresses,
                     bool json, UiHooks& ui) {
    const std::string command = "osd version";
    bool allRead = true;
    std::size_t done = 0;
    for (const std::uint8_t address : addresses) {
        ui.processEvents();
        if (ui.stopRequested()) {
            say(ui, command,
                "stopped by Ctrl-C after " + std::to_string(done) + " of " + std::to_string(addresses.size()) +
                    " terminals");
            return kExitFailed;
        }
        g.targetAddress = address;
        const std::optional<std::string> version = readOsdVersion(channels, g, address);
        const bool lost = channels.ChannelLastStatusCode(g.comPortNumber) == kChannelLineLost;
        // A terminal that took the request and answered its polls has no unit that answers behind it.
        const bool terminalAnswered = channels.ChannelLastStatusCode(g.comPortNumber) == kChannelStatusOk;
        allRead = allRead && version.has_value();
        ++done;
        if (json) {
            Json out{{"command", command}, {"address", address}, {"version", nullptr}};
            if (version) out["version"] = *version;
            std::cout << jsonText(out) << std::endl;
        } else {
            std::cout << int(address) << ": "
                      << (version ? escapeControls(*version)
                                  : terminalAnswered ? std::string("no answer from its OSD unit")
                                                     : std::string("no answer from the terminal"))
                      << std::endl;
        }
        if (lost) {
            say(ui, command,
                LineLostText(g, g.comPortNumber) + "; stopped after " + std::to_string(done) + " of " +
                    std::to_string(addresses.size()) + " terminals");
            return kExitFailed;
        }
    }
    return allRead ? kExitOk : kExitFailed;
}

// Waits until `until` or Ctrl-C, whichever comes first; true when Ctrl-C came.
bool waitUntil(ProjectGlobals& g, UiHooks& ui, Clock::time_point until) {
    while (g.clock.now() < until) {
        ui.processEvents();
        if (ui.stopRequested()) return true;
        g.clock.sleepFor(std::min<Clock::duration>(kWaitStep, until - g.clock.now()));
    }
    return ui.stopRequested();
}

int runOsdTest(const OperationContext& ctx, const std::vector<std::uint8_t>& addresses, const OsdTestArgs& args,
               bool json) {
    ZET50LowLevel& channels = ctx.channels;
    ProjectGlobals& g = ctx.g;
    UiHooks& ui = ctx.ui;
    const std::string command = "osd test";
    const bool timed = args.secondsOption && args.secondsOption->count() > 0;
    OsdTestRun test(ctx);

    const std::vector<OsdScreenLoad> screens = test.loadScreens(addresses);
    bool allLoaded = screens.size() == addresses.size();
    for (std::size_t i = 0; i < screens.size(); ++i) {
        if (screens[i] == OsdScreenLoad::Loaded) continue;
        allLoaded = false;
        say(ui, command,
            "terminal " + std::to_string(addresses[i]) + ": the test screen was not loaded (" +
                (screens[i] == OsdScreenLoad::BuildFailed ? "it could not be built" : "a block was not taken") +
                ")");
    }
    if (screens.size() < addresses.size()) {
        say(ui, command,
            "stopped by Ctrl-C while loading the test screen, after " + std::to_string(screens.size()) + " of " +
                std::to_string(addresses.size()) + " terminals");
        return kExitFailed;
    }

    const Clock::time_point begin = g.clock.now();
    const std::optional<Clock::time_point> end =
        timed ? std::optional(begin + std::chrono::seconds(args.seconds)) : std::nullopt;
    std::optional<bool> lastReachedAll;  // none until the first refresh
    bool lost = false;
    bool stopped = false;
    int refreshes = 0;
    // The first refresh comes a period after the screens were loaded, as on the page.
    for (Clock::time_point next = begin + osdtest::kRefreshPeriod;; next += osdtest::kRefreshPeriod) {
        if (end && next > *end) {
            stopped = waitUntil(g, ui, *end);
            break;
        }
        if ((stopped = waitUntil(g, ui, next))) break;
        const std::vector<bool> taken = test.refresh(addresses);
        ++refreshes;
        std::vector<int> reached, missed;
        for (std::size_t i = 0; i < addresses.size(); ++i) (taken[i] ? reached : missed).push_back(addresses[i]);
        lastReachedAll = missed.empty();
        if (json) {
            std::cout << jsonText(Json{{"counter", test.counter()}, {"taken", reached}, {"notTaken", missed}})
                      << std::endl;
        } else {
            std::cout << "counter " << test.counter() << "  taken by " << joined(reached)
                      << (missed.empty() ? "" : "  not taken by " + joined(missed)) << std::endl;
        }
        if ((lost = channels.ChannelLastStatusCode(g.comPortNumber) == kChannelLineLost)) break;
    }

    const auto ran = std::chrono::duration_cast<std::chrono::seconds>(g.clock.now() - begin).count();
    const std::string summary = std::to_string(refreshes) + " refresh(es) in " + std::to_string(ran) + " s";
    if (lost)
        say(ui, command, LineLostText(g, g.comPortNumber) + "; test stopped after " + summary);
    else if (stopped)
        say(ui, command, "stopped by Ctrl-C after " + summary);
    else
        say(ui, command, summary);
    return allLoaded && !lost && lastReachedAll.value_or(true) ? kExitOk : kExitFailed;
}

}  // namespace

void addOsdCommands(CLI::App& app, CommandSet& set) {
    CLI::App* osd = commandGroup(app, "osd", "the OsdZET display units on the terminals' serial ports");

    auto loadArgs = std::make_shared<OsdLoadArgs>();
    Command& load = addTerminalListCommand(
        *commandGroup(*osd, "bios", "the OSD unit's firmware"), set, "osd bios load", "load",
        "load an OsdZET firmware file (*.eeprom) into the OSD unit behind each terminal of ADDRS, one after "
        "the other, over the low-level channel: the file is checked first (nothing is sent when it is "
        "refused), each unit gets the image in 32-byte blocks and is restarted. A block the terminal does "
        "not take is offered for retry (asked on a terminal; --yes retries; in a script without --yes, or "
        "with --no-retry, that terminal ends with 27, the list goes on). Ctrl-C stops after the current "
        "terminal. Prints a summary line per terminal; every load goes to the operation log. Exit status 0 "
        "only when every unit took the firmware");
    load.sub->add_option("FILE", loadArgs->file, "the firmware file (*.eeprom)")->required();
    load.sub->add_flag("--no-retry", loadArgs->noRetry,
                       "a block the terminal does not take ends that terminal's load (27, \"Yükleme Yarıda "
                       "Bırakıldı\") without asking");
    load.validate = [&load, loadArgs] {
        if (std::string problem = terminalListProblem(load.addresses); !problem.empty()) return problem;
        // Whether the file is an image (its length field, its sum) the loader says, before the first terminal.
        return inputFileProblem(loadArgs->file, "a firmware file");
    };
    load.runChannelList = [loadArgs](ZET& port, ZET50LowLevel& channels, ProjectGlobals& g, int,
                                     const std::vector<std::uint8_t>& addresses, bool json, UiHooks& ui) {
        return loadOsdFirmware({port, channels, g, ui}, addresses, *loadArgs, json);
    };

    auto testArgs = std::make_shared<OsdTestArgs>();
    Command& test = addTerminalListCommand(
        *osd, set, "osd test", "test",
        "the OSD test page: the test screen into the unit behind each terminal of ADDRS (a unit that does not "
        "take it is named on stderr), then every 5 seconds the counter one up on every unit, a line each "
        "refresh (\"counter 7  taken by 2, 3  not taken by 5\"; with --json {\"counter\", \"taken\", "
        "\"notTaken\"}). Runs until Ctrl-C or --seconds. Exit status 0 when every screen loaded and the "
        "last refresh reached every terminal");
    testArgs->secondsOption = test.sub->add_option(
        "--seconds", testArgs->seconds,
        "end the test after this many seconds (1..86400); the first refresh comes after 5 s");
    test.validate = [&test, testArgs] {
        if (std::string problem = terminalListProblem(test.addresses); !problem.empty()) return problem;
        if (testArgs->secondsOption->count() == 0) return std::string();
        return rangeProblem("--seconds", testArgs->seconds, 1, kLongestTestSeconds);
    };
    test.runChannelList = [testArgs](ZET& port, ZET50LowLevel& channels, ProjectGlobals& g, int,
                                     const std::vector<std::uint8_t>& addresses, bool json, UiHooks& ui) {
        return runOsdTest({port, channels, g, ui}, addresses, *testArgs, json);
    };

    Command& version = addTerminalListCommand(
        *osd, set, "osd version", "version",
        "read the version text of the OSD unit behind each terminal of ADDRS over the low-level channel: "
        "\"2: OSDZET 1.05\" a line (with --json {\"address\", \"version\"}, null when none came). Exit "
        "status 0 only when every unit answered");
    version.runChannelList = [](ZET&, ZET50LowLevel& channels, ProjectGlobals& g, int,
                                const std::vector<std::uint8_t>& addresses, bool json, UiHooks& ui) {
        return printOsdVersions(channels, g, addresses, json, ui);
    };
}

}  // namespace zet::cli
