#include "core/pages/hwtest/TestReport.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "core/pages/common/TerminalStatus.h"
#include "core/shell/ControlEscape.h"

namespace zet {

namespace {

constexpr const char* kReportFolder = "test-reports";

std::string trimmed(const std::string& text) {
    // The explicit length 2 puts the NUL into the search set; read as a C string, the set would
    // end after the space. Padding inside the text stays.
    const auto first = text.find_first_not_of(" \0", 0, 2);
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \0", std::string::npos, 2);
    return text.substr(first, last - first + 1);
}

// A serial number names a file only when it is letters and digits (K50000201).
bool isPlainName(const std::string& text) {
    // The empty text needs its own check because all_of is true for it. Taking unsigned char keeps
    // bytes above 127 from reaching isalnum as negative values, which is undefined.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

}  // namespace

TestReport::Verdict TestReport::verdict() const {
    if (!stoppedAt.empty()) return Verdict::Stopped;
    const bool allPassed = std::all_of(steps.begin(), steps.end(), [](const Step& s) { return s.passed; });
    return !steps.empty() && allPassed ? Verdict::Passed : Verdict::Failed;
}

std::string verdictText(const TestReport& report) {
    switch (report.verdict()) {
    case TestReport::Verdict::Passed: return "PASSED";
    case TestReport::Verdict::Stopped: return "STOPPED at " + report.stoppedAt;
    case TestReport::Verdict::Failed: break;
    }
    return "FAILED";
}

void identifyForReport(ZET& port, std::uint8_t address, TestReport& report) {
    const zetResultType& r = port.globals().result;
    report.address = address;
    if (port.ReadIdentity(address) == kResultOk) {
        report.hardware = trimmed(r.hardwareIdentity);
        report.software = trimmed(r.softwareIdentity);
    }
    if (port.ReadSerialNumber(address) == kResultOk) report.serialNumber = trimmed(r.serialNumber);
}

std::filesystem::path testReportFile(const ProjectGlobals& g, const TestReport& report) {
    const std::string unit = isPlainName(report.serialNumber) ? report.serialNumber : "ZET" + std::to_string(report.address);
    return g.home.operationLog().parent_path() / kReportFolder / (unit + ".txt");
}

std::vector<std::string> testReportLines(const TestReport& report) {
    std::vector<std::string> lines;
    lines.push_back(report.test + "  ZET " + std::to_string(report.address) + "  " + report.hardware + " / " +
                    report.software + "  serial " + (report.serialNumber.empty() ? "-" : report.serialNumber) + "  " + verdictText(report));
    for (const TestReport::Step& s : report.steps)
        lines.push_back("  " + s.name + ": " + (s.passed ? "pass" : "FAIL") + "  " + s.text);
    // The identity, the serial number and a step's text come from the terminal: a line break or an
    // escape sequence in them must not add a line to the report or reach the screen of whoever reads it.
    for (std::string& line : lines) line = escapeControls(line);
    return lines;
}

std::filesystem::path saveTestReport(ProjectGlobals& g, const TestReport& report, std::string& error) {
    const std::filesystem::path file = testReportFile(g, report);
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const std::vector<std::string> lines = testReportLines(report);
    // The report is a file of this program's own, not one the Windows version wrote: UTF-8, so that a
    // Turkish step name ("Set Şifre") reads right in a terminal or an editor.
    if (!AppendLogLines(g, file, "test report", lines.front(), std::vector<std::string>(lines.begin() + 1, lines.end()),
                        LogEncoding::Utf8)) {
        error = "Cannot write the test report " + file.string();
        return {};
    }
    return file;
}

}  // namespace zet
