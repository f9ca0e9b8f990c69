// The Modbus test's rules: the request of each reading and model, expert frames, the value columns by
// byte count and model, the answer lines (good, CRC error, exception, too short), and the session
// against a simulated terminal with a scripted device on its serial port: answers over two polls
// decoded at the first quiet one, a buffer that never overflows, a failed send, and the record file.
// The page's meter table is held against the simulated meter's, written apart.

#include <gtest/gtest.h>

#include <deque>

#include "core/channel/ZET50LowLevel.h"
#include "core/pages/monitor/ModbusTest.h"
#include "core/protocol/ModbusRtu.h"
#include "core/shell/CodePage1254.h"
#include "sim/SerialDevice.h"
#include "sim/SimSerialLine.h"
#include "sim/devices/ModbusMeter.h"
#include "support/SimPortTest.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

Bytes withCrc(Bytes frame) {
    modbus::appendCrc(frame);
    return frame;
}

TEST(ModbusRequests, EachReadingOfEachModelAsTheMeterExpectsIt) {
    struct Case {
        int model;
        ModbusReading reading;
        Bytes body;  // before the CRC
    };
    const Case cases[] = {
        {0, ModbusReading::Power, {0x01, 0x04, 0x00, 0x1E, 0x00, 0x02}},
        {0, ModbusReading::Special, {0x01, 0x04, 0x27, 0x10, 0x00, 0x02}},
        {1, ModbusReading::Energy, {0x01, 0x03, 0x00, 0x69, 0x00, 0x02}},
        {2, ModbusReading::Power, {0x01, 0x03, 0x00, 0x27, 0x00, 0x04}},
        {3, ModbusReading::Special, {0x01, 0x03, 0x80, 0x01, 0x00, 0x01}},
        {4, ModbusReading::Energy, {0x01, 0x03, 0x40, 0x78, 0x00, 0x01}},
        {5, ModbusReading::Energy, {0x01, 0x03, 0x03, 0x21, 0x00, 0x04}},
    };
    for (const Case& c : cases) EXPECT_EQ(modbusReadingFrame(c.model, c.reading, 1), withCrc(c.body)) << c.model;
    EXPECT_EQ(modbusReadingFrame(0, ModbusReading::Power, 1), (Bytes{0x01, 0x04, 0x00, 0x1E, 0x00, 0x02, 0x11, 0xCD}));
    EXPECT_EQ(modbusReadingFrame(3, ModbusReading::Power, 200)->front(), 200);
    // Models 1 and 5 have no reading of their own; there is no model 6.
    EXPECT_FALSE(modbusReadingFrame(1, ModbusReading::Special, 1));
    EXPECT_FALSE(modbusReadingFrame(5, ModbusReading::Special, 1));
    EXPECT_FALSE(modbusReadingFrame(6, ModbusReading::Power, 1));
    EXPECT_STREQ(modbusMeterModels()[2].specialCaption, "Akım Trafo Oranı");
}

