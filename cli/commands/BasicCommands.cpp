// zetctl's basic commands: one exchange (or a few) with each terminal of ADDRS over the command
// interface, and for identify, poll, clock read and nvram read also over the low-level channel.

#include <array>
#include <memory>

#include "cli/HexBytes.h"
#include "cli/commands/Groups.h"
#include "core/pages/memory/NvramEditor.h"
#include "core/pages/monitor/RemoteAccess.h"
#include "core/shell/CodePage1254.h"
#include "core/shell/DateTime.h"

namespace zet::cli {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::uint16_t kDefaultSendWaitMs = 75;
constexpr std::size_t kScreenLineWidth = 20;
// SetCounters: -1 leaves a counter as it is; a count is a non-negative 32-bit number.
constexpr long long kKeepCounter = -1;
constexpr long long kMaxCounter = 2147483647LL;

std::string dateTimeOrEmpty(DateTimeValue v) { return v == 0 ? "" : dateTimeText(v); }

// An integer argument: decimal, or hex with 0x.
bool parseNumber(const std::string& text, long long low, long long high, long long& value) {
    try {
        std::size_t used = 0;
        value = std::stoll(text, &used, 0);
        return used == text.size() && value >= low && value <= high;
    } catch (...) {
        return false;
    }
}

// Adds the group's commands, each on any addresses.
class Builder {
public:
    Builder(CLI::App& app, CommandSet& set) : app_(app), set_(set) {}

