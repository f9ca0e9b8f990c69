#include "core/pages/memory/SerialNumbers.h"

#include <algorithm>

#include "core/pages/common/TerminalStatus.h"
#include "core/shell/UDil.h"

namespace zet {

namespace {

constexpr std::size_t kFixedDigits = 6;
constexpr std::size_t kRunningDigits = 3;
constexpr std::size_t kSerialDigits = kFixedDigits + kRunningDigits;
// Where `EditSerialNo`'s mask puts its dashes: "50-12-34-001".
constexpr std::array<std::size_t, 3> kDashes = {2, 5, 8};
constexpr std::array<std::uint8_t, 4> kPayloadHead = {0x32, 0x01, 0x00, 0x00};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// "50-12-34-001" gives fixed "501234" and running 1. The fixed part is tested first, so
// "5A-12-34-0B1" is Invalid and only "50-12-34-0B1" is BadNumber. `start` is written on Ok alone.
SerialStartCheck checkSerialStart(std::string_view text, SerialStart& start) {
    if (text.size() != kSerialStartLength) return SerialStartCheck::Invalid;
    for (std::size_t dash : kDashes)
        if (text[dash] != '-') return SerialStartCheck::Invalid;
    std::string digits(text);
    digits.erase(std::remove(digits.begin(), digits.end(), '-'), digits.end());
    // Catches a surplus dash that the length and position tests let through: "50-12-34--01" has 12
    // characters but only eight digits.
    if (digits.size() != kSerialDigits) return SerialStartCheck::Invalid;
    const std::string fixed = digits.substr(0, kFixedDigits);
    const std::string running = digits.substr(kFixedDigits);
    if (!std::all_of(fixed.begin(), fixed.end(), isDigit)) return SerialStartCheck::Invalid;
    if (!std::all_of(running.begin(), running.end(), isDigit)) return SerialStartCheck::BadNumber;
    start.fixed = fixed;
    start.running = std::stoi(running);
    return SerialStartCheck::Ok;
}

// Padding first and cutting from the right serves both ends: 7 becomes "0007" and then "007", 1000
// becomes "0001000" and then "000".
std::string runningNumberText(int running) {
    const std::string text = "000" + std::to_string(running);
    return text.substr(text.size() - kRunningDigits);
}

std::string serialText(const SerialStart& start, int running) { return start.fixed + runningNumberText(running); }

// Four head bytes and nine characters fill the 13 exactly; a shorter serial leaves zeros at the
// end, a longer one is cut.
std::array<std::uint8_t, 13> serialPayload(const std::string& serial) {
    std::array<std::uint8_t, 13> payload{};
    std::copy(kPayloadHead.begin(), kPayloadHead.end(), payload.begin());
    for (std::size_t i = 0; i < kSerialDigits && i < serial.size(); ++i)
        payload[kPayloadHead.size() + i] = static_cast<std::uint8_t>(serial[i]);
    return payload;
}

// From 998, two terminals end at 999 and do not wrap, three do. The zero test comes first because
// 0 + 0 - 1 would turn into a huge unsigned value.
bool serialNumbersWrap(const SerialStart& start, std::size_t count) {
    return count > 0 && static_cast<std::size_t>(start.running) + count - 1 >= static_cast<std::size_t>(kRunningNumbers);
}

template <class Send>
void SerialNumberRun::runList(const std::vector<std::uint8_t>& addresses, Send send) {
    stopped_ = walkTargetList(g_, ui_, sink_, addresses, [&](std::size_t i, std::uint8_t a) {
        SerialNumberLine line;
        line.address = a;
        send(line);
        lines_.push_back(line);
        report_ += line.serial + listSummaryHead(a) + listResultText(g_, line.result) + "\r\n";
        ui_.progress(static_cast<int>((i + 1) * 100 / addresses.size()));
        // Stop during the command: the terminal in hand has its result and keeps its lines; the list
        // ends here.
        ui_.processEvents();
        if (ui_.stopRequested()) return ListStep::Stop;
        // A lost port ends the list: no terminal after this one can be reached.
        return port_.lineLost() ? ListStep::End : ListStep::Next;
    });
    if (stopped_) report_ += g_.text(UDil::sProcessCancelled);
}

bool SerialNumberRun::assign(const std::vector<std::uint8_t>& addresses, std::string_view startText) {
    lines_.clear();
    report_.clear();
    stopped_ = false;
    SerialStart start;
    switch (checkSerialStart(startText, start)) {
    case SerialStartCheck::Invalid: ui_.message(DialogKind::Plain, "", g_.text(UDil::sSerialNoInvalid)); return false;
    case SerialStartCheck::BadNumber: ui_.message(DialogKind::Error, "", g_.text(UDil::sSerialNoBadNumber)); return false;
    case SerialStartCheck::Ok: break;
    }
    if (serialNumbersWrap(start, addresses.size()) &&
        !ui_.confirm("", std::string(g_.text(UDil::sSerialNoWraps)) + "\r" + g_.text(UDil::sConfirmContinue)))
        return false;
    if (!portReady(port_, ui_)) return false;
    int running = start.running;
    runList(addresses, [&](SerialNumberLine& line) {
        line.serial = serialText(start, running++);
        line.result = port_.WriteSerialNumber(static_cast<std::uint8_t>(line.address), serialPayload(line.serial));
        LogOperation(g_, kSerialAssignLogName, line.address, line.result, line.serial);
    });
    return true;
}

bool SerialNumberRun::clear(const std::vector<std::uint8_t>& addresses) {
    lines_.clear();
    report_.clear();
    stopped_ = false;
    if (!portReady(port_, ui_)) return false;
    runList(addresses, [&](SerialNumberLine& line) {
        line.result = port_.ClearSerialNumber(static_cast<std::uint8_t>(line.address));
        LogOperation(g_, kSerialClearLogName, line.address, line.result, "");
    });
    return true;
}

}  // namespace zet
