#include "cli/Printer.h"

#include <iostream>

#include "cli/AnswerFields.h"
#include "cli/JsonText.h"
#include "cli/TerminalUi.h"
#include "core/shell/ControlEscape.h"
#include "core/shell/UDil.h"

namespace zet::cli {

namespace {

using Json = nlohmann::ordered_json;

}  // namespace

void Printer::outcome(const std::string& command, int address, const Outcome& outcome, const ZET& zet,
                      const ProjectGlobals& g) const {
    Json fields = answerFields(zet, g);
    for (const auto& [name, value] : outcome.read.items()) fields[name] = value;
    // A stopped operation did not finish, whatever its last exchange gave.
    const std::string resultText = outcome.stopped ? g.text(UDil::sProcessCancelled)
                                   : outcome.passed ? outcome.verdict
                                                    : ResultText(g, outcome.code);
    if (json) {
        Json line{{"command", command},
                  {"address", address},
                  {"result", outcome.code},
                  {"resultText", resultText},
                  {"fields", fields}};
        if (outcome.stopped) line["cancelled"] = true;
        if (outcome.passed) line["passed"] = *outcome.passed;
        out << jsonText(line) << std::endl;
        return;
    }
    const std::string verdict = outcome.stopped ? "cancelled"
                                : outcome.passed ? (*outcome.passed ? "passed" : "FAILED")
                                                 : "result " + std::to_string(outcome.code);
    out << "ZET " << address << "  " << verdict << ": " << resultText << "\n";
    for (const auto& [name, value] : fields.items()) out << "  " << name << ": " << jsonText(value) << "\n";
    out << std::flush;
}

void Printer::channelOutcome(const std::string& command, int address, const Outcome& outcome) const {
    const std::string text = ZET50LowLevel::ChannelStatusText(outcome.code);
    if (json) {
        const Json line{{"command", command},
                        {"address", address},
                        {"result", outcome.code},
                        {"resultText", text},
                        {"fields", outcome.read}};
        out << jsonText(line) << std::endl;
        return;
    }
    out << "ZET " << address << "  result " << int(outcome.code) << ": " << text << "\n";
    for (const auto& [name, value] : outcome.read.items()) out << "  " << name << ": " << jsonText(value) << "\n";
    out << std::flush;
}

void Printer::say(UiHooks& ui, const std::string& command, const std::string& text) const {
    endProgressLine(ui);
    err << "zetctl " << command << ": " << escapeControls(text) << std::endl;
}

void endProgressLine(UiHooks& ui) {
    if (auto* terminal = dynamic_cast<TerminalUi*>(&ui)) terminal->endProgressLine();
}

bool redrawsProgress(const UiHooks& ui) {
    const auto* terminal = dynamic_cast<const TerminalUi*>(&ui);
    return terminal && terminal->redrawsProgress();
}

void say(UiHooks& ui, const std::string& command, const std::string& text) {
    Printer{std::cout, std::cerr}.say(ui, command, text);
}

}  // namespace zet::cli
