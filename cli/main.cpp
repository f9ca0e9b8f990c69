// zetctl: the terminal commands from the shell, for technicians and production-line scripts.
//
// Exit status (cli/ExitStatus.h): 0 when every terminal answered with result 0, 1 when any other result
// came back (its text is printed), a load was cancelled or the port cannot be opened, 2 for a command
// line that cannot be understood. A whole-line command (linestats, linetest, bios load, ...) says itself
// what its status means.

#include <CLI/CLI.hpp>

#include <unistd.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cli/Dispatcher.h"
#include "cli/TerminalUi.h"
#include "cli/ZetctlApp.h"
#include "core/app/AppCore.h"
#include "core/shell/Config.h"
#include "core/shell/ProjectGlobals.h"

namespace {

using namespace zet;

// The program's core set up from the config file and the options, and its runner on the terminal; made
// the first time a command asks for any part of it.
class ZetctlSession final : public cli::Session {
public:
    explicit ZetctlSession(const cli::GlobalOptions& options) : options_(options) {}

    ZET& port() override { return made().core.port; }
    ZET50LowLevel& channels() override { return made().core.channels; }
    ProjectGlobals& globals() override { return made().core.g; }
    UiHooks& ui() override { return made().ui; }

protected:
    std::string typedPort() override { return options_.port; }

private:
    struct Parts {
        explicit Parts(const cli::GlobalOptions& options)
            : ui(core.clock(), cli::terminalSetup(options.yes), std::cin, std::cerr) {}
        AppCore core;
        cli::TerminalUi ui;
    };

    Parts& made() {
        if (parts_) return *parts_;
        parts_.emplace(options_);
        AppCore& core = parts_->core;
        ProjectGlobals& g = core.g;
        for (const auto& problem : core.start(options_.lang)) std::cerr << "zetctl: " << problem << "\n";
        // Said once a run; the file is read all the same.
        if (const std::string warning = configOpenToOthers(g.home.configFile(), ::geteuid()); !warning.empty())
            std::cerr << "zetctl: warning: " << warning << "\n";
        g.onFirstLogFailure = [](const std::string& text) { std::cerr << "zetctl: " << text << "\n"; };
        g.baudIndex = baudIndexOf(options_.baud);
        g.receiveMode = static_cast<std::uint8_t>(options_.receiveMode);
        g.packetLogging = options_.logPackets ? 1 : 0;
        // A device path typed by hand becomes COM 0 (also in the channel log).
        core.choosePort(options_.port);
        return *parts_;
    }

    const cli::GlobalOptions& options_;
    std::optional<Parts> parts_;
};

}  // namespace

int main(int argc, char** argv) {
    cli::ZetctlApp zetctl;
    try {
        zetctl.app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return zetctl.app.exit(e) == 0 ? cli::kExitOk : cli::kExitUsage;
    }
    cli::installInterruptHandler();
    ZetctlSession session(zetctl.options);
    return cli::dispatch(zetctl.commands, zetctl.options, session, cli::Printer{std::cout, std::cerr, zetctl.options.json});
}
