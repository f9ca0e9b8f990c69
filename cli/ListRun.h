#pragma once
// What zetctl's list operations (bios load, it load, it reset, fifo reset, it init over the target
// list) share: the runner that answers the retry question no with --no-retry, the "terminal 2 of 3: 12"
// lines, and the end of the run: the summary or a JSON object per terminal, what stopped the list,
// and the exit status.

#include <string>
#include <vector>

#include "cli/ExitStatus.h"
#include "cli/Printer.h"
#include "core/pages/common/ListReport.h"
#include "core/pages/common/OperationOutcome.h"
#include "core/pages/loading/BiosListLoad.h"
#include "core/shell/ProjectGlobals.h"
#include "core/shell/UiHooks.h"

namespace zet::cli {

// The runner of a list load. With `noRetry` the loader's question whether to retry a failed block (its
// only question) is answered no here, so that block ends its terminal and nobody is asked.
class ListRunUi final : public ForwardingUi {
public:
    ListRunUi(UiHooks& runner, bool noRetry) : ForwardingUi(runner), noRetry_(noRetry) {}
    bool confirm(const std::string& title, const std::string& text) override;
    void progress(const Progress& progress) override;
    using UiHooks::progress;

private:
    bool noRetry_;
};

// "terminal 2 of 3: 12" as each terminal starts, on the printer's err below the progress.
class ListRunSink final : public BiosListSink {
public:
    ListRunSink(UiHooks& runner, const Printer& printer, std::string command)
        : runner_(runner), printer_(printer), command_(std::move(command)) {}
    void terminalStarted(std::size_t index, std::size_t count, int address) override;

private:
    UiHooks& runner_;
    const Printer& printer_;
    std::string command_;
};

// One terminal's outcome as the list run reports it.
struct ListRunLine : OperationOutcome {
    int address = 0;
    // The operation's own text for the result, where it has one (the OSD loader's declined retry);
    // empty: the result text of the code.
    std::string resultText{};
};

template <class Line>
std::vector<ListRunLine> listRunLines(const std::vector<Line>& lines) {
    std::vector<ListRunLine> out;
    for (const Line& line : lines) out.push_back({line, line.address});
    return out;
}

// How a list run ended, for its last words.
struct ListRunEnd {
    std::string command;           // "it load"
    std::vector<ListRunLine> lines;
    std::size_t listed = 0;        // addresses asked for
    bool stopped = false;          // Ctrl-C ended the list
    std::string stoppedWhen;       // "after the current block"
    std::string summary;           // the page's summary, lines broken by CR LF
};

// Prints the summary (or a JSON object per terminal) on the printer's out and says on its err what stopped
// the list early. Returns the exit status: 0 only when every listed terminal ended with result 0.
ExitStatus finishListRun(const ProjectGlobals& g, const ListRunEnd& end, const Printer& printer, UiHooks& runner);

}  // namespace zet::cli
