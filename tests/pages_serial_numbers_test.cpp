// Serial numbers over the target list against simulated terminals on a virtual clock: the start as the
// page takes it, the running number per terminal (a failed one uses its number up, 999 goes on with
// 000 after a question), the request's bytes, the numbers the terminals hold afterwards, the report and
// log lines, erasing, and Stop seen between terminals with the terminal in hand keeping its lines.

#include <gtest/gtest.h>

#include "core/pages/memory/SerialNumbers.h"
#include "core/protocol/ProtocolCatalogue.h"
#include "core/shell/CodePage1254.h"
#include "sim/SimSerialLine.h"
#include "support/ScriptedUi.h"
#include "support/SimPortTest.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(SerialStart, TheStartIsReadAsThePageTakesIt) {
    struct Case {
        const char* text;
        SerialStartCheck check;
        const char* fixed;
        int running;
    };
    // The outcome depends on where the fault lies. A wrong length, missing dashes or a letter in
    // the first six digits is Invalid, while a fault in the last three characters is BadNumber.
    // The space in " 01" must be refused too, though a plain number conversion would skip it. A
    // good start loses its dashes: "50-12-34-001" becomes "501234" and 1.
    const std::vector<Case> cases = {
        {"50-12-34-001", SerialStartCheck::Ok, "501234", 1},
        {"00-00-00-999", SerialStartCheck::Ok, "000000", 999},
        {"50-", SerialStartCheck::Invalid, "", 0},
        {"", SerialStartCheck::Invalid, "", 0},
        {"50-12-34-0011", SerialStartCheck::Invalid, "", 0},
        {"501234001abc", SerialStartCheck::Invalid, "", 0},   // 12 characters, no dashes
        {"5a-12-34-001", SerialStartCheck::Invalid, "", 0},
        {"50-12-34-0a1", SerialStartCheck::BadNumber, "", 0},
        {"50-12-34- 01", SerialStartCheck::BadNumber, "", 0},
    };
    for (const Case& c : cases) {
        SerialStart start;
        EXPECT_EQ(checkSerialStart(c.text, start), c.check) << c.text;
        // The start is only meaningful after Ok, so nothing is expected of it for a refused text.
        if (c.check != SerialStartCheck::Ok) continue;
        EXPECT_EQ(start.fixed, c.fixed) << c.text;
        EXPECT_EQ(start.running, c.running) << c.text;
    }
}

TEST(SerialStart, RunningNumbersKeepTheirLastThreeDigits) {
    // The number is taken modulo 1000 and padded with zeros to three digits: 1234 gives "234" and
    // 1000 gives "000".
    const std::vector<std::pair<int, const char*>> cases = {{0, "000"}, {7, "007"}, {42, "042"}, {999, "999"},
                                                            {1000, "000"}, {1234, "234"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(runningNumberText(n), text) << n;
}

TEST(SerialStart, TheRunWrapsWhenItsLastNumberPasses999) {
    // What counts is the last number used, start + count - 1. From 998, two terminals end at 999
    // and do not wrap, while the third would need 1000. An empty list never wraps.
    const SerialStart at998{"500000", 998};
    EXPECT_FALSE(serialNumbersWrap(at998, 0));
    EXPECT_FALSE(serialNumbersWrap(at998, 2));
    EXPECT_TRUE(serialNumbersWrap(at998, 3));
    EXPECT_FALSE(serialNumbersWrap({"500000", 1}, 999));
    EXPECT_TRUE(serialNumbersWrap({"500000", 1}, 1000));
}

TEST(SerialStart, ThePayloadIsTheHeaderAndTheNineDigits) {
    // Four header bytes come first, then the serial number as nine ASCII characters without
    // dashes, 13 bytes in all.
    EXPECT_EQ(serialPayload("501234001"),
              (std::array<std::uint8_t, 13>{0x32, 0x01, 0x00, 0x00, '5', '0', '1', '2', '3', '4', '0', '0', '1'}));
}

class SerialNumbersTest : public test::SimPortTest, protected ListSink {
protected:
    sim::SimTerminal& add(std::uint8_t address) { return line.add(sim::defaultTerminal(sim::Model::Zet50, address, 115200)); }
    std::string logText() const { return utf8FromCp1254(test::readFileBytes(g.home.operationLog())); }
    static std::string serialOf(const sim::SimTerminal& t) { return t.state().serialNumber; }

    SerialNumberRun run{{port, channels, g, ui}, *this};
};

TEST_F(SerialNumbersTest, EachTerminalGetsTheNextNumberInListOrder) {
    sim::SimTerminal& a = add(5);
    sim::SimTerminal& b = add(3);
    sim::SimTerminal& c = add(9);
    // The addresses are deliberately out of order: terminal 3 gets 002 because it is second in the
    // list, not because of its address.
    ASSERT_TRUE(run.assign({5, 3, 9}, "50-12-34-001"));
    EXPECT_EQ(serialOf(a), "501234001");
    EXPECT_EQ(serialOf(b), "501234002");
    EXPECT_EQ(serialOf(c), "501234003");
    EXPECT_EQ(run.report(),
              "501234001ZET 5-----Tamam\r\n"
              "501234002ZET 3-----Tamam\r\n"
              "501234003ZET 9-----Tamam\r\n");
    // The last number is 003, so nothing wraps and the user must not be asked.
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_NE(logText().find(OperationLogLine(g, "ZET Seri No Yükleme", 3, 0, "501234002")), std::string::npos) << logText();
}

TEST_F(SerialNumbersTest, TheWriteCarriesThePayloadAndItsCheckByte) {
    sim::SimTerminal& t = add(5);
    ASSERT_TRUE(run.assign({5}, "50-12-34-001"));
    // The terminal takes the payload only with its check byte right; it also keeps the header.
    EXPECT_EQ(t.commandsTaken(), (Bytes{cmd::kWriteSerialNumber}));
    EXPECT_EQ(t.state().basic.serialNumberHeader, (std::array<std::uint8_t, 4>{0x32, 0x01, 0x00, 0x00}));
    EXPECT_EQ(run.lines().at(0).result, kResultOk);
}

TEST_F(SerialNumbersTest, AFailedTerminalUsesItsNumberUp) {
    sim::SimTerminal& a = add(5);
    sim::SimTerminal& c = add(7);
    // Nobody answers at 6. The number follows the place in the list, 10 + 0, 10 + 1 and 10 + 2, so
    // terminal 7 gets 012 and 011 is not handed on to it.
    ASSERT_TRUE(run.assign({5, 6, 7}, "50-00-00-010"));
    EXPECT_EQ(serialOf(a), "500000010");
    EXPECT_EQ(serialOf(c), "500000012");
    EXPECT_EQ(run.report(),
              "500000010ZET 5-----Tamam\r\n"
              "500000011ZET 6-----" + ResultText(g, kResultNoAnswer) + "\r\n"
              "500000012ZET 7-----Tamam\r\n");
    EXPECT_NE(logText().find(OperationLogLine(g, "ZET Seri No Yükleme", 6, kResultNoAnswer, "500000011")), std::string::npos);
}

TEST_F(SerialNumbersTest, ARunPast999AsksFirstAndThenGoesOnFrom000) {
    sim::SimTerminal& a = add(5);
    sim::SimTerminal& b = add(6);
    const std::string before = serialOf(a);
    // The question must come before the first write. After a No the run returns false and terminal
    // 5 still holds its old number, even though its own 999 would not have wrapped.
    ui.answers = {false};
    EXPECT_FALSE(run.assign({5, 6}, "50-00-00-999"));
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0].text, "Sıra numaraları 999'dan sonra 000'dan devam edecek.\rDevam Etmek İstediğinizden Emin Misiniz?");
    EXPECT_TRUE(a.commandsTaken().empty());
    EXPECT_EQ(serialOf(a), before);

    ui.answers = {true};
    ASSERT_TRUE(run.assign({5, 6}, "50-00-00-999"));
    EXPECT_EQ(serialOf(a), "500000999");
    // Only the last three digits start again. Nothing is carried into the fixed part, so 500000999
    // is followed by 500000000 and not by 500001000.
    EXPECT_EQ(serialOf(b), "500000000");
}