// The page's table of meters and the simulated meter's (sim/devices/ModbusMeter.cpp) are written apart
// on purpose: each reading the page offers must reach, on the simulated meter of its model, the
// register that holds that quantity, and come back as values.
TEST(ModbusRequests, EachReadingOfEachModelIsServedByTheSimulatedMeterOfThatModel) {
    // What each reading reads, by the page's words for it.
    const auto quantityOf = [](ModbusReading reading, const ModbusMeterModel& offered) {
        using Q = sim::meter::Quantity;
        if (reading == ModbusReading::Power) return Q::Power;
        if (reading == ModbusReading::Energy) return Q::Energy;
        return std::string(offered.specialCaption) == "Cihaz Seri No" ? Q::SerialNumber : Q::CtRatio;
    };
    ASSERT_EQ(static_cast<int>(kModbusModelCount), sim::meter::kModelCount);
    for (int model = 0; model < static_cast<int>(kModbusModelCount); ++model) {
        const ModbusMeterModel& offered = modbusMeterModels()[static_cast<std::size_t>(model)];
        const sim::meter::MeterModel& simulated = sim::meter::model(model);
        // Power, energy and the model's own reading, where it has one.
        EXPECT_EQ(simulated.values.size(), offered.specialCaption ? 3u : 2u) << offered.name;
        for (ModbusReading reading : {ModbusReading::Power, ModbusReading::Energy, ModbusReading::Special}) {
            const auto request = modbusReadingFrame(model, reading, 1);
            if (!request) continue;
            const ModbusRegisterRead& read = reading == ModbusReading::Power    ? offered.power
                                             : reading == ModbusReading::Energy ? offered.energy
                                                                                : offered.special;
            const std::string where = std::string(offered.name) + " reading " + std::to_string(static_cast<int>(reading));
            bool found = false;
            for (const sim::meter::Register& r : simulated.values) {
                if (r.quantity != quantityOf(reading, offered)) continue;
                found = true;
                EXPECT_EQ(read.firstRegister, r.firstRegister) << where;
                EXPECT_EQ(read.registerCount, r.registerCount) << where;
            }
            EXPECT_TRUE(found) << where << ": the simulated meter keeps no such value";
            EXPECT_EQ(read.function, simulated.function) << where;

            VirtualClock clock;
            sim::ModbusMeter meter({.model = model, .unit = 1});
            meter.receive(*request, {clock.now(), clock.wallNow()});
            clock.advance(100ms);
            const Bytes answer = meter.transmit({clock.now(), clock.wallNow()});
            EXPECT_EQ(static_cast<int>(readModbusAnswer(model, answer).kind), static_cast<int>(ModbusAnswer::Kind::Values))
                << where << ": the answer " << modbusHex(answer);
            ASSERT_GE(answer.size(), 3u) << where;
            EXPECT_EQ(answer[2], 2 * read.registerCount) << where;
        }
    }
}

TEST(ModbusRequests, ExpertFramesTakeTwoDigitsAByteAndGetTheirCrc) {
    EXPECT_EQ(modbusExpertFrame("0104001E0002").bytes, withCrc({0x01, 0x04, 0x00, 0x1E, 0x00, 0x02}));
    // Eleven digits: five bytes, the last digit dropped.
    EXPECT_EQ(modbusExpertFrame("010300000aF").bytes, withCrc({0x01, 0x03, 0x00, 0x00, 0x0A}));
    EXPECT_TRUE(modbusExpertFrame("0").bytes.empty());
    EXPECT_TRUE(modbusExpertFrame("").bytes.empty());
    // 61 bytes and the CRC fit the terminal's 63; one more does not.
    EXPECT_FALSE(modbusExpertFrame(std::string(122, 'A')).tooLong);
    EXPECT_TRUE(modbusExpertFrame(std::string(124, 'A')).tooLong);
}

TEST(ModbusValues, ByByteCountAndModel) {
    struct Case {
        int model;
        Bytes data;
        ModbusValues values;
    };
    const Case cases[] = {
        {1, {0xFF, 0xFE}, {"65534", "-2"}},
        {5, {0xFF, 0xFE}, {"65534", "-2"}},
        {3, {0xFF, 0xFF, 0xFF, 0xFE}, {"4294967294", "-2"}},
        {5, {0x41, 0x20, 0x00, 0x00}, {"10", ""}},
        {5, {0x40, 0x0C, 0x00, 0x00}, {"2,1875", ""}},
        {5, {0x40, 0x24, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00}, {"10,25", ""}},
        {3, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}, {"-2", "4294967295 +  4294967294"}},
        {3, {0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02}, {"4294967298", "1 +  2"}},
        {3, {0x01, 0x02, 0x03}, {"...", "..."}},
        {3, {}, {"...", "..."}},
    };
    for (const Case& c : cases) EXPECT_EQ(modbusValues(c.model, c.data, ','), c.values) << c.model << " " << c.data.size();
}

