// The FIFO viewer's rules against simulated terminals on a virtual clock: the status tick with its
// identity refresh and "-----" values, reading a range with its zero rules, a failing read ending
// silently and Stop, deleting with its checks, question and log line, and deleting all.

#include <gtest/gtest.h>

#include "core/pages/memory/FifoRecords.h"
#include "core/protocol/ProtocolCatalogue.h"
#include "core/shell/CodePage1254.h"
#include "sim/SimSerialLine.h"
#include "support/ScriptedUi.h"
#include "support/SimPortTest.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kFixed = 6;     // firmware 5.10: fixed record layout
constexpr std::uint8_t kFlexible = 9;  // firmware 5.67: flexible record layout
// No terminal is added at this address, so requests to it go unanswered. The helper taken() must
// not be called with it, because it dereferences the terminal it finds.
constexpr std::uint8_t kNobody = 99;

// Puts two terminals with five records each on the simulated line, one per record layout, so that
// the same expectations can be run against both. The port, channels, settings, scripted UI and
// line come from the base class.
class FifoRecordsTest : public test::SimPortTest {
protected:
    FifoRecordsTest() {
        port.PreparePort();
        add(kFixed, "BIOS    5.10", 5);
        add(kFlexible, "BIOS    5.67", 5);
    }
    // A terminal whose FIFO holds `records` records tagged 1, 2, ...; record 3 has a wrong check byte.
    sim::SimTerminal& add(std::uint8_t address, const char* software, int records) {
        sim::TerminalState s = sim::defaultTerminal(sim::Model::Zet50, address, 115200);
        s.softwareIdentity = software;
        for (int n = 1; n <= records; ++n) {
            sim::FifoEntry e;
            // The tag equals the record's number, which lets read() check that each row belongs to
            // the record that was asked for.
            e.tag = static_cast<std::uint8_t>(n);
            e.ints[0] = n * 1000;
            // Only a terminal given at least three records gets the damaged one.
            e.badCheckByte = n == 3;
            s.memory.addFifoRecord(e);
        }
        // The returned reference is the terminal on the line, so a test can still change its state
        // after adding it.
        return line.add(std::move(s));
    }
    // This is a reference to the terminal's own list, which grows with each command; note its size
    // before an action to separate that action's commands from earlier ones.
    const Bytes& taken(std::uint8_t address) { return line.find(address)->commandsTaken(); }
    // The commands a terminal took since it had taken `from`.
    Bytes takenSince(std::uint8_t address, std::size_t from) {
        const Bytes& all = taken(address);
        return Bytes(all.begin() + static_cast<std::ptrdiff_t>(from), all.end());
    }
    // The log file is stored in code page 1254 and converted here, since the Turkish texts in
    // these tests are UTF-8.
    std::string logText() const { return utf8FromCp1254(test::readFileBytes(g.home.operationLog())); }
    // Builds the expected entry with the program's own formatter and looks for it anywhere in the
    // log. It therefore also finds an entry left by an earlier case with the same address, code
    // and detail.
    bool logged(const std::string& name, int address, std::uint8_t code, const std::string& detail) const {
        return logText().find(OperationLogLine(g, name, address, code, detail)) != std::string::npos;
    }

    // Reads a range and returns the record numbers of the rows with their error codes (n * 10 + error).
    std::vector<int> read(std::uint8_t address, int first, int last, std::int32_t total, FifoReadOutcome* outcome = nullptr) {
        std::vector<int> rows;
        const FifoReadOutcome out =
            readFifoRecords({port, channels, g, ui}, address, first, last, total, [&](const FifoRow& row) {
                // An intact record 2 becomes 20 and record 3 with error 1 becomes 31, so one list
                // of numbers shows both the order and the damage.
                rows.push_back(row.number * 10 + row.record.error);
                // A damaged record makes both sides 0, so its tag is not compared; for an intact
                // one the tag must equal the record number.
                EXPECT_EQ(row.record.error ? 0 : row.record.tag, row.record.error ? 0 : row.number)
                    << "record " << row.number;
            });
        if (outcome) *outcome = out;
        return rows;
    }
};