TEST_F(SerialNumbersTest, ABadStartIsRefusedBeforeAnythingIsSent) {
    sim::SimTerminal& t = add(5);
    EXPECT_FALSE(run.assign({5}, "50-"));
    EXPECT_FALSE(run.assign({5}, "50-12-34-0x1"));
    EXPECT_TRUE(t.commandsTaken().empty());
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "Geçersiz ZET Seri No");
    EXPECT_EQ(ui.messages[0].kind, DialogKind::Plain) << "the toolkit's own message box";
    EXPECT_EQ(ui.messages[1].text, "SerialNoHatalı");
    EXPECT_EQ(ui.messages[1].kind, DialogKind::Error);
}

TEST_F(SerialNumbersTest, StopDuringATerminalKeepsItsLinesAndEndsTheList) {
    sim::SimTerminal& a = add(5);
    sim::SimTerminal& b = add(6);
    sim::SimTerminal& c = add(7);
    // Stop is clicked while the second terminal takes its number: the window sees it right after.
    ui.onProcessEvents = [&] {
        if (!b.commandsTaken().empty()) ui.stop = true;
    };
    ASSERT_TRUE(run.assign({5, 6, 7}, "50-00-00-001"));
    EXPECT_EQ(serialOf(a), "500000001");
    EXPECT_EQ(serialOf(b), "500000002");
    EXPECT_TRUE(c.commandsTaken().empty());
    EXPECT_EQ(run.report(),
              "500000001ZET 5-----Tamam\r\n"
              "500000002ZET 6-----Tamam\r\n"
              "İşlem İptal Edildi");
    EXPECT_TRUE(run.stopped());
    EXPECT_NE(logText().find(OperationLogLine(g, "ZET Seri No Yükleme", 6, 0, "500000002")), std::string::npos);
}

TEST_F(SerialNumbersTest, StopBeforeATerminalSendsItNothing) {
    add(5);
    // Set before the run starts, so the run must not clear the flag on its own. A cancelled list
    // still returns true.
    ui.stop = true;
    ASSERT_TRUE(run.clear({5}));
    EXPECT_EQ(run.report(), "İşlem İptal Edildi");
    // A terminal that was never reached gets no line at all, not one with an error.
    EXPECT_TRUE(run.lines().empty());
}

TEST_F(SerialNumbersTest, ErasingLeavesBlanksAndReportsEachTerminal) {
    sim::SimTerminal& a = add(5);
    add(6);
    a.state().serialNumber = "501234001";
    // Terminal 8 is listed but absent, and terminal 6 is present but not listed, so it may not
    // appear in the report.
    ASSERT_TRUE(run.clear({5, 8}));
    // Erasing writes nine spaces, the full width of the number, and does not leave an empty
    // string.
    EXPECT_EQ(serialOf(a), "         ");
    // These lines start with "ZET", without the number that stands before it when numbers are
    // assigned.
    EXPECT_EQ(run.report(), "ZET 5-----Tamam\r\nZET 8-----" + ResultText(g, kResultNoAnswer) + "\r\n");
    EXPECT_NE(logText().find(OperationLogLine(g, "ZET Seri No Silme", 5, 0, "")), std::string::npos);
}

}  // namespace
}  // namespace zet
