// zetctl test full and test keypad: the full production test of a new 5.0 terminal and the keypad test,
// as their pages run them. Each step's result goes to stderr as it ends; the verdict, the steps and where
// the report was saved are the command's outcome.

#include <iostream>
#include <optional>

#include "cli/AddressList.h"
#include "cli/Commands.h"
#include "core/pages/hwtest/FullTest.h"
#include "core/pages/hwtest/KeypadTest.h"
#include "core/shell/OutputFile.h"
#include "core/shell/UDil.h"

namespace zet::cli {

namespace {

using Json = nlohmann::ordered_json;

struct FullTestArgs {
    std::string steps;       // "1,2,5-7"; empty: every step
    std::string biosFile;
    std::string reportFile;  // a copy of the report
};

// The steps to run, from a list such as "2-4,8". Returns why it cannot be used, or empty.
std::string parseSteps(const std::string& text, FullTestSelection& steps) {
    // No list means every step, so leaving out --steps runs the whole test.
    if (text.empty()) {
        steps = kAllFullTestSteps;
        return {};
    }
    // A step list has the same syntax as an address list, so the address parser reads it. Its
    // numbers can exceed the step range, which is why each one is checked again below.
    std::vector<std::uint8_t> numbers;
    std::string error;
    if (!parseAddressList(text, numbers, error)) return "--steps: " + error;
    // The selection is cleared before the listed steps are set, so earlier contents do not matter.
    // Step n goes to index n - 1: "1,2,5-7" sets indexes 0, 1, 4, 5 and 6. After an error the
    // selection may be partly filled and must not be used.
    steps.fill(false);
    for (const std::uint8_t n : numbers) {
        if (n < 1 || n > kFullTestSteps) return "--steps: " + std::to_string(n) + " is not a step (1..12)";
        steps[n - 1] = true;
    }
    return {};
}

// Each step's label as it changes, on stderr.
class StepLines final : public FullTestView {
public:
    // Both references are kept, not copied, so a StepLines must not outlive the globals or the
    // hooks. The run closure creates it on the stack for one test.
    StepLines(const ProjectGlobals& g, UiHooks& ui) : g_(g), ui_(ui) {}
    void stepStarted(int step) override { ui_.status(name(step) + ": " + g_.text(UDil::sTesting)); }
    void stepStatus(int step, const std::string& text) override { ui_.status(name(step) + ": " + text); }
    void stepEnded(int step, const std::string& result, bool passed) override {
        // Only a failed step gets a marker before its result; a passed one shows the result text
        // alone.
        ui_.status(name(step) + ": " + (passed ? "" : "FAILED ") + result);
    }

private:
    std::string name(int step) const { return "step " + std::to_string(step) + " " + fullTestStepName(g_, step); }
    const ProjectGlobals& g_;
    UiHooks& ui_;
};

void addFullTest(CLI::App& test, CommandSet& set) {
    auto command = std::make_unique<Command>();
    command->name = "test full";
    command->sub = test.add_subcommand(
        "full", "the full production test of a new 5.0 terminal: BIOS, memories, password, parameters, FIFO, the "
                "test card's serial, PS/2, output and input checks, the keypad, then the clock");
    command->sub->add_option("ADDR", command->addresses, "the terminal's address, 1..255")->required();
    auto args = std::make_shared<FullTestArgs>();
    command->sub->add_option("--steps", args->steps, "the steps to run, such as 2-7,12 (default: all twelve)");
    command->sub->add_option("--bios", args->biosFile, "the BIOS file of step 1 (default: the last one chosen)");
    command->sub->add_option("--report", args->reportFile, "also write the report's lines to this file");
    command->sub->footer(
        "Steps: 1 BIOS, 2 NVRAM, 3 FRAM, 4 flash, 5 default password, 6 parameters, 7 FIFO, 8 RS232, 9 PS/2,\n"
        "10 DO, 11 DI and counters, 12 keypad (press the keys the terminal's display asks for). The run stops at\n"
        "the first step that fails; Ctrl-C stops it after the running step, and a run stopped or cut short\n"
        "(the port gone) is STOPPED, never passed. The report is kept per unit in test-reports/ beside the\n"
        "operation log. Exit status 0 only when every step passed and the clock is right.");
    Command* self = command.get();
    command->validate = [self, args]() -> std::string {
        if (std::string problem = singleTerminalProblem(self->addresses); !problem.empty()) return problem;
        FullTestSelection steps{};
        return parseSteps(args->steps, steps);
    };
    command->run = [args](const OperationContext& ctx, std::uint8_t address) {
        ZET& port = ctx.zet;
        UiHooks& ui = ctx.ui;
        ProjectGlobals& g = port.globals();
        FullTestOptions options;
        parseSteps(args->steps, options.steps);
        options.biosFile = args->biosFile.empty() ? settingsLine(g, kSettingsBiosFile) : args->biosFile;
        // The copy is started before the test, so that a path that cannot take it costs no test; it is
        // written beside the path and takes its name once whole.
        std::optional<WholeFile> copy;
        if (!args->reportFile.empty()) {
            copy.emplace(args->reportFile);
            if (!copy->good()) {
                std::cerr << "zetctl test full: cannot write " << args->reportFile << ": " << copy->problem() << "\n";
                Outcome refused;
                refused.code = kResultFileCannotOpen;
                return refused;
            }
        }
        StepLines view(g, ui);
        const FullTestOutcome run = runFullTest(ctx, address, options, view);

        Outcome outcome;
        outcome.passed = run.passed;
        outcome.stopped = run.stopped;
        if (run.verdict == FullTestVerdict::Stopped)
            outcome.verdict = "STOPPED at " + fullTestPlace(g, run.stoppedStep) +
                              (run.stopReason.empty() ? "" : ": " + run.stopReason);
        else if (run.failedStep != 0)
            outcome.verdict = fullTestPlace(g, run.failedStep) + ": " + run.report.steps.back().text;
        else if (!run.passed && !run.report.steps.empty())
            outcome.verdict = fullTestPlace(g, kFullTestClockCheck) + ": " + run.report.steps.back().text;
        else outcome.verdict = okText(g);
        Json steps = Json::array();
        for (const TestReport::Step& s : run.report.steps)
            steps.push_back({{"name", s.name}, {"passed", s.passed}, {"text", s.text}});
        outcome.read["verdict"] = verdictText(run.report);
        if (run.verdict == FullTestVerdict::Stopped) outcome.read["stoppedAt"] = run.report.stoppedAt;
        outcome.read["steps"] = steps;
        outcome.read["serialNumber"] = run.report.serialNumber;
        outcome.read["report"] = run.reportFile.string();
        if (copy) {
            std::string text;
            for (const std::string& line : testReportLines(run.report)) text += line + "\n";
            if (!copy->write(text) || !copy->commit()) {
                std::cerr << "zetctl test full: cannot write " << args->reportFile << ": " << copy->problem() << "\n";
                outcome.code = kResultFileCannotOpen;  // the verdict stands; the status says the copy is missing
            }
        }
        return outcome;
    };
    set.commands.push_back(std::move(command));
}

class KeypadLines final : public KeypadTestView {
public:
    explicit KeypadLines(UiHooks& ui) : ui_(ui) {}
    void prompt(const std::string& text) override { ui_.status(text); }
    void keyError(const std::string& text) override {
        // An empty text carries no error to show, and printing it would give a blank status line.
        if (!text.empty()) ui_.status(text);
    }

private:
    UiHooks& ui_;
};

void addKeypadTest(CLI::App& test, CommandSet& set) {
    auto command = std::make_unique<Command>();
    command->name = "test keypad";
    command->sub = test.add_subcommand(
        "keypad", "the keypad test: the terminal's display asks for every key in turn (F1 first, SAĞ OK last)");
    command->sub->add_option("ADDR", command->addresses, "the terminal's address, 1..255")->required();
    command->sub->footer(
        "Press on the terminal the key its display asks for; the key asked for and wrong keys are printed here\n"
        "too. A wrong key does not end the test. Ctrl-C stops it. Exit status 0 when every key answered.");
    Command* self = command.get();
    command->validate = [self]() { return singleTerminalProblem(self->addresses); };
    auto memory = std::make_shared<KeypadTestMemory>();
    command->run = [memory](const OperationContext& ctx, std::uint8_t address) {
        ZET& port = ctx.zet;
        UiHooks& ui = ctx.ui;
        KeypadLines view(ui);
        const KeypadTestOutcome end = runKeypadTest(ctx, address, *memory, view);
        Outcome outcome;
        outcome.code = end.result != kResultOk ? port.lastResult() : 0;
        if (outcome.code == kResultOk) {
            outcome.passed = end.finished;
            outcome.stopped = end.stopped;
            outcome.verdict = port.globals().text(end.finished ? UDil::sMembraneFinished : UDil::sProcessStopped);
        }
        return outcome;
    };
    set.commands.push_back(std::move(command));
}

}  // namespace

void addFullTestCommands(CLI::App& app, CommandSet& set) {
    CLI::App* test = commandGroup(app, "test", "production tests of a terminal");
    addFullTest(*test, set);
    addKeypadTest(*test, set);
}

}  // namespace zet::cli
