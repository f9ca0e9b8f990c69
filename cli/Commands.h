#pragma once
// The zetctl commands: each runs one operation on one terminal and says what it read.

#include <functional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "core/command/ZET.h"
#include "core/channel/ZET50LowLevel.h"
#include "core/shell/UiHooks.h"

namespace zet::cli {

// What one command did on one terminal: its result and what it read besides the answer's fields.
struct Outcome {
    std::uint8_t code = 0;
    nlohmann::ordered_json read = nlohmann::ordered_json::object();
    // Ctrl-C ended the operation part way (a load between two blocks): it did not succeed.
    bool cancelled = false;
};

struct Command {
    std::string name;                  // as printed ("clock read")
    CLI::App* sub = nullptr;           // the subcommand that selects it
    std::string addresses;             // the ADDRS argument
    // Checks the arguments before the port is opened; returns an error text or empty.
    std::function<std::string()> validate;
    std::function<Outcome(ZET&, std::uint8_t address, UiHooks& ui)> run;
    // The same over the low-level channel (--channel); empty for commands that have no channel form.
    // The outcome's code is a channel status code and `read` holds every field the command shows.
    std::function<Outcome(ZET50LowLevel&, int port, std::uint8_t address)> runChannel;
    // A command that works on the whole address list over the channel (linestats); returns the exit
    // status. It ends early when `ui` reports Stop.
    std::function<int(ZET50LowLevel&, ProjectGlobals&, int port, const std::vector<std::uint8_t>& addresses, bool json,
                      UiHooks& ui)>
        runChannelList;
};

struct CommandArgs;

// The commands and the arguments they parse into.
struct CommandSet {
    CommandSet();
    ~CommandSet();
    std::unique_ptr<CommandArgs> args;
    std::vector<std::unique_ptr<Command>> commands;
};

// Adds every command to the application; the commands keep pointers into `app`.
void addCommands(CLI::App& app, CommandSet& set);
// Gives identify, poll, clock read and nvram read their channel form, and adds linestats.
void addChannelCommands(CLI::App& app, CommandSet& set);
// params read and params write.
void addParameterCommands(CLI::App& app, CommandSet& set);
// bios load, it load and qc write: the scan list's loads on one terminal.
void addLoadCommands(CLI::App& app, CommandSet& set);

}  // namespace zet::cli
