#pragma once
// zetctl's command groups, added in the order --help lists them.

#include <CLI/CLI.hpp>

#include "cli/Command.h"

namespace zet::cli {

// Adds every command group to `app` (the root of zetctl's command line); the commands keep pointers into it.
void addAllCommands(CLI::App& app, CommandSet& set);

}  // namespace zet::cli
