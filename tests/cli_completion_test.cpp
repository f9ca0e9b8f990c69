// zetctl's bash completion: the script made from a command tree, run in bash as the shell runs it.

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <sstream>
#include <utility>

#include "cli/commands/Completion.h"
#include "cli/ZetctlApp.h"
#include "support/ManualPage.h"
#include "support/PtyPeer.h"
#include "support/TestSupport.h"

namespace zet::test {
namespace {

// What bash offers for the command line `words` (the last word is the one under the cursor), a word a
// line, with the completion `script` loaded.
std::string completionsOf(const std::string& script, const std::string& function, std::vector<std::string> words) {
    TempDir dir;
    writeFileBytes(dir.path() / "completion.bash", script);
    std::vector<std::string> argv = {
        "/bin/bash", "-c",
        "source \"$1\" || exit 3; shift; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); " + function +
            "; printf '%s\\n' \"${COMPREPLY[@]}\"",
        "bash", (dir.path() / "completion.bash").string()};
    argv.insert(argv.end(), words.begin(), words.end());
    const ProgramRun run = runProgram(argv);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return run.out == "\n" ? "" : run.out;
}

// A small tree with what zetctl's has: global options before the command, a group of commands, an
// option of a set, an option that takes two words, a flag, a hidden option.
struct DemoTool {
    DemoTool() {
        app.add_option("--port", port, "port");
        app.add_option("--lang", lang, "language")->check(CLI::IsMember({"tr", "en"}));
        app.add_flag("--json", json, "JSON");
        app.add_flag("--secret", json, "not shown")->group("");
        CLI::App* clock = app.add_subcommand("clock", "clock");
        clock->add_subcommand("read", "read")->add_option("ADDRS", addresses)->required();
        clock->add_subcommand("set", "set")->add_flag("--utc", json, "UTC");
        CLI::App* load = app.add_subcommand("load", "load");
        load->add_option("--image", image, "MODEL FILE");
        load->add_option("FILE", port, "file");
    }
    CLI::App app{"demo"};
    std::string port, lang, addresses;
    std::pair<std::string, std::string> image;
    bool json = false;
};

TEST(BashCompletion, OffersTheCommandsOptionsAndChoicesOfTheCommandTheWordsChoose) {
    DemoTool tool;
    const std::string script = zet::cli::bashCompletionScript(tool.app, "demo");
    struct Case {
        std::vector<std::string> words;
        const char* offered;
    };
    const std::vector<Case> cases = {
        {{"demo", ""}, "clock\nload\n"},
        {{"demo", "c"}, "clock\n"},
        {{"demo", "clock", ""}, "read\nset\n"},
        {{"demo", "clock", "set", "--"}, "--help\n--utc\n"},
        // Global options belong before the command; a command offers only its own.
        {{"demo", "--"}, "--help\n--port\n--lang\n--json\n"},
        {{"demo", "clock", "--j"}, ""},
        // An option's value is skipped when choosing the command, even when it names one.
        {{"demo", "--port", "clock", ""}, "clock\nload\n"},
        {{"demo", "--json", "clock", "r"}, "read\n"},
        // Choices of a set, also after --lang=.
        {{"demo", "--lang", ""}, "tr\nen\n"},
        {{"demo", "--lang", "=", "e"}, "en\n"},
        {{"demo", "--lang", "en", "l"}, "load\n"},
        // Free values and arguments are left to file-name completion.
        {{"demo", "--port", ""}, ""},
        {{"demo", "load", "--image", "5.0", ""}, ""},
        {{"demo", "load", "--image", "5.0", "bios.zet", "--"}, "--help\n--image\n"},
        {{"demo", "clock", "read", "5", ""}, ""},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& word : c.words) line += word + " ";
        EXPECT_EQ(completionsOf(script, "_demo", c.words), c.offered) << line;
    }
}

// compgen expands the words it is given: choices it would change are left to file-name completion
// rather than offered changed, or run.
TEST(BashCompletion, LeavesOutChoicesThatBashWouldExpand) {
    TempDir dir;
    const std::string marker = (dir.path() / "ran").string();
    CLI::App app{"demo"};
    std::string value;
    app.add_option("--mode", value, "mode")->check(CLI::IsMember(std::vector<std::string>{"it's", "$(touch " + marker + ")"}));
    app.add_option("--rate", value, "rate")->check(CLI::IsMember({"9600", "115200"}));
    const std::string script = zet::cli::bashCompletionScript(app, "demo");
    EXPECT_EQ(completionsOf(script, "_demo", {"demo", "--mode", ""}), "");
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_EQ(completionsOf(script, "_demo", {"demo", "--rate", "1"}), "115200\n");
}

TEST(BashCompletion, ZetctlsScriptOffersWhatItsHelpLists) {
    cli::ZetctlApp zetctl;
    const std::string script = zet::cli::bashCompletionScript(zetctl.app, "zetctl");
    std::string commands;
    for (const std::string& name : helpSubcommands(zetctl.app.help())) commands += name + "\n";
    EXPECT_EQ(completionsOf(script, "_zetctl", {"zetctl", ""}), commands);
    EXPECT_EQ(completionsOf(script, "_zetctl", {"zetctl", "--port", "/dev/ttyUSB0", "osd", "bios", "load", "2", "--"}),
              "--help\n--no-retry\n");
    EXPECT_EQ(completionsOf(script, "_zetctl", {"zetctl", "--baud", "1"}), "19200\n115200\n1382400\n");
}

}  // namespace
}  // namespace zet::test
