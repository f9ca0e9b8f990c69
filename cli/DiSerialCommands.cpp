// zetctl dicondition load, serial assign and serial clear: the DI condition loader's list and the
// serial number page's two lists, each over the terminals of ADDRS in turn on the command port, with
// the page's summary line per terminal at the end. Everything that can be told from the command line
// (the addresses, the file, the start number) is checked before the port opens: a bad one sends nothing.

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/AddressList.h"
#include "cli/Commands.h"
#include "cli/JsonText.h"
#include "cli/ListRun.h"
#include "cli/TerminalUi.h"
#include "core/pages/memory/DiCondition.h"
#include "core/pages/memory/SerialNumbers.h"
#include "core/shell/SmallFile.h"
#include "core/shell/UDil.h"

namespace zet::cli {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kExitFailed = 1;
constexpr const char* kStartForm = "50-12-34-001";

struct DiConditionArgs {
    std::string file;
};

struct SerialArgs {
    std::string start;
};

// The DI condition file: a regular file, there, readable and not empty. Whether it is good Intel HEX is
// the loader's to say, per terminal, with the line that is wrong.
std::string fileProblem(const std::string& file) {
    if (std::string problem = inputFileProblem(file, "an Intel HEX file"); !problem.empty()) return problem;
    if (InputFile(file).size() == 0) return "\"" + file + "\" is empty; there is no table to load";
    return "";
}

std::string startProblem(const std::string& text) {
    SerialStart start;
    switch (checkSerialStart(text, start)) {
    case SerialStartCheck::Ok: return "";
    case SerialStartCheck::BadNumber:
        return "START \"" + text + "\": the running number (its last three characters) must be three digits " +
               "000..999, as in " + kStartForm;
    case SerialStartCheck::Invalid: break;
    }
    return "START \"" + text + "\" is not a serial number start: give it as " + kStartForm +
           " (six digits in pairs, then the first terminal's three-digit running number, 12 characters)";
}

// A serial number list's JSON: a line per terminal, with the number it was sent when assigning.
void printSerialJson(const ProjectGlobals& g, const std::string& command, const std::vector<SerialNumberLine>& lines,
                     bool withSerial) {
    for (const SerialNumberLine& line : lines) {
        Json out{{"command", command},
                 {"address", line.address},
                 {"result", line.result},
                 {"resultText", outcomeText(g, line)},
                 {"cancelled", line.stopped}};
        if (withSerial) out["serialNumber"] = line.serial;
        std::cout << jsonText(out) << "\n";
    }
    std::cout << std::flush;
}

// The end of a serial number list: the summary, or with --json our own lines (they carry the number
// sent) and no summary; what stopped the list and the exit status come from the shared end.
int finishSerialRun(const ProjectGlobals& g, const std::string& command, const SerialNumberRun& run,
                    std::size_t listed, bool json, bool withSerial, UiHooks& ui) {
    if (auto* terminal = dynamic_cast<TerminalUi*>(&ui)) terminal->endProgressLine();
    if (json) printSerialJson(g, command, run.lines(), withSerial);
    return finishListRun(g,
                         {command, listRunLines(run.lines()), listed, run.stopped(), "after the current terminal",
                          json ? std::string() : run.report()},
                         false, ui);
}

// One serial number list as zetctl runs it.
struct SerialList {
    const char* command;
    const std::vector<std::uint8_t>& addresses;
    bool json;
    bool withSerial;  // the lines carry the number sent
};

// Runs `work` on a serial number run over the command port, which takes the line from the channel;
// `work` returns false when nothing was sent.
int runSerialList(ZET& port, ZET50LowLevel& channels, ProjectGlobals& g, const SerialList& list, UiHooks& runner,
                  const std::function<bool(SerialNumberRun&)>& work) {
    channels.CloseChannel(g.comPortNumber);
    ListRunUi ui(runner, false);
    ListRunSink sink(runner, list.command);
    SerialNumberRun run({port, channels, g, ui}, sink);
    if (!work(run)) return kExitFailed;
    return finishSerialRun(g, list.command, run, list.addresses.size(), list.json, list.withSerial, runner);
}

void addDiConditionLoad(CLI::App& app, CommandSet& set) {
    CLI::App* group = commandGroup(app, "dicondition", "the digital-input condition table of a 5.0 terminal");
    auto args = std::make_shared<DiConditionArgs>();
    Command& load = addTerminalListCommand(
        *group, set, "dicondition load", "load",
        "load the DI condition table of an Intel HEX file into the 5.0 terminals of ADDRS, one after the "
        "other: the part of the file at and above 0xF200 goes in 64-byte blocks (command 255); data below "
        "0xF200 is not sent. A file that is not good Intel HEX has its wrong line named before the first "
        "terminal and gives every terminal result 130 (the terminal is sent nothing but its version "
        "read). Each terminal's load "
        "goes to the operation log as \"BIOS Yüklendi\" with the file. Prints a summary line per terminal; "
        "Ctrl-C stops after the current terminal. Exit status 0 only when every terminal took the table");
    load.sub->add_option("FILE", args->file, "the Intel HEX file (data up to 0xFFFF; an extended address of 0, as objcopy and srec_cat "
                      "write, and start addresses are taken)")
        ->required();
    load.validate = [&load, args] {
        if (std::string problem = terminalListProblem(load.addresses); !problem.empty()) return problem;
        return fileProblem(args->file);
    };
    load.runChannelList = [args](ZET& port, ZET50LowLevel& channels, ProjectGlobals& g, int,
                                 const std::vector<std::uint8_t>& addresses, bool json, UiHooks& runner) {
        // The list works over the command port, which takes the line from the channel.
        channels.CloseChannel(g.comPortNumber);
        ListRunUi ui(runner, false);
        ListRunSink sink(runner, "dicondition load");
        DiConditionLoad run({port, channels, g, ui}, sink);
        // A file that cannot be read was shown through the runner, as were a bad file's reason and a
        // port that does not open (the terminals then fail in turn).
        if (!run.runList(args->file, addresses)) return kExitFailed;
        return finishListRun(g,
                             {"dicondition load", listRunLines(run.lines()), addresses.size(), run.stopped(),
                              "after the current terminal", run.report()},
                             json, runner);
    };
}

void addSerialNumberCommands(CLI::App& app, CommandSet& set) {
    CLI::App* group = commandGroup(app, "serial", "the terminal's serial number and serial port");
    auto args = std::make_shared<SerialArgs>();
    Command& assign = addTerminalListCommand(
        *group, set, "serial assign", "assign",
        "give the terminals of ADDRS consecutive serial numbers, one after the other: START is the first "
        "terminal's, typed as 50-12-34-001 (six fixed digits, then a three-digit running number); the "
        "running number goes up by one a terminal in the order of ADDRS, a terminal that fails uses its "
        "number up, and after 999 comes 000 (asked first: on a terminal you answer, in a script --yes does, "
        "else nothing is sent). Each terminal's number goes to the operation log as \"ZET Seri No Yükleme\". "
        "Prints a line per terminal with the number sent (with --json its serialNumber); Ctrl-C stops after "
        "the current terminal. Exit status 0 only when every terminal took its number");
    assign.sub->add_option("START", args->start, "the first serial number, as 50-12-34-001")->required();
    assign.validate = [&assign, args] {
        if (std::string problem = terminalListProblem(assign.addresses); !problem.empty()) return problem;
        return startProblem(args->start);
    };
    assign.runChannelList = [args](ZET& port, ZET50LowLevel& channels, ProjectGlobals& g, int,
                                   const std::vector<std::uint8_t>& addresses, bool json, UiHooks& runner) {
        const SerialList list{"serial assign", addresses, json, true};
        return runSerialList(port, channels, g, list, runner, [&](SerialNumberRun& run) {
            // The wrap question answered no, or a port that does not open: nothing was sent.
            if (run.assign(addresses, args->start)) return true;
            say(runner, "serial assign", "no serial number was sent");
            return false;
        });
    };

    Command& clear = addTerminalListCommand(
        *group, set, "serial clear", "clear",
        "erase the serial numbers of the terminals of ADDRS, one after the other (command 240). Each erase "
        "goes to the operation log as \"ZET Seri No Silme\". Prints a summary line per terminal; Ctrl-C "
        "stops after the current terminal. Exit status 0 only when every terminal erased its number");
    clear.validate = [&clear] { return terminalListProblem(clear.addresses); };
    clear.runChannelList = [](ZET& port, ZET50LowLevel& channels, ProjectGlobals& g, int,
                              const std::vector<std::uint8_t>& addresses, bool json, UiHooks& runner) {
        const SerialList list{"serial clear", addresses, json, false};
        return runSerialList(port, channels, g, list, runner,
                             [&](SerialNumberRun& run) { return run.clear(addresses); });
    };
}

}  // namespace

void addDiConditionAndSerialCommands(CLI::App& app, CommandSet& set) {
    addDiConditionLoad(app, set);
    addSerialNumberCommands(app, set);
}

}  // namespace zet::cli
