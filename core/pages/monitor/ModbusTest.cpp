/*
 * Builds Modbus requests, from a table of meter models or from typed hex digits, and runs the
 * exchange with a meter behind a terminal's serial port. ModbusSession sends a frame, and later
 * ticks poll the terminal and collect the answer, which may come in pieces, in a buffer that
 * outlasts the tick. A successful poll without bytes ends the answer, which is then checked,
 * decoded and cleared. What happens on the line goes to the caller's sink as transcript text,
 * which appendModbusRecord can add to a file.
 */
#include "core/pages/monitor/ModbusTest.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdio>

#include "core/protocol/ModbusRtu.h"
#include "core/shell/CodePage1254.h"
#include "core/shell/OutputFile.h"
#include "core/shell/UDil.h"

namespace zet {

namespace {

using modbus::kReadHoldingRegisters;
using modbus::kReadInputRegisters;

// The meters' register maps. The simulated meter (sim/devices/ModbusMeter.cpp) writes them again on
// purpose: a simulator that shared this table could not catch a wrong address in it. The Modbus page's
// tests hold the two against each other.
constexpr std::array<ModbusMeterModel, kModbusModelCount> kModels = {{
    {"CIRCITOR", {kReadInputRegisters, 30, 2}, {kReadInputRegisters, 60, 2}, "Cihaz Seri No", {kReadInputRegisters, 10000, 2}},
    {"DUCATI", {kReadHoldingRegisters, 33, 2}, {kReadHoldingRegisters, 105, 2}, nullptr, {}},
    {"ENTES EPR 04S Eski model", {kReadHoldingRegisters, 39, 4}, {kReadHoldingRegisters, 3, 1}, "Akım Trafo Oranı",
     {kReadHoldingRegisters, 56, 1}},
    {"ENTES EPR 04S", {kReadHoldingRegisters, 44, 2}, {kReadHoldingRegisters, 86, 4}, "Akım Trafo Oranı",
     {kReadHoldingRegisters, 32769, 1}},
    {"ENTES MPR 63", {kReadHoldingRegisters, 16440, 1}, {kReadHoldingRegisters, 16504, 1}, "Akım Trafo Oranı",
     {kReadHoldingRegisters, 16524, 1}},
    {"SIEMENS PAC 3100", {kReadHoldingRegisters, 49, 2}, {kReadHoldingRegisters, 801, 4}, nullptr, {}},
}};

// Bytes of an answer around its data: unit, function, byte count before; the CRC after.
constexpr std::size_t kAnswerHeader = 3;
// The bytes an answer needs besides its data: with the two CRC bytes, 4 data bytes make a 9-byte
// answer.
constexpr std::size_t kAnswerOverhead = kAnswerHeader + modbus::kCrcBytes;

// First byte highest: 12 34 (hex) gives 4660. At most 8 bytes fit; with more, the leading ones
// would be shifted out.
std::uint64_t bigEndian(std::span<const std::uint8_t> bytes) {
    std::uint64_t value = 0;
    for (std::uint8_t b : bytes) value = value << 8 | b;
    return value;
}

// The shortest text that reads back as the same value, with the given decimal separator.
template <class Float>
std::string floatText(Float value, char decimalSeparator) {
    // Wide enough for the shortest form of a float or a double; should the conversion fail, the
    // text is empty.
    std::array<char, 64> text{};
    const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), value);
    std::string out(text.data(), ec == std::errc() ? end : text.data());
    // to_chars writes a point whatever the locale, so the separator is swapped in afterwards.
    for (char& c : out)
        if (c == '.') c = decimalSeparator;
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string twoDigits(int value) {
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "%02d", value);
    return text.data();
}

// The transcript's line when a request brought no byte back ("%1" the polls).
constexpr TextPair kNoAnswerAfterPolls{"[Cevap yok: %1 sorgudan sonra sayaçtan bayt gelmedi]",
                                       "[No answer after %1 polls: the meter sent no byte]"};