TEST(ModbusAnswerLines, GoodDamagedExceptionAndShort) {
    const Bytes good = modbus::readAnswer(1, 3, Bytes{0xFF, 0xFE});
    EXPECT_EQ(modbusAnswerLine(1, good), "RTU->PC    :010302FFFE7834\t\t[Değer (u)= 65534] [Değer (s)= -2]");
    Bytes damaged = good;
    damaged.back() ^= 0x01;
    EXPECT_EQ(modbusAnswerLine(1, damaged), "RTU->PC    :010302FFFE7835\t\t[CRC Hatası]");
    // The bytes of the whole buffer, 255 of them: past the answer, zeros in a buffer that held nothing.
    const auto dump = [](const std::string& bytes) {
        std::string text = bytes;
        while (text.size() < 3 * kModbusDamagedDumpBytes) text += "00 ";
        return "Data[" + text + "]";
    };
    // An exception answer's third byte is a code, not a count: it is a damaged answer, and its code follows.
    EXPECT_EQ(modbusAnswerLine(1, modbus::exceptionAnswer(1, 3, 2)),
              "Hata Exception EkranBilgi2 \r\nSize=[5]\r\n" + dump("01 83 02 C0 F1 ") + "\r\n[Modbus Hata Kodu= 2]");
    EXPECT_EQ(readModbusAnswer(1, modbus::exceptionAnswer(1, 3, 2)).kind, ModbusAnswer::Kind::Exception);
    // Bytes after the CRC (a second answer run together) do not spoil the first.
    Bytes trailing = good;
    trailing.push_back(0x00);
    EXPECT_EQ(modbusAnswerLine(1, trailing), "RTU->PC    :010302FFFE783400\t\t[Değer (u)= 65534] [Değer (s)= -2]");
    // Says four bytes, brings two and a CRC: nothing is read past what came.
    EXPECT_EQ(modbusAnswerLine(1, Bytes{0x01, 0x03, 0x04, 0xFF, 0xFE, 0x00, 0x00}),
              "Hata Exception EkranBilgi2 \r\nSize=[7]\r\n" + dump("01 03 04 FF FE 00 00 "));
    EXPECT_EQ(modbusAnswerLine(1, Bytes{0x01}), "Hata Exception EkranBilgi2 \r\nSize=[1]\r\n" + dump("01 "));

    // An emptied buffer keeps its bytes behind the next answer, and the block shows them.
    ModbusBuffer buffer;
    buffer.append(good);
    buffer.clear();
    buffer.append(Bytes{0x09, 0x03});
    EXPECT_EQ(modbusAnswerLine(1, buffer), "Hata Exception EkranBilgi2 \r\nSize=[2]\r\n" + dump("09 03 02 FF FE 78 34 "));
    // The block shows 255 bytes whatever the count: a full buffer that says it holds 255 data bytes.
    buffer.clear();
    buffer.append(Bytes(ModbusBuffer::kSize, 0xFF));
    buffer.bytes.back() = 0xAB;
    const std::string full = modbusAnswerLine(1, buffer);
    EXPECT_EQ(full.rfind("Hata Exception EkranBilgi2 \r\nSize=[256]\r\nData[FF FF ", 0), 0u);
    EXPECT_EQ(full.find("AB"), std::string::npos);
}

// A device that answers each request with the next scripted parts, each handed out at its delay after
// the request.
class ScriptedMeter final : public sim::SerialDevice {
public:
    struct Part {
        Clock::duration after;
        Bytes bytes;
    };
    std::deque<std::vector<Part>> answers;
    std::vector<Bytes> heard;

    void receive(std::span<const std::uint8_t> bytes, const sim::SimNow& now) override {
        heard.emplace_back(bytes.begin(), bytes.end());
        if (answers.empty()) return;
        for (const Part& p : answers.front()) due_.push_back({now.mono + p.after, p.bytes});
        answers.pop_front();
    }
    std::vector<std::uint8_t> transmit(const sim::SimNow& now) override {
        Bytes out;
        while (!due_.empty() && due_.front().first <= now.mono) {
            out.insert(out.end(), due_.front().second.begin(), due_.front().second.end());
            due_.pop_front();
        }
        return out;
    }

private:
    std::deque<std::pair<Clock::time_point, Bytes>> due_;
};

