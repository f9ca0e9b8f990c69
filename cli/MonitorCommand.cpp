// zetctl monitor: the simple monitor's live view of one terminal. On a terminal the view is a block
// redrawn in place every tick (q or Ctrl-C ends it); otherwise a line is printed whenever what the
// terminal shows changed, or a JSON object with --json, so that the output can be logged or piped.

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <iostream>
#include <optional>
#include <sstream>

#include "cli/AddressList.h"
#include "cli/Commands.h"
#include "cli/JsonText.h"
#include "cli/TerminalModes.h"
#include "core/pages/monitor/SimpleMonitor.h"
#include "core/shell/CodePage1254.h"
#include "core/shell/ControlEscape.h"

namespace zet::cli {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::uint8_t kCtrlC = 0x03;

// What the monitor shows of a terminal, kept between ticks as the page keeps its fields.
struct MonitorState {
    std::string identity;
    std::string status;
    bool answered = false;
    bool encoder = false;
    std::uint8_t inputs = 0;
    std::array<bool, kMonitorInputs> lamps{};
    CounterValues counters{};
    std::string clock;
    // The last ones that arrived; `arrived` names those of the last tick.
    std::string entry;
    std::string key;
    std::string rs232;
    std::string ps2;
    std::vector<std::string> arrived;
};

// Port data for a text line: the terminal's bytes as characters (control characters escaped, so that
// what a device sends cannot move the cursor or forge a line), or their codes.
std::string portText(const std::string& raw, bool codes) {
    return codes ? portDataAsCodes(raw) : escapeControls(utf8FromCp1254(raw));
}

void take(MonitorState& state, const SimpleMonitor::Tick& tick, CounterLayout layout, bool codes) {
    if (tick.versions) state.identity = escapeControls(tick.versions->hardware + "  " + tick.versions->software);
    state.status = tick.statusText;
    state.answered = tick.answered;
    state.encoder = layout == CounterLayout::Encoder;
    state.inputs = tick.inputs;
    state.lamps = tick.lamps;
    state.counters = tick.counters;
    state.clock = tick.clock ? dateTimeText(*tick.clock) : "";
    state.arrived.clear();
    const auto arrive = [&state](const char* name, std::string& field, const std::string& value) {
        field = value;
        state.arrived.push_back(name);
    };
    if (tick.entry) arrive("entry", state.entry, escapeControls(*tick.entry));
    if (tick.keyName) arrive("key", state.key, *tick.keyName);
    if (tick.rs232) arrive("rs232", state.rs232, portText(*tick.rs232, codes));
    if (tick.ps2) arrive("ps2", state.ps2, portText(*tick.ps2, codes));
    if (!tick.answered) {
        // A terminal that does not answer shows no values, and no port data either.
        state.rs232.clear();
        state.ps2.clear();
    }
}

std::string litInputs(const std::array<bool, kMonitorInputs>& lamps) {
    std::string lit;
    for (std::size_t n = 0; n < kMonitorInputs; ++n)
        if (lamps[n]) lit += (lit.empty() ? "" : " ") + std::to_string(n + 1);
    return lit;
}

bool arrived(const MonitorState& s, const std::string& name) {
    return std::find(s.arrived.begin(), s.arrived.end(), name) != s.arrived.end();
}

// One line: the values, and what arrived in this tick.
std::string plainLine(const MonitorState& s) {
    std::ostringstream line;
    line << s.status;
    if (s.answered) {
        line << "  inputs " << int(s.inputs) << " [" << litInputs(s.lamps) << "]  counters";
        for (std::size_t n = 0; n < kMonitorCounters; ++n) line << (n + 1 == kMonitorCounters && s.encoder ? " enc " : " ") << s.counters[n];
    }
    if (!s.clock.empty()) line << "  clock " << s.clock;
    if (arrived(s, "key")) line << "  key " << s.key;
    if (arrived(s, "entry")) line << "  entry \"" << s.entry << "\"";
    if (arrived(s, "rs232")) line << "  rs232 \"" << s.rs232 << "\"";
    if (arrived(s, "ps2")) line << "  ps2 \"" << s.ps2 << "\"";
    return line.str();
}

Json jsonLine(const MonitorState& s, std::uint8_t address, std::uint8_t status) {
    Json j;
    j["address"] = address;
    j["result"] = status;
    j["status"] = s.status;
    if (s.answered) {
        j["inputs"] = s.inputs;
        j["lamps"] = s.lamps;
        j["counters"] = s.counters;
        j["layout"] = s.encoder ? "encoder" : "plain";
    }
    if (!s.clock.empty()) j["clock"] = s.clock;
    if (arrived(s, "key")) j["key"] = s.key;
    if (arrived(s, "entry")) j["entry"] = s.entry;
    if (arrived(s, "rs232")) j["rs232"] = s.rs232;
    if (arrived(s, "ps2")) j["ps2"] = s.ps2;
    return j;
}

// The block on a terminal, drawn where it stands each tick.
class MonitorView {
public:
    explicit MonitorView(std::uint8_t address) : address_(address) {}

