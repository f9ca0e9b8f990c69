#pragma once
// The zetctl commands: each runs one operation on one terminal and says what it read.

#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "core/command/ZET.h"
#include "core/channel/ZET50LowLevel.h"
#include "core/pages/common/OperationContext.h"
#include "core/pages/loading/ItLists.h"
#include "core/pages/parameters/AndonLayout.h"
#include "core/shell/UiHooks.h"

namespace zet::cli {

// What one command did on one terminal: its result and what it read besides the answer's fields.
struct Outcome {
    std::uint8_t code = 0;
    nlohmann::ordered_json read = nlohmann::ordered_json::object();
    // Ctrl-C ended the operation part way (a load between two blocks), or its question was answered
    // no: it did not succeed.
    bool stopped = false;
    // A test's verdict, for the commands that test a terminal: printed instead of the last exchange's
    // result, and a failed test ends zetctl with status 1 even when every exchange went through.
    std::optional<bool> passed{};
    std::string verdict{};
};

struct Command {
    std::string name;                  // as printed ("clock read")
    CLI::App* sub = nullptr;           // the subcommand that selects it
    std::string addresses;             // the ADDRS argument
    // Checks the arguments before the port is opened; returns an error text or empty.
    std::function<std::string()> validate;
    std::function<Outcome(const OperationContext& ctx, std::uint8_t address)> run;
    // The same over the low-level channel (--channel); empty for commands that have no channel form.
    // The outcome's code is a channel status code and `read` holds every field the command shows.
    std::function<Outcome(ZET50LowLevel&, int port, std::uint8_t address)> runChannel;
    // A command that works on the whole address list over the channel (linestats, linetest); returns
    // the exit status. It ends early when `ui` reports Stop. The command interface is passed for the
    // commands that close it themselves before taking the line over.
    std::function<int(ZET&, ZET50LowLevel&, ProjectGlobals&, int port, const std::vector<std::uint8_t>& addresses,
                      bool json, UiHooks& ui)>
        runChannelList;
    // For a command with both forms (bios load): whether this command line takes the whole-list channel
    // form; unset, a command with runChannelList always does.
    std::function<bool()> listOverChannel;
};

struct CommandArgs;

// The commands and the arguments they parse into.
struct CommandSet {
    CommandSet();
    ~CommandSet();
    std::unique_ptr<CommandArgs> args;
    std::vector<std::unique_ptr<Command>> commands;
};

// The group of commands NAME (zetctl NAME SUBCOMMAND ...): the one added before, or a new one that needs a
// subcommand. Groups are shared: fifo count and fifo reset, flash write and flash erase, ...
CLI::App* commandGroup(CLI::App& app, const std::string& name, const std::string& description);
// "NAME must be LOW..HIGH, not V" for a number outside its range; empty when it is inside.
std::string rangeProblem(const std::string& name, int value, int low, int high);
// ADDRS of a list command: terminals 1..255 (0 is the line's broadcast, which nobody answers). The
// reason it cannot be used, or empty.
std::string terminalListProblem(const std::string& addresses);
// A command of `group` that works on the terminal list ADDRS (1..255, checked before the port is
// opened by terminalListProblem unless the caller sets its own check). The caller sets what it runs.
Command& addTerminalListCommand(CLI::App& group, CommandSet& set, const std::string& name, const std::string& subName,
                                const std::string& description);
// FILE of a load, checked before the port opens: "no such file", a folder ("is a folder, not `kind`"),
// any other file that is not a regular one (a FIFO, a device: it would block the load or never end)
// or one that cannot be read; empty for a regular file that opens. Whether its content is good is the
// loader's to say.
std::string inputFileProblem(const std::string& file, const std::string& kind);

// A command of `group` on one terminal: its ADDR argument (1..255, never a list) checked before the port
// is opened. The caller sets what it runs and adds its own arguments.
Command& addOneTerminalCommand(CLI::App& group, CommandSet& set, const std::string& name, const std::string& subName,
                               const std::string& description);

// Adds every command to the application; the commands keep pointers into `app`.
void addCommands(CLI::App& app, CommandSet& set);
// Gives identify, poll, clock read and nvram read their channel form, and adds linestats.
void addChannelCommands(CLI::App& app, CommandSet& set);
// params read and params write.
void addParameterCommands(CLI::App& app, CommandSet& set);
// bios load (a list over the channel, or one terminal), it load, qc write and qc read (one terminal).
void addLoadCommands(CLI::App& app, CommandSet& set);
// label and serial send: bytes out of the terminal's serial port.
void addSerialPortCommands(CLI::App& app, CommandSet& set);
// dicondition load, serial assign and serial clear: lists over the command port, a summary line per terminal.
void addDiConditionAndSerialCommands(CLI::App& app, CommandSet& set);
// it reset, fifo reset and it init: the IT lists that wipe terminal data.
void addItListCommands(CLI::App& app, CommandSet& set);
// flash write, flash read and eeprom write: a file into a terminal's memory, or its flash into a file.
void addFlashCommands(CLI::App& app, CommandSet& set);

// fifo read and fifo delete: one terminal's FIFO records read (printed, or into a CSV file) or deleted.
void addFifoCommands(CLI::App& app, CommandSet& set);

// test flash, test flash-full, test nvram, test fram and test fram-full: the memory tests of one terminal.
void addMemoryTestCommands(CLI::App& app, CommandSet& set);

// What an IT list was asked for.
struct ItListArgs {
    std::string file;            // it load: the IT file
    bool initialValues = false;  // it load: the variables' first values after the table
    bool noRetry = false;        // it load: a failed block ends the terminal instead of being retried
};
// An IT list on `addresses` (it load over the channel, it reset over the command port, fifo reset and
// it init over the channel): the lists' questions through `ui`, then the summary (or a JSON object per
// terminal). Returns the exit status: 0 only when every terminal ended with result 0.
int runItList(ItListKind kind, ZET& port, ZET50LowLevel& channels, ProjectGlobals& g,
              const std::vector<std::uint8_t>& addresses, const ItListArgs& args, bool json, UiHooks& ui);

// flash erase (one terminal) and password set (a list over the command port).
void addSectorAndPasswordCommands(CLI::App& app, CommandSet& set);
// The new password of password set into `password`: one line read from `inFd` (--password-stdin), or
// typed twice on the terminal `inFd` with its echo off (back on however the prompt ends, Ctrl-C included),
// the prompts on `prompt`. Returns why it cannot be used (not 1..8 digits, two entries that differ, no
// terminal to type on) with `password` emptied, or empty.
std::string readNewPassword(bool fromStdin, int inFd, std::ostream& prompt, std::string& password);

// osd bios load, osd test and osd version: the OSD display units behind the terminals of a list.
void addOsdCommands(CLI::App& app, CommandSet& set);

// andon lamps, outputs, address, params read and params write: the Andon page's work on one Andon terminal.
void addAndonCommands(CLI::App& app, CommandSet& set);
// The lit lamps (1-based, ascending) as a technician reads them: a line per machine with its lit functions
// ("machine 2: function 3, buzzer"); in the Seri layout the buzzer byte's and each machine's bits
// ("buzzer byte: bit 3", "machine 4: bit 1, bit 8"). "no lamp lit" when none is.
std::vector<std::string> andonLampLines(AndonVariant variant, const std::vector<int>& litLamps);

// test full and test keypad: the full production test and the keypad test of one terminal.
void addFullTestCommands(CLI::App& app, CommandSet& set);

// monitor: the simple monitor's live view of one terminal.
void addMonitorCommand(CLI::App& app, CommandSet& set);

// graph: one terminal's counters sampled once per period, as the counter graph draws them.
void addGraphCommand(CLI::App& app, CommandSet& set);
// The counter mask of a --counters list ("1,3,5" is 0b10101); none for anything but numbers 1..5.
std::optional<int> graphCounterMask(const std::string& list);

// remote: one terminal's display mirrored and its keypad driven from the PC keyboard.
void addRemoteCommand(CLI::App& app, CommandSet& set);

// What the bytes at the start of what the PC keyboard sent mean to remote: a key of the terminal's
// keypad (its code), the end of the session, the parameter screen, or nothing; `used` bytes are taken
// (at least one, unless `bytes` is empty). ESC alone is the Escape key, ESC and more a key's sequence.
struct RemoteInput {
    enum class Kind { None, Key, Quit, ParameterScreen } kind = Kind::None;
    std::uint8_t code = 0;
    std::size_t used = 0;
};
RemoteInput decodeRemoteInput(std::span<const std::uint8_t> bytes);

// modbus: a Modbus RTU request to the energy meter on one terminal's serial port, and its answer.
void addModbusCommand(CLI::App& app, CommandSet& set);

// linetest: the network test of the given terminals for a while, with its final table.
void addLineTestCommand(CLI::App& app, CommandSet& set);
// record: the fast counter recording of the given terminals into a record file.
void addRecordCommand(CLI::App& app, CommandSet& set);

// What linetest was asked for.
struct LineTestArgs {
    int seconds = 10;           // how long to test; 0: a single pass
    bool osd = false;           // drive each terminal's OSD unit with the test screen
    std::string record;         // the record file; empty: nothing recorded
    int period = 10;            // seconds between two record lines
};
// Where linetest writes: the final table or JSON objects (and the running lines) on `out`, problems
// on `err`. `liveInPlace`: `out` is a terminal, so the running lines are redrawn where they stand
// instead of being printed anew every second.
struct LineTestOutput {
    std::ostream& out;
    std::ostream& err;
    bool json = false;
    bool liveInPlace = false;
};
// The network test of `addresses` over the channel on `g.comPortNumber`: passes 200 ms apart until
// the time is up, `ui` reports Stop or the line is lost. Returns the exit status: 0 when every
// terminal answered at least once, 1 otherwise (the silent ones named), when the line was lost, the
// channel did not open or the record file could not be created or written.
int runLineTest(ZET& port, ZET50LowLevel& channels, ProjectGlobals& g, const std::vector<std::uint8_t>& addresses,
                const LineTestArgs& args, const LineTestOutput& output, UiHooks& ui);

}  // namespace zet::cli