class ModbusSessionTest : public test::SimPortTest {
protected:
    ModbusSessionTest() {
        sim::TerminalState t = sim::defaultTerminal(sim::Model::Zet50, kTerminal, 115200);
        auto device = std::make_shared<ScriptedMeter>();
        meter = device.get();
        t.basic.serialDevice = device;
        // A terminal wired to a meter passes its serial bytes on raw.
        t.basic.parameters.p2 |= sim::kP2SerialRaw;
        line.add(std::move(t));
        EXPECT_TRUE(channels.OpenChannel(1, kBaudIndex115200));
    }
    ModbusLineSink sink() {
        return [this](const std::string& l) { lines.push_back(l); };
    }
    // Polls as the page's timer does.
    ModbusSession::Tick poll(ModbusSession& session) {
        clock.advance(std::chrono::milliseconds(kModbusPollMs));
        return session.tick(kTerminal, sink());
    }

    static constexpr std::uint8_t kTerminal = 4;
    ZET50LowLevel channels{g, opener};
    ModbusMemory memory;
    ScriptedMeter* meter = nullptr;
    std::vector<std::string> lines;
};

TEST_F(ModbusSessionTest, AnAnswerOverTwoPollsIsDecodedAtTheFirstQuietOne) {
    ModbusSession session(channels, g, memory, 1, ',');
    const Bytes request = *modbusReadingFrame(1, ModbusReading::Power, 1);
    const Bytes answer = modbus::readAnswer(1, 3, Bytes{0x00, 0x00, 0x30, 0x39});
    // Polls come 650 ms, 1050 ms, ... after the request (250 ms for the meter, then every 400 ms).
    meter->answers.push_back({{10ms, Bytes(answer.begin(), answer.begin() + 4)}, {800ms, Bytes(answer.begin() + 4, answer.end())}});
    memory.model = 1;

    const auto before = clock.now();
    ASSERT_TRUE(session.send(ui, kTerminal, request, sink()));
    EXPECT_EQ(clock.now() - before >= 250ms, true) << "the meter gets its 250 ms";
    EXPECT_EQ(meter->heard, std::vector<Bytes>{request});

    EXPECT_FALSE(poll(session).decoded);  // the first part
    EXPECT_EQ(session.bufferCount(), 4u);
    EXPECT_FALSE(poll(session).decoded);  // the rest
    const ModbusSession::Tick quiet = poll(session);
    EXPECT_TRUE(quiet.decoded);
    EXPECT_EQ(quiet.code, 0);
    EXPECT_EQ(session.bufferCount(), 0u);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "PC->RTU    :" + modbusHex(request),
                         "RTU->PC Ham:" + modbusHex(Bytes(answer.begin(), answer.begin() + 4)),
                         "RTU->PC Ham:" + modbusHex(Bytes(answer.begin() + 4, answer.end())),
                         "RTU->PC    :" + modbusHex(answer) + "\t\t[Değer (u)= 12345] [Değer (s)= 12345]",
                     }));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ModbusSessionTest, AMeterThatDoesNotAnswerIsSaidSoAfterFivePollsInEitherLanguage) {
    for (const std::uint8_t language : {std::uint8_t{0}, std::uint8_t{1}}) {
        g.languageIndex = language;
        lines.clear();
        ModbusSession session(channels, g, memory, 1);
        const Bytes request = *modbusReadingFrame(1, ModbusReading::Power, 1);
        ASSERT_TRUE(session.send(ui, kTerminal, request, sink()));
        for (int n = 1; n < kModbusQuietPollsForNoAnswer; ++n) poll(session);
        EXPECT_EQ(lines.size(), 1u) << "the request line only, so far";
        for (int n = 0; n < 3; ++n) poll(session);  // said once
        EXPECT_EQ(lines, (std::vector<std::string>{
                             "PC->RTU    :" + modbusHex(request),
                             language == 0 ? "[Cevap yok: 5 sorgudan sonra sayaçtan bayt gelmedi]"
                                           : "[No answer after 5 polls: the meter sent no byte]",
                         }));
    }
}

