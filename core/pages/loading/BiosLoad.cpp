#include "core/pages/loading/BiosLoad.h"

#include "core/pages/common/TerminalStatus.h"
#include "core/pages/loading/BlockLoadUi.h"
#include "core/shell/UDil.h"

namespace zet {

namespace {

using namespace std::chrono_literals;

constexpr const char* kLogBios = "Bios Yükle (AğTara)";

// BIOS loads: the terminal restarts into its loader after the preparation; these steps (100 of them)
// give it time to get there before the first block.
constexpr auto kResetStep50 = 35ms;
constexpr auto kResetStep21 = 25ms;
constexpr int kBiosBlocks50 = 865;
constexpr int kBiosBlocks21 = 80;
constexpr std::uint64_t kBlockBytes = 64;
constexpr int kResetSteps = 100;

}  // namespace

Progress blockLoadProgress(int done, int total, std::uint64_t bytesDone, std::uint64_t bytesTotal) {
    return Progress{total == 0 ? 100 : done * 100 / total, bytesDone, bytesTotal};
}

LoadOutcome loadPortFailure() { return endedWith(kResultBadStatusComplement); }

bool waitForReset(const OperationContext& ctx, Clock::duration step) {
    ZET& port = ctx.zet;
    UiHooks& ui = ctx.ui;
    ProjectGlobals& g = port.globals();
    for (int i = 1; i <= kResetSteps; ++i) {
        ui.processEvents();
        if (ui.stopRequested() || port.checkLine()) return false;
        g.clock.sleepFor(step);
        ui.progress(i);
    }
    return true;
}

LoadOutcome loadBios(const OperationContext& ctx, std::uint8_t address, BiosGeneration generation,
                     const std::filesystem::path& file) {
    ZET& zet = ctx.zet;
    UiHooks& outer = ctx.ui;
    ProjectGlobals& g = zet.globals();
    // A Cancel left over from another page must not skip blocks here, and with nobody to untick a
    // retry box a silent terminal must lead to the retry question.
    g.abortFlag = 0;
    g.autoRetry = 0;
    g.targetAddress = address;
    BlockLoadUi ui(outer, g);
    const bool is50 = generation == BiosGeneration::Zet50;
    const std::string path = file.string();
    // The 2.1 load writes no log lines.
    const auto log = [&](std::uint8_t r) {
        if (is50) LogOperation(g, kLogBios, address, r, path);
    };
    LoadOutcome outcome;
    const auto fail = [&](std::uint8_t r) {
        ui.message(DialogKind::Error, "", ResultText(g, r));
        log(r);
        outcome.result = r;
        return outcome;
    };
    const auto cancel = [&] {
        if (is50) LogOperationCancelled(g, kLogBios, address, path);
        ui.status(g.text(UDil::sProcessCancelled));
        outcome.stopped = true;
        g.abortFlag = 0;
        return outcome;
    };

    ui.progress(0);
    BiosFile image;
    if (const auto refusal = readBiosFile(g, file, generation, is50 ? UDil::sCanNotOpen : UDil::sFileCannotOpen, image)) {
        ui.message(DialogKind::Error, "", refusal->text);
        return endedWith(refusal->result);
    }
    if (!portReady(zet, ui)) return loadPortFailure();

    outcome.reachedTerminal = true;
    std::uint8_t r = is50 ? zet.PrepareBios50(image.buffer) : zet.PrepareBios21(image.buffer);
    if (r != kResultOk) {
        // Nothing of the image went out: the preparation is not logged.
        ui.message(DialogKind::Error, "", ResultText(g, r));
        outcome.result = r;
        return outcome;
    }
    ui.status(g.text(UDil::sZetResetting));
    if (!waitForReset(ctx.withUi(ui), is50 ? kResetStep50 : kResetStep21))
        return zet.lineGone() ? fail(zet.lineLost() ? kResultLineLost : kResultLineFlooded) : cancel();

    ui.status(g.text(UDil::sLoadingBios));
    ui.progress(0);
    const int blocks = is50 ? kBiosBlocks50 : kBiosBlocks21;
    const std::uint64_t bytesTotal = static_cast<std::uint64_t>(blocks) * kBlockBytes;
    int block = 0;
    bool finished = false;
    while (!finished) {
        if (ui.stopRequested()) return cancel();
        r = is50 ? zet.SendBiosBlock50(image.buffer, block, finished, ui)
                 : zet.SendBiosBlock21(image.buffer, block, finished);
        // Stop during a block's retries ends the load; the skipped block is never reported as sent.
        if (ui.stopRequested()) return cancel();
        if (r != kResultOk) return fail(r);
        ui.progress(blockLoadProgress(block, blocks, static_cast<std::uint64_t>(block) * kBlockBytes, bytesTotal));
        ui.processEvents();
    }
    log(kResultOk);
    ui.status(g.text(UDil::sBiosLoaded));
    return outcome;
}

}  // namespace zet
