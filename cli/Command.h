#pragma once
// The command kit: what a zetctl command is, and the one way to add one. A command is of one of two
// kinds:
//   per terminal: `run` does the command on one terminal and says what it read; the dispatcher loops
//     over ADDRS, prints each terminal's outcome and scores the exit status. `runChannel` is its form
//     over the low-level channel (--channel), where it has one.
//   whole line: `runLine` gets the session, the addresses and the printer, does the whole command
//     (scan, dif, ports, the lists over the channel, record, ...) and returns the exit status.
// A command group (cli/commands/) adds its commands with addCommand; the group table
// (cli/commands/GroupTable.cpp) lists the groups.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "cli/AddressList.h"
#include "cli/ExitStatus.h"
#include "core/channel/ZET50LowLevel.h"
#include "core/command/ZET.h"
#include "core/pages/common/OperationContext.h"
#include "core/shell/ProjectGlobals.h"
#include "core/shell/UiHooks.h"

namespace zet::cli {

// What one command did on one terminal: its result and what it read besides the answer's fields.
struct Outcome {
    std::uint8_t code = 0;
    nlohmann::ordered_json read = nlohmann::ordered_json::object();
    // Ctrl-C (or a question answered no) ended the operation part way: it did not succeed.
    bool stopped = false;
    // A test's verdict, for the commands that test a terminal: printed instead of the last exchange's
    // result, and a failed test ends zetctl with status 1 even when every exchange went through.
    std::optional<bool> passed{};
    std::string verdict{};
};

// The options before the command.
struct GlobalOptions {
    std::string port = "COM1";
    std::uint32_t baud = 115200;
    int receiveMode = 1;
    bool logPackets = false;
    std::string lang;
    bool json = false;
    bool channel = false;
    bool yes = false;
};

// Where a command runs: the command interface and the low-level channel on the line's port, the shared
// globals and the runner. zetctl sets up its core the first time a command asks for any of them, so a
// command that needs none of them (dif, completion) reads no config file.
class Session {
public:
    virtual ~Session() = default;
    virtual ZET& port() = 0;
    virtual ZET50LowLevel& channels() = 0;
    virtual ProjectGlobals& globals() = 0;
    virtual UiHooks& ui() = 0;
    // The COM number of the line's port.
    int comPort() { return globals().comPortNumber; }
    // What the commands' operations run with: the session's ports, globals and runner.
    OperationContext context() { return {port(), channels(), globals(), ui()}; }
    // Opens the command port; false (the reason said on `err`) when it cannot be opened.
    bool openPort(std::ostream& err);
    // Opens the low-level channel on the port instead; false (the reason said on `err`) when it cannot.
    bool openChannel(std::ostream& err);

protected:
    // --port as typed: named when a device path typed by hand does not open.
    virtual std::string typedPort() { return {}; }
};

// A session on ports and globals made by the caller (a simulated line in the tests).
class SessionOn final : public Session {
public:
    SessionOn(ZET& port, ZET50LowLevel& channels, ProjectGlobals& g, UiHooks& ui)
        : port_(port), channels_(channels), g_(g), ui_(ui) {}
    ZET& port() override { return port_; }
    ZET50LowLevel& channels() override { return channels_; }
    ProjectGlobals& globals() override { return g_; }
    UiHooks& ui() override { return ui_; }

private:
    ZET& port_;
    ZET50LowLevel& channels_;
    ProjectGlobals& g_;
    UiHooks& ui_;
};

struct Printer;

// What a whole-line command needs opened before it runs.
enum class LineNeeds {
    Nothing,  // opens what it needs itself, or nothing (scan, dif, ports, completion)
    Channel,  // the low-level channel on the port (the rate checked, addresses 1..255)
};

struct Command {
    std::string name;         // as printed ("clock read")
    CLI::App* sub = nullptr;  // the subcommand that selects it
    std::string addresses;    // the ADDRS (ADDR) argument
    AddressRule rule;         // what `addresses` takes, checked after `validate`
    // The command's own checks before the port is opened; returns an error text or empty. A check whose
    // words come before those of the addresses calls addressProblem() first itself.
    std::function<std::string()> validate;

    // Per terminal: the command on one terminal over the command interface of `ctx`.
    std::function<Outcome(const OperationContext& ctx, std::uint8_t address)> run;
    // The same over the low-level channel (--channel); empty for commands that have no channel form.
    // The outcome's code is a channel status code and `read` holds every field the command shows.
    std::function<Outcome(ZET50LowLevel&, int port, std::uint8_t address)> runChannel;

    // Whole line: the command on the session with every address; returns the exit status. It ends
    // early when the session's runner reports Stop.
    std::function<ExitStatus(Session&, const std::vector<std::uint8_t>& addresses, const Printer&)> runLine;
    LineNeeds needs = LineNeeds::Channel;
    // For a command of both kinds (bios load, it load): whether this command line takes the whole-line
    // form; unset, a command with runLine always does.
    std::function<bool()> wholeLine;

    bool takesWholeLine() const { return runLine && (!wholeLine || wholeLine()); }
    // Why `addresses` does not fit `rule`; empty when it does.
    std::string addressProblem() const { return cli::addressProblem(addresses, rule); }
};

// The commands of zetctl (or of the groups a test added).
struct CommandSet {
    std::vector<std::unique_ptr<Command>> commands;
};

// The one way to add a command: NAME ("clock read") as the subcommand SUBNAME of `parent` (the root
// or a group), with its address argument as `rule` has it. The caller sets what it runs and adds its
// own arguments.
Command& addCommand(CLI::App& parent, CommandSet& set, const std::string& name, const std::string& subName,
                    const std::string& description, const AddressRule& rule);

// The group of commands NAME (zetctl NAME SUBCOMMAND ...) under `parent`: the one added before, or a
// new one that needs a subcommand. Groups are shared: fifo count and fifo reset, flash write and flash
// erase, ...
CLI::App* commandGroup(CLI::App& parent, const std::string& name, const std::string& description);
// "NAME must be LOW..HIGH, not V" for a number outside its range; empty when it is inside.
std::string rangeProblem(const std::string& name, int value, int low, int high);
// FILE of a load, checked before the port opens: "no such file", a folder ("is a folder, not `kind`"),
// any other file that is not a regular one (a FIFO, a device: it would block the load or never end)
// or one that cannot be read; empty for a regular file that opens. Whether its content is good is the
// loader's to say.
std::string inputFileProblem(const std::string& file, const std::string& kind);
// Whether the global flag NAME (--json) was given on the command line of `root`.
bool globalFlag(const CLI::App& root, const std::string& name);

}  // namespace zet::cli
