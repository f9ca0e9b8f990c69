// The commands that run over the low-level channel: identify, poll, clock read and nvram read with
// --channel, and linestats, which measures the line as the network test page does.

#include <iostream>
#include <memory>

#include "cli/Commands.h"
#include "cli/JsonText.h"
#include "core/shell/DateTime.h"

namespace zet::cli {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kDefaultSeconds = 10;
constexpr int kMaxSeconds = 24 * 60 * 60;

// The bytes become an array of numbers, since a JSON string has to be valid UTF-8 and raw serial
// data need not be. Reading each as unsigned char keeps 0xFF at 255 instead of -1.
Json bytesOf(const std::string& raw) {
    Json out = Json::array();
    for (unsigned char c : raw) out.push_back(c);
    return out;
}

// The values an answer reported; those it left out are not shown.
Json blockFields(const ChannelStatusBlock& b) {
    Json out = Json::object();
    out["status"] = b.status;
    if (b.motor != ChannelStatusBlock::kNoMotor) out["motor"] = b.motor;
    if (b.inputs != ChannelStatusBlock::kNotReported) out["inputs"] = b.inputs;
    // Names count from 1: counters[0] becomes "counter1". A gap is not renumbered, so without the
    // second value counter1 is followed by counter3.
    for (std::size_t i = 0; i < b.counters.size(); ++i)
        if (b.counters[i] != ChannelStatusBlock::kNotReported) out["counter" + std::to_string(i + 1)] = b.counters[i];
    for (std::size_t i = 0; i < b.statusWords.size(); ++i)
        if (b.statusWords[i] != ChannelStatusBlock::kNotReported)
            out["statusWords[" + std::to_string(i + 1) + "]"] = b.statusWords[i];
    // These four go by their flags and not by their contents, so a key code of 0 or an empty text
    // that did arrive is still shown.
    if (b.keyReceived) out["keyCode"] = b.keyCode;
    if (b.inputReceived) out["inputText"] = b.inputText;
    if (b.serialReceived) out["serialData"] = bytesOf(b.serialData);
    if (b.ps2Received) out["ps2Data"] = bytesOf(b.ps2Data);
    if (b.fifoCount != ChannelStatusBlock::kNotReported) out["fifoCount"] = b.fifoCount;
    if (b.fifoSequence != ChannelStatusBlock::kNotReported) out["fifoSequence"] = b.fifoSequence;
    if (b.event80) out["event80"] = 1;
    if (b.event87Value != ChannelStatusBlock::kNotReported) out["event87Value"] = b.event87Value;
    return out;
}

// Null when no command has that name. The set keeps ownership; the pointer survives later
// additions because the vector moves its unique_ptrs, not the commands they hold.
Command* find(CommandSet& set, const std::string& name) {
    for (auto& c : set.commands)
        if (c->name == name) return c.get();
    return nullptr;
}

Outcome identify(ZET50LowLevel& ch, int port, std::uint8_t address) {
    std::string hardware, software;
    Outcome o{ch.ChannelReadIdentity(port, address, hardware, software), Json::object()};
    // Shown when the answer carried them (a terminal in its setup screen answers without).
    if (!hardware.empty() || !software.empty()) {
        o.read["hardwareIdentity"] = hardware;
        o.read["softwareIdentity"] = software;
    }
    o.read["model"] = ch.ChannelModel(port, address);
    return o;
}

Outcome poll(ZET50LowLevel& ch, int port, std::uint8_t address) {
    ChannelStatusBlock block;
    Outcome o{ch.ChannelPoll(port, address, block), Json::object()};
    // On these three codes `read` stays an empty object, so a block with no answer behind it is
    // not printed as a terminal's status. With another code, an error included, the fields are
    // shown.
    if (o.code != kChannelNoConnection && o.code != kChannelNotOpen && o.code != kChannelLineLost)
        o.read = blockFields(block);
    return o;
}

Outcome readClock(ZET50LowLevel& ch, int port, std::uint8_t address) {
    DateTimeValue t = 0;
    Outcome o{ch.ChannelReadClock(port, address, t), Json::object()};
    o.read["clock"] = t == 0 ? "" : dateTimeText(t);
    return o;
}

// The read returns a flag rather than a status code, so after a failure the code is fetched from
// the channel in a second call.
Outcome readNvram(ZET50LowLevel& ch, int port, std::uint8_t address) {
    std::array<std::uint8_t, 8> bytes{};
    if (ch.ChannelReadNvram(port, address, bytes)) return Outcome{kChannelStatusOk, Json{{"nvramData", bytes}}};
    // Status 0 without the bytes is no success either.
    const std::uint8_t code = ch.ChannelLastStatusCode(port);
    return Outcome{code == kChannelStatusOk ? kChannelNoConnection : code, Json::object()};
}

struct LineFigures {
    std::uint8_t address;
    ChannelAddressCounters counters;
    std::uint8_t lastCode;
};

void printFigures(const std::vector<LineFigures>& rows, bool json) {
    if (!json) std::cout << "address      sent    failed      lost   error%  last poll\n";
    for (const LineFigures& r : rows) {
        const std::string percent = ChannelPercentText(r.counters.errors, r.counters.sent);
        const std::string text = ZET50LowLevel::ChannelStatusText(r.lastCode);
        if (json) {
            // std::stod turns the table's percentage text back into a number, so both forms show
            // the same rounding; it throws if the text does not start with a number.
            const Json out{{"command", "linestats"},     {"address", r.address},
                           {"sent", r.counters.sent},    {"failed", r.counters.errors},
                           {"lost", r.counters.lost},    {"errorPercent", std::stod(percent)},
                           {"lastResult", r.lastCode},   {"lastResultText", text}};
            std::cout << jsonText(out) << "\n";
            continue;
        }
        char line[96];
        // The columns take 48 characters when the values fit their widths. The status text has no
        // fixed length, so it is streamed separately instead of going through the buffer.
        std::snprintf(line, sizeof line, "%7d %9u %9u %9u %8s  ", r.address, r.counters.sent, r.counters.errors,
                      r.counters.lost, percent.c_str());
        std::cout << line << text << "\n";
    }
}

// Polls every address in turn for the given time (at least one round), then reports the channel's
// counters per address. Exit status 1 when a terminal never answered, or when the port's device went
// away (the polling ends there, said on stderr, and the figures so far are reported).
int lineStats(ZET50LowLevel& ch, ProjectGlobals& g, int port, const std::vector<std::uint8_t>& addresses, bool json,
              int seconds, UiHooks& ui) {
    std::vector<LineFigures> rows;
    // Until its first poll a row counts as no connection, which is what the report shows for an
    // address that Ctrl-C or a lost line kept from being polled.
    for (std::uint8_t a : addresses) rows.push_back({a, {}, kChannelNoConnection});
    // The time is compared only between rounds, so a round begun just before the end still goes
    // through the remaining addresses.
    const Clock::time_point end = g.clock.now() + std::chrono::seconds(seconds);
    bool lost = false;
    // Ctrl-C ends the polling after the current exchange; the figures so far are reported.
    do {
        for (LineFigures& r : rows) {
            if (ui.stopRequested()) break;
            ChannelStatusBlock block;
            r.lastCode = ch.ChannelPoll(port, r.address, block);
            // The assignment is intended: `lost` has to outlive the inner loop to end the outer
            // one and set the exit status.
            if ((lost = r.lastCode == kChannelLineLost)) break;
        }
    } while (!lost && g.clock.now() < end && !ui.stopRequested());
    if (lost) std::cerr << "zetctl linestats: " << LineLostText(g, port) << "; polling stopped\n";

    ChannelStatisticsSummary summary;
    ChannelAddressStatistics perAddress{};
    ch.ChannelStatistics(port, summary, perAddress);
    bool everyoneAnswered = true;
    for (LineFigures& r : rows) {
        // Slot 0 belongs to address 1, so address 5 reads slot 4 and address 0 has no slot: the
        // list must hold 1..255 only.
        r.counters = perAddress[r.address - 1u];
        // An answer shows as fewer failures than attempts: 5 sent and 4 failed passes, 5 and 5
        // does not. Nor does 0 and 0, an address with no attempt.
        everyoneAnswered = everyoneAnswered && r.counters.sent > r.counters.errors;
    }
    printFigures(rows, json);
    return everyoneAnswered && !lost ? kExitOk : kExitFailed;
}

}  // namespace