// Replaces the first "%1" only; a text without one comes back unchanged.
std::string filledCount(std::string text, int count) {
    const std::size_t at = text.find("%1");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(count));
    return text;
}

}  // namespace

const std::array<ModbusMeterModel, kModbusModelCount>& modbusMeterModels() { return kModels; }

std::optional<std::vector<std::uint8_t>> modbusReadingFrame(int model, ModbusReading reading, std::uint8_t rtuAddress) {
    // Rejected before the table is indexed, so a negative or too large model gives no frame.
    if (model < 0 || model >= static_cast<int>(kModbusModelCount)) return std::nullopt;
    const ModbusMeterModel& m = kModels[static_cast<std::size_t>(model)];
    // A model without a special caption has an empty register entry, which must not be turned into
    // a request.
    if (reading == ModbusReading::Special && !m.specialCaption) return std::nullopt;
    const ModbusRegisterRead& r = reading == ModbusReading::Power ? m.power : reading == ModbusReading::Energy ? m.energy : m.special;
    return modbus::readRequest(rtuAddress, r.function, r.firstRegister, r.registerCount);
}

ModbusExpertFrame modbusExpertFrame(const std::string& hexDigits) {
    ModbusExpertFrame out;
    // Takes digits in pairs, so an odd last digit is dropped, and the first pair with a non-hex
    // character ends the frame. "01 03" gives only 01, because its second pair starts with the
    // blank.
    for (std::size_t i = 0; i + 1 < hexDigits.size(); i += 2) {
        const int high = hexDigit(hexDigits[i]);
        const int low = hexDigit(hexDigits[i + 1]);
        if (high < 0 || low < 0) break;
        out.bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    // Returned before the CRC is added, so the caller can tell "nothing typed" by the empty bytes.
    if (out.bytes.empty()) return out;
    modbus::appendCrc(out.bytes);
    // The limit counts the CRC too. An overlong frame is still returned whole, with only the flag
    // set.
    out.tooLong = out.bytes.size() > kModbusLongestFrame;
    return out;
}

ModbusValues modbusValues(int model, std::span<const std::uint8_t> data, char decimalSeparator) {
    const bool floating = model == kModbusFloatModel;
    // The data length alone picks the number format; the model matters only for 4 and 8 bytes,
    // where one model sends floating point.
    switch (data.size()) {
    case 2: {
        const auto u = static_cast<std::uint16_t>(bigEndian(data));
        // The same bits read both ways: FF FE gives 65534 and -2.
        return {std::to_string(u), std::to_string(static_cast<std::int16_t>(u))};
    }
    case 4: {
        const auto u = static_cast<std::uint32_t>(bigEndian(data));
        // The bits are reinterpreted, not converted: 43 66 80 00 is 230.5, shown as "230,5" with a
        // comma separator. The second text stays empty, since a float has no signed counterpart.
        if (floating) return {floatText(std::bit_cast<float>(u), decimalSeparator), ""};
        return {std::to_string(u), std::to_string(static_cast<std::int32_t>(u))};
    }
    case 8: {
        const std::uint64_t u = bigEndian(data);
        if (floating) return {floatText(std::bit_cast<double>(u), decimalSeparator), ""};
        // The second text shows the two 32-bit halves on their own: 00 00 00 01 00 00 00 02 reads
        // "1 +  2".
        return {std::to_string(static_cast<std::int64_t>(u)),
                std::to_string(bigEndian(data.first(4))) + " +  " + std::to_string(bigEndian(data.last(4)))};
    }
    default: return {"...", "..."};
    }
}

std::string modbusHex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        // High half first, so every byte takes exactly two digits, with no separator.
        text.push_back(kDigits[b >> 4]);
        text.push_back(kDigits[b & 0x0F]);
    }
    return text;
}

