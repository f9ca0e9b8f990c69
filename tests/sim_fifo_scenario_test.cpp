// FIFO records given in a scenario: what the PC decodes of them in both record layouts, a record whose
// check byte is wrong, the demo line's records, and mistakes in the records refused with their place.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/command/AnswerTags.h"
#include "core/shell/DateTime.h"
#include "core/shell/ProjectGlobals.h"
#include "sim/Scenario.h"
#include "support/TestSupport.h"

namespace zet::sim {
namespace {

// Scenario text is parsed into a simulated line, a terminal of that line is asked for its FIFO
// records one by one, and the PC's own decoder turns the answers into the values the tests
// compare. RecordReader does the asking and decoding; terminalWithRecords builds the JSON for one
// terminal at address 3. The refusal test stops earlier, at parseScenario, which returns null and
// leaves the reason in its error text.
constexpr std::uint8_t kReadRecord = 147;

// Reads the records of one terminal of a line as the PC decodes them.
class RecordReader {
public:
    // Takes the number of records straight from the terminal's memory, not through a command. The
    // position travels low byte first, so record 300 would be requested as 147, 44, 1.
    std::vector<FifoRecord> all(SimTerminal& t) {
        std::vector<FifoRecord> records;
        for (std::size_t n = 0; n < t.state().memory.fifoCount(); ++n) {
            const std::vector<std::uint8_t> request = {kReadRecord, static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8)};
            const auto answer = t.answer(request, {clock.now(), clock.wallNow()});
            EXPECT_TRUE(answer && answer->status == 0);
            // An EXPECT does not end the function, so without this break an empty answer would be
            // dereferenced below. The shorter list then also fails the callers' size checks.
            if (!answer) break;
            // Fresh decoding state for every record, so a field the answer does not set cannot
            // show the value of the record before.
            AnswerPrivateState priv;
            std::vector<std::uint8_t> tags;
            EXPECT_EQ(decodeDataPart(answer->data, t.address(), g, priv, tags), kDecodeOk);
            records.push_back(priv.fifoRecord);
        }
        return records;
    }

private:
    // dir and clock must stay above g: members are initialised in the order of declaration, and g
    // is built from both.
    test::TempDir dir;
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};
};

// The records are spliced in between the list brackets, so several can be given with commas
// between them. The software text goes in unescaped and must hold no quote or backslash.
std::string terminalWithRecords(const std::string& software, const std::string& records) {
    return R"({"terminals": [{"address": 3, "softwareIdentity": ")" + software + R"(", "memory": {"fifo": [)" + records +
           "]}}]}";
}

TEST(ScenarioFifo, RecordsReachThePcInTheLayoutOfTheFirmwareAndAWrongCheckByteAsError1) {
    // The null keeps its place in the list, which is why -7 is expected in the third number and
    // not in the second.
    const std::string records =
        R"({"tag": 12, "index": 3, "time": "2026-02-28 23:59:58", "text1": "Operatör Ayşe", "text2": "KALIP-07",
            "ints": [1520, null, -7], "kind": 2},
           {"tag": 5, "time": "2026-03-01 00:00:00", "text1": "SIP-1", "ints": [9], "badCheckByte": true})";
    struct Layout {
        const char* software;
        const char* text2;        // the fixed layout carries one text
        std::int32_t dataInt3;    // and one number
    };
    // The two versions lie on either side of 5.50, where the record layout changes. The same
    // scenario text serves both, so what differs in the result comes from the firmware alone.
    for (const Layout l : {Layout{"BIOS    5.41", "", 0}, Layout{"BIOS    5.67", "KALIP-07", -7}}) {
        std::string error;
        const auto line = parseScenario(terminalWithRecords(l.software, records), "s.json", error);
        ASSERT_NE(line, nullptr) << error;
        RecordReader reader;
        const std::vector<FifoRecord> got = reader.all(*line->find(3));
        ASSERT_EQ(got.size(), 2u) << l.software;
        EXPECT_EQ(got[0].error, 0) << l.software;
        EXPECT_EQ(got[0].tag, 12);
        EXPECT_EQ(got[0].index, 3);
        // Times are counted in days, so 0.5 / 86400 allows half a second of rounding.
        EXPECT_NEAR(got[0].time, *encodeDateTime(2026, 2, 28, 23, 59, 58), 0.5 / 86400);
        EXPECT_EQ(got[0].dataStr1, "Operatör Ayşe");
        EXPECT_EQ(got[0].dataStr2, l.text2);
        EXPECT_EQ(got[0].dataInt1, 1520);
        EXPECT_EQ(got[0].dataInt3, l.dataInt3);
        EXPECT_EQ(got[1].error, 1) << l.software << ": the wrong check byte";
    }
}