    // A command on an address list; the caller adds its own arguments after ADDRS.
    Command& add(const std::string& name, const std::string& description, CLI::App* parent = nullptr,
                 const std::string& subName = "") {
        return addCommand(parent ? *parent : app_, set_, name, subName.empty() ? name : subName, description,
                          anyAddresses());
    }
    CLI::App* group(const std::string& name, const std::string& description) {
        return commandGroup(app_, name, description);
    }

private:
    CLI::App& app_;
    CommandSet& set_;
};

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
    for (std::size_t i = 0; i < b.counters.size(); ++i)
        if (b.counters[i] != ChannelStatusBlock::kNotReported) out["counter" + std::to_string(i + 1)] = b.counters[i];
    for (std::size_t i = 0; i < b.statusWords.size(); ++i)
        if (b.statusWords[i] != ChannelStatusBlock::kNotReported)
            out["statusWords[" + std::to_string(i + 1) + "]"] = b.statusWords[i];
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

Outcome readNvram(ZET50LowLevel& ch, int port, std::uint8_t address) {
    std::array<std::uint8_t, 8> bytes{};
    if (ch.ChannelReadNvram(port, address, bytes)) return Outcome{kChannelStatusOk, Json{{"nvramData", bytes}}};
    // Status 0 without the bytes is no success either.
    const std::uint8_t code = ch.ChannelLastStatusCode(port);
    return Outcome{code == kChannelStatusOk ? kChannelNoConnection : code, Json::object()};
}


// Arguments of the commands, filled by the parser., filled by the parser.
struct Args {
    std::vector<std::string> hex;
    int waitBase = kDefaultSendWaitMs;
    int output = 1;
    std::string outputState;
    std::vector<std::string> counters;
    int line = 1;
    std::string text;
    bool translate = false;
    int keyCode = 0;
    std::vector<std::string> nvramBytes;
    std::vector<std::uint8_t> request;
    std::array<std::int32_t, 5> counterValues{};
    std::array<std::uint8_t, 8> nvramValues{};
};

Outcome result(std::uint8_t code) { return Outcome{code, Json::object()}; }

void addIdentityAndIoCommands(Builder& b, const std::shared_ptr<Args>& a) {
    b.add("identify", "read the hardware and software identity (command 99)").run = [](const OperationContext& ctx, std::uint8_t addr) {
        ZET& z = ctx.zet;
        return result(z.ReadIdentity(addr));
    };
    b.add("poll", "poll the terminal (command 70): counters, keys, serial data, ...").run =
        [](const OperationContext& ctx, std::uint8_t addr) { ZET& z = ctx.zet; return result(z.PollTerminal(addr)); };

    Command& send = b.add("send", "send any request: the command code and its bytes in hex");
    send.sub->add_option("HEX", a->hex, "request bytes in hex: 46, 0x46 or 46010203")->required();
    send.sub->add_option("--wait", a->waitBase, "wait base in ms")->check(CLI::Range(1, 65535))->capture_default_str();
    send.validate = [a] {
        std::string error;
        a->request.clear();
        if (!parseHexBytes(a->hex, a->request, error)) return error;
        if (a->request.empty() || a->request.size() > 255) return std::string("the request must hold 1 to 255 bytes");
        return std::string();
    };
    send.run = [a](const OperationContext& ctx, std::uint8_t addr) {
        ZET& z = ctx.zet;
        z.globals().waitBase = static_cast<std::uint16_t>(a->waitBase);
        return result(z.Transact(addr, a->request));
    };

    b.add("version", "hardware and software numbers, identity texts and IT version").run = [](const OperationContext& ctx, std::uint8_t addr) {
        ZET& z = ctx.zet;
        std::uint16_t hw = 0, sw = 0;
        Outcome o = result(z.ReadVersionNumbers(addr, hw, sw));
        if (o.code != kResultOk) return o;
        const zetResultType& r = z.globals().result;
        o.read = Json{{"hardwareNumber", hw}, {"softwareNumber", sw}, {"hardwareIdentity", r.hardwareIdentity},
                      {"softwareIdentity", r.softwareIdentity}};
        o.code = z.ReadItVersion(addr);
        if (o.code == kResultOk) o.read["itVersion"] = r.itVersion;
        return o;
    };

    CLI::App* clock = b.group("clock", "the terminal's clock");
    b.add("clock read", "read the terminal's clock", clock, "read").run = [](const OperationContext& ctx, std::uint8_t addr) {
        ZET& z = ctx.zet;
        DateTimeValue t = 0;
        Outcome o = result(z.ReadClock(addr, t));
        o.read["clock"] = dateTimeOrEmpty(t);
        return o;
    };
    b.add("clock set", "set the terminal's clock to this PC's local time", clock, "set").run =
        [](const OperationContext& ctx, std::uint8_t addr) { ZET& z = ctx.zet; return result(z.SetClock(addr)); };

    b.add("inputs", "read the digital inputs (command 89)").run = [](const OperationContext& ctx, std::uint8_t addr) {
        ZET& z = ctx.zet;
        Outcome o = result(z.ReadInputs(addr));
        const std::uint8_t bits = z.globals().result.inputs;
        Json inputs = Json::array();
        for (int i = 0; i < 5; ++i) inputs.push_back((bits >> i) & 1);
        o.read["inputList"] = inputs;
        return o;
    };

    Command& outputs = b.add("outputs", "switch output 1 or 2 on or off (command 51)");
    outputs.sub->add_option("OUTPUT", a->output, "1 or 2")->required()->check(CLI::IsMember({1, 2}));
    outputs.sub->add_option("STATE", a->outputState, "on or off")->required()->check(CLI::IsMember({"on", "off"}));
    outputs.run = [a](const OperationContext& ctx, std::uint8_t addr) {
        ZET& z = ctx.zet;
        return result(z.SetOutputs(addr, OutputSwitchValue(a->output, a->outputState == "on")));
    };
}

void addDisplayAndKeyCommands(Builder& b, const std::shared_ptr<Args>& a) {
    CLI::App* counters = b.group("counters", "the terminal's five counters");
    Command& set = b.add("counters set", "set the five counters; - keeps a counter", counters, "set");
    set.sub->add_option("VALUES", a->counters, "five values, - keeps a counter")->required()->expected(5);
    set.validate = [a] {
        for (std::size_t i = 0; i < 5; ++i) {
            // "-" alone keeps a counter; the terminal reads -1 as that same mark, so a negative number
            // is refused rather than taken as "keep" or sent as a count.
            long long v = kKeepCounter;
            if (a->counters[i] != "-" && !parseNumber(a->counters[i], 0, kMaxCounter, v))
                return "'" + a->counters[i] + "' is not a counter value (a whole number 0.." +
                       std::to_string(kMaxCounter) + ", or - to keep it)";
            a->counterValues[i] = static_cast<std::int32_t>(v);
        }
        return std::string();
    };
    set.run = [a](const OperationContext& ctx, std::uint8_t addr) {
        ZET& z = ctx.zet;
        const auto& c = a->counterValues;
        return result(z.SetCounters(addr, c[0], c[1], c[2], c[3], c[4]));
    };

    Command& display = b.add("display", "write a line of the terminal's display (command 12)");
    display.sub->add_option("LINE", a->line, "line 1..8")->required()->check(CLI::Range(1, 8));
    display.sub->add_option("TEXT", a->text, "up to 20 characters")->required();
    display.sub->add_flag("--translate", a->translate, "turn Turkish letters into the display's characters");
    display.run = [a](const OperationContext& ctx, std::uint8_t addr) {
        ZET& z = ctx.zet;
        const auto line = static_cast<std::uint8_t>(a->line);
        return result(a->translate ? z.WriteDisplayLineTr(addr, line, a->text) : z.WriteDisplayLine(addr, line, a->text));
    };

    b.add("screen", "read the terminal's screen (command 73, three parts)").run = [](const OperationContext& ctx, std::uint8_t addr) {
        ZET& z = ctx.zet;
        std::string text;
        Outcome o = result(z.ReadScreen(addr, text));
        Json lines = Json::array();
        // Lines are 20 characters of the display; a Turkish letter is one of them, two bytes in UTF-8.
        const std::size_t length = utf8Length(text);
        for (std::size_t at = 0; at < length; at += kScreenLineWidth) lines.push_back(utf8Mid(text, at, kScreenLineWidth));
        o.read["screen"] = lines;
        return o;
    };

    Command& key = b.add("key", "press a key on the terminal from the PC (command 63)");
    key.sub->add_option("CODE", a->keyCode, "key code (13 enter, 27 cancel, 48..57 digits, 200..204 F1..F5)")
        ->required()
        ->check(CLI::Range(0, 255));
    key.run = [a](const OperationContext& ctx, std::uint8_t addr) {
        ZET& z = ctx.zet;
        pressRemoteKey(z, addr, static_cast<std::uint8_t>(a->keyCode));
        Outcome o = result(z.lastResult());
        o.read["keyName"] = KeyName(static_cast<std::uint8_t>(a->keyCode));
        return o;
    };
}

void addMemoryAndServiceCommands(Builder& b, const std::shared_ptr<Args>& a) {
    CLI::App* nvram = b.group("nvram", "the terminal's eight NVRAM bytes");
    b.add("nvram read", "read the NVRAM bytes", nvram, "read").run = [](const OperationContext& ctx, std::uint8_t addr) {
        ZET& z = ctx.zet;
        return result(z.ReadNvram(addr));
    };
    Command& write = b.add("nvram write",
                           "write the eight NVRAM bytes (asks first; logged as \"NVRAM Yaz\")", nvram, "write");
    write.sub->add_option("BYTES", a->nvramBytes, "eight bytes, decimal or 0x hex")->required()->expected(8);
    write.validate = [a] {
        for (std::size_t i = 0; i < 8; ++i) {
            long long v = 0;
            if (!parseNumber(a->nvramBytes[i], 0, 255, v)) return "'" + a->nvramBytes[i] + "' is not a byte (0..255)";
            a->nvramValues[i] = static_cast<std::uint8_t>(v);
        }
        return std::string();
    };
    write.run = [a](const OperationContext& ctx, std::uint8_t addr) {
        NvramEdits edits;
        for (std::size_t i = 0; i < kNvramBytes; ++i) edits[i] = std::to_string(a->nvramValues[i]);
        const std::optional<std::uint8_t> r = writeNvramEdits(ctx, addr, edits);
        // A question answered no sends nothing: the command did not do what it was asked.
        if (!r) return Outcome{kResultOk, Json::object(), true};
        return result(*r);
    };

    CLI::App* fifo = b.group("fifo", "the terminal's FIFO records");
    // A FIFO figure: the command's read and the field it shows.
    using FifoRead = std::uint8_t (ZET::*)(std::uint8_t, std::int32_t&);
    const auto addFifoFigure = [&](const std::string& subName, const std::string& description, FifoRead read,
                                   const std::string& field) {
        b.add("fifo " + subName, description, fifo, subName).run = [read, field](const OperationContext& ctx,
                                                                                 std::uint8_t addr) {
            std::int32_t v = 0;
            Outcome o = result((ctx.zet.*read)(addr, v));
            o.read[field] = v;
            return o;
        };
    };
    addFifoFigure("count", "how many records the FIFO holds", &ZET::ReadFifoCount, "fifoCount");
    addFifoFigure("sequence", "the FIFO sequence number", &ZET::ReadFifoSequence, "fifoSequence");
    addFifoFigure("index", "the FIFO index (numbered parameter 20)", &ZET::ReadFifoIndex, "fifoIndex");

    b.add("restart", "restart the terminal (command 9)").run = [](const OperationContext& ctx, std::uint8_t addr) {
        ZET& z = ctx.zet;
        return result(z.RestartTerminal(addr));
    };
    b.add("ping", "ask whether the terminal answers (command 6)").run = [](const OperationContext& ctx, std::uint8_t addr) {
        return result(ctx.zet.PingTerminal(addr));
    };

    CLI::App* serial = b.group("serial", "the terminal's serial number");
    b.add("serial read", "read the serial number", serial, "read").run = [](const OperationContext& ctx, std::uint8_t addr) {
        ZET& z = ctx.zet;
        return result(z.ReadSerialNumber(addr));
    };
}

}  // namespace

void addBasicCommands(CLI::App& app, CommandSet& set) {
    // The arguments live as long as the commands that read them.
    auto args = std::make_shared<Args>();
    Builder builder(app, set);
    addIdentityAndIoCommands(builder, args);
    addDisplayAndKeyCommands(builder, args);
    addMemoryAndServiceCommands(builder, args);
    for (const auto& command : set.commands) {
        if (command->name == "identify") command->runChannel = identify;
        if (command->name == "poll") command->runChannel = poll;
        if (command->name == "clock read") command->runChannel = readClock;
        if (command->name == "nvram read") command->runChannel = readNvram;
    }
}

}  // namespace zet::cli
