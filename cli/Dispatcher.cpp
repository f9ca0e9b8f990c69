#include "cli/Dispatcher.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>

#include "core/shell/ControlEscape.h"

namespace zet::cli {

namespace {

// One terminal after the other, progress on the runner, and Ctrl-C ending the list after the current
// terminal with what was done so far printed. `runOne` returns the text of a lost port (its device went
// away) or nothing: a lost port ends the list at once with that text, as no terminal can answer any
// more. Returns false when stopped.
bool runOverAddresses(const std::string& command, const std::vector<std::uint8_t>& addresses, UiHooks& ui,
                      const Printer& printer, const std::function<std::optional<std::string>(std::uint8_t)>& runOne) {
    const std::size_t total = addresses.size();
    for (std::size_t i = 0; i < total; ++i) {
        endProgressLine(ui);
        if (ui.stopRequested()) {
            printer.err << "zetctl " << command << ": stopped by Ctrl-C after " << i << " of " << total
                        << " terminals\n";
            return false;
        }
        if (const auto lost = runOne(addresses[i])) {
            endProgressLine(ui);
            printer.err << "zetctl " << command << ": " << escapeControls(*lost) << "; stopped after " << i + 1
                        << " of " << total << " terminals\n";
            return false;
        }
        // The result lines say how far a list got; a bar is added only where it redraws itself.
        if (total > 1 && redrawsProgress(ui)) ui.progress(static_cast<int>((i + 1) * 100 / total));
    }
    endProgressLine(ui);
    return true;
}

// The rates the low-level channel runs at, as "9600, 19200, ..." (its table marks others with 0).
std::string channelRatesText() {
    std::string text;
    for (std::uint32_t rate : kChannelBaudRates)
        if (rate != 0) text += (text.empty() ? "" : ", ") + std::to_string(rate);
    return text;
}

bool channelTakesRate(std::uint32_t baud) {
    return baud != 0 && std::find(kChannelBaudRates.begin(), kChannelBaudRates.end(), baud) != kChannelBaudRates.end();
}

// A command over the low-level channel: its channel form for each address, or its whole-line form.
ExitStatus runOverChannel(const Command& command, const std::vector<std::uint8_t>& addresses,
                          const GlobalOptions& options, Session& session, const Printer& printer, bool wholeLine) {
    if (!channelTakesRate(options.baud)) {
        printer.err << "zetctl " << command.name << ": the channel runs at " << channelRatesText()
                    << " bps, not at " << options.baud << "\n";
        return kExitUsage;
    }
    if (!command.runChannel && !wholeLine) {
        printer.err << "zetctl " << command.name << ": has no channel form (--channel takes identify, poll, "
                    << "clock read and nvram read)\n";
        return kExitUsage;
    }
    if (std::find(addresses.begin(), addresses.end(), 0) != addresses.end()) {
        printer.err << "zetctl " << command.name << ": the channel talks to addresses 1..255\n";
        return kExitUsage;
    }
    if (!session.openChannel(printer.err)) return kExitFailed;
    ExitStatus status = kExitOk;
    if (wholeLine) {
        status = command.runLine(session, addresses, printer);
    } else {
        const int port = session.comPort();
        const bool finished = runOverAddresses(command.name, addresses, session.ui(), printer, [&](std::uint8_t address) {
            const Outcome outcome = command.runChannel(session.channels(), port, address);
            printer.channelOutcome(command.name, address, outcome);
            if (outcome.code != kChannelStatusOk) status = kExitFailed;
            return session.channels().ChannelLastStatusCode(port) == kChannelLineLost
                       ? std::optional(LineLostText(session.globals(), port))
                       : std::nullopt;
        });
        if (!finished) status = kExitFailed;
    }
    session.channels().CloseChannel(session.comPort());
    return status;
}

// A per-terminal command over the command port.
ExitStatus runOverPort(const Command& command, const std::vector<std::uint8_t>& addresses, Session& session,
                       const Printer& printer) {
    if (!session.openPort(printer.err)) return kExitFailed;
    ZET& zet = session.port();
    bool allOk = true;
    const bool finished = runOverAddresses(command.name, addresses, session.ui(), printer, [&](std::uint8_t address) {
        const Outcome outcome = command.run(session.context(), address);
        printer.outcome(command.name, address, outcome, zet, session.globals());
        allOk = allOk && outcome.code == kResultOk && !outcome.stopped && outcome.passed.value_or(true);
        return zet.lineGone() ? std::optional(LineGoneText(zet, session.comPort())) : std::nullopt;
    });
    zet.ClosePort();
    return allOk && finished ? kExitOk : kExitFailed;
}

}  // namespace

Command* chosenCommand(const CommandSet& set) {
    Command* chosen = nullptr;
    for (const auto& command : set.commands)
        if (command->sub->parsed()) chosen = command.get();
    return chosen;
}

std::string checkCommand(const Command& command, std::vector<std::uint8_t>& addresses) {
    addresses.clear();
    // The command's own check comes first: it may take its addresses from elsewhere (record --restore).
    if (command.validate)
        if (std::string problem = command.validate(); !problem.empty()) return problem;
    return addressProblem(command.addresses, command.rule, &addresses);
}

ExitStatus runCommand(const Command& command, const std::vector<std::uint8_t>& addresses,
                      const GlobalOptions& options, Session& session, const Printer& printer) {
    const bool wholeLine = command.takesWholeLine();
    if (wholeLine && command.needs == LineNeeds::Nothing) return command.runLine(session, addresses, printer);
    if (options.channel || wholeLine) return runOverChannel(command, addresses, options, session, printer, wholeLine);
    return runOverPort(command, addresses, session, printer);
}

ExitStatus dispatch(const CommandSet& set, const GlobalOptions& options, Session& session, const Printer& printer) {
    const Command* chosen = chosenCommand(set);
    if (!chosen) return kExitUsage;
    std::vector<std::uint8_t> addresses;
    if (const std::string problem = checkCommand(*chosen, addresses); !problem.empty()) {
        printer.err << "zetctl " << chosen->name << ": " << problem << "\n";
        return kExitUsage;
    }
    return runCommand(*chosen, addresses, options, session, printer);
}

}  // namespace zet::cli