// Has to run after the four commands looked up here are in the set: a name not found is skipped
// without a message, and that command is left without its channel form.
void addChannelCommands(CLI::App& app, CommandSet& set) {
    if (Command* c = find(set, "identify")) c->runChannel = identify;
    if (Command* c = find(set, "poll")) c->runChannel = poll;
    if (Command* c = find(set, "clock read")) c->runChannel = readClock;
    if (Command* c = find(set, "nvram read")) c->runChannel = readNvram;

    auto command = std::make_unique<Command>();
    command->name = "linestats";
    command->sub = app.add_subcommand(
        "linestats", "poll terminals over the channel and show per address the attempts sent, failed and lost");
    command->sub->add_option("ADDRS", command->addresses, "terminal addresses: 5, 1,3,5-9")->required();
    // Shared with the lambda below because the parser writes the value after this function has
    // returned; the lambda's copy of the pointer keeps the int alive until the command runs.
    auto seconds = std::make_shared<int>(kDefaultSeconds);
    command->sub->add_option("--seconds", *seconds, "how long to poll")
        ->check(CLI::Range(1, kMaxSeconds))
        ->capture_default_str();
    command->validate = [] { return std::string(); };
    command->runChannelList = [seconds](ZET&, ZET50LowLevel& ch, ProjectGlobals& g, int port,
                                        const std::vector<std::uint8_t>& addresses, bool json, UiHooks& ui) {
        return lineStats(ch, g, port, addresses, json, *seconds, ui);
    };
    set.commands.push_back(std::move(command));
}

}  // namespace zet::cli
