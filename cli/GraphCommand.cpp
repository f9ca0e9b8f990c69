// zetctl graph: the counter graph of one terminal as text. It polls the terminal as the chart page does
// (every 20 ms) and prints, once per sampling period, a line with the chosen counters' values or their
// growth over the period; with --json a JSON object per period instead. Ctrl-C or --samples ends it.

#include <iostream>
#include <sstream>

#include "cli/AddressList.h"
#include "cli/Commands.h"
#include "cli/JsonText.h"
#include "core/pages/monitor/CounterGraph.h"
#include "core/shell/ControlEscape.h"

namespace zet::cli {

namespace {

using Json = nlohmann::ordered_json;

// These are the option targets filled by the parser, except json, which is taken from the
// program's own --json switch just before the run.
struct GraphOptions {
    int periodMs = kGraphFirstPeriodMs;
    std::string counters = "1,2,3,4,5";
    bool difference = false;
    int samples = 0;  // 0: until Ctrl-C
    bool json = false;
};

const char* kindName(GraphKind kind) { return kind == GraphKind::Difference ? "difference" : "instant"; }

// The sample number of the newest points: the period tick that added them counts from 0.
int newestSample(const CounterGraph& graph) { return graph.sampleCount() - 1; }

// One period's points: "sample 3  counter 1: 130  counter 3: 17".
std::string plainLine(const CounterGraph& graph) {
    std::ostringstream line;
    line << "sample " << newestSample(graph);
    // Counters outside the mask are skipped. A drawn one must already have a point, since back()
    // on an empty line is undefined; the function is called from the sampled callback, after a
    // period has added its points.
    for (std::size_t counter = 1; counter <= kGraphCounters; ++counter)
        if (counterDrawn(graph.mask(), counter)) line << "  counter " << counter << ": " << graph.line(counter).back().y;
    return line.str();
}

// Counter numbers become string keys, so a reader finds a value by counter and not by position:
// counters 1 and 3 give {"1": 130, "3": 17}. Counters that were not chosen have no key at all.
Json jsonLine(const CounterGraph& graph, std::uint8_t address) {
    Json values = Json::object();
    for (std::size_t counter = 1; counter <= kGraphCounters; ++counter)
        if (counterDrawn(graph.mask(), counter)) values[std::to_string(counter)] = graph.line(counter).back().y;
    return Json{{"address", address},
                {"sample", newestSample(graph)},
                {"kind", kindName(graph.kind())},
                {"counters", values}};
}

std::uint8_t runGraph(const OperationContext& ctx, std::uint8_t address, const GraphOptions& options) {
    ZET& port = ctx.zet;
    const CounterGraphSettings settings{options.periodMs, *graphCounterMask(options.counters),
                                        static_cast<int>(options.difference ? GraphKind::Difference : GraphKind::Instant)};
    CounterGraph graph(settings, kGraphFirstWindow);
    const VersionLabels versions = graph.changeAddress(port, address, kGraphFirstWindow);
    if (!options.json)
        std::cout << "ZET " << int(address) << "  " << escapeControls(versions.hardware) << "  "
                  << escapeControls(versions.software) << "  "
                  << kindName(graph.kind()) << " values every " << options.periodMs << " ms" << std::endl;

    // The poll's status is told on stderr when it changes: a terminal that stops answering stops the points.
    std::optional<bool> answering;
    CounterGraphObserver observer;
    observer.polled = [&](const CounterGraph::Poll& poll) {
        if (answering == poll.ok) return;
        if (answering || !poll.ok)
            std::cerr << "zetctl graph: ZET " << int(address) << ": " << poll.statusText
                      << (poll.ok ? "; sampling again" : "; sampling stopped") << std::endl;
        answering = poll.ok;
    };
    observer.sampled = [&](const CounterGraph& g) {
        if (options.json)
            std::cout << jsonText(jsonLine(g, address)) << std::endl;
        else
            std::cout << plainLine(g) << std::endl;
    };
    return runCounterGraph(ctx, address, graph, options.periodMs, options.samples, observer);
}

}  // namespace

std::optional<int> graphCounterMask(const std::string& list) {
    int mask = 0;
    std::istringstream items(list);
    std::string item;
    while (std::getline(items, item, ',')) {
        // One character per item rules out spaces, ranges and the empty item in "1,,3".
        if (item.size() != 1 || item[0] < '1' || item[0] > '5') return std::nullopt;
        // Counter n sets bit n - 1, so "1,3,5" gives 1 + 4 + 16 = 21. A repeated number sets the
        // same bit again and does no harm.
        mask |= 1 << (item[0] - '1');
    }
    // getline yields no last empty item for "1,", so a trailing comma needs its own test. The
    // empty check has to stand before back(), which is undefined on an empty string.
    if (mask == 0 || list.empty() || list.back() == ',') return std::nullopt;
    return mask;
}

void addGraphCommand(CLI::App& app, CommandSet& set) {
    auto command = std::make_unique<Command>();
    command->name = "graph";
    command->sub = app.add_subcommand(
        "graph", "sample one terminal's counters once per period, as the counter graph draws them");
    command->sub->add_option("ADDR", command->addresses, "the terminal's address, 1..255")->required();
    auto options = std::make_shared<GraphOptions>();
    command->sub->add_option("--period", options->periodMs, "the sampling period in ms")
        ->check(CLI::Range(kGraphShortestPeriodMs, kGraphLongestPeriodMs))
        ->capture_default_str();
    command->sub->add_option("--counters", options->counters, "the counters to sample, such as 1,3,5")
        ->capture_default_str();
    command->sub->add_flag("--difference", options->difference,
                           "print each counter's growth over the period instead of its value");
    command->sub->add_option("--samples", options->samples, "stop after this many periods (default: until Ctrl-C)")
        ->check(CLI::NonNegativeNumber);
    command->sub->footer(
        "The terminal is polled every 20 ms. The first period only takes the starting values; each one after it\n"
        "prints a line (with --json a JSON object) with the sample number and the chosen counters. While the\n"
        "terminal does not answer no lines come, and stderr says so.");
    Command* self = command.get();
    command->validate = [self, options]() -> std::string {
        if (!graphCounterMask(options->counters)) return "--counters takes counter numbers 1..5, such as 1,3,5";
        return singleTerminalProblem(self->addresses);
    };
    CLI::App* root = &app;
    command->run = [options, root](const OperationContext& ctx, std::uint8_t address) {
        GraphOptions chosen = *options;
        chosen.json = root->get_option("--json")->count() > 0;
        Outcome outcome;
        outcome.code = runGraph(ctx, address, chosen);
        return outcome;
    };
    set.commands.push_back(std::move(command));
}

}  // namespace zet::cli
