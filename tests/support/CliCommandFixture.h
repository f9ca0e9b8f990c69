#pragma once
// The bench of zetctl's command tests: the commands of the groups a test adds to `app`, run in process
// as zetctl runs them once their checks passed, on a simulated line (the demo line unless the test
// builds its own) behind COM 1 at 115,200 bit/s on a virtual clock, with the program's globals in a
// fresh folder and a scripted runner. A per-terminal command gives its outcome on one terminal, a
// whole-line command its exit status and what it printed.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/Command.h"
#include "cli/Dispatcher.h"
#include "cli/Printer.h"
#include "core/channel/ZET50LowLevel.h"
#include "core/command/ZET.h"
#include "core/serial/Clock.h"
#include "core/shell/ProjectGlobals.h"
#include "sim/Scenario.h"
#include "sim/SimSerialLine.h"
#include "support/ScriptedUi.h"
#include "support/TestSupport.h"

namespace zet::test {

// A group's add function (cli/commands/Groups.h).
using AddCommands = void (*)(CLI::App&, cli::CommandSet&);

// The command `commandLine` chooses among those `set` holds, once `app` parsed it; null (a failure
// said) when it chooses none.
inline cli::Command* parsedCommand(CLI::App& app, const cli::CommandSet& set, const std::string& commandLine) {
    app.parse(commandLine, false);
    cli::Command* chosen = cli::chosenCommand(set);
    if (!chosen) ADD_FAILURE() << "no command chosen: " << commandLine;
    return chosen;
}

// What the checks before the port opens say of `commandLine` among the commands of `app` and `set`; ""
// when it may run.
inline std::string commandProblem(CLI::App& app, const cli::CommandSet& set, const std::string& commandLine) {
    const cli::Command* chosen = parsedCommand(app, set, commandLine);
    std::vector<std::uint8_t> addresses;
    return chosen ? cli::checkCommand(*chosen, addresses) : "not parsed";
}
// The same among the commands `add` adds.
inline std::string commandProblem(AddCommands add, const std::string& commandLine) {
    CLI::App app;
    cli::CommandSet set;
    add(app, set);
    return commandProblem(app, set, commandLine);
}

// One JSON value a line of `out` (what --json prints).
inline std::vector<nlohmann::json> jsonLines(const std::string& out) {
    std::vector<nlohmann::json> all;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) all.push_back(nlohmann::json::parse(line, nullptr, false));
    return all;
}

// `Base`: ::testing::Test, or a TestWithParam for a table of cases.
template <class Base = ::testing::Test>
class CliCommandFixture : public Base {
protected:
    explicit CliCommandFixture(std::unique_ptr<sim::SimLine> simLine = sim::demoLine()) : line(std::move(simLine)) {
        g.portMap.set(1, sim::kSimulatedDevice);
        g.comPortNumber = 1;
        g.baudIndex = kBaudIndex115200;
    }

    // What a whole-line command did: its exit status, its results and its own lines.
    struct Run {
        int status = -1;
        std::string out;
        std::string err;
    };

    cli::Command* parse(const std::string& commandLine) { return parsedCommand(app, commands, commandLine); }
    // What the checks before the port opens say; "" when the command may run.
    std::string problemOf(const std::string& commandLine) { return commandProblem(app, commands, commandLine); }

    // A per-terminal command line on `address`, the command port opened at `baud`; `err` gets what the
    // command says on stderr.
    cli::Outcome run(const std::string& commandLine, std::uint8_t address, std::uint32_t baud = 115200) {
        cli::Command* chosen = parse(commandLine);
        if (!chosen) return {};
        std::vector<std::uint8_t> addresses;
        EXPECT_EQ(cli::checkCommand(*chosen, addresses), "") << commandLine;
        g.baudIndex = baudIndexOf(baud);
        EXPECT_EQ(zet.OpenPort(1, static_cast<std::uint8_t>(g.baudIndex)), 0);
        // A per-terminal command has no printer: what it says goes to standard error.
        std::streambuf* cerrBefore = std::cerr.rdbuf(err.rdbuf());
        const cli::Outcome outcome = chosen->run({zet, channels, g, ui}, address);
        std::cerr.rdbuf(cerrBefore);
        return outcome;
    }

    // A whole-line command line on `addresses` with `runner`, printed on `out` and `err` (emptied first).
    Run runLine(const std::string& commandLine, const std::vector<std::uint8_t>& addresses, bool json,
                UiHooks& runner) {
        return runWholeLine(commandLine, &addresses, json, runner);
    }
    Run runLine(const std::string& commandLine, const std::vector<std::uint8_t>& addresses, bool json) {
        return runWholeLine(commandLine, &addresses, json, ui);
    }
    // The same on the addresses of the command line.
    Run runLine(const std::string& commandLine, bool json) { return runWholeLine(commandLine, nullptr, json, ui); }

    // A file NAME in the test's folder holding `bytes`.
    std::filesystem::path file(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = dir.path() / name;
        writeFileBytes(path, bytes);
        return path;
    }

    TempDir dir;
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};
    std::unique_ptr<sim::SimLine> line;
    sim::SimOpener opener{*line, clock};
    ZET zet{g, opener};
    ZET50LowLevel channels{g, opener};
    ScriptedUi ui;
    CLI::App app;
    cli::CommandSet commands;
    std::ostringstream out, err;

private:
    // As zetctl runs a whole-line command once its checks passed; on the checked addresses when
    // `addresses` is null.
    Run runWholeLine(const std::string& commandLine, const std::vector<std::uint8_t>* addresses, bool json,
                     UiHooks& runner) {
        Run r;
        cli::Command* chosen = parse(commandLine);
        if (!chosen) return r;
        std::vector<std::uint8_t> checked;
        EXPECT_EQ(cli::checkCommand(*chosen, checked), "") << commandLine;
        EXPECT_TRUE(chosen->takesWholeLine()) << commandLine;
        if (!chosen->takesWholeLine()) return r;
        out.str("");
        err.str("");
        cli::SessionOn session(zet, channels, g, runner);
        r.status = chosen->runLine(session, addresses ? *addresses : checked, cli::Printer{out, err, json});
        r.out = out.str();
        r.err = err.str();
        return r;
    }
};

using CliCommandTest = CliCommandFixture<>;

}  // namespace zet::test
