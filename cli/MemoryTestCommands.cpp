// zetctl test flash, flash-full, nvram, fram and fram-full: the memory test pages on one terminal.
// Each asks first, as its page does (on the terminal, or yes with --yes; without a terminal to ask and
// without --yes nothing is sent), and adds its run to the unit's result report, whose path goes to
// stderr and into the JSON object. The exit status is 0 only when the test passed; Ctrl-C stops the
// full flash test before its next block (its backup, if kept, still goes back).

#include <memory>
#include <string>
#include <vector>

#include "cli/AddressList.h"
#include "cli/Commands.h"
#include "cli/ListRun.h"
#include "core/pages/hwtest/MemoryTests.h"

namespace zet::cli {

namespace {

using Json = nlohmann::ordered_json;

// The code a failed test ends with when every command went through: the memory did not hold what was
// programmed into it.

struct FullFlashArgs {
    bool keep = false;
    std::string backup;
};

Outcome outcomeOf(UiHooks& ui, const std::string& command, const MemoryTestOutcome& test) {
    Outcome o;
    // A question answered no runs nothing: the command did not do what it was asked.
    o.stopped = !test.ran || test.stopped;
    if (!test.ran) return o;
    // The last exchange's result when a command failed; the verdict says whether the memory held.
    o.code = test.passed ? std::uint8_t{kResultOk} : test.result;
    if (!o.stopped) {
        o.passed = test.passed;
        o.verdict = test.text;
    }
    o.read["test"] = test.report.test;
    o.read["passed"] = test.passed;
    o.read["text"] = test.text;
    Json steps = Json::array();
    for (const TestReport::Step& s : test.report.steps) steps.push_back({{"name", s.name}, {"passed", s.passed}, {"text", s.text}});
    o.read["steps"] = steps;
    o.read["report"] = test.reportFile.string();
    if (test.reportFile.empty())
        say(ui, command, test.reportError);
    else
        say(ui, command, "report: " + test.reportFile.string());
    return o;
}

Command& addTest(CLI::App& group, CommandSet& set, const std::string& subName, const std::string& description) {
    return addOneTerminalCommand(group, set, "test " + subName, subName, description);
}

}  // namespace

void addMemoryTestCommands(CLI::App& app, CommandSet& set) {
    CLI::App* test = commandGroup(app, "test", "the production tests of one terminal");

    addTest(*test, set, "flash",
            "write \"TEST\" at 2,176 with the EEPROM command; a 5.0 reads it back from its flash. Asks first")
        .run = [](const OperationContext& ctx, std::uint8_t address) {
        UiHooks& ui = ctx.ui;
        return outcomeOf(ui, "test flash", runFlashEepromTest(ctx, address));
    };

    auto fullArgs = std::make_shared<FullFlashArgs>();
    Command& full = addTest(*test, set, "flash-full",
                            "erase the whole 512 KiB flash, write random bytes into every block, read them back and "
                            "erase again; then the default terminal password goes to address 0, or with --keep the "
                            "old contents go back (also when the test fails or Ctrl-C stops it). Asks first");
    full.sub->add_flag("--keep", fullArgs->keep, "read the flash first and write it back afterwards");
    full.sub->add_option("--backup", fullArgs->backup,
                         "also save the kept flash (524,288 raw bytes) to this file before the erase; implies --keep");
    full.run = [fullArgs](const OperationContext& ctx, std::uint8_t address) {
        UiHooks& ui = ctx.ui;
        const FullFlashOptions options{fullArgs->keep, fullArgs->backup};
        return outcomeOf(ui, "test flash-full", runFullFlashTest(ctx, address, options));
    };

    addTest(*test, set, "nvram",
            "write random bytes into the 8 NVRAM bytes, read them back, then write the old ones back. Asks first")
        .run = [](const OperationContext& ctx, std::uint8_t address) {
        UiHooks& ui = ctx.ui;
        return outcomeOf(ui, "test nvram", runNvramTest(ctx, address));
    };

    addTest(*test, set, "fram",
            "write random bytes into 20 FRAM bytes at 3,072, read them back, then write the old ones back. Asks first")
        .run = [](const OperationContext& ctx, std::uint8_t address) {
        UiHooks& ui = ctx.ui;
        return outcomeOf(ui, "test fram", runFramTest(ctx, address));
    };

    addTest(*test, set, "fram-full",
            "fill FRAM 128..8,191 (the IT variables) with 0xFF, have the terminal switched off and on, check every "
            "byte and clear them all to 0. Delete the terminal's ITF first. Asks first, and again after the fill "
            "(--yes goes on at once)")
        .run = [](const OperationContext& ctx, std::uint8_t address) {
        UiHooks& ui = ctx.ui;
        // The operator confirms the power cycle on the terminal; with --yes the test goes straight on.
        const FullFramOptions options{[](UiHooks& u, const std::string& text) { return u.confirm("", text); }};
        return outcomeOf(ui, "test fram-full", runFullFramTest(ctx, address, options));
    };
}

}  // namespace zet::cli
