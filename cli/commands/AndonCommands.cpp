// zetctl andon: the Andon page's work on one Andon terminal from the shell: its lit lamps, its function
// outputs switched by hand, its network address (directly, at random, or found by its serial number)
// and its parameter block. The rules are the page's (core/pages/parameters/AndonConfig.h); here are
// only the arguments, checked before the port is opened, and the words a technician reads.

#include <algorithm>
#include <array>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/commands/Groups.h"
#include "core/pages/network/ZETList.h"
#include "core/pages/parameters/AndonConfig.h"
#include "core/shell/CodePage1254.h"

namespace zet::cli {

namespace {

using Json = nlohmann::ordered_json;

AndonVariant variantOf(bool seri) { return seri ? AndonVariant::Seri : AndonVariant::Zet; }

// The commands print their own lines unless zetctl was asked for JSON.
bool jsonChosen(CLI::App& root) { return globalFlag(root, "--json"); }

// ---- lamps

struct LampArgs {
    bool seri = false;
};

Outcome readLamps(ZET& port, std::uint8_t address, AndonVariant variant, bool json) {
    AndonMemory memory;
    AndonWatcher watcher(port, variant, memory);
    const AndonTick tick = watcher.tick(address);
    Outcome o;
    o.code = tick.statusResult;
    // After a failed status read the lamps are not known, whatever the watcher draws.
    if (o.code != kResultOk) return o;
    std::vector<int> lit;
    for (int lamp = 1; lamp <= andonLampCount(variant); ++lamp)
        if (watcher.lampLit(lamp)) lit.push_back(lamp);
    if (!json) {
        for (const std::string& line : andonLampLines(variant, lit)) std::cout << line << "\n";
        return o;
    }
    Json lamps = Json::array();
    for (int lamp : lit) {
        const AndonLampRole role = andonLampRole(variant, lamp);
        lamps.push_back(Json{{"lamp", lamp}, {"machine", role.machine}, {"function", role.function}});
    }
    o.read["variant"] = variant == AndonVariant::Zet ? "zet" : "seri";
    o.read["lamps"] = std::move(lamps);
    return o;
}

// ---- outputs

struct OutputArgs {
    int machine = 0;
    int function = 0;
    std::string state;
    bool seri = false;
};

std::string outputProblem(const OutputArgs& a) {
    const AndonVariant variant = variantOf(a.seri);
    if (std::string p = rangeProblem("MACHINE", a.machine, 1, kAndonMachines); !p.empty()) return p;
    std::string p = rangeProblem("FUNCTION", a.function, 1, andonOutputsPerMachine(variant));
    return p.empty() || a.seri ? p : p + " (1..8 with --seri)";
}

Outcome switchOutput(const OperationContext& ctx, std::uint8_t address, const OutputArgs& a) {
    const AndonVariant variant = variantOf(a.seri);
    const int box = andonOutputsPerMachine(variant) * (a.machine - 1) + a.function;
    // Each run is a freshly opened page: an empty image, so the question before its first change comes.
    AndonOutputs outputs(variant);
    const AndonOutputOutcome changed = outputs.change(ctx, address, box, a.state == "on");
    Outcome o;
    o.code = changed.result;
    o.stopped = changed.stopped;
    o.read["machine"] = a.machine;
    o.read["function"] = a.function;
    o.read["output"] = a.state;
    return o;
}

// ---- address

struct AddressArgs {
    int newAddress = 0;
    bool random = false;
    std::string serial;
    CLI::Option* serialOption = nullptr;
    bool bySerial() const { return serialOption && serialOption->count() > 0; }
};

std::string andonAddressProblem(const std::string& addresses, const AddressArgs& a) {
    if (std::string p = rangeProblem("NEW", a.newAddress, 1, kHighestAddress); !p.empty()) return p;
    if (a.bySerial() && utf8Length(a.serial) != kAndonSerialLength)
        return "the serial number must have " + std::to_string(kAndonSerialLength) + " characters, not " +
               std::to_string(utf8Length(a.serial));
    // The search starts at ADDR; 0 searches the whole line, as the page does.
    return addressProblem(addresses, a.bySerial() ? oneAddress(kOneAddressUsage) : oneTerminal());
}

// The search names every address it tries. On a terminal that is one line redrawn in place; in a log it
// would be up to 256 lines, so there only the outcome is said.
class SearchUi final : public ForwardingUi {
public:
    explicit SearchUi(UiHooks& runner) : ForwardingUi(runner) {
        redraw_ = redrawsProgress(runner);
    }

