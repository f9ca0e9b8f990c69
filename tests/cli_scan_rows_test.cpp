// zetctl scan's printed rows: terminal texts cannot forge rows or drive the screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "cli/commands/ScanCommands.h"

namespace zet::cli {
namespace {

// Printed raw, the CR LF would start a second row that looks like terminal 99's, and the escape
// sequence would clear the screen.
constexpr const char* kForged = "ID\r\nZET 99  115200 bps  \x1B[2J";
// The same text with each control spelled out in visible characters: the CR becomes a backslash
// and an r.
constexpr const char* kForgedShown = "ID\\r\\nZET 99  115200 bps  \\x1B[2J";

std::size_t lineCount(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

TEST(ScanRows, TerminalTextsArePrintedWithTheirControlsEscaped) {
    ScanRow scan;
    scan.address = 5;
    // Each text field gets the forged string, so one field printed without escaping is enough to
    // fail the checks below.
    scan.hardwareIdentity = scan.softwareIdentity = scan.itVersion = scan.serialNumber = kForged;
    CommissionRow commission;
    commission.address = 5;
    commission.hardwareIdentity = commission.softwareIdentity = commission.itVersion = commission.serialNumber =
        commission.detail = kForged;

    std::ostringstream scanText, commissionText;
    printRow(scan, false, scanText);
    printRow(commission, false, commissionText);
    for (const std::string& text : {scanText.str(), commissionText.str()}) {
        // Three line ends are the row's own; a single raw LF from any field would make four.
        EXPECT_EQ(lineCount(text), 3u) << text;
        EXPECT_EQ(text.find('\x1B'), std::string::npos) << text;
        EXPECT_EQ(text.find('\r'), std::string::npos) << text;
        // Finding the spelled-out form shows that the controls were escaped, not silently dropped,
        // which the two checks above would also accept.
        EXPECT_NE(text.find(std::string("hw: ") + kForgedShown + " | sw: " + kForgedShown + " | IT: " + kForgedShown),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find(std::string("serial: ") + kForgedShown), std::string::npos) << text;
    }
    // Only the commissioning row has a detail, printed in brackets.
    EXPECT_NE(commissionText.str().find(std::string("[") + kForgedShown + "]"), std::string::npos);

    std::ostringstream json;
    printRow(scan, true, json);
    EXPECT_EQ(lineCount(json.str()), 1u) << "JSON escapes controls itself";
}

}  // namespace
}  // namespace zet::cli
