#include "cli/ListRun.h"

#include <iostream>

#include <nlohmann/json.hpp>

#include "cli/JsonText.h"
#include "cli/TerminalUi.h"
#include "core/command/ZET.h"
#include "core/shell/ControlEscape.h"
#include "core/shell/UDil.h"

namespace zet::cli {

namespace {

using Json = nlohmann::ordered_json;
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;

// The summary's lines, each on a line of its own (it breaks them with CR LF), with any control character
// inside a line escaped.
void printSummary(const std::string& summary) {
    std::size_t at = 0;
    while (at < summary.size()) {
        std::size_t end = summary.find("\r\n", at);
        if (end == std::string::npos) end = summary.size();
        std::cout << escapeControls(summary.substr(at, end - at)) << "\n";
        at = end + 2;
    }
    std::cout << std::flush;
}

void printJsonLines(const ProjectGlobals& g, const ListRunEnd& end) {
    for (const ListRunLine& line : end.lines) {
        const Json out{{"command", end.command},
                       {"address", line.address},
                       {"result", line.result},
                       {"resultText", !line.stopped && !line.resultText.empty() ? line.resultText
                                                                                : outcomeText(g, line)},
                       {"cancelled", line.stopped}};
        std::cout << jsonText(out) << "\n";
    }
    std::cout << std::flush;
}

}  // namespace

void say(UiHooks& ui, const std::string& command, const std::string& text) {
    if (auto* terminal = dynamic_cast<TerminalUi*>(&ui)) terminal->endProgressLine();
    std::cerr << "zetctl " << command << ": " << escapeControls(text) << std::endl;
}

// With noRetry_ set the inner hooks are not asked at all.
bool ListRunUi::confirm(const std::string& title, const std::string& text) {
    return !noRetry_ && inner().confirm(title, text);
}

void ListRunUi::progress(const Progress& progress) {
    // The loaders clear their bar when a terminal ends; here the next terminal's line says that.
    if (progress.percent == 0 && progress.bytesTotal == 0) return;
    inner().progress(progress);
}

void ListRunSink::terminalStarted(std::size_t index, std::size_t count, int address) {
    say(runner_, command_,
        "terminal " + std::to_string(index + 1) + " of " + std::to_string(count) + ": " + std::to_string(address));
}

int finishListRun(const ProjectGlobals& g, const ListRunEnd& end, bool json, UiHooks& runner) {
    if (auto* terminal = dynamic_cast<TerminalUi*>(&runner)) terminal->endProgressLine();
    if (json)
        printJsonLines(g, end);
    else
        printSummary(end.summary);

    bool allOk = end.lines.size() == end.listed && !end.stopped;
    bool lost = false;
    std::size_t ended = 0;  // terminals whose step ran to its end, well or not
    for (const ListRunLine& line : end.lines) {
        allOk = allOk && line.succeeded();
        lost = lost || line.result == kResultLineLost;
        ended += line.stopped ? 0 : 1;
    }
    const std::string done = std::to_string(ended) + " of " + std::to_string(end.listed) + " terminals";
    if (end.stopped)
        say(runner, end.command, "cancelled by Ctrl-C " + end.stoppedWhen + "; " + done + " done");
    else if (lost || end.lines.size() < end.listed)
        say(runner, end.command, LineLostText(g, g.comPortNumber) + "; stopped after " + done);
    return allOk ? kExitOk : kExitFailed;
}

}  // namespace zet::cli