    void status(const std::string& text) override {
        if (!redraw_) return;
        std::cerr << "\r\033[Kzetctl andon address: " << text << std::flush;
        lineShown_ = true;
    }
    void message(DialogKind kind, const std::string& title, const std::string& text) override {
        endLine();
        inner().message(kind, title, text);
    }
    void endLine() {
        if (lineShown_) std::cerr << "\n" << std::flush;
        lineShown_ = false;
    }

private:
    bool redraw_ = false;
    bool lineShown_ = false;
};

Outcome searchBySerial(const OperationContext& ctx, std::uint8_t from, const AddressArgs& a) {
    ZET& port = ctx.zet;
    UiHooks& ui = ctx.ui;
    const auto newAddress = static_cast<std::uint8_t>(a.newAddress);
    SearchUi searchUi(ui);
    const AndonSearchOutcome found = searchAndonBySerial(ctx.withUi(searchUi), newAddress, a.serial, from);
    searchUi.endLine();
    Outcome o;
    o.read["serialNumber"] = a.serial;
    o.read["newAddress"] = a.newAddress;
    o.read["addressesTried"] = found.requestsSent;
    if (found.foundAt) {
        o.read["foundAt"] = *found.foundAt;
        say(ui, "andon address", "found at " + std::to_string(*found.foundAt) + ", now at " + std::to_string(a.newAddress));
        return o;
    }
    o.read["foundAt"] = nullptr;
    if (found.stopped) {
        o.stopped = true;
        say(ui, "andon address", "stopped by Ctrl-C; the terminal was not found");
    } else if (found.refused) {
        o.code = kResultIncorrectInput;
    } else {
        // The last address asked says why nobody took the new address (silence, another serial number).
        const std::uint8_t last = port.lastResult();
        o.code = last != kResultOk ? last : std::uint8_t{kResultNoAnswer};
    }
    return o;
}

Outcome setAddress(const OperationContext& ctx, std::uint8_t address, const AddressArgs& a) {
    if (a.bySerial()) return searchBySerial(ctx, address, a);
    const AndonAddressMode mode = a.random ? AndonAddressMode::Random : AndonAddressMode::Direct;
    Outcome o;
    const AndonAddressOutcome set = setAndonAddress(ctx, address, mode, static_cast<std::uint8_t>(a.newAddress));
    o.code = set.result;
    o.stopped = set.stopped;
    if (mode == AndonAddressMode::Direct) o.read["newAddressAnswered"] = set.newAddressAnswered;
    o.read["mode"] = a.random ? "random" : "direct";
    // A random address is the terminal's own draw from 1..NEW: only a scan tells where it went.
    o.read[a.random ? "highestAddress" : "newAddress"] = a.newAddress;
    return o;
}

// ---- parameters

// The parameter block's fields as the page names them, with the ranges its fields take. Fields not
// given keep the values the page starts with.
struct ParameterArgs {
    std::array<int, kAndonFunctions> melody{};
    std::array<int, kAndonFunctions> timeout{};
    int melodyMs = 0;
    int flipFlopMs = 0;

