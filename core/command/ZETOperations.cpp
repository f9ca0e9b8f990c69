// The terminal commands of the command interface, one routine each.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <thread>

#include "core/protocol/ByteOrder.h"
#include "core/protocol/ProtocolCatalogue.h"
#include "core/protocol/Requests.h"
#include "core/command/ZET.h"
#include "core/shell/CodePage1254.h"
#include "core/shell/DateTime.h"

namespace zet {

namespace {

// Wait bases in ms: how long each kind of command may take the terminal.
constexpr std::uint16_t kWaitShort = 50;      // clearing a serial number
constexpr std::uint16_t kWaitDiCondition = 70;  // a DI condition block
constexpr std::uint16_t kWaitNormal = 75;     // most commands
constexpr std::uint16_t kWaitRead = 100;      // identity, counters, flash reads, serial number
constexpr std::uint16_t kWaitWrite = 150;     // memory writes, FRAM, screen parts, Andon

constexpr std::size_t kMemoryBlock = 64;       // most bytes one flash or FRAM request carries
constexpr std::size_t kSerialTextWidth = 9;
constexpr std::size_t kMaxScrollText = 228;
// StartScrollingText uses the same command code and sends this value in the same place;
// StopScrollingText sends 0 there.
constexpr std::uint8_t kParameterMagic = 170;       // the terminal takes 122 writes only with it

// Packs two decimal digits into one byte, tens in the high half: 45 gives 4 * 16 + 5 = 69, which
// is 0x45. It holds only for 0..99.
std::uint8_t bcd(int v) { return static_cast<std::uint8_t>((v / 10) * 16 + v % 10); }

// A display text: code page 1254, cut or padded with spaces to 20 characters.
std::string displayBytes(const std::string& utf8) {
    // The conversion comes before the cut because code page 1254 has one byte per character, while
    // a letter such as Ş takes two in UTF-8. Cutting the UTF-8 text at 20 bytes could split a
    // letter and would count it twice.
    std::string bytes = cp1254FromUtf8(utf8);
    bytes.resize(kDisplayWidth, ' ');
    return bytes;
}

}  // namespace

// Gives the label shown to the user for a key code, as UTF-8 text. Named keys are matched first,
// then digits and function keys by range; a code outside these still gets a label with its number,
// so the result is not empty for an unknown key.
std::string KeyName(std::uint8_t code) {
    switch (code) {
    case 8: return "SİL";
    case 13: return "GİRİŞ";
    case 27: return "İPTAL";
    case 32: return "BOŞLUK";
    case 43: return "+/-";
    case 44: return "./,";
    case 205: return "YUKARI OK";
    case 206: return "AŞAGI OK";
    case 207: return "SOL OK";
    case 208: return "SAĞ OK";
    default: break;
    }
    if (code >= '0' && code <= '9') return std::string(1, static_cast<char>(code));
    // Code 200 gives 200 - 199 = 1, so F1, and 204 gives F5. The arrow keys start right after, at
    // 205.
    if (code >= 200 && code <= 204) return "F" + std::to_string(code - 199);
    return "Tuş Kodu:" + std::to_string(code);
}

// Turns the version part of an identity text into a number that can be compared: "5.01 " is
// trimmed to "5.01", loses its dot and becomes 501. The result depends on how many digits follow
// the dot, so "5.1" gives 51 and not 510. Zero means that no number could be read.
std::uint16_t VersionNumberOf(const std::string& identity) {
    std::string part = utf8Mid(identity, 8, 5);
    // For a part made of spaces alone, find_first_not_of returns npos and this erase empties the
    // text. The next erase then starts at npos + 1, which wraps to 0 and is valid on an empty
    // string.
    part.erase(0, part.find_first_not_of(' '));
    part.erase(part.find_last_not_of(' ') + 1);
    part.erase(std::remove(part.begin(), part.end(), '.'), part.end());
    std::uint16_t value = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    // The whole part must be digits: "50a" stops the conversion early and gives 0 instead of 50. A
    // value above 65535 does not fit and sets an error code, which gives 0 as well.
    return (ec == std::errc() && end == part.data() + part.size() && !part.empty()) ? value : 0;
}

// Running check over the 13 bytes of a serial number. Adding 1 before each XOR makes the order
// count: bytes 1, 2 give (0 + 1) ^ 1 = 0, then (0 + 1) ^ 2 = 3, while 2, 1 give 3 and then (3 + 1)
// ^ 1 = 5. The cast keeps the low 8 bits, so 255 + 1 goes on as 0.
std::uint8_t SerialNumberCheck(const std::array<std::uint8_t, 13>& data) {
    std::uint8_t c = 0;
    for (std::uint8_t d : data) c = static_cast<std::uint8_t>((c + 1) ^ d);
    return c;
}

// The one way to the terminal for the commands below. Transact has no parameter for the wait, so
// the base is put into the shared state first, and it stays there until the next command sets its
// own.
std::uint8_t ZET::exchange(std::uint8_t address, std::uint16_t waitBase, std::span<const std::uint8_t> request) {
    g_.waitBase = waitBase;
    return Transact(address, request);
}

// Returns the status only; the two texts are left in g_.result, where ReadVersionNumbers picks
// them up. They are cleared first so that a failed exchange cannot pass off the identity of the
// terminal asked before as this one's.
std::uint8_t ZET::ReadIdentity(std::uint8_t address) {
    g_.result.hardwareIdentity.clear();
    g_.result.softwareIdentity.clear();
    const std::uint8_t r[] = {cmd::kReadIdentity};
    return exchange(address, kWaitRead, r);
}

std::uint8_t ZET::ReadItVersion(std::uint8_t address) {
    g_.result.itVersion.clear();
    const std::uint8_t r[] = {cmd::kReadItVersion};
    return exchange(address, kWaitNormal, r);
}

// The caller looks for events in g_.result after the call. The fields are reset before every poll,
// since a key or input left from an earlier poll would otherwise look like a new one.
std::uint8_t ZET::PollTerminal(std::uint8_t address) {
    zetResultType& res = g_.result;
    res.inputReceived = 0;
    res.keyReceived = 0;
    res.event80 = 0;
    res.event83Count = 0;
    res.event87Value = 0;
    const std::uint8_t r[] = {cmd::kPoll};
    return exchange(address, kWaitNormal, r);
}

// The three input requests share one command code and one layout; the last byte picks the kind: 0
// numeric, 1 alphanumeric, 2 password.
std::uint8_t ZET::RequestNumericInput(std::uint8_t address, std::uint8_t x) {
    const std::uint8_t r[] = {cmd::kRequestKeypadEntry, x, 0, 0};
    return exchange(address, kWaitNormal, r);
}

std::uint8_t ZET::RequestAlphanumericInput(std::uint8_t address, std::uint8_t x) {
    const std::uint8_t r[] = {cmd::kRequestKeypadEntry, x, 0, 1};
    return exchange(address, kWaitNormal, r);
}

std::uint8_t ZET::RequestPasswordInput(std::uint8_t address, std::uint8_t x) {
    const std::uint8_t r[] = {cmd::kRequestKeypadEntry, x, 0, 2};
    return exchange(address, kWaitNormal, r);
}

std::uint8_t ZET::RequestKeyRead(std::uint8_t address, std::uint8_t keyId) {
    const std::uint8_t r[] = {cmd::kRequestKeyRead, keyId, 0, 0};
    return exchange(address, kWaitNormal, r);
}

std::uint8_t ZET::SetOutputs(std::uint8_t address, std::uint8_t v) {
    // The outputs travel twice, plain and inverted, and the two bytes add up to 255: v = 5 is sent
    // as 5 and 250.
    const std::uint8_t r[] = {cmd::kSetOutputs, v, static_cast<std::uint8_t>(255 - v)};
    return exchange(address, kWaitNormal, r);
}

std::uint8_t ZET::ReadInputs(std::uint8_t address) {
    g_.result.inputs = 0;
    const std::uint8_t r[] = {cmd::kReadInputs};
    return exchange(address, kWaitNormal, r);
}

std::uint8_t ZET::SetAndonAddress(std::uint8_t address, std::uint8_t x, std::uint8_t newAddress, const std::string& serial) {
    std::string text = cp1254FromUtf8(serial);
    // The serial text has no length byte, so it must fill its field: a shorter one is padded with
    // spaces and a longer one is cut without an error. The request is thus 12 bytes long.
    text.resize(kSerialTextWidth, ' ');
    std::vector<std::uint8_t> r = {cmd::kSetAndonAddress, x, newAddress};
    r.insert(r.end(), text.begin(), text.end());
    return exchange(address, kWaitWrite, r);
}

std::uint8_t ZET::WriteAndonParameters(std::uint8_t address, std::uint8_t n, std::span<const std::uint8_t> bytes) {
    // Checked before the copy, because bytes.begin() + n must not run past the span. A count of 0
    // is accepted here and sends the code and the count alone.
    if (n > kMemoryBlock || bytes.size() < n) return kResultIncorrectInput;
    std::vector<std::uint8_t> r = {cmd::kWriteAndonOutputs, n};
    r.insert(r.end(), bytes.begin(), bytes.begin() + n);
    return exchange(address, kWaitWrite, r);
}

std::uint8_t ZET::SetCounters(std::uint8_t address, std::int32_t c1, std::int32_t c2, std::int32_t c3, std::int32_t c4,
                              std::int32_t c5) {
    std::vector<std::uint8_t> r = {cmd::kSetCounters};
    // The cast keeps the bit pattern, so a negative counter travels in two's complement: -1 goes
    // out as 0xFFFFFFFF.
    for (std::int32_t c : {c1, c2, c3, c4, c5}) putU32(r, static_cast<std::uint32_t>(c));
    return exchange(address, kWaitRead, r);
}

// Also the first step of PrepareBios50 and PrepareBios21, which set up the image transfer only
// after this has returned kResultOk.
std::uint8_t ZET::RestartTerminal(std::uint8_t address) {
    const std::uint8_t r[] = {cmd::kRestart};
    return exchange(address, kWaitNormal, r);
}

// SendBiosBlock50 calls this up to 25 times to find out when the terminal is back, so an error
// status here can simply mean that it is still restarting.
std::uint8_t ZET::PingTerminal(std::uint8_t address) {
    const std::uint8_t r[] = {cmd::kPing};
    return exchange(address, kWaitNormal, r);
}

std::uint8_t ZET::WriteEeprom(std::uint8_t address, std::uint16_t eepromAddress, const std::string& bytes) {
    // The frame carries at most 255 bytes: the code, the address and 252 data bytes.
    constexpr std::size_t kMaxEepromText = 252;
    // A longer text is refused as a whole, not cut. An empty one passes and sends just the code
    // and the address.
    if (bytes.size() > kMaxEepromText) return kResultIncorrectInput;
    std::vector<std::uint8_t> r = {cmd::kWriteEeprom};
    putU16(r, eepromAddress);
    r.insert(r.end(), bytes.begin(), bytes.end());
    return exchange(address, kWaitWrite, r);
}

std::uint8_t ZET::SetClock(std::uint8_t address) {
    // The time comes from the injected clock in g_, converted to local time. The fields then go
    // out from seconds up to the year, in BCD; the year is sent as its distance from 2000, so 2025
    // becomes 25 and then 0x25, and only 2000 to 2099 fit.
    const DateTimeFields t = decodeDateTime(localDateTime(g_.clock.wallNow()));
    const std::uint8_t r[] = {cmd::kSetClock,  bcd(t.second), bcd(t.minute),     bcd(t.hour),
                              static_cast<std::uint8_t>(t.dayOfWeek), bcd(t.day), bcd(t.month), bcd(t.year - 2000)};
    return exchange(address, kWaitNormal, r);
}

std::uint8_t ZET::ReadClock(std::uint8_t address, DateTimeValue& time) {
    // The answer's time reaches this method through priv. Clearing it first makes the caller get
    // 0, not the time of an earlier read, when the exchange brings none.
    priv.terminalClock = 0;
    const std::uint8_t r[] = {cmd::kReadClock};
    const std::uint8_t result = exchange(address, kWaitNormal, r);
    time = priv.terminalClock;
    return result;
}

// Sends the first n bytes; the span may hold more. The request has no count of its own, unlike the
// one in WriteFram, so its length alone shows how many bytes there are to write.
std::uint8_t ZET::WriteFlash(std::uint8_t address, std::uint32_t flashAddress, std::span<const std::uint8_t> bytes,
                             std::uint8_t n) {
    if (n < 1 || n > kMemoryBlock || bytes.size() < n) return kResultIncorrectInput;
    std::vector<std::uint8_t> r = {cmd::kWriteFlash};
    putU32(r, flashAddress);
    r.insert(r.end(), bytes.begin(), bytes.begin() + n);
    return exchange(address, kWaitWrite, r);
}

std::uint8_t ZET::ReadFlash(std::uint8_t address, std::uint32_t flashAddress, std::uint8_t count) {
    std::vector<std::uint8_t> r = {cmd::kReadFlash};
    putU32(r, flashAddress);
    r.push_back(count);
    return exchange(address, kWaitRead, r);
}

std::uint8_t ZET::EraseFlashSectors(std::uint8_t address, std::uint16_t first, std::uint16_t last) {
    std::vector<std::uint8_t> r = {cmd::kEraseFlashSectors};
    putU16(r, first);
    putU16(r, last);
    return exchange(address, kWaitNormal, r);
}

std::uint8_t ZET::SetWorkingMode(std::uint8_t address, std::uint8_t a, std::uint8_t b) {
    const std::uint8_t r[] = {cmd::kSetWorkingMode, a, b};
    return exchange(address, kWaitNormal, r);
}

std::uint8_t ZET::ReadNvram(std::uint8_t address) {
    // Reading and writing share one command code: 1 in the second byte reads, 0 writes. The eight
    // zeros stand where WriteNvram puts its data, so both requests are 10 bytes long.
    const std::uint8_t r[] = {cmd::kReadWriteNvram, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    return exchange(address, kWaitNormal, r);
}

std::uint8_t ZET::WriteNvram(std::uint8_t address, const std::array<std::uint8_t, 8>& data) {
    std::vector<std::uint8_t> r = {cmd::kReadWriteNvram, 0};
    r.insert(r.end(), data.begin(), data.end());
    return exchange(address, kWaitNormal, r);
}

std::uint8_t ZET::WriteDisplayLine(std::uint8_t address, std::uint8_t line, const std::string& text) {
    // Padding to the full width also wipes what a longer text left on the line, and an empty text
    // blanks it.
    const std::string bytes = displayBytes(text);
    std::vector<std::uint8_t> r = {cmd::kWriteDisplayLine, line};
    r.insert(r.end(), bytes.begin(), bytes.end());
    return exchange(address, kWaitNormal, r);
}

std::uint8_t ZET::WriteDisplayLineTr(std::uint8_t address, std::uint8_t line, const std::string& text) {
    // The order matters: DisplayTranslate looks up code page 1254 bytes, so the text must be
    // converted first. As the translation keeps the length, the line still has 20 bytes.
    const std::string bytes = DisplayTranslate(displayBytes(text));
    std::vector<std::uint8_t> r = {cmd::kWriteDisplayLine, line};
    r.insert(r.end(), bytes.begin(), bytes.end());
    return exchange(address, kWaitNormal, r);
}

std::uint8_t ZET::WriteFram(std::uint8_t address, std::uint16_t framAddress, std::uint8_t n,
                            std::span<const std::uint8_t> bytes) {
    // Unlike WriteAndonParameters, this refuses a count of 0 as well as one above 64 or beyond the
    // span.
    if (n < 1 || n > kMemoryBlock || bytes.size() < n) return kResultIncorrectInput;
    std::vector<std::uint8_t> r = {cmd::kWriteFram};
    putU16(r, framAddress);
    r.push_back(n);
    r.insert(r.end(), bytes.begin(), bytes.begin() + n);
    return exchange(address, kWaitWrite, r);
}

std::uint8_t ZET::ReadFram(std::uint8_t address, std::uint16_t framAddress, std::uint8_t count) {
    std::vector<std::uint8_t> r = {cmd::kReadFram};
    putU16(r, framAddress);
    r.push_back(count);
    return exchange(address, kWaitWrite, r);
}

std::uint8_t ZET::ReadSerialNumber(std::uint8_t address) {
    g_.result.serialNumber.clear();
    const std::uint8_t r[] = {cmd::kReadSerialNumber};
    return exchange(address, kWaitRead, r);
}

std::uint8_t ZET::WriteSerialNumber(std::uint8_t address, const std::array<std::uint8_t, 13>& data) {
    std::vector<std::uint8_t> r = {cmd::kWriteSerialNumber};
    r.insert(r.end(), data.begin(), data.end());
    // The check byte closes the request, after the 13 data bytes it is computed from: 15 bytes in
    // all.
    r.push_back(SerialNumberCheck(data));
    return exchange(address, kWaitWrite, r);
}

std::uint8_t ZET::ClearSerialNumber(std::uint8_t address) {
    const std::uint8_t r[] = {cmd::kClearSerialNumber, 15};
    return exchange(address, kWaitShort, r);
}

std::uint8_t ZET::WriteDiConditionBlock(std::uint8_t address, std::uint16_t tableAddress,
                                        std::span<const std::uint8_t, 64> bytes) {
    // Low byte first: table address 0x0140 goes out as 0x40, 0x01. The block needs no length
    // check, since the span type fixes it at 64 bytes.
    std::vector<std::uint8_t> r = {cmd::kWriteDiConditionBlock, static_cast<std::uint8_t>(tableAddress & 0xFF),
                                   static_cast<std::uint8_t>(tableAddress >> 8)};
    r.insert(r.end(), bytes.begin(), bytes.end());
    return exchange(address, kWaitDiCondition, r);
}

std::uint8_t ZET::ReadParameters(std::uint8_t address) {
    zetResultType& res = g_.result;
    // Parameters are sent as one or two unsigned bytes, so -1 cannot be a real value and marks one
    // that the answer did not bring. ParametersExtRequest reads -1 in the same sense, as a
    // parameter to leave out.
    res.parameter1 = res.parameter2 = res.parameter3 = res.parameter4 = -1;
    const std::uint8_t r[] = {cmd::kReadParameters};
    return exchange(address, kWaitNormal, r);
}

std::uint8_t ZET::ReadParametersExt(std::uint8_t address) {
    zetResultType& res = g_.result;
    res.parameter1 = res.parameter2 = res.parameter3 = res.parameter4 = -1;
    const std::uint8_t r[] = {cmd::kReadParametersExt};
    return exchange(address, kWaitNormal, r);
}

std::uint8_t ZET::WriteParametersExt(std::uint8_t address, std::int32_t p1, std::int32_t p2, std::int32_t p3,
                                     std::int32_t p4) {
    return exchange(address, kWaitNormal, ParametersExtRequest(p1, p2, p3, p4));
}

// Writes both parameters at once. The 0 after the command code selects the parameter write; the
// scrolling text commands use the same code with 16 there. A p1 of 300 is sent as 1, 44.
std::uint8_t ZET::WriteParameters(std::uint8_t address, std::uint16_t p1, std::uint8_t p2) {
    // Parameter 1 goes high byte first in this command.
    const std::uint8_t r[] = {cmd::kWriteParametersOrScroll, 0, kParameterMagic, static_cast<std::uint8_t>(p1 >> 8),
                              static_cast<std::uint8_t>(p1 & 0xFF), p2};
    return exchange(address, kWaitNormal, r);
}

// The command cannot write one parameter alone, so the present value of the other is read first
// and sent back unchanged. If the read fails nothing is written, as the second parameter would be
// unknown.
std::uint8_t ZET::WriteParameter1(std::uint8_t address, std::uint16_t p1) {
    const std::uint8_t read = ReadParameters(address);
    if (read != kResultOk) return read;
    return WriteParameters(address, p1, static_cast<std::uint8_t>(g_.result.parameter2));
}

std::uint8_t ZET::WriteParameter2(std::uint8_t address, std::uint8_t p2) {
    const std::uint8_t read = ReadParameters(address);
    if (read != kResultOk) return read;
    // Must follow the read above directly: parameter1 is taken from the shared result that
    // ReadParameters has just filled.
    return WriteParameters(address, static_cast<std::uint16_t>(g_.result.parameter1), p2);
}

std::uint8_t ZET::SendSerialData(std::uint8_t address, const std::string& bytes, int port) {
    // The bytes to forward follow the command code with no count of their own: an empty text would
    // send the code alone, which gives the terminal nothing to put out and which it refuses as a
    // wrong parameter. 254 bytes and the code fill the longest request a frame carries.
    if (bytes.empty() || bytes.size() > 254) return kResultIncorrectInput;
    // Port 2 has its own command code; every other port number goes to the first port.
    std::vector<std::uint8_t> r = {port == 2 ? cmd::kSendSerialDataPort2 : cmd::kSendSerialData};
    r.insert(r.end(), bytes.begin(), bytes.end());
    // The terminal forwards the bytes before it answers, and needs about 1 ms a byte after it.
    const std::uint8_t result = exchange(address, static_cast<std::uint16_t>(bytes.size() + kWaitNormal), r);
    // For 100 bytes the wait base is 175 ms and another 100 ms pass here, so the next command does
    // not reach a terminal still busy with the text. The pause is kept after a failed exchange
    // too.
    g_.clock.sleepFor(std::chrono::milliseconds(bytes.size()));
    return result;
}

std::uint8_t ZET::StartScrollingText(std::uint8_t address, std::uint8_t line, std::uint8_t speed, const std::string& text) {
    const std::string bytes = cp1254FromUtf8(text);
    // Measured after the conversion, since the limit counts the bytes sent. The length byte in the
    // header leaves out the trailing spaces: "ABC" is announced as 3, though 23 bytes follow.
    if (bytes.size() > kMaxScrollText) return kResultIncorrectInput;
    std::vector<std::uint8_t> r = {cmd::kWriteParametersOrScroll, 16, kParameterMagic, line, speed,
                                   static_cast<std::uint8_t>(bytes.size()), 0};
    r.insert(r.end(), bytes.begin(), bytes.end());
    // Twenty spaces after the text let it scroll out completely.
    r.insert(r.end(), kDisplayWidth, ' ');
    return exchange(address, kWaitNormal, r);
}

std::uint8_t ZET::StopScrollingText(std::uint8_t address) {
    // The same 7-byte header as in StartScrollingText, with zeros for the magic value, line, speed
    // and length, and no text after it.
    const std::uint8_t r[] = {cmd::kWriteParametersOrScroll, 16, 0, 0, 0, 0, 0};
    return exchange(address, kWaitNormal, r);
}

std::uint8_t ZET::StopInterpreter(std::uint8_t address, std::uint8_t b) {
    const std::uint8_t r[] = {cmd::kStopInterpreter, b};
    return exchange(address, kWaitNormal, r);
}

std::uint8_t ZET::ReadFifoCount(std::uint8_t address, std::int32_t& count) {
    const std::uint8_t r[] = {cmd::kReadFifoCount};
    const std::uint8_t result = exchange(address, kWaitNormal, r);
    count = priv.fifoCount;
    return result;
}

// Fetches the screen in three parts and joins them in order. The statuses are combined with OR, so
// the result is 0 only if all three parts gave 0. Later parts are still asked for after a failed
// one, but the text is then left empty, so the caller does not get half a screen.
std::uint8_t ZET::ReadScreen(std::uint8_t address, std::string& text) {
    text.clear();
    std::string joined;
    std::uint8_t combined = 0;
    for (std::uint8_t part = 1; part <= 3; ++part) {
        const std::uint8_t r[] = {cmd::kReadScreen, part};
        combined |= exchange(address, kWaitWrite, r);
        joined += priv.screenText;
    }
    if (combined == 0) text = joined;
    return combined;
}

// The status of the exchange is dropped, so the caller gets no sign of a key press that failed.
void ZET::SendKey(std::uint8_t address, std::uint8_t code, std::uint8_t state) {
    const std::uint8_t r[] = {cmd::kPressKey, code, state};
    exchange(address, kWaitNormal, r);
}

std::uint8_t ZET::ReadFifoRecord(std::uint8_t address, std::uint16_t number, FifoRecord& record) {
    // A record not in the answer must not come back as the one read before.
    priv.fifoRecord = FifoRecord{};
    std::vector<std::uint8_t> r = {cmd::kReadFifoRecord};
    putU16(r, number);
    std::uint8_t result = exchange(address, kWaitNormal, r);
    // Copied whatever the status, so after a failure the caller holds an empty record and not its
    // own old contents.
    record = priv.fifoRecord;
    // Asks about the answer just received, so no other exchange may come between.
    const bool carriesRecord = lastAnswerCarried(tag::kFixedFifoRecord) || lastAnswerCarried(tag::kFlexibleFifoRecord);
    // An answer that says yes but holds no record is as good as a damaged one.
    if (result == kResultOk && !carriesRecord) {
        result = kResultDamagedTag;
        // Keeps the stored last result in step with the status returned, as exchange had ended
        // with kResultOk.
        lastResult_ = result;
    }
    return result;
}

std::uint8_t ZET::DeleteFifoRecords(std::uint8_t address, std::uint16_t value) {
    std::vector<std::uint8_t> r = {cmd::kDeleteFifoRecords};
    putU16(r, value);
    return exchange(address, kWaitNormal, r);
}

std::uint8_t ZET::ReadFifoSequence(std::uint8_t address, std::int32_t& value) {
    const std::uint8_t r[] = {cmd::kReadFifoSequence};
    const std::uint8_t result = exchange(address, kWaitNormal, r);
    value = priv.fifoSequence;
    return result;
}

std::uint8_t ZET::ReadFifoIndex(std::uint8_t address, std::int32_t& value) {
    priv.parameterValue = 0;
    // Set before the exchange and equal to the number in the request below; the two must change
    // together. The value is zeroed above, so the caller gets 0 if the answer brings none.
    priv.expectedParameterNumber = 20;
    const std::uint8_t r[] = {cmd::kReadNumberedParameter, 20, 0, 0};
    const std::uint8_t result = exchange(address, kWaitNormal, r);
    value = priv.parameterValue;
    return result;
}

void ZET::WriteParameter20(std::uint8_t address, std::uint8_t b) {
    std::vector<std::uint8_t> r = {cmd::kWriteNumberedParameter, 20, 0, b};
    // 4 bytes are filled and 19 zeros follow. As with WriteParameter21, the status is not passed
    // on.
    r.resize(kNumberedRequestLength, 0);
    exchange(address, kWaitNormal, r);
}

void ZET::WriteParameter21(std::uint8_t address, std::uint8_t b, std::uint8_t c) {
    std::vector<std::uint8_t> r = {cmd::kWriteNumberedParameter, 21, 0, b, c};
    r.resize(kNumberedRequestLength, 0);
    exchange(address, kWaitNormal, r);
}

// Both numbers start at 0 and stay so if the identity cannot be read. A 0 together with kResultOk
// means that the text was there but held no readable version, so a caller that compares versions
// must look at both.
std::uint8_t ZET::ReadVersionNumbers(std::uint8_t address, std::uint16_t& hardwareNumber, std::uint16_t& softwareNumber) {
    hardwareNumber = 0;
    softwareNumber = 0;
    const std::uint8_t result = ReadIdentity(address);
    if (result == kResultOk) {
        hardwareNumber = VersionNumberOf(g_.result.hardwareIdentity);
        softwareNumber = VersionNumberOf(g_.result.softwareIdentity);
    }
    return result;
}

}  // namespace zet
