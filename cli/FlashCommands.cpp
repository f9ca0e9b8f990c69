// zetctl flash write, flash read and eeprom write: the flash pages' transfers on one terminal over the
// command interface. The terminal's hardware is read first; flash write goes to a 5.0 terminal only and
// eeprom write to a 2.1 only, so a script cannot write a file into the other memory by mistake. A
// refused file or range sends nothing. Ctrl-C stops before the next block.

#include <memory>
#include <string>
#include <vector>

#include "cli/AddressList.h"
#include "cli/Commands.h"
#include "cli/ListRun.h"
#include "core/pages/memory/FlashTransfer.h"

namespace zet::cli {

namespace {

using Json = nlohmann::ordered_json;

// One set of values serves all three transfers. Only flash read has a LENGTH option; the two
// writes leave length at its default and do not put it in their request.
struct TransferArgs {
    std::uint32_t start = 0;
    std::uint32_t length = kShortestRead;
    std::string file;
};

// A transfer runs on one terminal: ADDR is one address 1..255, never a list.
std::string oneAddressProblem(const std::string& text) {
    // An empty result means the text is usable. The checks go from syntax to count to value, and
    // the parser's own message is passed on unchanged when the text cannot be read.
    std::vector<std::uint8_t> addresses;
    std::string error;
    if (!parseAddressList(text, addresses, error)) return error;
    if (addresses.size() != 1)
        return "a transfer runs on one terminal at a time; give one address, not the list " + text;
    // The count check above guarantees that element 0 exists. Zero needs its own test because it
    // can be written as a number but is outside 1..255.
    if (addresses[0] == 0) return "address 0 is no terminal; give one address 1..255";
    return "";
}

// Builds what the three transfers share: name, ADDR, START and the address check. The caller still
// has to add its remaining positionals and set run. The START option refers to args, so args must
// live until the command line has been parsed and the command has run.
Command& addTransfer(CLI::App& group, CommandSet& set, const std::string& name, const std::string& subName,
                     const std::string& description, TransferArgs& args, std::uint32_t firstStart,
                     std::uint32_t lastStart) {
    auto command = std::make_unique<Command>();
    command->name = name;
    command->sub = group.add_subcommand(subName, description);
    // Positional arguments are filled in the order they are added. ADDR and START are added here
    // and the caller adds LENGTH or FILE afterwards, which gives the order ADDR START LENGTH FILE
    // for a read.
    command->sub->add_option("ADDR", command->addresses, kOneAddressUsage)->required();
    command->sub
        ->add_option("START", args.start,
                     "the first address in the terminal's memory, " + std::to_string(firstStart) + ".." +
                         std::to_string(lastStart))
        ->required()
        ->check(CLI::Range(firstStart, lastStart));
    // This reference stays valid after the move below: moving the unique_ptr hands over ownership
    // but leaves the Command at the same place on the heap. The validate closure and the caller
    // both depend on that.
    Command& added = *command;
    // The closure reads the addresses when it is called, not now, since they are still empty
    // before parsing.
    added.validate = [&added] { return oneAddressProblem(added.addresses); };
    set.commands.push_back(std::move(command));
    return added;
}

// A write's ADDR and FILE: the file is looked at before the port opens, so that a FIFO or a folder
// given by mistake sends nothing.
std::string sourceProblem(const std::string& addresses, const TransferArgs& args) {
    if (std::string problem = oneAddressProblem(addresses); !problem.empty()) return problem;
    return inputFileProblem(args.file, "a file to write");
}

// What the transfer did, besides its result: where, how much, which file.
Outcome outcomeOf(UiHooks& ui, const std::string& command, const FlashTransferOutcome& transfer,
                  const TransferArgs& args) {
    if (transfer.stopped) say(ui, command, "stopped by Ctrl-C before the next block");
    Outcome o{transfer.result, Json::object()};
    o.stopped = transfer.stopped;
    o.read["start"] = args.start;
    o.read["bytes"] = transfer.bytesDone;
    o.read["file"] = args.file;
    return o;
}

}  // namespace

void addFlashCommands(CLI::App& app, CommandSet& set) {
    CLI::App* flash = commandGroup(app, "flash", "the flash memory of a 5.0 terminal");
    CLI::App* eeprom = commandGroup(app, "eeprom", "the EEPROM of a 2.1 terminal");

    auto writeArgs = std::make_shared<TransferArgs>();
    Command& write = addTransfer(*flash, set, "flash write", "write",
                                 "write a file into a 5.0 terminal's flash from START, in blocks of 64 bytes; the "
                                 "area must have been erased. The file has at most 65,536 bytes and must end "
                                 "below 524,288",
                                 *writeArgs, kFirstWritableAddress, kFlashSize);
    write.sub->add_option("FILE", writeArgs->file, "the file to write, any bytes")->required();
    write.validate = [&write, writeArgs] { return sourceProblem(write.addresses, *writeArgs); };
    write.run = [writeArgs](const OperationContext& ctx, std::uint8_t address) {
        UiHooks& ui = ctx.ui;
        const FlashWriteRequest request{writeArgs->start, writeArgs->file, TerminalMemory::Flash50};
        return outcomeOf(ui, "flash write", writeFileToTerminal(ctx, address, request), *writeArgs);
    };

    auto readArgs = std::make_shared<TransferArgs>();
    Command& read = addTransfer(*flash, set, "flash read", "read",
                                "read LENGTH bytes of a 5.0 terminal's flash from START into a text file, one line "
                                "per byte (\"[   128] =  65\"), in whole blocks of 64",
                                *readArgs, 0, kFlashSize);
    read.sub->add_option("LENGTH", readArgs->length, "bytes to read, 64..524,288; START + LENGTH at most 524,288")
        ->required()
        ->check(CLI::Range(kShortestRead, kFlashSize));
    read.sub->add_option("FILE", readArgs->file, "the text file to create (an existing one is replaced)")->required();
    read.run = [readArgs](const OperationContext& ctx, std::uint8_t address) {
        UiHooks& ui = ctx.ui;
        const FlashReadRequest request{readArgs->start, readArgs->length, readArgs->file};
        return outcomeOf(ui, "flash read", readFlashToFile(ctx, address, request), *readArgs);
    };

    auto eepromArgs = std::make_shared<TransferArgs>();
    Command& eepromWrite = addTransfer(*eeprom, set, "eeprom write", "write",
                                       "write a file into a 2.1 terminal's EEPROM from START, in blocks of 64 bytes; "
                                       "START + the file's size at most 8,192",
                                       *eepromArgs, kFirstWritableAddress, kEepromSize);
    eepromWrite.sub->add_option("FILE", eepromArgs->file, "the file to write, any bytes")->required();
    eepromWrite.validate = [&eepromWrite, eepromArgs] { return sourceProblem(eepromWrite.addresses, *eepromArgs); };
    eepromWrite.run = [eepromArgs](const OperationContext& ctx, std::uint8_t address) {
        UiHooks& ui = ctx.ui;
        const FlashWriteRequest request{eepromArgs->start, eepromArgs->file, TerminalMemory::Eeprom21};
        return outcomeOf(ui, "eeprom write", writeFileToTerminal(ctx, address, request), *eepromArgs);
    };
}

}  // namespace zet::cli