TEST(ScenarioFifo, DemoLineKeepsRecordsOnSixInTheFixedAndOnTenInTheFlexibleLayoutOneOfThemDamaged) {
    const auto line = demoLine();
    ASSERT_NE(line, nullptr);
    RecordReader reader;
    const std::vector<FifoRecord> six = reader.all(*line->find(6));
    const std::vector<FifoRecord> ten = reader.all(*line->find(10));
    ASSERT_EQ(six.size(), 5u);
    ASSERT_EQ(ten.size(), 4u);
    // Terminal and position are packed into one number, so a single comparison covers both lists:
    // 602 is position 2 on terminal 6, and 1001 would be position 1 on terminal 10.
    std::vector<int> damaged;
    for (std::size_t i = 0; i < six.size(); ++i)
        if (six[i].error != 0) damaged.push_back(600 + static_cast<int>(i));
    for (std::size_t i = 0; i < ten.size(); ++i)
        if (ten[i].error != 0) damaged.push_back(1000 + static_cast<int>(i));
    EXPECT_EQ(damaged, std::vector<int>{602}) << "only the third record of 6";
    EXPECT_EQ(six[0].dataStr1, "Operatör Ayşe");
    // A fourth number arriving at all shows the flexible layout, since the fixed one carries a
    // single number.
    EXPECT_EQ(ten[1].dataInt4, 2400000);
    EXPECT_EQ(ten[2].dataStr1, "Iskarta, \"çizik\"");
    // The cast matters for the message: a std::uint8_t would be printed as a character.
    for (const std::uint8_t other : {1, 5, 7, 11}) EXPECT_EQ(line->find(other)->state().memory.fifoCount(), 0u) << int(other);
}

TEST(ScenarioFifo, MistakesInRecordsAreRefusedWithTheirPlace) {
    struct Case {
        const char* record;
        const char* refusal;
    };
    // One mistake per record, many just past a limit: 2147483648 is one more than a signed 32-bit
    // number holds, the text has 21 characters, and 2026 is no leap year. The hour without its
    // leading zero fails as a format, before any question of a valid date. The year 1999 is
    // refused although that day exists.
    const Case cases[] = {
        {R"({"tag": 256})", "fifo[0].tag: 256 is not in 0..255"},
        {R"({"time": "2026-12-16 8:30:05"})", "fifo[0].time: must be a date and time"},
        {R"({"time": "2026-02-29 08:30:05"})", "fifo[0].time: \"2026-02-29 08:30:05\" is no valid date"},
        {R"({"time": "1999-12-31 23:59:59"})", "fifo[0].time: \"1999-12-31 23:59:59\" is no valid date"},
        {R"({"ints": [1, 2, 3, 4, 5]})", "fifo[0].ints: must list up to 4"},
        {R"({"ints": [2147483648]})", "fifo[0].ints[0]: 2147483648 is not in"},
        {R"({"text1": "abcdefghijklmnopqrstu"})", "fifo[0].text1: is longer than 20 characters"},
        {R"({"text2": 5})", "fifo[0].text2: must be a text"},
        {R"({"values": [1, 2]})", "fifo[0].values: must list 5 numbers"},
        {R"({"badCheckByte": 1})", "fifo[0].badCheckByte: must be true or false"},
        {R"({"tagg": 1})", "fifo[0]: unknown entry \"tagg\""},
        {R"(7)", "fifo[0]: must be an object"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(parseScenario(terminalWithRecords("BIOS    5.41", c.record), "s.json", error), nullptr) << c.record;
        // Searched for as a part of the message, because some refusals are given without their
        // end, such as the range after "is not in".
        EXPECT_NE(error.find(std::string("s.json: terminals[0].memory.") + c.refusal), std::string::npos)
            << c.record << " gave: " << error;
    }
    std::string error;
    // Spelled out in full because terminalWithRecords puts list brackets around whatever it is
    // given.
    EXPECT_EQ(parseScenario(R"({"terminals": [{"address": 3, "memory": {"fifo": {}}}]})", "s.json", error), nullptr);
    EXPECT_NE(error.find("memory.fifo: must be a list of records"), std::string::npos) << error;
}

}  // namespace
}  // namespace zet::sim