TEST_F(ModbusSessionTest, TheBufferIsDecodedBeforeItWouldOverflow) {
    ModbusSession session(channels, g, memory, 1);
    struct Case {
        const char* what;
        std::vector<std::size_t> polls;  // the bytes each poll brought
        int decodedAt;                   // the poll (from 1) that decoded first
        std::size_t left;
    };
    const Case cases[] = {
        {"a buffer of 224 is decoded before more is added", {32, 32, 32, 32, 32, 32, 32, 32}, 8, 32},
        {"220 bytes are below 224, but 40 more would not fit", {44, 44, 44, 44, 44, 40}, 6, 40},
        {"what fits exactly is added", {68, 68, 68, 52}, 0, 256},
    };
    for (const Case& c : cases) {
        memory.buffer.clear();
        int decodedAt = 0;
        std::size_t most = 0;
        for (std::size_t i = 0; i < c.polls.size(); ++i) {
            if (session.receive(Bytes(c.polls[i], 0x55), sink()) && decodedAt == 0) decodedAt = static_cast<int>(i) + 1;
            most = std::max(most, session.bufferCount());
        }
        EXPECT_EQ(decodedAt, c.decodedAt) << c.what;
        EXPECT_EQ(session.bufferCount(), c.left) << c.what;
        EXPECT_LE(most, ModbusMemory::kBufferSize) << c.what;
    }
}

TEST_F(ModbusSessionTest, AFailedPollChangesNothingAndAFailedSendIsShown) {
    ModbusSession session(channels, g, memory, 1);
    memory.buffer.append(Bytes{0x01, 0x02});
    const ModbusSession::Tick t = session.tick(99, sink());
    EXPECT_NE(t.code, 0);
    EXPECT_EQ(t.statusText, ResultText(g, t.code));
    EXPECT_EQ(Bytes(memory.buffer.held().begin(), memory.buffer.held().end()), (Bytes{0x01, 0x02}));
    EXPECT_TRUE(lines.empty());

    EXPECT_FALSE(session.send(ui, 99, Bytes{0x01, 0x03}, sink()));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "ZET Haberleşme Hatası.");
    EXPECT_EQ(ui.messages[0].kind, DialogKind::Plain);
    EXPECT_EQ(lines, std::vector<std::string>{"PC->RTU    :0103"}) << "the request line comes first";
}

TEST(ModbusRecord, AppendsTheTimeLineAndTheTranscript) {
    test::TempDir dir;
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};
    const auto file = dir.path() / "RTUKayit.txt";
    const DateTimeValue at = *encodeDateTime(2009, 3, 5, 14, 2, 33);
    EXPECT_EQ(modbusRecordStamp(at), "05/03/2009/  14:02:33");
    ASSERT_EQ(appendModbusRecord(g, file, "PC->RTU    :0103\nRTU->PC    :01\t\t[CRC Hatası]", at), "");
    ASSERT_EQ(appendModbusRecord(g, file, "PC->RTU    :0104", at), "");
    EXPECT_EQ(test::readFileBytes(file), cp1254FromUtf8("05/03/2009/  14:02:33\r\nPC->RTU    :0103\r\nRTU->PC    :01\t\t[CRC Hatası]\r\n"
                                                        "05/03/2009/  14:02:33\r\nPC->RTU    :0104\r\n"));
    const std::string failed = appendModbusRecord(g, dir.path() / "missing" / "x.txt", "", at);
    EXPECT_EQ(failed.rfind("Dosya Oluşturulamadı. File Error :", 0), 0u) << failed;
}

}  // namespace
}  // namespace zet
