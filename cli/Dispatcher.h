#pragma once
// The dispatcher: from a parsed command line to its exit status. It picks the command chosen, runs its
// checks before any port opens, and runs it: a per-terminal command over its addresses (one terminal
// after the other, each outcome printed as it comes, the exit status scored), a whole-line command
// with the session. main calls dispatch; a test calls the step it needs.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/ExitStatus.h"
#include "cli/Printer.h"

namespace zet::cli {

// The command whose subcommand the parsed command line chose; null when it chose none.
Command* chosenCommand(const CommandSet& set);

// The checks of a command line before any port opens: the command's own, then its addresses. Empty
// with `addresses` set, or the problem.
std::string checkCommand(const Command& command, std::vector<std::uint8_t>& addresses);

// Runs a command whose checks passed, on `session`, and returns the exit status:
// - whole line: the command itself, once its needs are opened (the channel);
// - per terminal: over the command port, or its channel form with --channel (`options.channel`). Each
//   terminal's outcome is printed as it comes, progress goes to the runner, Ctrl-C ends the list after
//   the current terminal and a lost port at once. 0 only when every terminal ended with result 0 (and
//   a test passed), 1 otherwise or when the port does not open, 2 when the command line cannot run
//   (no channel form, a rate or an address the channel does not take).
ExitStatus runCommand(const Command& command, const std::vector<std::uint8_t>& addresses,
                      const GlobalOptions& options, Session& session, const Printer& printer);

// All of it: the command chosen, checked (its problem said on the printer's err, exit status 2) and run.
ExitStatus dispatch(const CommandSet& set, const GlobalOptions& options, Session& session, const Printer& printer);

}  // namespace zet::cli
