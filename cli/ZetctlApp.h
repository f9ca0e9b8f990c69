#pragma once
// zetctl's command line as one object: the options that come before a command and every command. main
// parses it; the tests read its help and its command tree.

#include <CLI/CLI.hpp>

#include "cli/Command.h"

namespace zet::cli {

struct ZetctlApp {
    ZetctlApp();
    ZetctlApp(const ZetctlApp&) = delete;
    ZetctlApp& operator=(const ZetctlApp&) = delete;

    CLI::App app{"zetctl: commands for ZET terminals on a serial line"};
    GlobalOptions options;
    CommandSet commands;
};

}  // namespace zet::cli