ModbusAnswer readModbusAnswer(int model, std::span<const std::uint8_t> answer, char decimalSeparator) {
    using Kind = ModbusAnswer::Kind;
    // The third byte states the data length; it is read only when the answer is long enough to
    // have one.
    const std::size_t count = answer.size() < kAnswerHeader ? 0 : answer[2];
    if (answer.size() < kAnswerHeader || answer.size() < count + kAnswerOverhead) {
        // An exception answer lands in this branch because its code stands where the byte count
        // would be: code 2 would call for 7 bytes, but the answer has 5. Its length, function flag
        // and CRC must all agree, or it counts as damaged.
        const bool exception = answer.size() == modbus::kExceptionAnswerBytes && (answer[1] & modbus::kExceptionFlag) &&
                               modbus::crcMatches(answer);
        if (exception) return {Kind::Exception, {}, answer[2]};
        return {Kind::Damaged};
    }
    // The CRC is checked over the stated length only, so extra bytes after the answer do not spoil
    // it.
    if (!modbus::crcMatches(answer.first(count + kAnswerOverhead))) return {Kind::CrcError};
    return {Kind::Values, modbusValues(model, answer.subspan(kAnswerHeader, count), decimalSeparator)};
}

void ModbusBuffer::append(std::span<const std::uint8_t> more) {
    // Whatever does not fit is dropped, so count never passes kSize.
    const std::size_t fits = std::min(more.size(), kSize - count);
    std::copy_n(more.begin(), fits, bytes.begin() + static_cast<std::ptrdiff_t>(count));
    count += fits;
}

std::string modbusAnswerLine(int model, const ModbusBuffer& buffer, char decimalSeparator) {
    const std::span<const std::uint8_t> answer = buffer.held();
    const ModbusAnswer read = readModbusAnswer(model, answer, decimalSeparator);
    // Both the good and the CRC error lines show all the bytes held, including any after the
    // answer.
    const std::string line = kModbusAnswerPrefix + modbusHex(answer);
    switch (read.kind) {
    case ModbusAnswer::Kind::Values:
        return line + "\t\t[Değer (u)= " + read.values.unsignedText + "] [Değer (s)= " + read.values.signedText + "]";
    case ModbusAnswer::Kind::CrcError: return line + "\t\t[CRC Hatası]";
    case ModbusAnswer::Kind::Exception:
    case ModbusAnswer::Kind::Damaged: break;
    }
    // Too short for what it says it holds: the buffer as it stands, past the answer too.
    std::string bytes;
    // The dump has a fixed length whatever the count, so the Size figure tells how many of its
    // bytes were received.
    for (std::uint8_t b : std::span(buffer.bytes).first(kModbusDamagedDumpBytes)) bytes += modbusHex(std::span(&b, 1)) + " ";
    std::string block = "Hata Exception EkranBilgi2 \r\nSize=[" + std::to_string(buffer.count) + "]\r\nData[" + bytes + "]";
    if (read.kind == ModbusAnswer::Kind::Exception) block += "\r\n[Modbus Hata Kodu= " + std::to_string(read.exceptionCode) + "]";
    return block;
}

std::string modbusAnswerLine(int model, std::span<const std::uint8_t> answer, char decimalSeparator) {
    // Goes through a buffer so that the damaged-answer dump has its full length to read, even for
    // a short answer; bytes beyond the buffer's size are cut off.
    ModbusBuffer buffer;
    buffer.append(answer);
    return modbusAnswerLine(model, buffer, decimalSeparator);
}

ModbusSession::Tick ModbusSession::tick(std::uint8_t terminal, const ModbusLineSink& lines) {
    Tick out;
    ChannelStatusBlock block;
    out.code = channels_.ChannelPoll(port_, terminal, block);
    out.statusText = ResultText(g_, out.code);
    // A failed poll says nothing about the meter, so it neither ends an answer being collected nor
    // counts as a quiet poll.
    if (out.code != 0) return out;
    const std::string& data = block.serialData;
    if (block.serialReceived && !data.empty()) {
        // Any byte counts as an answer, even if it later proves damaged, so the no-answer line is
        // not written for this request.
        awaitingAnswer_ = false;
        out.decoded = receive(std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()), lines);
    } else if (memory_.buffer.count > 0) {
        // Silence after some bytes marks the end of the answer: pieces from successive polls are
        // joined and decoded on the first poll that brings none.
        decode(lines);
        out.decoded = true;
    } else if (awaitingAnswer_ && ++quietPolls_ >= kModbusQuietPollsForNoAnswer) {
        // Cleared so the line appears once per request, not again at each later poll. Quiet polls
        // are counted only while an answer is awaited.
        awaitingAnswer_ = false;
        lines(filledCount(g_.text(kNoAnswerAfterPolls), quietPolls_));
    }
    return out;
}

