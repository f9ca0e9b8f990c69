// zetctl linestats: the terminals of ADDRS polled over the low-level channel for a while, then the
// channel's attempts per address, as the network test page counts them.

#include <iostream>
#include <memory>

#include "cli/commands/Groups.h"
#include "cli/JsonText.h"

namespace zet::cli {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kDefaultSeconds = 10;
constexpr int kMaxSeconds = 24 * 60 * 60;

struct LineFigures {
    std::uint8_t address;
    ChannelAddressCounters counters;
    std::uint8_t lastCode;
};

void printFigures(const std::vector<LineFigures>& rows, const Printer& printer) {
    const bool json = printer.json;
    std::ostream& out = printer.out;
    if (!json) out << "address      sent    failed      lost   error%  last poll\n";
    for (const LineFigures& r : rows) {
        const std::string percent = ChannelPercentText(r.counters.errors, r.counters.sent);
        const std::string text = ZET50LowLevel::ChannelStatusText(r.lastCode);
        if (json) {
            const Json entry{{"command", "linestats"},     {"address", r.address},
                             {"sent", r.counters.sent},    {"failed", r.counters.errors},
                             {"lost", r.counters.lost},    {"errorPercent", std::stod(percent)},
                             {"lastResult", r.lastCode},   {"lastResultText", text}};
            out << jsonText(entry) << "\n";
            continue;
        }
        char line[96];
        std::snprintf(line, sizeof line, "%7d %9u %9u %9u %8s  ", r.address, r.counters.sent, r.counters.errors,
                      r.counters.lost, percent.c_str());
        out << line << text << "\n";
    }
}

// Polls every address in turn for the given time (at least one round), then reports the channel's
// counters per address. Exit status 1 when a terminal never answered, or when the port's device went
// away (the polling ends there, said on stderr, and the figures so far are reported).
ExitStatus lineStats(ZET50LowLevel& ch, ProjectGlobals& g, int port, const std::vector<std::uint8_t>& addresses,
                     const Printer& printer, int seconds, UiHooks& ui) {
    std::vector<LineFigures> rows;
    for (std::uint8_t a : addresses) rows.push_back({a, {}, kChannelNoConnection});
    const Clock::time_point end = g.clock.now() + std::chrono::seconds(seconds);
    bool lost = false;
    // Ctrl-C ends the polling after the current exchange; the figures so far are reported.
    do {
        for (LineFigures& r : rows) {
            if (ui.stopRequested()) break;
            ChannelStatusBlock block;
            r.lastCode = ch.ChannelPoll(port, r.address, block);
            if ((lost = r.lastCode == kChannelLineLost)) break;
        }
    } while (!lost && g.clock.now() < end && !ui.stopRequested());
    if (lost) printer.err << "zetctl linestats: " << LineLostText(g, port) << "; polling stopped\n";

    ChannelStatisticsSummary summary;
    ChannelAddressStatistics perAddress{};
    ch.ChannelStatistics(port, summary, perAddress);
    bool everyoneAnswered = true;
    for (LineFigures& r : rows) {
        r.counters = perAddress[r.address - 1u];
        everyoneAnswered = everyoneAnswered && r.counters.sent > r.counters.errors;
    }
    printFigures(rows, printer);
    return everyoneAnswered && !lost ? kExitOk : kExitFailed;
}

}  // namespace

void addLineStatsCommand(CLI::App& app, CommandSet& set) {
    Command& command = addCommand(
        app, set, "linestats", "linestats",
        "poll terminals over the channel and show per address the attempts sent, failed and lost", anyAddresses());
    auto seconds = std::make_shared<int>(kDefaultSeconds);
    command.sub->add_option("--seconds", *seconds, "how long to poll")
        ->check(CLI::Range(1, kMaxSeconds))
        ->capture_default_str();
    command.runLine = [seconds](Session& session, const std::vector<std::uint8_t>& addresses, const Printer& printer) {
        return lineStats(session.channels(), session.globals(), session.comPort(), addresses, printer, *seconds,
                         session.ui());
    };
}

}  // namespace zet::cli