    ParameterArgs() {
        const AndonParameters start{};
        std::copy(start.melody.begin(), start.melody.end(), melody.begin());
        std::copy(start.timeoutSeconds.begin(), start.timeoutSeconds.end(), timeout.begin());
        melodyMs = start.melodyMs;
        flipFlopMs = start.flipFlopMs;
    }
};

struct ParameterField {
    std::string name;
    int* value;
    int low;
    int high;
};

std::vector<ParameterField> parameterFields(ParameterArgs& a) {
    std::vector<ParameterField> fields;
    for (std::size_t i = 0; i < kAndonFunctions; ++i)
        fields.push_back({"melodi" + std::to_string(i + 1), &a.melody[i], 0, kAndonLargestMelodyByte});
    for (std::size_t i = 0; i < kAndonFunctions; ++i)
        fields.push_back({"TimeOut" + std::to_string(i + 1), &a.timeout[i], 1, i == 0 ? kAndonLongestFirstTimeout : kAndonLongestTimeout});
    fields.push_back({"MelodiSure", &a.melodyMs, 1, kAndonLongestMs});
    fields.push_back({"yansonsure", &a.flipFlopMs, 1, kAndonLongestMs});
    return fields;
}

AndonParameters parametersOf(const ParameterArgs& a) {
    AndonParameters p;
    for (std::size_t i = 0; i < kAndonFunctions; ++i) {
        p.melody[i] = static_cast<std::uint8_t>(a.melody[i]);
        p.timeoutSeconds[i] = static_cast<std::uint16_t>(a.timeout[i]);
    }
    p.melodyMs = static_cast<std::uint16_t>(a.melodyMs);
    p.flipFlopMs = static_cast<std::uint16_t>(a.flipFlopMs);
    return p;
}

ParameterArgs argsOf(const AndonParameters& p) {
    ParameterArgs a;
    std::copy(p.melody.begin(), p.melody.end(), a.melody.begin());
    std::copy(p.timeoutSeconds.begin(), p.timeoutSeconds.end(), a.timeout.begin());
    a.melodyMs = p.melodyMs;
    a.flipFlopMs = p.flipFlopMs;
    return a;
}

// "TimeOut1 = 45" lines, or the fields as one JSON object in the command's outcome.
void showParameters(const AndonParameters& p, bool json, Outcome& o) {
    ParameterArgs values = argsOf(p);
    Json fields = Json::object();
    for (const ParameterField& field : parameterFields(values)) {
        if (json) fields[field.name] = *field.value;
        else std::cout << field.name << " = " << *field.value << "\n";
    }
    if (json) o.read["parameters"] = std::move(fields);
}

void addLampCommand(CLI::App& andon, CommandSet& set, CLI::App& root) {
    auto args = std::make_shared<LampArgs>();
    Command& lamps = addCommand(andon, set, "andon lamps", "lamps",
                                "read the terminal's status once and name its lit lamps",
                                oneTerminal());
    lamps.sub->add_flag("--seri", args->seri, "the Andon Seri page's lamp layout (default: Andon ZET)");
    lamps.sub->footer(
        "Prints a line per machine with its lit functions (\"machine 2: function 3, buzzer\"); with --seri the\n"
        "bits of the buzzer byte and of each machine's byte (\"machine 4: bit 1, bit 8\"); \"no lamp lit\" when\n"
        "none is. With --json the lamps are a list of {lamp, machine, function} (function 0: the buzzer).\n"
        "A failed status read is a failure: its result is printed and no lamps.");
    lamps.run = [args, &root](const OperationContext& ctx, std::uint8_t address) {
        ZET& port = ctx.zet;
        return readLamps(port, address, variantOf(args->seri), jsonChosen(root));
    };
}

void addOutputCommand(CLI::App& andon, CommandSet& set) {
    auto args = std::make_shared<OutputArgs>();
    Command& outputs = addCommand(andon, set, "andon outputs", "outputs",
                                  "switch one function output of one machine on or off (command 254)",
                                  oneTerminal());
    outputs.sub->add_option("MACHINE", args->machine, "machine 1..20")->required();
    outputs.sub->add_option("FUNCTION", args->function, "function 1..7 (1..8 with --seri)")->required();
    outputs.sub->add_option("STATE", args->state, "on or off")->required()->check(CLI::IsMember({"on", "off"}));
    outputs.sub->add_flag("--seri", args->seri, "the Andon Seri page's layout: 8 outputs a machine");
    outputs.sub->footer(
        "The terminal takes all its outputs at once: zetctl sends the whole output image, and each run starts\n"
        "from an empty one, as a freshly opened page does. So every run switches off all other outputs (set by\n"
        "a page or another PC) and asks first; --yes answers for scripts.");
    outputs.validate = [args] { return outputProblem(*args); };
    outputs.run = [args](const OperationContext& ctx, std::uint8_t address) { return switchOutput(ctx, address, *args); };
}

void addAddressCommand(CLI::App& andon, CommandSet& set) {
    auto args = std::make_shared<AddressArgs>();
    Command& address = addCommand(andon, set, "andon address", "address",
                                  "give the terminal at ADDR the address NEW (command 250)",
                                  oneTerminal());
    address.sub->get_option("ADDR")->description("terminal address 1..255 (with --serial 0..255: where the search starts)");
    address.sub->add_option("NEW", args->newAddress, "the new address, 1..255")->required();
    CLI::Option* random =
        address.sub->add_flag("--random", args->random, "the terminal draws an address of its own from 1..NEW");
    args->serialOption =
        address.sub->add_option("--serial", args->serial,
                                "find the terminal with this serial number (9 characters), asking ADDR, ADDR + 1, "
                                "... 255 (ADDR 0: the whole line), and give it NEW");
    args->serialOption->excludes(random);
    address.sub->footer(
        "With --serial the address being asked is shown on a terminal; Ctrl-C stops the search. The address\n"
        "where the terminal answered is printed (foundAt).");
    // ADDR 0 is taken with --serial (the search starts there); andonAddressProblem says what each form takes.
    address.rule = oneAddress(kOneAddressUsage);
    address.validate = [args, &address] { return andonAddressProblem(address.addresses, *args); };
    address.run = [args](const OperationContext& ctx, std::uint8_t at) { return setAddress(ctx, at, *args); };
}

void addAndonParameterCommands(CLI::App& andon, CommandSet& set, CLI::App& root) {
    CLI::App* params = commandGroup(andon, "params", "the terminal's parameter block (FRAM 100)");

    Command& read = addCommand(*params, set, "andon params read", "read",
                               "read the parameter block and print its fields as the page names them",
                               oneTerminal());
    read.run = [&root](const OperationContext& ctx, std::uint8_t address) {
        ZET& port = ctx.zet;
        Outcome o;
        const std::optional<AndonParameters> p = readAndonParameters(ctx, address);
        o.code = port.lastResult();
        if (!p) {
            if (o.code == kResultOk) o.code = kResultDamagedTag;
            return o;
        }
        showParameters(*p, jsonChosen(root), o);
        return o;
    };

    auto args = std::make_shared<ParameterArgs>();
    Command& write = addCommand(*params, set, "andon params write", "write",
                                "write the parameter block; a field not given takes the page's start value",
                                oneTerminal());
    for (const ParameterField& field : parameterFields(*args))
        write.sub->add_option("--" + field.name, *field.value,
                              std::to_string(field.low) + ".." + std::to_string(field.high))
            ->capture_default_str();
    write.sub->footer(
        "melodi1..7: the melody of each function; TimeOut1..7: its time-out in seconds; MelodiSure: how long a\n"
        "melody plays (ms); yansonsure: a flashing lamp's on and off time (ms). The written fields are printed.");
    write.validate = [args]() -> std::string {
        for (const ParameterField& field : parameterFields(*args))
            if (std::string p = rangeProblem("--" + field.name, *field.value, field.low, field.high); !p.empty()) return p;
        return {};
    };
    write.run = [args, &root](const OperationContext& ctx, std::uint8_t address) {
        Outcome o;
        const AndonParameters p = parametersOf(*args);
        o.code = writeAndonParameters(ctx, address, p);
        if (o.code == kResultOk) showParameters(p, jsonChosen(root), o);
        return o;
    };
}

std::string machineName(AndonVariant variant, int machine) {
    return variant == AndonVariant::Seri && machine == 0 ? "buzzer byte" : "machine " + std::to_string(machine);
}

std::string lampName(AndonVariant variant, int function) {
    if (variant == AndonVariant::Seri) return "bit " + std::to_string(function);
    return function == 0 ? "buzzer" : "function " + std::to_string(function);
}

}  // namespace

std::vector<std::string> andonLampLines(AndonVariant variant, const std::vector<int>& litLamps) {
    std::map<int, std::vector<int>> byMachine;
    for (int lamp : litLamps) {
        const AndonLampRole role = andonLampRole(variant, lamp);
        byMachine[role.machine].push_back(role.function);
    }
    if (byMachine.empty()) return {"no lamp lit"};
    std::vector<std::string> lines;
    for (auto& [machine, functions] : byMachine) {
        // A Zet buzzer sits after its machine's functions in the status word; it is named after them too.
        std::sort(functions.begin(), functions.end(), [](int a, int b) { return std::pair(a == 0, a) < std::pair(b == 0, b); });
        std::string line = machineName(variant, machine) + ":";
        for (std::size_t i = 0; i < functions.size(); ++i) line += (i == 0 ? " " : ", ") + lampName(variant, functions[i]);
        lines.push_back(line);
    }
    return lines;
}

void addAndonCommands(CLI::App& app, CommandSet& set) {
    CLI::App* andon = commandGroup(app, "andon", "an Andon terminal: its lamps, function outputs, address and parameters");
    addLampCommand(*andon, set, app);
    addOutputCommand(*andon, set);
    addAddressCommand(*andon, set);
    addAndonParameterCommands(*andon, set, app);
}

}  // namespace zet::cli
