#pragma once
// The command groups: each adds its commands to zetctl's command line (through the kit, cli/Command.h)
// and is listed once in the group table (GroupTable.cpp). Here are their add functions and the pieces
// of a group that its tests call. A group includes the kit and this file, never another group.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/Command.h"
#include "cli/Printer.h"
#include "core/pages/parameters/AndonLayout.h"

namespace zet::cli {

struct DifArgs;
struct ScanArgs;

// identify, poll, send, version, clock, inputs, outputs, counters set, display, screen, key, nvram,
// fifo count / sequence / index, restart, ping and serial read; identify, poll, clock read and nvram
// read also over the low-level channel (--channel).
void addBasicCommands(CLI::App& app, CommandSet& set);
// linestats: the channel's attempts per address, as the network test page counts them.
void addLineStatsCommand(CLI::App& app, CommandSet& set);
// params read and params write.
void addParameterCommands(CLI::App& app, CommandSet& set);
// bios load and it load (a list over the channel, or one terminal), qc write and qc read (one terminal),
// and the IT lists that wipe terminal data: it reset, it init and fifo reset.
void addLoadCommands(CLI::App& app, CommandSet& set);
// flash write, flash read and eeprom write: a file into a terminal's memory, or its flash into a file.
void addFlashCommands(CLI::App& app, CommandSet& set);
// fifo read and fifo delete: one terminal's FIFO records read (printed, or into a CSV file) or deleted.
void addFifoCommands(CLI::App& app, CommandSet& set);
// test flash, test flash-full, test nvram, test fram and test fram-full: the memory tests of one terminal.
void addMemoryTestCommands(CLI::App& app, CommandSet& set);
// label and serial send: bytes out of the terminal's serial port.
void addSerialPortCommands(CLI::App& app, CommandSet& set);
// dicondition load, serial assign and serial clear: lists over the command port, a summary line per terminal.
void addDiConditionAndSerialCommands(CLI::App& app, CommandSet& set);
// flash erase (one terminal) and password set (a list over the command port).
void addSectorAndPasswordCommands(CLI::App& app, CommandSet& set);
// linetest: the network test of the given terminals for a while, with its final table.
void addLineTestCommand(CLI::App& app, CommandSet& set);
// record: the fast counter recording of the given terminals into a record file.
void addRecordCommand(CLI::App& app, CommandSet& set);
// test full and test keypad: the full production test and the keypad test of one terminal.
void addFullTestCommands(CLI::App& app, CommandSet& set);
// monitor: the simple monitor's live view of one terminal.
void addMonitorCommand(CLI::App& app, CommandSet& set);
// graph: one terminal's counters sampled once per period, as the counter graph draws them.
void addGraphCommand(CLI::App& app, CommandSet& set);
// remote: one terminal's display mirrored and its keypad driven from the PC keyboard.
void addRemoteCommand(CLI::App& app, CommandSet& set);
// andon lamps, outputs, address, params read and params write: the Andon page's work on one Andon terminal.
void addAndonCommands(CLI::App& app, CommandSet& set);
// modbus: a Modbus RTU request to the energy meter on one terminal's serial port, and its answer.
void addModbusCommand(CLI::App& app, CommandSet& set);
// osd bios load, osd test and osd version: the OSD display units behind the terminals of a list.
void addOsdCommands(CLI::App& app, CommandSet& set);
// scan: the detailed scan, or the commissioning scan (ScanCommands.h). Returns what it parses into.
ScanArgs& addScanCommand(CLI::App& app, CommandSet& set);
// dif csv and dif plot: the record files without a port (DifCommands.h). Returns what they parse into.
DifArgs& addDifCommands(CLI::App& app, CommandSet& set);
// ports: the serial ports (PortsCommand.h).
void addPortsCommand(CLI::App& app, CommandSet& set);
// completion bash: the shell completion script of the whole command tree (Completion.h).
void addCompletionCommand(CLI::App& app, CommandSet& set);

// The new password of password set into `password`: one line read from `inFd` (--password-stdin), or
// typed twice on the terminal `inFd` with its echo off (back on however the prompt ends, Ctrl-C included),
// the prompts on `prompt`. Returns why it cannot be used (not 1..8 digits, two entries that differ, no
// terminal to type on) with `password` emptied, or empty.
std::string readNewPassword(bool fromStdin, int inFd, std::ostream& prompt, std::string& password);

// The lit lamps (1-based, ascending) as a technician reads them: a line per machine with its lit functions
// ("machine 2: function 3, buzzer"); in the Seri layout the buzzer byte's and each machine's bits
// ("buzzer byte: bit 3", "machine 4: bit 1, bit 8"). "no lamp lit" when none is.
std::vector<std::string> andonLampLines(AndonVariant variant, const std::vector<int>& litLamps);

// The counter mask of a --counters list ("1,3,5" is 0b10101); none for anything but numbers 1..5.
std::optional<int> graphCounterMask(const std::string& list);

// What the bytes at the start of what the PC keyboard sent mean to remote: a key of the terminal's
// keypad (its code), the end of the session, the parameter screen, or nothing; `used` bytes are taken
// (at least one, unless `bytes` is empty). ESC alone is the Escape key, ESC and more a key's sequence.
struct RemoteInput {
    enum class Kind { None, Key, Quit, ParameterScreen } kind = Kind::None;
    std::uint8_t code = 0;
    std::size_t used = 0;
};
RemoteInput decodeRemoteInput(std::span<const std::uint8_t> bytes);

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
ExitStatus runLineTest(ZET& port, ZET50LowLevel& channels, ProjectGlobals& g, const std::vector<std::uint8_t>& addresses,
                       const LineTestArgs& args, const LineTestOutput& output, UiHooks& ui);

}  // namespace zet::cli
