// zetctl modbus: the Modbus test page's work from the shell. One request (a reading of the chosen meter
// model, or a hand-typed frame) goes out of a terminal's serial port over the low-level channel; the
// terminal is then polled as the page's timer polls it until the meter's answer is gathered and decoded,
// or the polls bring nothing. The transcript is printed as it grows (or given as one JSON object) and can
// be appended to a record file as the page appends it.

#include <algorithm>
#include <cctype>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/JsonText.h"
#include "cli/commands/Groups.h"
#include "core/pages/monitor/ModbusTest.h"
#include "core/protocol/ModbusRtu.h"
#include "core/shell/DateTime.h"

namespace zet::cli {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kDefaultPolls = 10;
constexpr int kMostPolls = 10000;
// zetctl's numbers are read by scripts: a point, whatever the language.
constexpr char kDecimalPoint = '.';

struct ModbusArgs {
    int model = 0;
    int rtu = 0;
    std::string reading;  // power, energy or special; empty with --raw
    std::string raw;
    CLI::Option* rawOption = nullptr;
    std::string record;
    int polls = kDefaultPolls;
    std::vector<std::uint8_t> frame;  // the request, once the arguments are found good
};

std::string modelName(int model) { return modbusMeterModels()[static_cast<std::size_t>(model)].name; }

ModbusReading readingOf(const std::string& word) {
    if (word == "energy") return ModbusReading::Energy;
    if (word == "special") return ModbusReading::Special;
    return ModbusReading::Power;
}

// The request the arguments ask for into `a.frame`; why there is none otherwise.
std::string requestProblem(ModbusArgs& a) {
    const bool raw = a.rawOption && a.rawOption->count() > 0;
    if (raw == !a.reading.empty()) return "give one reading: power, energy, special or --raw HEX";
    if (!raw) {
        const auto frame = modbusReadingFrame(a.model, readingOf(a.reading), static_cast<std::uint8_t>(a.rtu));
        if (!frame) return "model " + std::to_string(a.model) + " (" + modelName(a.model) + ") has no special reading";
        a.frame = *frame;
        return {};
    }
    // The page sends what it can read of the text; here a typing slip must not send a shorter frame.
    const bool hexOnly = std::all_of(a.raw.begin(), a.raw.end(), [](unsigned char c) { return std::isxdigit(c); });
    const ModbusExpertFrame expert = modbusExpertFrame(a.raw);
    if (hexOnly && expert.bytes.empty()) return "--raw needs at least one byte (two hex digits)";
    if (!hexOnly || a.raw.size() % 2 != 0) return "--raw takes hexadecimal digits, two a byte, not '" + a.raw + "'";
    if (expert.tooLong)
        return "--raw: the frame with its CRC is " + std::to_string(expert.bytes.size()) + " bytes; the terminal sends at most " +
               std::to_string(kModbusLongestFrame);
    a.frame = expert.bytes;
    return {};
}

// The arguments besides ADDR (the dispatcher checks ADDR after them).
std::string argumentProblem(ModbusArgs& a) {
    if (std::string p = rangeProblem("--model", a.model, 0, static_cast<int>(kModbusModelCount) - 1); !p.empty()) return p;
    if (std::string p = rangeProblem("--rtu", a.rtu, 1, 255); !p.empty()) return p;
    if (std::string p = rangeProblem("--polls", a.polls, 1, kMostPolls); !p.empty()) return p;
    return requestProblem(a);
}

// How the exchange ended, as the JSON object names it.
const char* outcomeName(const std::optional<ModbusAnswer>& answer, bool sent, bool stopped, bool lost) {
    if (!sent) return "sendFailed";
    if (answer) {
        switch (answer->kind) {
        case ModbusAnswer::Kind::Values: return "values";
        case ModbusAnswer::Kind::CrcError: return "crcError";
        case ModbusAnswer::Kind::Exception: return "exception";
        case ModbusAnswer::Kind::Damaged: return "damaged";
        }
    }
    if (lost) return "lineLost";
    return stopped ? "stopped" : "noAnswer";
}

// A transcript line on the screen: the short-answer line breaks itself with CR LF.
std::string onScreen(std::string line) {
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    return line;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

ExitStatus runModbus(ZET50LowLevel& channels, ProjectGlobals& g, int port, std::uint8_t terminal, const ModbusArgs& a,
                     const Printer& printer, UiHooks& ui) {
    const bool json = printer.json;
    ModbusMemory memory;
    memory.model = a.model;
    ModbusSession session(channels, g, memory, port, kDecimalPoint);
    std::vector<std::string> transcript;
    const ModbusLineSink lines = [&](const std::string& line) {
        transcript.push_back(line);
        if (!json) printer.out << onScreen(line) << std::endl;
    };

    const bool sent = session.send(ui, terminal, a.frame, lines);
    std::vector<std::uint8_t> answerBytes;
    std::optional<ModbusAnswer> answer;
    bool stopped = false, lost = false;
    int emptyPolls = 0;
    std::uint8_t lastCode = kChannelStatusOk;
    // A poll that brings no bytes counts, failed or not; bytes that keep coming fill the buffer until
    // the session decodes it, so this ends either way.
    while (sent && !answer && emptyPolls < a.polls) {
        if ((stopped = ui.stopRequested())) break;
        g.clock.sleepFor(std::chrono::milliseconds(kModbusPollMs));
        const std::vector<std::uint8_t> held(memory.buffer.held().begin(), memory.buffer.held().end());
        const ModbusSession::Tick tick = session.tick(terminal, lines);
        if (tick.decoded) {
            answerBytes = held;
            // Read by the rules of its transcript line, so that the exit status and the line agree.
            answer = readModbusAnswer(a.model, held, kDecimalPoint);
            break;
        }
        if ((lost = tick.code == kChannelLineLost)) {
            printer.err << "zetctl modbus: " << LineLostText(g, port) << std::endl;
            break;
        }
        if (tick.code != lastCode && tick.code != kChannelStatusOk)
            printer.err << "zetctl modbus: ZET " << int(terminal) << ": " << tick.statusText << std::endl;
        lastCode = tick.code;
        if (memory.buffer.count == held.size()) ++emptyPolls;
    }
    if (stopped) printer.err << "zetctl modbus: stopped by Ctrl-C" << std::endl;
    else if (sent && !answer && !lost) printer.err << "zetctl modbus: no answer in " << a.polls << " polls" << std::endl;

    bool recordFailed = false;
    if (!a.record.empty()) {
        const std::string problem = appendModbusRecord(g, a.record, joined(transcript), localDateTime(g.clock.wallNow()));
        recordFailed = !problem.empty();
        if (recordFailed) printer.err << "zetctl modbus: " << a.record << ": " << problem << std::endl;
        else printer.err << "zetctl modbus: transcript appended to " << a.record << std::endl;
    }

    const bool good = answer && answer->kind == ModbusAnswer::Kind::Values;
    if (json) {
        Json entry{{"command", "modbus"},
                 {"address", terminal},
                 {"model", a.model},
                 {"modelName", modelName(a.model)},
                 {"rtu", a.rtu},
                 {"outcome", outcomeName(answer, sent, stopped, lost)},
                 {"request", modbusHex(a.frame)},
                 {"answer", answer ? Json(modbusHex(answerBytes)) : Json()}};
        if (good) {
            // The float model has a single column.
            const ModbusValues& v = answer->values;
            entry["values"] = Json{{"unsigned", v.unsignedText}, {"signed", v.signedText.empty() ? Json() : Json(v.signedText)}};
        }
        if (answer && answer->kind == ModbusAnswer::Kind::Exception) entry["exceptionCode"] = answer->exceptionCode;
        entry["transcript"] = transcript;
        if (!a.record.empty()) entry["record"] = a.record;
        printer.out << jsonText(entry) << std::endl;
    }
    return good && !recordFailed ? kExitOk : kExitFailed;
}

std::string modelList() {
    std::string text;
    for (std::size_t i = 0; i < kModbusModelCount; ++i)
        text += (i == 0 ? "" : ", ") + std::to_string(i) + " " + modbusMeterModels()[i].name;
    return text;
}

std::string specialReadings() {
    std::string text;
    for (std::size_t i = 0; i < kModbusModelCount; ++i) {
        const char* caption = modbusMeterModels()[i].specialCaption;
        text += "  model " + std::to_string(i) + ": " + (caption ? caption : "none") + "\n";
    }
    return text;
}

}  // namespace

void addModbusCommand(CLI::App& app, CommandSet& set) {
    auto args = std::make_shared<ModbusArgs>();
    Command& modbus = addCommand(
        app, set, "modbus", "modbus",
        "send a Modbus RTU request to the energy meter on the terminal's serial port and decode its answer",
        oneTerminal());
    modbus.sub->add_option("READING", args->reading, "power, energy or special (the model's own reading)")
        ->check(CLI::IsMember({"power", "energy", "special"}));
    modbus.sub->add_option("--model", args->model, "meter model: " + modelList())->required();
    modbus.sub->add_option("--rtu", args->rtu, "the meter's RTU address, 1..255")->required();
    args->rawOption = modbus.sub->add_option(
        "--raw", args->raw, "any frame instead of a reading: hex digits, two a byte, the CRC appended");
    modbus.sub->add_option("--record", args->record, "append the transcript to this file (code page 1254, CR LF)");
    modbus.sub->add_option("--polls", args->polls, "give up after this many polls bring nothing")->capture_default_str();
    modbus.sub->footer(
        "The special reading of each model:\n" + specialReadings() +
        "The terminal must pass serial bytes on raw (parameter 2, bit 0x08). It is polled every 400 ms after the\n"
        "request until the answer is complete (the first poll that brings no more bytes); Ctrl-C stops between\n"
        "polls. Exit status 0 when the answer held values, 1 for a CRC error, an exception answer, a damaged\n"
        "answer, no answer or a failed send.");
    modbus.validate = [args] { return argumentProblem(*args); };
    modbus.runLine = [args](Session& session, const std::vector<std::uint8_t>& addresses, const Printer& printer) {
        return runModbus(session.channels(), session.globals(), session.comPort(), addresses.front(), *args, printer,
                         session.ui());
    };
}

}  // namespace zet::cli