bool ModbusSession::receive(std::span<const std::uint8_t> bytes, const ModbusLineSink& lines) {
    // Each piece is logged as it arrived, before any decoding, so the transcript shows how the
    // answer was split.
    lines(kModbusRawPrefix + modbusHex(bytes));
    ModbusBuffer& buffer = memory_.buffer;
    // The buffer never grows past its size: what it holds is decoded first.
    const bool decodeFirst =
        buffer.count > 0 && (buffer.count >= ModbusMemory::kDecodeAt || buffer.count + bytes.size() > ModbusMemory::kBufferSize);
    // Decoding empties the buffer, so the new bytes start a fresh answer; appending first could
    // cut them off. The return value lets tick report this decode.
    if (decodeFirst) decode(lines);
    buffer.append(bytes);
    return decodeFirst;
}

void ModbusSession::decode(const ModbusLineSink& lines) {
    lines(modbusAnswerLine(memory_.model, memory_.buffer, decimalSeparator_));
    // Without this the next quiet tick would decode the same bytes again.
    memory_.buffer.clear();
}

bool ModbusSession::send(UiHooks& ui, std::uint8_t terminal, std::span<const std::uint8_t> frame, const ModbusLineSink& lines) {
    // Logged before sending, so a request that fails also stands in the transcript.
    lines(kModbusRequestPrefix + modbusHex(frame));
    const bool sent = channels_.ChannelSendSerialData(port_, terminal, frame);
    // Only a request that went out can be missing an answer; the count restarts so that polls
    // before it do not weigh in.
    awaitingAnswer_ = sent;
    quietPolls_ = 0;
    if (!sent) ui.message(DialogKind::Plain, "", g_.text(UDil::sModbusSendFailed));
    // The wait is the same after a failure, and it blocks the caller.
    g_.clock.sleepFor(std::chrono::milliseconds(kModbusAfterSendMs));
    return sent;
}

std::string modbusRecordStamp(DateTimeValue now) {
    const DateTimeFields f = decodeDateTime(now);
    // The year is followed by a slash and two blanks, as in "16/12/2026/  01:30:05".
    return twoDigits(f.day) + "/" + twoDigits(f.month) + "/" + std::to_string(f.year) + "/  " + twoDigits(f.hour) + ":" +
           twoDigits(f.minute) + ":" + twoDigits(f.second);
}

std::string appendModbusRecord(const ProjectGlobals& g, const std::filesystem::path& file, const std::string& transcript,
                               DateTimeValue now) {
    // The transcript's lines end in CR LF in the file, whatever the front end joined them with.
    std::string lines;
    for (char c : transcript) {
        // Every CR is dropped and one is put back before each LF, so "a\nb" and "a\r\nb" give the
        // same bytes and no line end is doubled. A CR without an LF disappears.
        if (c == '\r') continue;
        if (c == '\n') lines += '\r';
        lines += c;
    }
    // The file takes the transcript whole or not at all: a kill while it is written leaves it as it was.
    const std::string problem =
        appendWholeToFile(file, cp1254FromUtf8(modbusRecordStamp(now) + "\r\n" + lines + "\r\n"), kSharedFileMode);
    // An empty problem text means the write succeeded, and the empty result passes that on to the
    // caller.
    if (problem.empty()) return {};
    return std::string(g.text(UDil::sModbusRecordFailed)) + " File Error :" + std::to_string(errno) + "\r" + problem;
}

}  // namespace zet
