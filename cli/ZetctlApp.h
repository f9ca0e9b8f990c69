#pragma once
// zetctl's command line as one object: the options that come before a command, every command, and the
// arguments they parse into. main parses it; the tests read its help and its command tree.

#include <cstdint>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/Commands.h"
#include "cli/DifCommands.h"
#include "cli/ScanCommands.h"

namespace zet::cli {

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

struct ZetctlApp {
    ZetctlApp();
    ZetctlApp(const ZetctlApp&) = delete;
    ZetctlApp& operator=(const ZetctlApp&) = delete;

    CLI::App app{"zetctl: commands for ZET terminals on a serial line"};
    GlobalOptions options;
    CommandSet commands;
    ScanArgs scan;
    DifArgs dif;
    CLI::App* ports = nullptr;
    CLI::App* completion = nullptr;
};

}  // namespace zet::cli
