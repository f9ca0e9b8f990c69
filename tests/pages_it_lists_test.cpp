// The IT list operations against simulated terminals on a virtual clock: the blocks of an IT load and
// its erase range, retries, Cancel, the size refusal, the command sequence of each reset, the
// data-loss question, the summary and the log.

#include <gtest/gtest.h>

#include "core/pages/common/ListReport.h"
#include "core/pages/loading/ItLists.h"
#include "core/protocol/ProtocolCatalogue.h"
#include "core/shell/CodePage1254.h"
#include "sim/SimSerialLine.h"
#include "support/ScriptedUi.h"
#include "support/SimPortTest.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

using Bytes = std::vector<std::uint8_t>;
// Offset of the table in the simulated flash: byte i of a loaded file is expected at flash[kTable
// + i].
constexpr std::size_t kTable = 0x4500;

// The dash after the 20th address stays on the first line and the break follows it, so the last
// eight characters cover the whole join: -20-, CR, LF, 21.
TEST(ItListLabel, BreaksTheLineAfterEvery20Addresses) {
    std::vector<std::uint8_t> addresses;
    for (int a = 1; a <= 21; ++a) addresses.push_back(static_cast<std::uint8_t>(a));
    const std::string label = addressListLabel(addresses, kItListPerLine);
    EXPECT_EQ(label.substr(label.size() - 8), "-20-\r\n21");
}

// The fixture is itself the sink of its list runs and overrides nothing, so the tests judge a run
// by lines(), summary(), the log and the commands the terminal took.
class ItListsTest : public test::SimPortTest, protected ListSink {
protected:
    ItListsTest() {
        // With 1 a lost block is sent again without a question. A test that wants the retry
        // question has to set it to 0 before its run.
        g.autoRetry = 1;
    }
    sim::SimTerminal& add(std::uint8_t address) { return line.add(sim::defaultTerminal(sim::Model::Zet50, address, 115200)); }
    // Each call overwrites the same table.itf, so a path from an earlier call then names the newer
    // content.
    std::filesystem::path file(const Bytes& bytes) {
        const auto path = dir.path() / "table.itf";
        test::writeFileBytes(path, std::string(bytes.begin(), bytes.end()));
        return path;
    }
    static Bytes table(std::size_t size) {
        Bytes bytes(size);
        // The values run from 0x20 to 0x79 and then start again (i = 90 gives 0x20), so table
        // bytes cannot be mistaken for the zero padding, the 0x11 of an older table or erased
        // 0xFF.
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(0x20 + i % 90);
        return bytes;
    }
    std::string logText() const { return utf8FromCp1254(test::readFileBytes(g.home.operationLog())); }

    ZET50LowLevel channels{g, opener};
    // Declared after channels because it is built from it; the run also reaches the port, globals
    // and window of the base fixture.
    ItListRun lists{{port, channels, g, ui}, *this};
};

TEST_F(ItListsTest, AHundredByteTableGoesAsTwoBlocksAfterItsSectorIsErased) {
    sim::SimTerminal& t = add(5);
    auto& flash = t.state().memory.flash;
    for (std::size_t i = 0; i < 256; ++i) flash[kTable + i] = 0x11;  // whatever an older table left
    const Bytes bytes = table(100);
    ASSERT_TRUE(lists.run(ItListKind::ItLoad, {5}, {file(bytes), false}));
    ASSERT_EQ(lists.lines().size(), 1u);
    EXPECT_EQ(lists.lines()[0].result, 0);
    // The table travels in 64-byte blocks: 100 bytes make one block of 64 and one of 36, and the
    // second is filled with 28 zeros up to offset 128.
    for (std::size_t i = 0; i < 100; ++i) ASSERT_EQ(flash[kTable + i], bytes[i]) << i;
    for (std::size_t i = 100; i < 128; ++i) EXPECT_EQ(flash[kTable + i], 0) << "padding " << i;
    EXPECT_EQ(flash[kTable + 128], 0x11) << "the erase covers the table's sectors only";
    const auto& taken = t.commandsTaken();
    EXPECT_EQ(std::count(taken.begin(), taken.end(), cmd::kWriteFlash), 2);
    EXPECT_EQ(std::count(taken.begin(), taken.end(), cmd::kInitInterpreterValues), 0);
    // Restarted once, then again after 20 ms: the second answer ends the wait.
    EXPECT_EQ(std::count(taken.begin(), taken.end(), cmd::kRestart), 2);
    EXPECT_EQ(taken.back(), cmd::kPing);
    // The result text is padded to 20 characters: Tamam has 5 and gets 15 spaces.
    EXPECT_EQ(lists.summary(), "ZET 5-----Tamam               \r\n");
    EXPECT_NE(logText().find("IT Yüklendi         Adres:  5 Sonuç:"), std::string::npos);
    EXPECT_TRUE(ui.questions.empty()) << "loading asks nothing";

    // The second member of the options is what adds the command that sets the initial values. The
    // terminal's command list goes on from the first run, which had none, so the total is 1.
    ASSERT_TRUE(lists.run(ItListKind::ItLoad, {5}, {file(bytes), true}));
    EXPECT_EQ(std::count(t.commandsTaken().begin(), t.commandsTaken().end(), cmd::kInitInterpreterValues), 1);
}