using namespace cmd;

TEST_F(FifoRecordsTest, StatusTickReadsIdentityOnlyWhenDueAndShowsTheFifoState) {
    // 42 differs from the sequence and the record count, both 5, so a mixed-up field would be
    // noticed.
    line.find(kFixed)->state().basic.fifoIndex = 42;
    FifoViewer viewer(port);
    const FifoStatus first = viewer.poll(kFixed);
    // The optionals are dereferenced below, so the test has to end here if one is missing.
    ASSERT_TRUE(first.versions && first.itVersion && first.terminalTime && first.sequence && first.index);
    EXPECT_EQ(first.versions->software, "BIOS    5.10");
    EXPECT_EQ(*first.sequence, 5);
    EXPECT_EQ(*first.index, 42);
    EXPECT_EQ(first.totalRecords, 5);
    EXPECT_EQ(first.countResult, ResultText(g, kResultOk));
    // This poll follows at once, well inside the refresh interval, so the identity fields stay
    // empty while the status values are read again.
    const FifoStatus second = viewer.poll(kFixed);
    EXPECT_FALSE(second.versions || second.itVersion) << "identity and IT version only every 3 s";
    // Makes the identity due on the next poll without waiting for the clock to pass the interval.
    viewer.refreshSoon();
    EXPECT_TRUE(viewer.poll(kFixed).versions);
    const Bytes status = {kReadClock, kReadFifoSequence, kReadNumberedParameter, kReadFifoCount};
    // The expected traffic is 6 commands for the first tick, 4 for the second and 6 for the third.
    // The identity commands come before the status commands in a tick that has them.
    Bytes expected = {kReadIdentity, kReadItVersion};
    for (int tick = 0; tick < 3; ++tick) {
        if (tick == 2) expected.insert(expected.end(), {kReadIdentity, kReadItVersion});
        expected.insert(expected.end(), status.begin(), status.end());
    }
    EXPECT_EQ(taken(kFixed), expected);
}

TEST_F(FifoRecordsTest, StatusTickOfASilentTerminalLeavesEveryValueUnknownAndTheCountZero) {
    FifoViewer viewer(port);
    // Starting from 5 shows that the failed count really resets the stored total; from 0 the check
    // below would prove nothing.
    viewer.setTotalRecords(5);
    const FifoStatus s = viewer.poll(kNobody);
    // The IT version carries the placeholder text itself, whereas clock, sequence and index are
    // reported as unknown by being empty.
    EXPECT_EQ(s.itVersion, std::optional<std::string>(kFifoUnknownValue));
    EXPECT_FALSE(s.terminalTime || s.sequence || s.index);
    EXPECT_EQ(s.totalRecords, 0);
    EXPECT_EQ(viewer.totalRecords(), 0);
    EXPECT_EQ(s.countResult, ResultText(g, kResultNoAnswer));
}

TEST_F(FifoRecordsTest, ReadsARangeWithItsZeroRulesAndDamagedRecordsAsRows) {
    struct Case {
        const char* what;
        int first, last;
        std::int32_t total;
        std::vector<int> rows;  // number * 10 + error
        std::uint8_t result;
    };
    // The total only bounds the "every record" form and stops an empty FIFO; it does not shorten
    // an explicit range. For 4 to 7 with total 5, records 4 and 5 arrive, 6 is refused with a bad
    // parameter and 7 is never asked for. A first number above the last is no error: nothing is
    // sent and the result is Ok.
    const Case cases[] = {
        {"0 and 0: every record", 0, 0, 5, {10, 20, 31, 40, 50}, kResultOk},
        {"a middle range", 2, 3, 5, {20, 31}, kResultOk},
        {"first above last", 4, 2, 5, {}, kResultOk},
        {"an empty FIFO", 0, 0, 0, {}, kResultOk},
        {"past the newest: ends silently", 4, 7, 5, {40, 50}, sim::kStatusBadParameter},
    };
    for (const std::uint8_t address : {kFixed, kFlexible}) {
        for (const Case& c : cases) {
            // The command list keeps growing over the cases, so each case compares only what was
            // added after this point.
            const std::size_t before = taken(address).size();
            FifoReadOutcome out;
            EXPECT_EQ(read(address, c.first, c.last, c.total, &out), c.rows) << int(address) << ": " << c.what;
            EXPECT_EQ(out.result, c.result) << c.what;
            // Each row costs one command, and a failing read adds the one that was refused: 4 to 7
            // gives 2 rows and 3 commands. The damaged record 3 still counts as a row, not as a
            // failure.
            const std::size_t sent = c.rows.size() + (c.result != kResultOk ? 1 : 0);
            EXPECT_EQ(takenSince(address, before), Bytes(sent, kReadFifoRecord)) << c.what;
        }
    }
    EXPECT_TRUE(ui.messages.empty()) << "a failing read says nothing";
}

