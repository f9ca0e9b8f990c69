#pragma once
// The result report a production line keeps of every unit it tested: which test, the terminal's
// identity and serial number, each step with pass or fail and its text, date and time. Each unit has
// one report file beside the operation log; every run adds its block to it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/command/ZET.h"

namespace zet {

struct TestReport {
    struct Step {
        std::string name;    // "NVRAM", "Flash Full Test", ...
        bool passed = false;
        std::string text;    // the step's result text
    };

    std::string test;        // "Full Test", "NVRAM Test", ...
    std::uint8_t address = 0;
    std::string hardware;    // the identity texts, trimmed; empty when they could not be read
    std::string software;
    std::string serialNumber;
    std::vector<Step> steps;
    // Where a stopped run stopped ("step 3 FRAM"), and why when it was not the operator's Stop; empty
    // for a run that went to its end or to a failure. A stopped run is never PASSED, whatever its steps
    // so far gave.
    std::string stoppedAt;

    enum class Verdict { Passed, Failed, Stopped };

    void add(const std::string& name, bool passed, const std::string& text) { steps.push_back({name, passed, text}); }
    // Stopped when it stopped; otherwise passed when it has steps and every one passed.
    Verdict verdict() const;
    bool passed() const { return verdict() == Verdict::Passed; }
};

// "PASSED", "FAILED" or "STOPPED at step 3 FRAM".
std::string verdictText(const TestReport& report);

// Reads the terminal's identity and serial number into the report; what cannot be read stays empty.
void identifyForReport(ZET& port, std::uint8_t address, TestReport& report);

// The unit's report file: "test-reports/<serial number>.txt" beside the operation log, or
// "ZET<address>.txt" when the serial number is missing or not a plain name (it comes from the
// terminal, so it never chooses a path).
std::filesystem::path testReportFile(const ProjectGlobals& g, const TestReport& report);

// The report's lines: a head line (test, address, identity, serial number, the verdict), then a line per
// step that ran; control characters in them escaped (escapeControls).
std::vector<std::string> testReportLines(const TestReport& report);

// Adds the report's block, stamped with the date and time, to the unit's file (UTF-8, CR LF). Returns the file, or an
// empty path with `error` set when it could not be written.
std::filesystem::path saveTestReport(ProjectGlobals& g, const TestReport& report, std::string& error);

}  // namespace zet
