// zetctl bios load, it load, qc write and qc read.
//
// qc write and qc read are the QC pages' transfers on one terminal.
//
// Over the command interface (bios load and it load --via command) they are the loads of the network
// scan's list, on one terminal: the terminal is read first as the scan reads it, and the list's
// rules decide whether it takes the load; a terminal that does not is sent nothing. After a BIOS or IT
// load the terminal gets the list's wait for its restart and is read again, so the fields show what it
// runs now.
//
// bios load over the low-level channel (the default) is the BIOS list loader's work on a list of
// terminals: one after the other, each of its own generation, a summary line each at the end; it load
// over the channel is the IT list's (ItCommands.cpp).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/AddressList.h"
#include "cli/Commands.h"
#include "cli/ListRun.h"
#include "core/pages/loading/BiosFile.h"
#include "core/pages/loading/BiosListLoad.h"
#include "core/pages/memory/QcTable.h"
#include "core/pages/network/NetScan2.h"
#include "core/pages/network/ScanListActions.h"
#include "core/shell/UDil.h"

namespace zet::cli {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::uint16_t kHardware50 = 50;
// The terminal's status for "in setup mode": it answers, waiting for a BIOS.
constexpr std::uint8_t kStatusSetupMode = 1;
constexpr const char* kListUsage =
    "terminal addresses 1..255: 5, 1,3,5-9 (over the channel; one address with --via command)";
constexpr const char* kViaCommand = "command";
constexpr const char* kViaChannel = "channel";
constexpr int kExitFailed = 1;

// The arguments of the three loads.
struct LoadArgs {
    std::string file;
    std::string via;
    int generation = 0;  // 0: none given
    bool noRetry = false;
    bool initialValues = false;
};

// A load runs on one terminal: ADDR is one address 1..255, never a list.
std::string oneAddressProblem(const std::string& text) {
    std::vector<std::uint8_t> addresses;
    std::string error;
    if (!parseAddressList(text, addresses, error)) return error;
    if (addresses.size() != 1)
        return "a load runs on one terminal at a time; give one address, not the list " + text;
    if (addresses[0] == 0) return "address 0 is no terminal; give one address 1..255";
    return "";
}

// bios load and it load: a list over the channel, or one terminal with --via command.
std::string listLoadProblem(const std::string& addresses, const LoadArgs& args) {
    if (args.via == kViaCommand) {
        if (args.noRetry) return "--no-retry goes with the channel; --via command asks before it retries a block";
        if (args.initialValues) return "--initial-values goes with the channel";
        return oneAddressProblem(addresses);
    }
    return "";
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A terminal as the scan's list shows it: the identity read and the state it gives.
struct Identified {
    std::uint8_t result = 0;
    ScanRow row;

    // A running terminal, or one in setup mode: the list's rules apply. Anything else (no answer, an
    // address conflict, a damaged answer) keeps the terminal out of every load.
    bool answered() const { return result == kResultOk || result == kStatusSetupMode; }
};

Identified identify(ZET& zet, std::uint8_t address) {
    ProjectGlobals& g = zet.globals();
    Identified id;
    std::uint16_t hardware = 0, software = 0;
    id.result = zet.ReadVersionNumbers(address, hardware, software);
    id.row.address = address;
    id.row.baud = kBaudRates[static_cast<std::size_t>(g.baudIndex)];
    if (id.result == kResultOk) {
        id.row.hardwareIdentity = g.result.hardwareIdentity;
        id.row.softwareIdentity = g.result.softwareIdentity;
        id.row.state = g.text(UDil::sRunning);
    } else {
        id.row.hardwareIdentity = id.row.softwareIdentity = " ";
        id.row.state = scanStateText(g, id.result);
    }
    return id;
}

// The terminal's identity fields as printed: what it is (or now runs) and its state.
void addIdentity(Json& read, const Identified& id) {
    read["hardwareIdentity"] = id.row.hardwareIdentity;
    read["softwareIdentity"] = id.row.softwareIdentity;
    read["state"] = id.row.state;
}

// "terminal 1 (ZET50 5.0, running)" for the refusal messages.
std::string described(const Identified& id) {
    const std::string hardware = trimmed(id.row.hardwareIdentity);
    return "terminal " + std::to_string(id.row.address) + " (" + (hardware.empty() ? "" : hardware + ", ") +
           id.row.state + ")";
}

// A terminal that cannot be loaded: its identity printed with the reason's result, nothing sent.
Outcome refused(UiHooks& ui, const std::string& command, const Identified& id, std::uint8_t code,
                const std::string& why) {
    say(ui, command, why + "; nothing was sent");
    Outcome o{code, Json::object()};
    addIdentity(o.read, id);
    return o;
}

// The outcome of a load that ran, printed with the load's result.
Outcome loaded(UiHooks& ui, const std::string& command, const LoadOutcome& load) {
    if (load.stopped) say(ui, command, "cancelled by Ctrl-C after the current block");
    Outcome o{load.result, Json::object()};
    o.stopped = load.stopped;
    return o;
}

// After a load that reached the terminal: the list's wait for its restart, then what it runs now. A
// port whose device went away (or whose input floods) has nothing to wait for or read again.
void readAgain(const OperationContext& ctx, std::uint8_t address, Outcome& o) {
    ZET& zet = ctx.zet;
    UiHooks& ui = ctx.ui;
    ProjectGlobals& g = zet.globals();
    if (zet.lineGone()) return;
    ui.status(g.text(UDil::sZetResetting));
    if (!waitForReset(ctx, kRescanResetStep) && zet.lineGone()) return;
    const Identified now = identify(zet, address);
    addIdentity(o.read, now);
    if (now.result == kResultOk && rowVersionsOf(now.row).hardware == kHardware50 &&
        zet.ReadItVersion(address) == kResultOk)
        o.read["itVersion"] = g.result.itVersion;
}

Outcome loadBiosCommand(const OperationContext& ctx, std::uint8_t address, const LoadArgs& args) {
    ZET& zet = ctx.zet;
    UiHooks& ui = ctx.ui;
    const std::string command = "bios load";
    ProjectGlobals& g = zet.globals();
    const Identified id = identify(zet, address);
    if (!id.answered()) return refused(ui, command, id, id.result, "terminal " + std::to_string(address) + ": " + id.row.state);

    std::optional<BiosGeneration> chosen;
    if (args.generation != 0) chosen = static_cast<BiosGeneration>(args.generation);
    const std::uint16_t hardware = rowVersionsOf(id.row).hardware;
    const GenerationChoice choice = generationForTerminal(hardware, chosen);
    if (choice.result == kResultIncorrectInput)
        return refused(ui, command, id, choice.result,
                       described(id) + " reports no hardware, so its generation is not known: give --generation 50 "
                                       "or --generation 21 for the generation of the BIOS file");
    if (choice.result != kResultOk || !popupEnablingOf(g, id.row).bios) {
        std::string why = described(id) + " is hardware " + std::to_string(hardware);
        if (chosen && biosGenerationOf(hardware))
            why += ", not of the generation " + std::to_string(args.generation) + " given with --generation";
        else
            why += ", which takes no BIOS here (only 5.0 and 2.1 terminals do)";
        return refused(ui, command, id, kResultHardwareMismatch, why);
    }

    const LoadOutcome load = loadBios(ctx, address, *choice.generation, args.file);
    Outcome o = loaded(ui, command, load);
    if (load.reachedTerminal) readAgain(ctx, address, o);
    return o;
}

Outcome loadItCommand(const OperationContext& ctx, std::uint8_t address, const LoadArgs& args) {
    ZET& zet = ctx.zet;
    UiHooks& ui = ctx.ui;
    const std::string command = "it load";
    ProjectGlobals& g = zet.globals();
    const Identified id = identify(zet, address);
    if (!id.answered()) return refused(ui, command, id, id.result, "terminal " + std::to_string(address) + ": " + id.row.state);
    // Only a running 5.0 holds an interpreter table.
    if (id.result != kResultOk || rowVersionsOf(id.row).hardware != kHardware50) {
        ui.message(DialogKind::Error, "", g.text(UDil::sZetVersionInvalid));
        return refused(ui, command, id, kResultHardwareMismatch,
                       described(id) + " takes no IT file: only a running 5.0 does");
    }

    const LoadOutcome load = loadInterpreterTable(ctx, address, args.file);
    Outcome o = loaded(ui, command, load);
    if (load.reachedTerminal) readAgain(ctx, address, o);
    return o;
}

// qc write is the QC write page's load: the file goes to the terminal at ADDR without a look at its
// hardware, as the page sends it, and is logged as the page logs it ("Flash KK Yaz").
Outcome writeQcCommand(const OperationContext& ctx, std::uint8_t address, const LoadArgs& args) {
    UiHooks& ui = ctx.ui;
    const QcTransferOutcome written = writeQcTable(ctx, address, args.file, kQcWriteLogName);
    if (written.stopped)
        say(ui, "qc write", "cancelled by Ctrl-C after " + std::to_string(written.entriesDone) + " entries");
    Outcome o{written.result, Json::object()};
    o.stopped = written.stopped;
    o.read["entries"] = written.entriesDone;
    o.read["file"] = args.file;
    return o;
}

// bios load over the channel: the list loader on every address, then its summary (or a JSON object
// per terminal). Exit status 0 only when every terminal took the BIOS.
int loadBiosList(const OperationContext& ctx, const std::vector<std::uint8_t>& addresses, const LoadArgs& args,
                 bool json) {
    ProjectGlobals& g = ctx.g;
    UiHooks& runner = ctx.ui;
    // A failed block, or a ping after the last block that the terminal does not answer: retried every
    // 250 ms until it goes through (or Ctrl-C), or with --no-retry the end of that terminal's load.
    g.autoRetry = args.noRetry ? 0 : 1;
    ListRunUi ui(runner, args.noRetry);
    ListRunSink sink(runner, "bios load");
    BiosListLoad load(ctx.withUi(ui), sink);
    const LoaderGeneration generation = args.generation == 21 ? LoaderGeneration::Zet21 : LoaderGeneration::Zet50;
    // A refused file or a channel that does not open was shown through the runner; nothing was sent.
    if (!load.run(args.file, generation, addresses)) return kExitFailed;
    return finishListRun(g,
                         {"bios load", listRunLines(load.lines()), addresses.size(), load.stopped(),
                          "after the current block", load.summary()},
                         json, runner);
}

// A load command: ADDR and FILE, checked before the port is opened.
Command& addLoad(CLI::App& parent, std::vector<std::unique_ptr<Command>>& commands, const std::string& name,
                 const std::string& subName, const std::string& description, LoadArgs& args,
                 const std::string& fileHelp) {
    auto command = std::make_unique<Command>();
    command->name = name;
    command->sub = parent.add_subcommand(subName, description);
    command->sub->add_option("ADDR", command->addresses, kOneAddressUsage)->required();
    command->sub->add_option("FILE", args.file, fileHelp)->required();
    commands.push_back(std::move(command));
    return *commands.back();
}

// A load with both forms: ADDRS over the channel (the default) or one terminal with --via command. The
// caller adds its own options and the two ways it runs.
Command& addListLoad(CLI::App& group, std::vector<std::unique_ptr<Command>>& commands, const std::string& name,
                     const std::string& description, std::shared_ptr<LoadArgs> args, const std::string& fileHelp,
                     const std::string& viaCommandHelp) {
    auto command = std::make_unique<Command>();
    command->name = name;
    command->sub = group.add_subcommand("load", description);
    command->sub->add_option("ADDRS", command->addresses, kListUsage)->required();
    command->sub->add_option("FILE", args->file, fileHelp)->required();
    args->via = kViaChannel;
    command->sub
        ->add_option("--via", args->via,
                     "channel: over the low-level channel, the terminals of ADDRS one after the other (the "
                     "default; 9600..115200 bps); command: " + viaCommandHelp)
        ->check(CLI::IsMember({kViaChannel, kViaCommand}))
        ->capture_default_str();
    Command& added = *command;
    added.validate = [&added, args] { return listLoadProblem(added.addresses, *args); };
    added.listOverChannel = [args] { return args->via == kViaChannel; };
    commands.push_back(std::move(command));
    return added;
}

}  // namespace

void addLoadCommands(CLI::App& app, CommandSet& set) {
    auto biosArgs = std::make_shared<LoadArgs>();
    Command& bios = addListLoad(*commandGroup(app, "bios", "the terminal's firmware (BIOS)"), set.commands, "bios load",
                                "load a BIOS file (*.zet) into terminals one after the other; each restarts and "
                                "runs the new BIOS. Prints a summary line per terminal; exit status 0 only when "
                                "every terminal took it",
                                biosArgs, "the BIOS file", "one terminal over the command interface");
    bios.sub->add_option("--generation", biosArgs->generation,
                         "50 or 21: the file's generation. Over the channel (default 50) each terminal reports its "
                         "own generation and a terminal in setup mode takes the chosen one; a terminal of the "
                         "other generation gets result 132 and nothing. With --via command it is needed for a "
                         "terminal in setup mode (it reports no hardware), and a running terminal of another "
                         "generation is refused")
        ->check(CLI::IsMember({50, 21}));
    bios.sub->add_flag("--no-retry", biosArgs->noRetry,
                       "over the channel: a block the terminal does not take, or a ping after the last block that "
                       "it does not answer, ends that terminal's load (result 16); without it the block or ping "
                       "is retried every 250 ms until it goes through or Ctrl-C");
    bios.run = [biosArgs](const OperationContext& ctx, std::uint8_t address) {
        return loadBiosCommand(ctx, address, *biosArgs);
    };
    bios.runChannelList = [biosArgs](ZET& port, ZET50LowLevel& channels, ProjectGlobals& g, int,
                                     const std::vector<std::uint8_t>& addresses, bool json, UiHooks& ui) {
        return loadBiosList({port, channels, g, ui}, addresses, *biosArgs, json);
    };

    auto itArgs = std::make_shared<LoadArgs>();
    Command& it = addListLoad(*commandGroup(app, "it", "the terminal's interpreter table (IT) and the data it keeps"),
                              set.commands, "it load",
                              "load an IT file (*.itf) into 5.0 terminals one after the other; each restarts with "
                              "the new table. Prints a summary line per terminal; exit status 0 only when every "
                              "terminal took it",
                              itArgs, "the IT file, at most 122,880 bytes",
                              "one running 5.0 over the command interface, read before and after as the network "
                              "scan's list does");
    it.sub->add_flag("--initial-values", itArgs->initialValues,
                     "over the channel: after the table, give the IT variables their first values (what the "
                     "terminal's variables hold now is lost)");
    it.sub->add_flag("--no-retry", itArgs->noRetry,
                     "over the channel: a block the terminal does not take ends that terminal's load (result 14); "
                     "without it the block is retried every 100 ms until it goes through or Ctrl-C");
    it.run = [itArgs](const OperationContext& ctx, std::uint8_t address) {
        return loadItCommand(ctx, address, *itArgs);
    };
    it.runChannelList = [itArgs](ZET& port, ZET50LowLevel& channels, ProjectGlobals& g, int,
                                 const std::vector<std::uint8_t>& addresses, bool json, UiHooks& ui) {
        return runItList(ItListKind::ItLoad, port, channels, g, addresses,
                         {itArgs->file, itArgs->initialValues, itArgs->noRetry}, json, ui);
    };

    auto qcArgs = std::make_shared<LoadArgs>();
    Command& qc = addLoad(*commandGroup(app, "qc", "the terminal's QC error codes"), set.commands, "qc write", "write",
                          "write a QC error-code file into one terminal's table, as the QC write page does: the "
                          "terminal's hardware is not checked (command interface)",
                          *qcArgs, "the QC error-code file: text, at most 99 lines");
    qc.validate = [&qc, qcArgs] {
        if (std::string problem = oneAddressProblem(qc.addresses); !problem.empty()) return problem;
        return inputFileProblem(qcArgs->file, "a QC error-code file");
    };
    qc.run = [qcArgs](const OperationContext& ctx, std::uint8_t address) {
        return writeQcCommand(ctx, address, *qcArgs);
    };

    auto qcReadArgs = std::make_shared<LoadArgs>();
    Command& qcRead = addLoad(*commandGroup(app, "qc", "the terminal's QC error codes"), set.commands, "qc read", "read",
                              "read the 100 QC error codes of one 5.0 terminal into a text file: a line of 20 "
                              "characters each, as the terminal holds them (code page 1254), CR LF",
                              *qcReadArgs, "the text file to create (an existing one is replaced)");
    qcRead.validate = [&qcRead] { return oneAddressProblem(qcRead.addresses); };
    qcRead.run = [qcReadArgs](const OperationContext& ctx, std::uint8_t address) {
        UiHooks& ui = ctx.ui;
        const QcTransferOutcome read = readQcTable(ctx, address, qcReadArgs->file);
        if (read.stopped)
            say(ui, "qc read", "cancelled by Ctrl-C after " + std::to_string(read.entriesDone) + " entries");
        Outcome o{read.result, Json::object()};
        o.stopped = read.stopped;
        o.read["entries"] = read.entriesDone;
        o.read["file"] = qcReadArgs->file;
        return o;
    };
}

}  // namespace zet::cli
