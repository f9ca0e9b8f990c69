#pragma once
// Reading a program's --help and its manual page's source (scdoc) side by side, so a test can tell
// when the two no longer list the same options and commands.

#include <set>
#include <string>
#include <vector>

namespace zet::test {

// The long options a --help text lists under "Options:" (--help itself left out).
std::set<std::string> helpOptions(const std::string& help);
// The subcommands a --help text lists under "Subcommands:".
std::vector<std::string> helpSubcommands(const std::string& help);

// The text of the manual page section "# NAME" up to the next section; empty when there is none.
std::string manualSection(const std::string& page, const std::string& name);
// The long options written in bold (*--name*) in `text` (--help left out).
std::set<std::string> boldOptions(const std::string& text);
// The entries of a section: each line that starts with '*' with the indented lines after it.
std::vector<std::string> manualEntries(const std::string& section);
// The commands an entry documents: the bold words of its first line that are not options
// ("*clock read* _ADDRS_, *clock set* _ADDRS_" gives "clock read" and "clock set").
std::vector<std::string> entryCommands(const std::string& entry);

}  // namespace zet::test

namespace zet::test {

// The source of a program's manual page (man/PROGRAM.1.scd); empty when it cannot be read.
std::string manualPageSource(const std::string& program);

}  // namespace zet::test
