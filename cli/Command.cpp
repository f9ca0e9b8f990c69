/*
 * Opens the line for a session, enters commands in the CLI11 parser and the command set together,
 * and words the checks of their arguments. A group from commandGroup can be the parent handed to
 * addCommand, which ties the parser's address argument to a string inside the new Command. The
 * argument checks return the reason as text, empty meaning accepted, while the two open methods
 * write it to a stream and return a bool.
 */
#include "cli/Command.h"

#include <filesystem>
#include <ostream>

#include "core/app/AppCore.h"
#include "core/shell/ControlEscape.h"
#include "core/shell/SmallFile.h"
#include "core/shell/UDil.h"

namespace zet::cli {

// True can come with a message already on `err`, when opening reported a fault but the port is
// open nonetheless.
bool Session::openPort(std::ostream& err) {
    ProjectGlobals& g = globals();
    ZET& zet = port();
    const std::uint8_t result =
        zet.OpenPort(static_cast<std::uint8_t>(g.comPortNumber), static_cast<std::uint8_t>(g.baudIndex));
    if (result == 0) return true;
    const std::string name = g.comPortNumber != kTypedDevicePort
                                 ? PortOpenFailureText(g, g.comPortNumber, result)
                                 : typedPort() + "[" + std::to_string(result) + "]" + g.text(UDil::sCanNotOpen);
    // The device's name comes from the config file or the command line: shown with its controls escaped.
    err << "zetctl: " << escapeControls(name);
    if (!zet.openFailureReason().empty()) err << ": " << escapeControls(zet.openFailureReason());
    err << "\n";
    // A port whose set-up failed past the open step still carries bytes; only a failed open is fatal.
    return zet.isOpen();
}

bool Session::openChannel(std::ostream& err) {
    if (channels().OpenChannel(comPort(), globals().baudIndex)) return true;
    err << "zetctl: " << globals().text(UDil::sCanNotOpen) << ": " << escapeControls(channels().ChannelOpenFailure())
        << "\n";
    return false;
}

// The parser holds a reference to the command's `addresses`, so the Command lives on the heap,
// where growth of the set cannot move it, and the set has to outlive parsing. With Count::None no
// argument is added and `addresses` stays empty.
Command& addCommand(CLI::App& parent, CommandSet& set, const std::string& name, const std::string& subName,
                    const std::string& description, const AddressRule& rule) {
    auto command = std::make_unique<Command>();
    command->name = name;
    command->rule = rule;
    command->sub = parent.add_subcommand(subName, description);
    if (rule.count != AddressRule::Count::None) {
        CLI::Option* argument = command->sub->add_option(rule.argument(), command->addresses, rule.usage);
        if (rule.required) argument->required();
    }
    set.commands.push_back(std::move(command));
    return *set.commands.back();
}

// A group found keeps its first description; the one passed now is ignored.
CLI::App* commandGroup(CLI::App& parent, const std::string& name, const std::string& description) {
    const std::function<bool(CLI::App*)> named = [&name](CLI::App* sub) { return sub->get_name() == name; };
    const std::vector<CLI::App*> existing = parent.get_subcommands(named);
    if (!existing.empty()) return existing.front();
    CLI::App* group = parent.add_subcommand(name, description);
    group->require_subcommand(1);
    return group;
}

// Both ends count as inside: with 1..8, the value 8 passes and 9 gives "NAME must be 1..8, not 9".
std::string rangeProblem(const std::string& name, int value, int low, int high) {
    if (value >= low && value <= high) return {};
    return name + " must be " + std::to_string(low) + ".." + std::to_string(high) + ", not " + std::to_string(value);
}

std::string inputFileProblem(const std::string& file, const std::string& kind) {
    const InputFile in(file);
    switch (in.problem().fault) {
    case FileFault::None: return "";
    case FileFault::Missing: return "\"" + file + "\": no such file";
    case FileFault::NotRegular: {
        std::error_code ec;
        // With an error_code the query does not throw; if it fails it returns false and the
        // general wording below is used.
        if (std::filesystem::is_directory(file, ec)) return "\"" + file + "\" is a folder, not " + kind;
        return "\"" + file + "\" is not a regular file (a FIFO, a device or a socket), not " + kind;
    }
    default: break;
    }
    return "\"" + file + "\": " + fileProblemText(in.problem());
}

bool globalFlag(const CLI::App& root, const std::string& name) {
    // An unknown name yields null instead of an exception, so a misspelled flag reads as one not
    // given.
    const CLI::Option* option = root.get_option_no_throw(name);
    return option && option->count() > 0;
}

}  // namespace zet::cli
