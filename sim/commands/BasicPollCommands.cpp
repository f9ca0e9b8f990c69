// The poll and the terminal's I/O: counters, digital inputs and outputs, and the serial port.
//
// Everything a terminal has to report waits for the poll (70): the PC is the only master on the line.
// A poll answer always carries the counters and inputs (and an Andon terminal's lamps); keys, keypad
// entries and port data follow while they fit in what the low-level channel accepts, and whatever does
// not fit waits for the next poll.

#include <algorithm>

#include "core/protocol/ProtocolCatalogue.h"
#include "sim/SimTerminal.h"
#include "sim/commands/BasicCommandSupport.h"

namespace zet::sim::basic {

namespace {

constexpr std::size_t kCounterCount = 5;
constexpr std::int32_t kKeepCounter = -1;
// Tag 14 names where its text came from.
constexpr std::uint8_t kSourceSerialPort = 2;
constexpr std::uint8_t kSourcePs2 = 3;
// The PC's decoders take at most this many raw bytes in one tag 15.
constexpr std::size_t kMaxRawChunk = 32;
constexpr std::size_t kTextOverhead = 3;  // tag, source or ignored byte, NUL
constexpr std::size_t kRawOverhead = 2;   // tag, count
// Command 51: the high nibble selects outputs, the low nibble gives their states; two outputs exist.
constexpr std::uint8_t kOutputsPresent = 0x03;

// Builds a poll answer within the channel's limit.
class PollAnswer {
public:
    std::size_t room() const { return kMaxChannelAnswerData - data_.size(); }
    bool fits(std::size_t size) const { return size <= room(); }
    void add(std::initializer_list<std::uint8_t> bytes) { data_.insert(data_.end(), bytes); }
    void addInt32(std::uint8_t tag, std::int32_t value) {
        data_.push_back(tag);
        putU32(data_, static_cast<std::uint32_t>(value));
    }
    void addText(std::uint8_t tag, std::uint8_t second, const std::string& text) {
        data_.push_back(tag);
        data_.push_back(second);
        data_.insert(data_.end(), text.begin(), text.end());
        data_.push_back(0);
    }
    std::vector<std::uint8_t>& data() { return data_; }

private:
    std::vector<std::uint8_t> data_;
};

void addKey(BasicState& b, PollAnswer& out) {
    if (!b.keyReadId || b.pressedKeys.empty()) return;
    out.add({tag::kKey, *b.keyReadId, b.pressedKeys.front()});
    b.pressedKeys.pop_front();
    b.keyReadId.reset();
}

void addEntry(BasicState& b, PollAnswer& out) {
    if (!b.entryRequest || b.keypadEntries.empty()) return;
    const std::string& text = b.keypadEntries.front();
    if (!out.fits(text.size() + kTextOverhead)) return;
    out.addText(tag::kKeypadEntry, b.entryRequest->line, text);
    b.keypadEntries.pop_front();
    b.entryRequest.reset();
}

// Raw bytes go out as they came, NULs included, split over as many polls as it takes.
void addRawSerial(BasicState& b, PollAnswer& out) {
    if (b.rawReceived.empty() || !out.fits(kRawOverhead + 1)) return;
    const std::size_t n = std::min({b.rawReceived.size(), kMaxRawChunk, out.room() - kRawOverhead});
    out.add({tag::kSerialBytes, static_cast<std::uint8_t>(n)});
    for (std::size_t i = 0; i < n; ++i) {
        out.data().push_back(b.rawReceived.front());
        b.rawReceived.pop_front();
    }
}

// A text goes out whole: the PC takes each tag 14 as one reading of the port.
void addText(std::deque<std::string>& texts, std::uint8_t source, PollAnswer& out) {
    if (texts.empty() || !out.fits(texts.front().size() + kTextOverhead)) return;
    out.addText(tag::kSerialText, source, texts.front());
    texts.pop_front();
}

void addText(std::optional<std::string>& text, std::uint8_t source, PollAnswer& out) {
    if (!text || !out.fits(text->size() + kTextOverhead)) return;
    out.addText(tag::kSerialText, source, *text);
    text.reset();
}

std::optional<SimAnswer> poll(SimTerminal& t, std::span<const std::uint8_t> args, const SimNow& now) {
    if (!args.empty()) return reply(kStatusBadParameter);
    BasicState& b = t.state().basic;
    if (b.serialDevice) b.receiveSerial(b.serialDevice->transmit(now));

    PollAnswer out;
    for (std::size_t i = 0; i < kCounterCount; ++i)
        out.addInt32(static_cast<std::uint8_t>(tag::kCounter1 + i), b.counters[i]);
    out.add({tag::kInputs, b.inputs});
    if (t.state().model == Model::Andon) {
        const auto words = b.lampWords();
        for (std::size_t i = 0; i < words.size(); ++i)
            out.addInt32(static_cast<std::uint8_t>(tag::kStatusWord1 + i), words[i]);
    }

    // While a key read is pending every poll echoes its id; a restart that dropped one echoes 0.
    std::optional<std::uint8_t> extra = b.keyReadId;
    if (!extra && b.keyReadDropped) extra = 0;

    addKey(b, out);
    addEntry(b, out);
    addRawSerial(b, out);
    addText(b.serialLineReady, kSourceSerialPort, out);
    addText(b.ps2Texts, kSourcePs2, out);
    return SimAnswer{kStatusOk, extra, std::move(out.data())};
}

// Five little-endian counters; -1 keeps a counter as it is.
std::optional<SimAnswer> setCounters(SimTerminal& t, std::span<const std::uint8_t> args, const SimNow&) {
    if (args.size() != kCounterCount * 4) return reply(kStatusBadParameter);
    for (std::size_t i = 0; i < kCounterCount; ++i) {
        const std::int32_t value = int32At(args, 4 * i);
        if (value != kKeepCounter) t.state().basic.counters[i] = value;
    }
    return reply(kStatusOk);
}

std::optional<SimAnswer> readInputs(SimTerminal& t, std::span<const std::uint8_t> args, const SimNow&) {
    if (!args.empty()) return reply(kStatusBadParameter);
    return replyData({tag::kInputs, t.state().basic.inputs});
}

// v, 255 - v: the complement guards against a damaged request switching a machine.
std::optional<SimAnswer> setOutputs(SimTerminal& t, std::span<const std::uint8_t> args, const SimNow&) {
    if (args.size() != 2 || args[1] != static_cast<std::uint8_t>(~args[0])) return reply(kStatusBadParameter);
    const std::uint8_t select = args[0] >> 4;
    const std::uint8_t states = args[0] & 0x0F;
    if (select & ~kOutputsPresent) return reply(kStatusBadParameter);
    std::uint8_t& outputs = t.state().basic.outputs;
    outputs = static_cast<std::uint8_t>((outputs & ~select) | (states & select));
    return reply(kStatusOk);
}

// The terminal passes the bytes to its serial port before it answers; what the device sends back
// arrives in later polls. A device wired to the terminal's I/O acts on what it was told at once: a
// relay switches, an output query reads the outputs as they are at this moment.
std::optional<SimAnswer> sendSerial(SimTerminal& t, std::span<const std::uint8_t> args, const SimNow& now) {
    if (args.empty()) return reply(kStatusBadParameter);
    BasicState& b = t.state().basic;
    if (const auto device = b.serialDevice) {
        device->receive(args, now);
        device->actOn(b, now);
    }
    return reply(kStatusOk);
}

}  // namespace

void registerPollCommands(CommandTable& table) {
    table.add(cmd::kPoll, poll);
    table.add(cmd::kSetCounters, setCounters);
    table.add(cmd::kReadInputs, readInputs);
    table.add(cmd::kSetOutputs, setOutputs);
    table.add(cmd::kSendSerialDataPort2, sendSerial);
    table.add(cmd::kSendSerialData, sendSerial);
}

}  // namespace zet::sim::basic
