// zetctl's manual page documents every command and option its --help lists, and nothing it does not.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "cli/ZetctlApp.h"
#include "support/ManualPage.h"

namespace zet::test {
namespace {

// Every command that runs something ("clock read"), with its --help text, found through the
// "Subcommands:" lists of the help texts from the top down.
void collectCommands(CLI::App& app, const std::string& path, std::map<std::string, std::string>& helps) {
    const std::string help = app.help();
    const std::vector<std::string> subcommands = helpSubcommands(help);
    // A name whose help still lists subcommands is only a group and is not recorded. The root call
    // comes with an empty path, which never becomes a key, so an app without subcommands would
    // leave the map empty.
    if (subcommands.empty() && !path.empty()) helps[path] = help;
    for (const std::string& name : subcommands)
        collectCommands(*app.get_subcommand(name), path.empty() ? name : path + " " + name, helps);
}

// Each word gets a space in front, so the result joins straight onto messages such as "lacks"; an
// empty set gives an empty string.
std::string listed(const std::set<std::string>& words) {
    std::string text;
    for (const auto& word : words) text += " " + word;
    return text;
}

TEST(ZetctlManualPage, DocumentsEveryCommandAndOptionOfTheHelpAndNoOther) {
    cli::ZetctlApp zetctl;
    const std::string page = manualPageSource("zetctl");
    ASSERT_FALSE(page.empty());

    EXPECT_EQ(boldOptions(manualSection(page, "OPTIONS")), helpOptions(zetctl.app.help())) << "the global options";

    std::map<std::string, std::string> helps;
    collectCommands(zetctl.app, "", helps);
    // A floor on the walk: had it found few commands, the closing loop over helps would have
    // little to check and could pass.
    ASSERT_GT(helps.size(), 60u);

    std::set<std::string> documented;
    for (const std::string& entry : manualEntries(manualSection(page, "COMMANDS"))) {
        // Gathers the options of all commands that share this entry. If one has --a and another
        // --b, the entry must name both, and neither counts as unknown.
        std::set<std::string> commandsOptions;
        const std::vector<std::string> commands = entryCommands(entry);
        EXPECT_FALSE(commands.empty()) << entry;
        for (const std::string& command : commands) {
            const auto help = helps.find(command);
            if (help == helps.end()) {
                ADD_FAILURE() << "the page documents \"" << command << "\", which zetctl does not have";
                continue;
            }
            documented.insert(command);
            const std::set<std::string> options = helpOptions(help->second);
            commandsOptions.insert(options.begin(), options.end());
            std::set<std::string> missing;
            for (const auto& option : options)
                if (!boldOptions(entry).count(option)) missing.insert(option);
            EXPECT_TRUE(missing.empty()) << "\"" << command << "\" lacks" << listed(missing);
        }
        // This waits until the loop has seen every command of the entry, since an option may
        // belong to the last of them.
        std::set<std::string> unknown;
        for (const auto& option : boldOptions(entry))
            if (!commandsOptions.count(option)) unknown.insert(option);
        EXPECT_TRUE(unknown.empty()) << entry << "names options its commands do not have:" << listed(unknown);
    }
    for (const auto& [command, help] : helps) EXPECT_TRUE(documented.count(command)) << "undocumented: " << command;
}

}  // namespace
}  // namespace zet::test
