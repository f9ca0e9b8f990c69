#pragma once
// The zetctl commands: each runs one operation on one terminal and says what it read.

#include <functional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "command/ZET.h"

namespace zet::cli {

// What one command did on one terminal: its result and what it read besides the answer's fields.
struct Outcome {
    std::uint8_t code = 0;
    nlohmann::ordered_json read = nlohmann::ordered_json::object();
};

struct Command {
    std::string name;                  // as printed ("clock read")
    CLI::App* sub = nullptr;           // the subcommand that selects it
    std::string addresses;             // the ADDRS argument
    // Checks the arguments before the port is opened; returns an error text or empty.
    std::function<std::string()> validate;
    std::function<Outcome(ZET&, std::uint8_t address)> run;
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

}  // namespace zet::cli
