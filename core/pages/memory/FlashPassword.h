#pragma once
// A new password for every terminal of the target list: the password a terminal asks for on its own
// setup screen before its rate, address and parameters 1 and 2 can be changed. It lives in the first
// flash sector of a 5.0 terminal, as its digits followed by zero bytes at address 0.
//
// The password is a secret: it goes to the terminals and nowhere else. The log lines carry "Şifre:"
// alone, the report only results, and the packet dump of its write shows "*" for its bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/command/ZET.h"
#include "core/pages/common/ListReport.h"
#include "core/pages/common/OperationContext.h"
#include "core/pages/common/OperationOutcome.h"
#include "core/shell/UiHooks.h"

namespace zet {

// At most 8 digits; the 9-byte block written always ends with a zero byte.
constexpr std::size_t kPasswordMaxDigits = 8;
constexpr std::size_t kPasswordBlockBytes = 9;
constexpr std::uint32_t kPasswordFlashAddress = 0;
constexpr std::uint16_t kPasswordSector = 0;
// `lblListe` of the password page: 20 addresses a line.
constexpr std::size_t kPasswordListPerLine = 20;

// What the page and zetctl take: 1 to 8 decimal digits.
bool isValidPassword(std::string_view password);
// Why the two entries of the password cannot be sent, or empty: they must be the same. An empty
// password passes here; each terminal then gets 133, as the page always gave it.
std::string passwordEntryProblem(const ProjectGlobals& g, std::string_view password, std::string_view again);

// stopped is never set: a terminal's turn runs to its end.
struct PasswordLine : OperationOutcome {
    int address = 0;
};

class FlashPasswordRun {
public:
    FlashPasswordRun(const OperationContext& ctx, ListSink& sink)
        : port_(ctx.zet), g_(ctx.g), ui_(ctx.ui), sink_(sink) {}

    // "Listedekileri Değiştir": the command port opened (failure: its message, false, nothing sent),
    // the password set on each address in turn, a log line and a report line each, the port closed.
    // Stop ends the list after the terminal in hand. True when the list ran, whatever each result.
    bool run(const std::vector<std::uint8_t>& addresses, std::string_view password);

    const std::vector<PasswordLine>& lines() const { return lines_; }
    // "ZET 7-----Tamam" with the result padded to 20, a line each (CR LF); the cancel text at the end.
    const std::string& report() const { return report_; }
    bool stopped() const { return stopped_; }

    // One terminal: a 5.0 (else 132), a password that is not empty (else 133: nothing is sent after the
    // version read), sector 0 erased, the 9 bytes written at address 0. Returns the first failing result.
    std::uint8_t setPassword(std::uint8_t address, std::string_view password);

private:
    ZET& port_;
    ProjectGlobals& g_;
    UiHooks& ui_;
    ListSink& sink_;
    std::vector<PasswordLine> lines_;
    std::string report_;
    bool stopped_ = false;
};

// The operation-log name of a password change.
constexpr const char* kPasswordLogName = "Parametre Şifre";

}  // namespace zet