TEST_F(FifoRecordsTest, StopEndsTheReadBeforeTheNextRecordKeepingTheRows) {
    int rows = 0;
    // The hook counts its calls and asks for Stop on the second one, when two records have been
    // read.
    ui.onProcessEvents = [&] { ui.stop = ++rows == 2; };
    FifoReadOutcome out;
    EXPECT_EQ(read(kFlexible, 0, 0, 5, &out), (std::vector<int>{10, 20}));
    EXPECT_TRUE(out.stopped);
    EXPECT_EQ(taken(kFlexible).size(), 2u);
    // Guards the index 1 used on the next line.
    ASSERT_GE(ui.progressSeen.size(), 2u);
    // Two of five records are 40 percent; at the end the bar returns to 0 even though the read was
    // stopped.
    EXPECT_EQ(ui.progressSeen[1].percent, 40);
    EXPECT_EQ(ui.progressSeen.back().percent, 0);
}

TEST_F(FifoRecordsTest, DeleteChecksTheCountAsksAndLogs) {
    struct Case {
        const char* what;
        std::uint8_t address;
        int count;
        std::int32_t total;
        bool answer;
        std::size_t questions;
        const char* message;  // nullptr: none
        std::size_t left;     // records left on kFixed
        std::uint8_t result;
    };
    // The terminal is created as a 5.0 model and then switched to 2.1, which makes it answer the
    // delete with an unknown command.
    add(7, "BIOS    5.10", 0).state().model = sim::Model::Zet21;
    // The cases share one FIFO and depend on their order: it holds 5 records until "answered yes"
    // removes 2, and the last case, sent to another terminal, leaves those 3 alone. With a total
    // of 0, as after a failed count, even one record is too many, although the terminal holds
    // five. A count of zero ends with Ok before any question.
    const Case cases[] = {
        {"more than the total", kFixed, 6, 5, true, 0, "Girilen Değer Büyük", 5, kResultIncorrectInput},
        {"after a failed count", kFixed, 1, 0, true, 0, "Girilen Değer Büyük", 5, kResultIncorrectInput},
        {"zero", kFixed, 0, 5, true, 0, nullptr, 5, kResultOk},
        {"answered no", kFixed, 2, 5, false, 1, nullptr, 5, kResultOk},
        {"answered yes", kFixed, 2, 5, true, 1, nullptr, 3, kResultOk},
        {"a terminal without FIFO", 7, 1, 5, true, 1, "", 3, sim::kStatusUnknownCommand},
    };
    for (const Case& c : cases) {
        // Questions and messages pile up in the scripted UI, so both are emptied to count only
        // those of this case.
        ui.questions.clear();
        ui.messages.clear();
        ui.answers = {c.answer};
        const std::size_t before = taken(c.address).size();
        const FifoDeleteOutcome out = deleteFifoRecords({port, channels, g, ui}, c.address, c.count, c.total);
        EXPECT_EQ(out.result, c.result) << c.what;
        EXPECT_EQ(ui.questions.size(), c.questions) << c.what;
        EXPECT_EQ(ui.messages.size(), c.message ? 1u : 0u) << c.what;
        if (c.message && !ui.messages.empty()) {
            // An empty expected message stands for the standard text of the result code; otherwise
            // the literal has to match.
            EXPECT_EQ(ui.messages[0].text, *c.message ? std::string(c.message) : ResultText(g, c.result)) << c.what;
        }
        EXPECT_EQ(line.find(kFixed)->state().memory.fifoCount(), c.left) << c.what;
        // The outcome's own flag selects the expectation: exactly one delete command if it says
        // the terminal was reached, none if not.
        EXPECT_EQ(takenSince(c.address, before), out.reachedTerminal ? Bytes{kDeleteFifoRecords} : Bytes{}) << c.what;
    }
    // The detail of the entry is the number of records asked for. A delete the terminal refused is
    // logged too, with its status.
    EXPECT_TRUE(logged("FIFO Kayıt Sil", kFixed, 0, "2")) << logText();
    EXPECT_TRUE(logged("FIFO Kayıt Sil", 7, sim::kStatusUnknownCommand, "1")) << logText();
    std::size_t lines = 0;
    // Counts the occurrences by searching on from one past the last hit.
    for (std::size_t at = 0; (at = logText().find("FIFO Kayıt Sil", at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(lines, 2u) << "only the deletes sent are logged";
}

TEST_F(FifoRecordsTest, DeleteAsksWithTheCountInItsQuestion) {
    // Answering no is enough here, because the question is asked before anything is sent.
    ui.answers = {false};
    deleteFifoRecords({port, channels, g, ui}, kFixed, 2, 5);
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0].text, "FIFO'nun başından silinecek kayıt sayısı: 2\rDevam Etmek İstediğinizden Emin Misiniz?");
}

TEST_F(FifoRecordsTest, DeleteAllAsksReadsTheCountDeletesThatManyAndAlwaysLogs) {
    add(10, "BIOS    5.67", 0);
    struct Case {
        const char* what;
        std::uint8_t address;
        bool answer;
        Bytes commands;
        std::uint8_t result;
        bool logs;
    };
    // The answer comes first: a no sends nothing and logs nothing. After a yes the count is read
    // and that many records are deleted, so an empty FIFO gets no delete command but still a log
    // entry. "answered no" must stay before "records": both look for the same log line, and once
    // the second has written it the first would find it.
    const Case cases[] = {
        {"answered no", kFixed, false, {}, kResultOk, false},
        {"records", kFixed, true, {kReadFifoCount, kDeleteFifoRecords}, kResultOk, true},
        {"an empty FIFO", 10, true, {kReadFifoCount}, kResultOk, true},
        {"nobody", kNobody, true, {}, kResultNoAnswer, true},
    };
    for (const Case& c : cases) {
        ui.answers = {c.answer};
        ui.messages.clear();
        // The silent address has no terminal and so no command list; the same test skips the
        // command check below.
        const std::size_t before = line.find(c.address) ? taken(c.address).size() : 0;
        const FifoDeleteOutcome out = resetFifoRecords({port, channels, g, ui}, c.address);
        EXPECT_EQ(out.result, c.result) << c.what;
        // Refusing the question counts as stopped although the result is Ok; a terminal that does
        // not answer is a failure, not a stop.
        EXPECT_EQ(out.stopped, !c.answer) << c.what;
        if (line.find(c.address)) {
            EXPECT_EQ(takenSince(c.address, before), c.commands) << c.what;
        }
        EXPECT_EQ(ui.messages.size(), c.result != kResultOk ? 1u : 0u) << c.what;
        EXPECT_EQ(logged("FIFO Resetlendi", c.address, c.result, ""), c.logs) << c.what;
    }
    // The last case was asked as well, since the question comes before the terminal is contacted.
    EXPECT_EQ(ui.questions.back().text, "FIFO Kayıtlarının Hepsi Silinecek\rDevam Etmek İstediğinizden Emin Misiniz?");
    EXPECT_EQ(line.find(kFixed)->state().memory.fifoCount(), 0u);
}

}  // namespace
}  // namespace zet
