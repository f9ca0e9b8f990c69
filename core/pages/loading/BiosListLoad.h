#pragma once
// The BIOS list loader: one BIOS file into every terminal of the target list, one after the other,
// over the low-level channel. The file is checked once, before the first terminal; each terminal is
// identified, given the file only when it is of the file's generation (a setup-mode terminal, which
// reports none, takes the user's choice), restarted, given time to reset and sent the blocks. A failed
// block, and a failed ping after the last block (the terminal checks its image and restarts first), is
// retried every 250 ms with the automatic retry, otherwise after asking. Stop (Cancel) ends the load
// after the current block and the list after the current terminal.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/channel/ZET50LowLevel.h"
#include "core/pages/common/ListReport.h"
#include "core/pages/common/OperationContext.h"
#include "core/pages/common/OperationOutcome.h"
#include "core/pages/loading/BiosFile.h"
#include "core/shell/UiHooks.h"

namespace zet {

// The generation drop-down: "ZET 2.1", "ZET 5.0", "ZET 7.0".
enum class LoaderGeneration { Zet21, Zet50, Zet70 };

// What one terminal of the list got: stopped when Stop came while it was loading, reachedTerminal
// when it was restarted and may have taken blocks.
struct BiosLoadLine : OperationOutcome {
    int address = 0;
};

// What the list load tells whoever shows it, beside the runner's progress and status.
class BiosListSink : public ListSink {
public:
    virtual void terminalDone(const BiosLoadLine& /*line*/) {}
};

class BiosListLoad {
public:
    static constexpr auto kAutoRetryPause = std::chrono::milliseconds(250);

    BiosListLoad(const OperationContext& ctx, BiosListSink& sink)
        : channels_(ctx.channels), g_(ctx.g), ui_(ctx.ui), sink_(sink) {}

    // Checks the file for the chosen generation (a refusal is shown, nothing is sent, false), opens
    // the channel on the COM port at the current rate (a failure is shown, false), then loads every
    // address in turn. Each terminal's outcome goes to the operation log as "BIOS Yüklendi" and into
    // the summary. True when the list ran (whatever each terminal's result).
    bool run(const std::filesystem::path& file, LoaderGeneration chosen, const std::vector<std::uint8_t>& addresses);

    const std::vector<BiosLoadLine>& lines() const { return lines_; }
    // The summary the page shows at the end: "ZET 5-----Tamam" a line, and the cancel text when stopped.
    const std::string& summary() const { return summary_; }
    bool stopped() const { return stopped_; }

    // One terminal: identify it, choose the generation and load. Public for the tests.
    BiosLoadLine loadOne(std::uint8_t address, LoaderGeneration chosen);

private:
    std::uint8_t load(std::uint8_t address, BiosGeneration generation, BiosLoadLine& line);
    // Retries a failed block or final ping: every 250 ms with the automatic retry, else after asking.
    // False: give up.
    bool retryBlock();
    // The terminal's last status, or 16 when it reported none: what a failed exchange is shown as.
    std::uint8_t lastFailure() const;

    ZET50LowLevel& channels_;
    ProjectGlobals& g_;
    UiHooks& ui_;
    BiosListSink& sink_;
    BiosFile file_;
    std::vector<BiosLoadLine> lines_;
    std::string summary_;
    bool stopped_ = false;
};

// `lblListe` of the BIOS loader: 15 addresses a line.
constexpr std::size_t kBiosListPerLine = 15;
// "ZET 5-----" and the result text (or the cancel text): one summary line, without its CR LF.
std::string biosSummaryLine(const ProjectGlobals& g, const BiosLoadLine& line);

}  // namespace zet
