#pragma once
// The full production test of a newly built 5.0 terminal: twelve steps in a fixed order (BIOS, NVRAM,
// FRAM, flash, default password, parameters, FIFO, then the test card's serial, PS/2, output and input
// checks, and the keypad), each of which may be left out; the run stops at the first step that does not
// end with the OK text, and a complete run compares the terminal's clock with the PC's. The rules are
// here, for the page and zetctl alike.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/command/ZET.h"
#include "core/pages/common/OperationContext.h"
#include "core/pages/common/OperationOutcome.h"
#include "core/pages/hwtest/TestReport.h"
#include "core/pages/hwtest/TestRun.h"
#include "core/shell/DateTime.h"

namespace zet {

constexpr int kFullTestSteps = 12;
using FullTestSelection = std::array<bool, kFullTestSteps>;  // step n is element n-1
constexpr FullTestSelection kAllFullTestSteps = {true, true, true, true, true, true,
                                                 true, true, true, true, true, true};

// The step's check box caption in the current language ("KeyZET Bios Yükle", "NVRAM", ...).
std::string fullTestStepName(const ProjectGlobals& g, int step);

// What the page sees of a run.
class FullTestView {
public:
    virtual ~FullTestView() = default;
    // Step `step` (1..12) begins: its label shows "Test ediliyor..." in bold.
    virtual void stepStarted(int /*step*/) {}
    // What the running step is doing ("ZET Sıfırlanıyor", "Setting", the key asked for).
    virtual void stepStatus(int /*step*/, const std::string& /*text*/) {}
    // The step's result; a failure stays bold.
    virtual void stepEnded(int /*step*/, const std::string& /*result*/, bool /*passed*/) {}
    // The step no longer shares the line with the page's status polling.
    virtual void pauseStatus() {}
    // Between two steps: the status polling runs again.
    virtual void resumeStatus() {}
    // The packet counters were set to 0.
    virtual void countersCleared() {}
};

struct FullTestOptions {
    FullTestSelection steps = kAllFullTestSteps;
    std::filesystem::path biosFile;  // step 1
    std::uint32_t seed = 0;          // the random test bytes; 0: from the clock
};

// Where a run that did not get to its end stopped, after the twelve steps: the clock check.
constexpr int kFullTestClockCheck = kFullTestSteps + 1;

using FullTestVerdict = TestReport::Verdict;

// stopped: Stop ended the run; result stays 0 (each step's result is its text).
struct FullTestOutcome : OperationOutcome {
    // Passed: every ticked step passed and the clock is right. Failed: a step did not end with the OK
    // text, or the clock is off or could not be read. Stopped: Stop ended the run, or it was cut short
    // because the port went away; such a run is never passed, whatever its steps so far gave.
    FullTestVerdict verdict = FullTestVerdict::Failed;
    bool passed = false;       // verdict is Passed
    int failedStep = 0;        // the step whose result was not the OK text, 0 when none
    bool lineLost = false;     // the port went away (or its input floods): what was still to run could not
    int stoppedStep = 0;       // where a stopped run stopped (kFullTestClockCheck: before the clock check); 0: not stopped
    std::string stopReason;    // the port's text when it went away or flooded; empty for Stop
    bool clockError = false;   // the terminal's clock is 2 seconds or more off the PC's
    TestReport report;
    std::filesystem::path reportFile;  // where the report was saved; empty when it could not be
};

// "step 3 FRAM" (the check box caption in the current language), or "the clock check".
std::string fullTestPlace(const ProjectGlobals& g, int step);

// Runs the ticked steps on `address`. With step 1 ticked its BIOS file is checked first: one that cannot
// be loaded fails step 1 with the file's own message before anything is sent, and no report is saved.
// Every step is preceded by the preamble (version numbers; the
// interpreter stopped from software 5.31 on, parameters 20 and 21 written from 5.41 on), ticked or not.
// Stop (`ui.stopRequested()`) ends the run after the running step (the keypad step sees it at once, the
// BIOS step after its current block); a port that went away ends it before the next step. Either way
// the run is STOPPED at that step. The report is saved beside the operation log.
FullTestOutcome runFullTest(const OperationContext& ctx, std::uint8_t address, const FullTestOptions& options,
                            FullTestView& view);

// How the run ended, for the page: "Test Geçti", "Test Başarısız: Adım 3 FRAM", "Test Durduruldu: Adım 3
// FRAM" (with the port's text on a second line when it went away), in the current language.
std::string fullTestVerdictText(const ProjectGlobals& g, const FullTestOutcome& outcome);

// The single steps, for the sequence and the tests. Each returns its result text: the OK text when it
// passed.
std::string fullTestBios(StepContext& ctx, const std::filesystem::path& file, FullTestView& view);
std::string fullTestNvram(StepContext& ctx);
std::string fullTestFram(StepContext& ctx);
std::string fullTestFlash(StepContext& ctx);
std::string fullTestSetPassword(StepContext& ctx, FullTestView& view);
std::string fullTestResetParameters(StepContext& ctx, std::uint16_t software, FullTestView& view);
std::string fullTestResetFifo(StepContext& ctx, FullTestView& view);
std::string fullTestKeypad(StepContext& ctx, FullTestView& view);

// The clock check: within 2 seconds either way of the PC's time (strictly).
constexpr double kClockToleranceDays = 2.0 / 86400.0;
bool clockWithinTolerance(DateTimeValue terminal, DateTimeValue pc);

// Where the FRAM and flash steps test.
constexpr std::uint16_t kFullTestFramAddress = 8160;
constexpr std::uint8_t kFullTestFramBytes = 32;
// The highest address line of the 512 KiB flash that the flash step checks: 2^18.
constexpr int kFlashAddressLines = 19;

}  // namespace zet
