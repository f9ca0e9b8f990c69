#include "core/pages/memory/FlashPassword.h"

#include <algorithm>
#include <array>

#include "core/shell/UDil.h"

namespace zet {

namespace {

constexpr std::uint16_t kHardware50 = 50;
// WriteFlash's request: the command, the 32-bit address, then the data, which the dump hides.
constexpr std::size_t kWriteFlashDataAt = 5;
// The detail of the log line: the password itself is never written.
constexpr const char* kPasswordLogDetail = "Şifre:";

}  // namespace

bool isValidPassword(std::string_view password) {
    // The test for empty is needed because all_of is true for an empty range. The length limit
    // keeps the copy in setPassword inside its block.
    return !password.empty() && password.size() <= kPasswordMaxDigits &&
           std::all_of(password.begin(), password.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string passwordEntryProblem(const ProjectGlobals& g, std::string_view password, std::string_view again) {
    if (password != again) return g.text(UDil::sPasswordsDiffer);
    return "";
}

std::uint8_t FlashPasswordRun::setPassword(std::uint8_t address, std::string_view password) {
    std::uint16_t hardware = 0, software = 0;
    std::uint8_t r = port_.ReadVersionNumbers(address, hardware, software);
    if (r != kResultOk) return r;
    if (hardware != kHardware50) return kResultHardwareMismatch;
    if (!isValidPassword(password)) return kResultIncorrectInput;
    // The erase takes the old password away, so the hardware and password checks come before it
    // and a refused terminal keeps what it had.
    r = port_.EraseFlashSectors(address, kPasswordSector, kPasswordSector);
    if (r != kResultOk) return r;

    // Starts as all zeros, so "1234" is written as four digits and five zero bytes.
    std::array<std::uint8_t, kPasswordBlockBytes> block{};
    std::copy(password.begin(), password.end(), block.begin());
    {
        // Lives only for this block, so it covers the password write alone. The offset 5 is one
        // command byte plus four address bytes.
        const ZET::SecretData secret(port_, kWriteFlashDataAt);
        r = port_.WriteFlash(address, kPasswordFlashAddress, block, static_cast<std::uint8_t>(block.size()));
    }
    // The digits do not outlive the write.
    std::fill(block.begin(), block.end(), std::uint8_t{0});
    return r;
}

bool FlashPasswordRun::run(const std::vector<std::uint8_t>& addresses, std::string_view password) {
    lines_.clear();
    report_.clear();
    stopped_ = false;
    g_.receiveMode = kReceiveFramed;
    const int portNumber = g_.comPortNumber;
    port_.ClosePort();
    const std::uint8_t step = port_.PreparePort();
    if (step != 0) {
        ui_.message(DialogKind::Error, "", PortOpenFailureMessage(port_, portNumber, step));
        port_.ClosePort();
        return false;
    }
    stopped_ = walkTargetList(g_, ui_, sink_, addresses, [&](std::size_t i, std::uint8_t a) {
        const std::uint8_t result = setPassword(a, password);
        LogOperation(g_, kPasswordLogName, a, result, kPasswordLogDetail);
        lines_.push_back(lineOf<PasswordLine>(a, result));
        report_ += listReportLine(g_, a, result);
        ui_.progress(static_cast<int>((i + 1) * 100 / addresses.size()));
        // A lost port ends the list: no terminal after this one can be reached.
        return port_.lineLost() ? ListStep::End : ListStep::Next;
    });
    if (stopped_) report_ += g_.text(UDil::sProcessCancelled);
    port_.ClosePort();
    return true;
}

}  // namespace zet
