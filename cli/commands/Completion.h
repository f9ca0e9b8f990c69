#pragma once
// Shell completion for zetctl, made from the same command tree that prints --help, so a new command or
// option completes as soon as it exists.

#include <string>

#include <CLI/CLI.hpp>

namespace zet::cli {

// A bash completion script for `program` whose commands and options are those of `app`: subcommand
// names, each command's own options (those of the command the words so far have chosen), the choices
// of an option that takes one of a set ("--lang" gives tr and en), and file names wherever a value or an
// argument is free. Hidden options (no group) are left out.
std::string bashCompletionScript(const CLI::App& app, const std::string& program);

// zetctl completion bash (addCompletionCommand, cli/commands/Groups.h) prints that script.

}  // namespace zet::cli