    void draw(const MonitorState& s, std::ostream& out) {
        if (drawn_) out << "\033[" << kBlockLines << "A";
        const auto row = [&out](const std::string& text) { out << "\r\033[K" << text << "\n"; };
        row("ZET " + std::to_string(address_) + "  " + s.identity);
        row(s.status);
        std::string lamps;
        for (std::size_t n = kMonitorInputs; n >= 1; --n) lamps += s.lamps[n - 1] ? " *" : " .";
        row("inputs 5 4 3 2 1  " + (s.answered ? lamps + "   " + std::to_string(s.inputs) : std::string()));
        for (std::size_t n = 0; n < kMonitorCounters; ++n) {
            const std::string name = n + 1 == kMonitorCounters && s.encoder ? "encoder  " : "counter " + std::to_string(n + 1);
            row(name + "  " + (s.answered ? std::to_string(s.counters[n]) : std::string()));
        }
        row("clock      " + s.clock);
        row("key        " + s.key);
        row("entry      " + s.entry);
        row("rs232      " + s.rs232);
        row("ps2        " + s.ps2);
        row("q ends");
        out << std::flush;
        drawn_ = true;
    }

private:
    static constexpr int kBlockLines = 3 + static_cast<int>(kMonitorCounters) + 6;
    std::uint8_t address_;
    bool drawn_ = false;
};

struct MonitorOptions {
    int ticks = 0;       // 0: until q or Ctrl-C
    bool codes = false;  // port data as codes
    bool json = false;
};

// Waits the tick interval for a key on a live terminal; true when the key ends the view.
bool waitForQuitKey(int ms) {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (poll(&in, 1, ms) <= 0) return false;
    std::array<char, 64> bytes{};
    const ssize_t got = read(STDIN_FILENO, bytes.data(), bytes.size());
    if (got <= 0) return true;  // the terminal went away
    for (ssize_t i = 0; i < got; ++i)
        if (bytes[i] == 'q' || bytes[i] == 'Q' || bytes[i] == kCtrlC) return true;
    return false;
}

std::uint8_t runMonitor(ZET& port, std::uint8_t address, UiHooks& ui, const MonitorOptions& options) {
    const bool live = !options.json && isatty(STDOUT_FILENO) == 1;
    std::optional<RawKeys> keys;
    if (live && isatty(STDIN_FILENO) == 1) keys.emplace(STDIN_FILENO);
    MonitorView view(address);
    MonitorMemory memory;
    SimpleMonitor monitor(memory);
    MonitorState state;
    const VersionLabels versions = monitor.refreshAddress(port, address);
    state.identity = versions.hardware + "  " + versions.software;
    std::string lastLine;
    std::uint8_t status = kResultOk;
    for (int tick = 1;; ++tick) {
        const SimpleMonitor::Tick t = monitor.tick(port, address);
        status = t.status;
        take(state, t, monitor.layout(), options.codes);
        if (live) {
            view.draw(state, std::cout);
        } else if (options.json) {
            std::cout << jsonText(jsonLine(state, address, status)) << std::endl;
        } else if (const std::string line = plainLine(state); line != lastLine) {
            std::cout << line << std::endl;
            lastLine = line;
        }
        if (port.lineLost()) return kResultLineLost;
        if (ui.stopRequested() || (options.ticks > 0 && tick >= options.ticks)) return status;
        if (keys && keys->on()) {
            if (waitForQuitKey(kMonitorTickMs)) return status;
        } else {
            // Sleeps the interval; Ctrl-C wakes it early and is seen above on the next round.
            port.globals().clock.sleepFor(std::chrono::milliseconds(kMonitorTickMs));
        }
    }
}

}  // namespace

void addMonitorCommand(CLI::App& app, CommandSet& set) {
    auto command = std::make_unique<Command>();
    command->name = "monitor";
    command->sub = app.add_subcommand(
        "monitor", "watch one terminal live: inputs, counters, keys, keypad entries, port data and clock (the simple monitor)");
    command->sub->add_option("ADDR", command->addresses, "the terminal's address, 0..255")->required();
    auto options = std::make_shared<MonitorOptions>();
    command->sub->add_option("--ticks", options->ticks, "stop after this many polls, 300 ms apart (default: until q or Ctrl-C)")
        ->check(CLI::NonNegativeNumber);
    command->sub->add_flag("--codes", options->codes, "show port data as #codes (\"AB\" is #65#66) instead of characters");
    command->sub->footer(
        "On a terminal the view is redrawn in place; q or Ctrl-C ends it. Otherwise (a pipe, a file) a line is\n"
        "printed whenever the values change, or with --json one JSON object per poll.");
    Command* self = command.get();
    command->validate = [self]() -> std::string {
        return singleAddressProblem(self->addresses);
    };
    CLI::App* root = &app;
    command->run = [options, root](const OperationContext& ctx, std::uint8_t address) {
        ZET& port = ctx.zet;
        UiHooks& ui = ctx.ui;
        MonitorOptions chosen = *options;
        chosen.json = root->get_option("--json")->count() > 0;
        Outcome outcome;
        outcome.code = runMonitor(port, address, ui, chosen);
        return outcome;
    };
    set.commands.push_back(std::move(command));
}

}  // namespace zet::cli
