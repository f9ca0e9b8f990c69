#include "core/pages/hwtest/FullTest.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "core/pages/hwtest/KeypadTest.h"
#include "core/pages/hwtest/TestKart.h"
#include "core/pages/loading/BiosFile.h"
#include "core/pages/loading/BlockLoadUi.h"
#include "core/shell/DateTime.h"
#include "core/shell/UDil.h"

namespace zet {

namespace {

// From software 5.31 on the interpreter is stopped before every step; from 5.41 on parameters 20 and 21
// are written too, so the terminal's own program keeps out of the tests.
constexpr std::uint16_t kStopsInterpreterFrom = 531;
constexpr std::uint16_t kWritesParametersFrom = 541;
constexpr std::uint8_t kStopInterpreter = 255;

// Step 1: the terminal is restarted into its loader until it answers, and after the load asked for its
// identity until it answers, up to 100 times 35 ms apart each; the load itself is 865 blocks.
constexpr int kResetAttempts = 100;
constexpr int kOpeningAttempts = 100;
constexpr int kAttemptPauseMs = 35;
constexpr int kBiosBlocks = 865;
constexpr std::uint64_t kBiosBlockBytes = 64;

// Step 4: the data lines are checked with one bit each at address 0; the address lines with a byte at
// address 0 and one at each 2^k. The bytes at 2^k only clear bits of the byte at 0, so a line that is
// stuck and folds 2^k onto 0 is still written (flash can only clear bits) and then read back wrong.
constexpr std::array<std::uint8_t, 9> kDataLinePattern = {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
constexpr std::uint8_t kAddressZeroByte = 0x7F;
std::uint8_t addressLineByte(int line) { return static_cast<std::uint8_t>(kAddressZeroByte ^ (line + 1)); }
constexpr std::uint32_t kFlashSectorSize = 128;

// Step 6: the parameters a new terminal gets, by its software.
constexpr std::uint16_t kNewParametersFrom = 567;
constexpr std::uint16_t kExtParametersFrom = 541;
constexpr std::int32_t kNewParameter1 = 100;
constexpr std::int32_t kNewParameter4 = 8;

// Step 7: every FIFO record.
constexpr std::uint16_t kAllFifoRecords = 0xFFFF;

constexpr std::uint8_t kNvramBytes = 8;

// Where a flash write's data starts in its request (command, 32-bit address): what a dump blanks.
constexpr std::size_t kWriteFlashDataAt = 5;

// Both start at 0: if the read fills in nothing, the software counts as older than every
// threshold, so preamble sends no stop and no parameters.
struct Versions {
    std::uint16_t hardware = 0;
    std::uint16_t software = 0;
};

// Before every step, ticked or not.
Versions preamble(ZET& port, std::uint8_t address) {
    ProjectGlobals& g = port.globals();
    // Set again before each step, because fullTestBios switches the mode to kReceiveFramed and
    // does not put it back.
    g.receiveMode = kReceiveFixedWait;
    Versions v;
    port.ReadVersionNumbers(address, v.hardware, v.software);
    if (v.software >= kStopsInterpreterFrom) port.StopInterpreter(address, kStopInterpreter);
    if (v.software >= kWritesParametersFrom) {
        port.WriteParameter20(address, 0);
        port.WriteParameter21(address, 1, 0);
    }
    // Read anew for each step, so step 6 picks its parameters by the software the terminal reports
    // after a BIOS load in step 1.
    return v;
}

void clearPacketCounters(ProjectGlobals& g, FullTestView& view) {
    g.sentCount = 0;
    g.answeredCount = 0;
    view.countersCleared();
}

std::string text(const StepContext& ctx, const TextPair& pair) { return ctx.g().text(pair); }

// A command's failure shown with its result text, which is also the step's result.
std::string shownFailure(const StepContext& ctx, std::uint8_t result) {
    ctx.showResult(result);
    return ResultText(ctx.g(), result);
}

std::string keyPrompt(const StepContext& ctx, std::uint8_t key) { return KeyName(key) + text(ctx, UDil::sPressTheKey); }

// The BIOS file of step 1 read for loading. Nothing when it can be loaded; otherwise what the step ends
// with, already shown through `ui`: an empty result for no file chosen (with the warning to choose
// one), the file's own refusal for one that cannot be read, is empty or is too large.
std::optional<std::string> biosFileRefusal(const ProjectGlobals& g, UiHooks& ui, const std::filesystem::path& file,
                                           BiosFile& image) {
    if (file.empty()) {
        ui.message(DialogKind::Warning, "", g.text(UDil::sSelectBiosFile));
        return std::string();
    }
    if (const auto refusal = readBiosFile(g, file, BiosGeneration::Zet50, UDil::sFileCannotOpen, image)) {
        ui.message(DialogKind::Error, "", refusal->text);
        return refusal->text;
    }
    return std::nullopt;
}

}  // namespace

// Steps count from 1 and the table from 0, so `step` must be at least 1.
std::string fullTestStepName(const ProjectGlobals& g, int step) { return g.text(UDil::sFullTestSteps[step - 1]); }

// The values are compared in days, and both bounds are exclusive: a clock off by exactly the
// tolerance is wrong.
bool clockWithinTolerance(DateTimeValue terminal, DateTimeValue pc) {
    return terminal > pc - kClockToleranceDays && terminal < pc + kClockToleranceDays;
}

std::string fullTestBios(StepContext& ctx, const std::filesystem::path& file, FullTestView& view) {
    ProjectGlobals& g = ctx.g();
    ZET& port = ctx.port;
    const std::uint8_t address = ctx.address;
    ctx.pauseStatus();
    g.receiveMode = kReceiveFramed;
    BiosFile image;
    if (const auto refused = biosFileRefusal(g, ctx.ui, file, image)) return *refused;
    // Whatever fails from here on is a communication error, unless said otherwise; a port that went
    // away (or floods) says so.
    const auto failure = [&] {
        if (port.lineLost()) return ResultText(g, kResultLineLost);
        if (port.lineFlooded()) return ResultText(g, kResultLineFlooded);
        return text(ctx, UDil::sCommunicationError);
    };

    // A Cancel left from another page must not skip blocks here, and with no retry box to untick a
    // terminal that stops answering must lead to the retry question.
    g.abortFlag = 0;
    g.autoRetry = 0;
    g.targetAddress = address;
    BlockLoadUi ui(ctx.ui, g);
    const auto stopped = [&] {
        g.abortFlag = 0;
        return text(ctx, UDil::sProcessStopped);
    };
    if (port.PrepareBios50(image.buffer) != kResultOk) return failure();

    view.stepStatus(1, text(ctx, UDil::sZetResetting));
    ui.progress(0);
    for (int attempt = 1; attempt <= kResetAttempts; ++attempt) {
        ui.processEvents();
        if (ui.stopRequested()) return stopped();
        // A port whose device went away brings no terminal back: no waiting out the attempts.
        if (port.lineGone()) return failure();
        ctx.waitMs(kAttemptPauseMs);
        const bool restarted = port.RestartTerminal(address) == kResultOk;
        ui.progress(attempt);
        if (restarted) break;
    }

    view.stepStatus(1, text(ctx, UDil::sLoadingBios));
    ui.progress(0);
    int block = 0;
    bool finished = false;
    while (!finished) {
        if (ui.stopRequested()) return stopped();
        const std::uint8_t r = port.SendBiosBlock50(image.buffer, block, finished, ui);
        // Stop during a block's retries ends the load; the block it skipped never counts as sent.
        if (ui.stopRequested()) return stopped();
        // A failed block, or a terminal that the closing pings never bring back.
        if (r != kResultOk) return failure();
        ui.progress(Progress{block * 100 / kBiosBlocks, static_cast<std::uint64_t>(block) * kBiosBlockBytes,
                             kBiosBlocks * kBiosBlockBytes});
        ui.processEvents();
    }

    port.PingTerminal(address);
    view.stepStatus(1, text(ctx, UDil::sOpening));
    ui.progress(0);
    bool opened = false;
    for (int attempt = 1; attempt <= kOpeningAttempts && !opened && !port.lineGone(); ++attempt) {
        ui.processEvents();
        ctx.waitMs(kAttemptPauseMs);
        opened = port.ReadIdentity(address) == kResultOk;
        ui.progress(attempt);
    }
    // A terminal that never answers again after its load has not passed it.
    if (!opened) return failure();
    port.SetClock(address);
    return okText(g);
}

std::string fullTestNvram(StepContext& ctx) {
    ctx.ui.processEvents();
    const std::vector<std::uint8_t> drawn = ctx.random.draw(kNvramBytes);
    std::array<std::uint8_t, kNvramBytes> written{};
    std::copy(drawn.begin(), drawn.end(), written.begin());
    if (const std::uint8_t r = ctx.port.WriteNvram(ctx.address, written); r != kResultOk) return shownFailure(ctx, r);
    if (const std::uint8_t r = ctx.port.ReadNvram(ctx.address); r != kResultOk) return shownFailure(ctx, r);
    // ReadNvram leaves its bytes in the shared result; they are compared as a whole array with
    // what was written.
    if (ctx.g().result.nvramData != written) return text(ctx, UDil::sNvramDataError);
    // Sent only after a match: an earlier return leaves the random pattern in the NVRAM.
    if (const std::uint8_t r = ctx.port.WriteNvram(ctx.address, {}); r != kResultOk) return shownFailure(ctx, r);
    return okText(ctx.g());
}

std::string fullTestFram(StepContext& ctx) {
    // Random bytes overwrite this FRAM range and stay there; the old content is neither saved nor
    // restored.
    const std::vector<std::uint8_t> written = ctx.random.draw(kFullTestFramBytes);
    if (const std::uint8_t r = ctx.port.WriteFram(ctx.address, kFullTestFramAddress, kFullTestFramBytes, written); r != kResultOk)
        return shownFailure(ctx, r);
    if (const std::uint8_t r = ctx.port.ReadFram(ctx.address, kFullTestFramAddress, kFullTestFramBytes); r != kResultOk)
        return shownFailure(ctx, r);
    const auto& read = ctx.g().result.framData;
    if (!std::equal(written.begin(), written.end(), read.begin())) {
        const std::string error = text(ctx, UDil::sFramReadError);
        ctx.ui.message(DialogKind::Error, "", error);
        return error;
    }
    return okText(ctx.g());
}

std::string fullTestFlash(StepContext& ctx) {
    ZET& port = ctx.port;
    const std::uint8_t address = ctx.address;
    // A reference to the shared result, not a copy: each ReadFlash below changes what it shows, so
    // every read is checked before the next one.
    const auto& data = ctx.g().result.flashData;
    const auto erase = [&](std::uint16_t sector) { return port.EraseFlashSectors(address, sector, sector); };
    const auto writeFailure = [&](std::uint8_t r) {
        ctx.showResult(r);
        return text(ctx, UDil::sFullTestFlashWriteError);
    };
    const auto readFailure = [&](std::uint8_t r) {
        ctx.showResult(r);
        return text(ctx, UDil::sFlashReadError);
    };

    // Data lines: one bit each in the bytes at 0..8.
    if (const std::uint8_t r = erase(0); r != kResultOk) return shownFailure(ctx, r);
    if (const std::uint8_t r = port.WriteFlash(address, 0, kDataLinePattern, kDataLinePattern.size()); r != kResultOk)
        return writeFailure(r);
    if (const std::uint8_t r = port.ReadFlash(address, 0, kDataLinePattern.size()); r != kResultOk) return readFailure(r);
    if (!std::equal(kDataLinePattern.begin(), kDataLinePattern.end(), data.begin()))
        return text(ctx, UDil::sFlashDataPinError);

    // Address lines: every byte is written before any is read back, so a line that folds one address
    // onto another shows as a wrong byte.
    std::vector<std::uint16_t> sectors = {0};
    for (int line = 0; line < kFlashAddressLines; ++line) {
        const auto sector = static_cast<std::uint16_t>((1u << line) / kFlashSectorSize);
        if (sector != sectors.back()) sectors.push_back(sector);
    }
    // Sector 0 is erased a second time because the data-line pattern left 0x00 at address 0, and a
    // write cannot set those bits again. All erasing comes before the first write; an erase in
    // between could wipe cells already written.
    for (const std::uint16_t sector : sectors)
        if (const std::uint8_t r = erase(sector); r != kResultOk) return shownFailure(ctx, r);
    std::vector<std::pair<std::uint32_t, std::uint8_t>> cells = {{0, kAddressZeroByte}};
    for (int line = 0; line < kFlashAddressLines; ++line) cells.emplace_back(1u << line, addressLineByte(line));
    for (const auto& [cell, byte] : cells) {
        const std::uint8_t one[] = {byte};
        if (const std::uint8_t r = port.WriteFlash(address, cell, one, 1); r != kResultOk) return writeFailure(r);
    }
    for (const auto& [cell, byte] : cells) {
        if (const std::uint8_t r = port.ReadFlash(address, cell, 1); r != kResultOk) return readFailure(r);
        if (data[0] != byte) return text(ctx, UDil::sFlashAddressPinError);
    }
    return okText(ctx.g());
}

std::string fullTestSetPassword(StepContext& ctx, FullTestView& view) {
    view.stepStatus(5, text(ctx, UDil::sSetting));
    // Clears what the flash step left at address 0, since a write alone cannot set bits. The erase
    // takes the whole sector of 128 bytes, not just the four written below.
    if (const std::uint8_t r = ctx.port.EraseFlashSectors(ctx.address, 0, 0); r != kResultOk) return shownFailure(ctx, r);
    // Three ASCII digits and a zero byte; the password itself never reaches a log.
    std::array<std::uint8_t, 4> bytes{};
    const std::string& password = ctx.g().defaultTerminalPassword;
    // A longer password is cut to three characters and a shorter one leaves zero bytes behind it,
    // so the fourth byte is zero in each case.
    std::copy_n(password.begin(), std::min<std::size_t>(password.size(), 3), bytes.begin());
    // The lambda limits `secret` to this one write: it is destroyed on return, before any failure
    // is shown.
    const std::uint8_t r = [&] {
        const ZET::SecretData secret(ctx.port, kWriteFlashDataAt);
        return ctx.port.WriteFlash(ctx.address, 0, bytes, bytes.size());
    }();
    if (r != kResultOk) {
        ctx.showResult(r);
        return text(ctx, UDil::sFullTestFlashWriteError);
    }
    return okText(ctx.g());
}

std::string fullTestResetParameters(StepContext& ctx, std::uint16_t software, FullTestView& view) {
    view.stepStatus(6, text(ctx, UDil::sResetting));
    std::uint8_t r = 0;
    // The newest software is tested first, as each later branch would also accept it. 567 gets
    // 100, 0, 0, 8; 550 gets four zeros in the extended form; 540 gets the older two-value
    // command.
    if (software >= kNewParametersFrom)
        r = ctx.port.WriteParametersExt(ctx.address, kNewParameter1, 0, 0, kNewParameter4);
    else if (software >= kExtParametersFrom)
        r = ctx.port.WriteParametersExt(ctx.address, 0, 0, 0, 0);
    else
        r = ctx.port.WriteParameters(ctx.address, 0, 0);
    if (r != kResultOk) return shownFailure(ctx, r);
    return okText(ctx.g());
}

std::string fullTestResetFifo(StepContext& ctx, FullTestView& view) {
    view.stepStatus(7, text(ctx, UDil::sResetting));
    if (const std::uint8_t r = ctx.port.DeleteFifoRecords(ctx.address, kAllFifoRecords); r != kResultOk)
        return shownFailure(ctx, r);
    return okText(ctx.g());
}

std::string fullTestKeypad(StepContext& ctx, FullTestView& view) {
    ZET& port = ctx.port;
    const std::uint8_t address = ctx.address;
    zetResultType& r = ctx.g().result;
    // The pause holds however this function returns, until runFullTest resumes the status after
    // the step has ended.
    ctx.pauseStatus();
    for (std::uint8_t line = 2; line <= 8; ++line) port.WriteDisplayLine(address, line, " ");
    std::string line1 = keyPrompt(ctx, kKeypadSequence.front());
    port.WriteDisplayLine(address, 1, line1);
    port.RequestKeyRead(address, kKeypadSequence.front());
    view.stepStatus(12, line1);
    // There is no time limit: the loop ends with the last key, a stop request, a failed poll or a
    // key code that has no successor.
    for (;;) {
        if (ctx.ui.stopRequested()) return text(ctx, UDil::sProcessStopped);
        ctx.ui.processEvents();
        if (const std::uint8_t status = port.PollTerminal(address); status != kResultOk) return ResultText(ctx.g(), status);
        if (!r.keyReceived) continue;
        const std::uint8_t pressed = r.keyCode;
        // The expected key is taken from the answer itself and not from a local variable, so the
        // next prompt follows from the key the answer names.
        const std::uint8_t expected = r.motor;
        if (pressed == expected) {
            // The last key is handled before nextKeypadKey is asked, so that an empty answer from
            // it below counts as an error and not as the end of the test.
            if (expected == kKeypadSequence.back()) {
                port.WriteDisplayLine(address, 1, text(ctx, UDil::sMembraneFinished));
                return okText(ctx.g());
            }
            const std::optional<std::uint8_t> next = nextKeypadKey(expected);
            if (!next) return text(ctx, UDil::sKeyCodeError) + std::to_string(expected);
            line1 = keyPrompt(ctx, *next);
            port.WriteDisplayLine(address, 1, line1);
            port.WriteDisplayLine(address, 2, " ");
            port.RequestKeyRead(address, *next);
            view.stepStatus(12, line1);
        } else {
            port.WriteDisplayLine(address, 2, KeyName(pressed) + text(ctx, UDil::sKeyCodeError));
            port.RequestKeyRead(address, expected);
            view.stepStatus(12, line1 + " (" + KeyName(pressed) + ")");
        }
    }
}

std::string fullTestPlace(const ProjectGlobals& g, int step) {
    if (step < 1 || step > kFullTestSteps) return "the clock check";
    return "step " + std::to_string(step) + " " + fullTestStepName(g, step);
}

std::string fullTestVerdictText(const ProjectGlobals& g, const FullTestOutcome& outcome) {
    const auto place = [&g](int step) {
        if (step < 1 || step > kFullTestSteps) return std::string(g.text(UDil::sFullTestClockCheck));
        return g.text(UDil::sFullTestStep) + std::to_string(step) + " " + fullTestStepName(g, step);
    };
    switch (outcome.verdict) {
    case FullTestVerdict::Passed: return g.text(UDil::sFullTestPassed);
    case FullTestVerdict::Stopped:
        return g.text(UDil::sFullTestStoppedAt) + place(outcome.stoppedStep) +
               (outcome.stopReason.empty() ? "" : "\r" + outcome.stopReason);
    case FullTestVerdict::Failed: break;
    }
    return g.text(UDil::sFullTestFailedAt) + place(outcome.failedStep != 0 ? outcome.failedStep : kFullTestClockCheck);
}

FullTestOutcome runFullTest(const OperationContext& op, std::uint8_t address, const FullTestOptions& options,
                            FullTestView& view) {
    ZET& port = op.zet;
    UiHooks& ui = op.ui;
    ProjectGlobals& g = port.globals();
    g.targetAddress = address;
    FullTestOutcome outcome;
    outcome.report.test = "Full Test";
    TestBytes random = options.seed != 0 ? TestBytes(options.seed) : TestBytes::seededFrom(g.clock);
    StepContext ctx{port, ui, address, random, [&view] { view.pauseStatus(); }};
    // The run stops at `step`: by Stop, or because the port went away and nothing more can run.
    const auto stopAt = [&](int step) {
        outcome.stoppedStep = step;
        outcome.lineLost = port.lineGone();
        outcome.stopped = !outcome.lineLost;
        if (port.lineLost()) outcome.stopReason = LineLostText(g, g.comPortNumber);
        else if (port.lineFlooded()) outcome.stopReason = LineFloodedText(g, g.comPortNumber);
        outcome.report.stoppedAt = fullTestPlace(g, step) + (outcome.lineLost ? " (" + outcome.stopReason + ")" : "");
    };

    // A BIOS step whose file cannot be loaded ends the run before anything is sent: no clock set, no
    // preamble, no report on a unit that was not tested. The step fails with the file's own message.
    if (options.steps[0]) {
        BiosFile image;
        if (const auto refused = biosFileRefusal(g, ui, options.biosFile, image)) {
            view.stepStarted(1);
            view.stepEnded(1, *refused, false);
            outcome.report.add(fullTestStepName(g, 1), false, *refused);
            outcome.failedStep = 1;
            outcome.verdict = outcome.report.verdict();
            return outcome;
        }
    }

    if (port.ReadIdentity(address) == kResultOk) port.SetClock(address);
    clearPacketCounters(g, view);

    bool ended = false;
    for (int step = 1; step <= kFullTestSteps && !ended; ++step) {
        const Versions versions = preamble(port, address);
        if (!options.steps[step - 1]) continue;
        if (port.lineGone()) {
            stopAt(step);
            ended = true;
            break;
        }
        view.stepStarted(step);
        std::string result;
        switch (step) {
        case 1: result = fullTestBios(ctx, options.biosFile, view); break;
        case 2: result = fullTestNvram(ctx); break;
        case 3: result = fullTestFram(ctx); break;
        case 4: result = fullTestFlash(ctx); break;
        case 5: result = fullTestSetPassword(ctx, view); break;
        case 6: result = fullTestResetParameters(ctx, versions.software, view); break;
        case 7: result = fullTestResetFifo(ctx, view); break;
        case 8: result = TestRS232(ctx); break;
        case 9: result = TestPS2(ctx); break;
        case 10: result = TestDO(ctx); break;
        case 11: result = TestDI(ctx); break;
        case 12: result = fullTestKeypad(ctx, view); break;
        default: break;
        }
        if (step == 1) clearPacketCounters(g, view);
        const bool passed = stepPassed(g, result);
        view.stepEnded(step, result, passed);
        view.resumeStatus();
        ui.processEvents();
        outcome.report.add(fullTestStepName(g, step), passed, result);
        if (!passed) outcome.failedStep = step;
        // A step that Stop ended, or one that failed because the port went away, says nothing about
        // the unit: the run stops there. Any other failure fails the unit. (A port that goes away after
        // a step passed stops the run at the next step, which cannot run.)
        const bool endedByStop = ui.stopRequested() && (passed || result == g.text(UDil::sProcessStopped));
        if (endedByStop || (!passed && port.lineGone())) stopAt(step);
        ended = !passed || outcome.stoppedStep != 0;
    }

    if (!ended) {
        DateTimeValue terminal = 0;
        const std::uint8_t read = port.ReadClock(address, terminal);
        if (read == kResultOk) {
            const bool right = clockWithinTolerance(terminal, localDateTime(g.clock.wallNow()));
            outcome.clockError = !right;
            if (!right) ui.message(DialogKind::Error, "", g.text(UDil::sClockError));
            outcome.report.add("Clock", right, right ? okText(g) : g.text(UDil::sClockError));
        } else if (port.lineGone()) {
            stopAt(kFullTestClockCheck);
        } else {
            // A clock that could not be read was not checked: the run has not passed.
            outcome.report.add("Clock", false, ResultText(g, read));
        }
    }
    outcome.verdict = outcome.report.verdict();
    outcome.passed = outcome.verdict == FullTestVerdict::Passed;

    identifyForReport(port, address, outcome.report);
    std::string error;
    outcome.reportFile = saveTestReport(g, outcome.report, error);
    if (outcome.reportFile.empty()) ui.message(DialogKind::Error, "", error);
    return outcome;
}

}  // namespace zet