TEST_F(ItListsTest, LostBlocksAreRetriedOrAskedAbout) {
    sim::SimTerminal& t = add(5);
    int calls = 0;
    // Requests are lost only between the third look at the window and the fourth, which sets the
    // rate back to 0. A repeat after that look gets through.
    ui.onProcessEvents = [&] { t.faults().requestLossRate = ++calls == 3 ? 1 : 0; };
    ASSERT_TRUE(lists.run(ItListKind::ItLoad, {5}, {file(table(640)), false}));
    EXPECT_EQ(lists.lines()[0].result, 0);
    EXPECT_TRUE(ui.questions.empty());

    g.autoRetry = 0;
    // The counter starts again so that the loss strikes at the same point. No answer is scripted,
    // and the window then answers No.
    calls = 0;
    ASSERT_TRUE(lists.run(ItListKind::ItLoad, {5}, {file(table(640)), false}));
    EXPECT_EQ(lists.lines()[0].result, kChannelNoConnection) << "No gives the terminal up";
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0].text, "Hata oluştu... Kaldığı yerden devam?");
}

TEST_F(ItListsTest, CancelStopsWritingAtOnceAndNeverRestartsATableWithHoles) {
    sim::SimTerminal& t = add(5);
    sim::SimTerminal& next = add(6);
    int calls = 0;
    // Stop is true at the fifth look only and false again at the sixth, so a run that does not act
    // on it at once would finish the ten blocks and fail the test.
    ui.onProcessEvents = [&] { ui.stop = ++calls == 5; };
    ASSERT_TRUE(lists.run(ItListKind::ItLoad, {5, 6}, {file(table(640)), false}));
    ASSERT_EQ(lists.lines().size(), 1u);
    EXPECT_TRUE(lists.lines()[0].stopped);
    const auto& taken = t.commandsTaken();
    EXPECT_EQ(std::count(taken.begin(), taken.end(), cmd::kRestart), 0);
    // Cancel ends the whole list and not just the terminal in hand: address 6 hears nothing and
    // gets no result line.
    EXPECT_EQ(next.requestsHeard(), 0);
    EXPECT_EQ(lists.summary(), "ZET 5-----İşlem İptal Edildi  \r\nİşlem İptal Edildi");
    EXPECT_NE(logText().find("Sonuç:İşlem İptal Edildi"), std::string::npos);
}

TEST_F(ItListsTest, FilesAreCheckedBeforeTheFirstTerminal) {
    sim::SimTerminal& t = add(5);
    // One byte over the limit is enough for the refusal. A refused file makes run() return false,
    // while a terminal that fails still gives true and a line with its result.
    EXPECT_FALSE(lists.run(ItListKind::ItLoad, {5}, {file(Bytes(kFileReadLimit + 1, 1)), false}));
    EXPECT_EQ(ui.messages.back().text, "Dosya yüklenemeyecek kadar büyük");
    EXPECT_FALSE(lists.run(ItListKind::ItLoad, {5}, {file({}), false}));
    EXPECT_FALSE(lists.run(ItListKind::ItLoad, {5}, {dir.path() / "none.itf", false}));
    EXPECT_EQ(ui.messages.back().text, "Dosya Açılamadı");
    EXPECT_EQ(t.requestsHeard(), 0);
}

TEST_F(ItListsTest, EachResetSendsItsCommandsInOrderAfterTheDataLossQuestion) {
    struct Case { ItListKind kind; Bytes expected; const char* log; };
    using namespace cmd;
    const Case cases[] = {
        {ItListKind::ItReset, {kStopInterpreter, kEraseFlashSectors, kRestart, kRestart, kPing, kReadInputs}, "IT Resetlendi"},
        {ItListKind::FifoReset, {kStopInterpreter, kDeleteFifoRecords}, "FIFO Resetlendi"},
        {ItListKind::InitialValues, {kWriteNumberedParameter, kInitInterpreterValues}, "FIFO Resetlendi"},
    };
    std::uint8_t address = 10;
    for (const Case& c : cases) {
        // Each case gets a new terminal at the next address, so its command list starts empty and
        // holds this reset alone.
        sim::SimTerminal& t = add(address);
        ui.questions.clear();
        ui.answers = {false};
        EXPECT_FALSE(lists.run(c.kind, {address}));
        EXPECT_EQ(t.requestsHeard(), 0) << c.log << ": No sends nothing";
        ui.answers = {true};
        ASSERT_TRUE(lists.run(c.kind, {address}));
        // The refused run and the accepted one each asked once, and the list was cleared before
        // both, so index 1 is the question that was answered with yes.
        ASSERT_EQ(ui.questions.size(), 2u);
        EXPECT_EQ(ui.questions[1].text, "Bu İşlem Veri Kaybına Neden Olabilir\rDevam Etmek İstediğinizden Emin Misiniz?");
        EXPECT_EQ(lists.lines()[0].result, 0) << c.log;
        Bytes taken = t.commandsTaken();
        // The channel's identity probe before the first request is none of the reset's business.
        std::erase(taken, kReadIdentity);
        EXPECT_EQ(taken, c.expected) << c.log;
        EXPECT_NE(logText().find(OperationLogLine(g, c.log, address, kResultOk, "")), std::string::npos) << c.log;
        ++address;
    }
}

TEST_F(ItListsTest, ATerminalThatDoesNotComeBackIsNotLoaded) {
    sim::SimTerminal& t = add(5);
    t.faults().unplugAfterRequests = 12;  // erase, the blocks and the restart; never the ping
    ASSERT_TRUE(lists.run(ItListKind::ItLoad, {5}, {file(table(640)), false}));
    EXPECT_NE(lists.lines()[0].result, 0);
}

}  // namespace
}  // namespace zet
