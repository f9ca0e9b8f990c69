// zetctl's IT lists: it load over the channel (registered with the other loads), it reset, fifo reset
// and it init. Each works the target list as its page does, one terminal after the other, and prints
// the page's summary at the end. The three that wipe data ask first: on the terminal, or yes with --yes;
// without a terminal to ask and without --yes they send nothing.

#include <memory>

#include "cli/Commands.h"
#include "cli/ListRun.h"

namespace zet::cli {

namespace {

constexpr int kExitFailed = 1;
constexpr const char* kListUsage = "terminal addresses 1..255: 5, 1,3,5-9";

const char* commandName(ItListKind kind) {
    switch (kind) {
    case ItListKind::ItLoad: return "it load";
    case ItListKind::ItReset: return "it reset";
    case ItListKind::FifoReset: return "fifo reset";
    case ItListKind::InitialValues: return "it init";
    }
    return "";
}

// Where Ctrl-C ends each list.
const char* stoppedWhen(ItListKind kind) {
    return kind == ItListKind::ItLoad ? "before the next block (the terminal it stopped on holds part of the "
                                        "table and was not restarted)"
                                      : "after the current terminal";
}

void addList(CLI::App& group, CommandSet& set, ItListKind kind, const std::string& subName,
             const std::string& description) {
    auto command = std::make_unique<Command>();
    command->name = commandName(kind);
    command->sub = group.add_subcommand(subName, description);
    command->sub->add_option("ADDRS", command->addresses, kListUsage)->required();
    command->runChannelList = [kind](ZET& port, ZET50LowLevel& channels, ProjectGlobals& g, int,
                                     const std::vector<std::uint8_t>& addresses, bool json, UiHooks& ui) {
        return runItList(kind, port, channels, g, addresses, {}, json, ui);
    };
    set.commands.push_back(std::move(command));
}

}  // namespace

int runItList(ItListKind kind, ZET& port, ZET50LowLevel& channels, ProjectGlobals& g,
              const std::vector<std::uint8_t>& addresses, const ItListArgs& args, bool json, UiHooks& runner) {
    // The IT reset works over the command port, which takes the line from the channel.
    if (kind == ItListKind::ItReset) channels.CloseChannel(g.comPortNumber);
    // A failed block: retried every 100 ms until it goes through (or Ctrl-C), or with --no-retry the end
    // of that terminal's load.
    g.autoRetry = args.noRetry ? 0 : 1;
    g.abortFlag = 0;
    ListRunUi ui(runner, kind == ItListKind::ItLoad && args.noRetry);
    ListRunSink sink(runner, commandName(kind));
    ItListRun list({port, channels, g, ui}, sink);
    // A question answered no, a refused file or a link that does not open: shown, nothing sent.
    if (!list.run(kind, addresses, {args.file, args.initialValues})) return kExitFailed;
    return finishListRun(g,
                         {commandName(kind), listRunLines(list.lines()), addresses.size(), list.stopped(),
                          stoppedWhen(kind), list.summary()},
                         json, runner);
}

void addItListCommands(CLI::App& app, CommandSet& set) {
    CLI::App* it = commandGroup(app, "it", "the terminal's interpreter table (IT) and the data it keeps");
    CLI::App* fifo = commandGroup(app, "fifo", "the terminal's FIFO records");
    addList(*it, set, ItListKind::ItReset, "reset",
            "stop the interpreter of each terminal, erase its table's first flash sector and restart it (over "
            "the command interface); the terminal runs no IT afterwards. Asks first");
    addList(*it, set, ItListKind::InitialValues, "init",
            "reset parameter 20 of each terminal and give its IT variables their first values (over the "
            "channel); what the variables held is lost. Asks first");
    addList(*fifo, set, ItListKind::FifoReset, "reset",
            "stop the interpreter of each terminal and delete all its FIFO records (over the channel). Asks first");
}

}  // namespace zet::cli
