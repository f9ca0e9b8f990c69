// zetctl label and serial send: bytes out of the terminal's serial port, to whatever hangs behind it
// (a label printer, say). --port-no 2 uses the terminal's second port (command 80); any other number
// its serial port (command 85), as the simple monitor's "PortNo" field does.

#include <map>
#include <memory>

#include "cli/Commands.h"
#include "core/pages/monitor/LabelPrinting.h"
#include "core/pages/monitor/SerialData.h"

namespace zet::cli {

namespace {

constexpr int kDefaultPortNo = 1;

// Option values that CLI11 writes during parsing and the run lambdas read later. One object serves
// both label and send, so both --port-no options write the same portNo.
struct SerialArgs {
    int portNo = kDefaultPortNo;
    std::string label;
    std::string hashText;
    std::string file;
};

// The keys must match the IsMember list in addSerialPortCommands: a name accepted there but absent
// here would make at() throw when the command runs.
const std::map<std::string, LabelLanguage> kLabels = {
    {"ppla", LabelLanguage::ArgoxPpla},
    {"pplb", LabelLanguage::ArgoxPplb},
    {"zpl", LabelLanguage::ZebraZpl},
    {"epl", LabelLanguage::ZebraEpl},
};

// Creates a command with its address option and hands it over to set. name is the full name, such
// as "serial send", while subName is the word registered under parent, such as "send".
Command& addOnAddresses(CLI::App& parent, CommandSet& set, const std::string& name, const std::string& subName,
                        const std::string& description) {
    auto command = std::make_unique<Command>();
    command->name = name;
    command->sub = parent.add_subcommand(subName, description);
    command->sub->add_option("ADDRS", command->addresses, "terminal addresses: 5, 1,3,5-9")->required();
    set.commands.push_back(std::move(command));
    // Refers to the command behind the stored pointer, so it stays valid when a later push_back
    // moves the pointers.
    Command& added = *set.commands.back();
    return added;
}

void addPortNo(Command& command, SerialArgs& args) {
    command.sub
        ->add_option("--port-no", args.portNo,
                     "2: the terminal's second serial port (command 80); any other number: its serial port "
                     "(command 85)")
        ->check(CLI::Range(0, 255))
        ->capture_default_str();
}

}  // namespace

void addSerialPortCommands(CLI::App& app, CommandSet& set) {
    auto args = std::make_shared<SerialArgs>();

    Command& label = addOnAddresses(app, set, "label", "label",
                                    "print the test label of a printer language on the label printer behind the "
                                    "terminal's serial port");
    label.sub->add_option("LANGUAGE", args->label, "ppla, pplb (Argox), zpl or epl (Zebra)")
        ->required()
        ->check(CLI::IsMember({"ppla", "pplb", "zpl", "epl"}));
    addPortNo(label, *args);
    label.run = [args](const OperationContext& ctx, std::uint8_t address) {
        const LabelLanguage language = kLabels.at(args->label);
        Outcome o{printTestLabel(ctx, address, language, args->portNo)};
        o.read["requests"] = labelTexts(language).size();
        return o;
    };

    CLI::App* serial = commandGroup(app, "serial", "the terminal's serial number and serial port");
    Command& send = addOnAddresses(*serial, set, "serial send", "send",
                                   "send bytes out of the terminal's serial port: typed as #65#66#67 (the bytes 65, "
                                   "66, 67: \"ABC\"; at most 100), or a file with --file");
    send.sub->add_option("BYTES", args->hashText, "#value#value...: each value 0..255, one to three digits");
    send.sub->add_option("--file", args->file, "send this file instead (at most 122,880 bytes, in blocks of 64)");
    addPortNo(send, *args);
    send.validate = [args] {
        if (args->hashText.empty() == args->file.empty()) return std::string("give the bytes as #65#66#67 or --file FILE, one of them");
        if (!args->hashText.empty() && !parseHashBytes(args->hashText))
            return "\"" + args->hashText + "\": bytes are typed as #value#value..., each value 0..255 (one to three digits)";
        // Looked at before the port opens; its size is the transfer's to refuse.
        if (!args->file.empty()) return inputFileProblem(args->file, "a file to send");
        return std::string();
    };
    send.run = [args](const OperationContext& ctx, std::uint8_t address) {
        if (args->file.empty()) {
            Outcome o{sendTypedBytes(ctx, address, args->hashText, args->portNo)};
            o.read["bytesSent"] = o.code == kResultOk ? parseHashBytes(args->hashText)->size() : 0;
            return o;
        }
        const SerialFileOutcome sent = sendFileBytes(ctx, address, args->file, args->portNo);
        Outcome o{sent.result};
        o.stopped = sent.stopped;
        o.read["bytesSent"] = sent.bytesSent;
        return o;
    };
}

}  // namespace zet::cli
