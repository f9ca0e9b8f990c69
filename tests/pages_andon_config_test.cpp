// The Andon page's rules against simulated Andon terminals on a virtual clock: lamps drawn from the
// status words with the cache per group and the failed-read rules of both variants, the output image
// with the question before its first change, the three ways to give a terminal its address, and the
// parameter block written and read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/pages/parameters/AndonConfig.h"
#include "core/protocol/ProtocolCatalogue.h"
#include "core/shell/CodePage1254.h"
#include "core/shell/UDil.h"
#include "sim/SimSerialLine.h"
#include "support/SimPortTest.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kAndon = 30;
constexpr std::uint8_t kPlain = 3;    // a 5.0 terminal: its status answer carries no lamp words
constexpr std::uint8_t kNobody = 99;

class AndonConfigTest : public test::SimPortTest {
protected:
    AndonConfigTest() { port.PreparePort(); }

    sim::SimTerminal& addAndon(std::uint8_t address, const std::string& serial = "A00000030",
                               sim::AndonLampLayout layout = sim::AndonLampLayout::MachineGroups,
                               sim::Faults faults = {}) {
        sim::TerminalState s = sim::defaultTerminal(sim::Model::Andon, address, 115200);
        s.serialNumber = serial;
        s.basic.andonLayout = layout;
        return line.add(std::move(s), faults);
    }
    static long count(const Bytes& commands, std::uint8_t code) { return std::count(commands.begin(), commands.end(), code); }
    // The function outputs the PC gave a simulated terminal, as 20 bytes.
    static Bytes outputsOf(sim::SimTerminal& t) {
        Bytes out = t.state().basic.andonOutputs;
        out.resize(kAndonMachines, 0);
        return out;
    }

    AndonMemory memory;
};

// --- lamps

TEST_F(AndonConfigTest, ZetLampsAreDrawnPerChangedGroupAndGoOutWhenTheStatusReadFails) {
    sim::SimTerminal& andon = addAndon(kAndon);
    andon.state().basic.andonOutputs = {0, 0b100};  // machine 2, function 3
    AndonWatcher watcher(port, AndonVariant::Zet, memory);

    AndonTick tick = watcher.tick(kAndon);
    EXPECT_EQ(tick.statusResult, kResultOk);
    EXPECT_EQ(tick.statusText, ResultText(g, kResultOk));
    ASSERT_TRUE(tick.lampsDrawn);
    // Group 0 is machines 1..4: function 3 of machine 2 is bit 7 + 2, machine 2's buzzer bit 30.
    EXPECT_EQ(tick.changes, (std::vector<AndonGroupChange>{{0, (1u << 9) | (1u << 30)}}));
    EXPECT_TRUE(watcher.lampLit(10));
    EXPECT_TRUE(watcher.lampLit(31));
    EXPECT_FALSE(watcher.lampLit(11));

    // Nothing changed: nothing is repainted.
    EXPECT_TRUE(watcher.tick(kAndon).changes.empty());

    // Machine 6, the second of group 1, calls too: only group 1 is repainted.
    andon.state().basic.andonOutputs = {0, 0b100, 0, 0, 0, 0b1};
    EXPECT_EQ(watcher.tick(kAndon).changes, (std::vector<AndonGroupChange>{{1, (1u << 7) | (1u << 30)}}));

    // A terminal that stops answering: every lamp goes out.
    tick = watcher.tick(kNobody);
    EXPECT_EQ(tick.statusResult, kResultNoAnswer);
    EXPECT_TRUE(tick.lampsDrawn);
    EXPECT_EQ(tick.changes, (std::vector<AndonGroupChange>{{0, 0}, {1, 0}}));
    EXPECT_FALSE(watcher.lampLit(10));
}

TEST_F(AndonConfigTest, SeriLampsAreBytesAndAFailedStatusReadDrawsNothing) {
    sim::SimTerminal& andon = addAndon(kAndon, "A00000030", sim::AndonLampLayout::MachineBytes);
    andon.state().basic.andonOutputs = {0, 0x81};  // machine 2, bits 1 and 8
    AndonWatcher watcher(port, AndonVariant::Seri, memory);

    AndonTick tick = watcher.tick(kAndon);
    // Byte 0 is the buzzer byte, byte m machine m.
    EXPECT_EQ(tick.changes, (std::vector<AndonGroupChange>{{0, 0x81}, {2, 0x81}}));
    EXPECT_TRUE(watcher.lampLit(2 * 8 + 1));
    EXPECT_TRUE(watcher.lampLit(2 * 8 + 8));

    tick = watcher.tick(kNobody);
    EXPECT_EQ(tick.statusResult, kResultNoAnswer);
    EXPECT_EQ(tick.statusText, ResultText(g, kResultNoAnswer));
    EXPECT_FALSE(tick.lampsDrawn);
    EXPECT_TRUE(tick.changes.empty());
    EXPECT_TRUE(watcher.lampLit(2 * 8 + 1)) << "the lamps keep what they showed";
}

TEST_F(AndonConfigTest, LampWordsTheAnswerDidNotCarryAreDark) {
    addAndon(kAndon).state().basic.andonOutputs = {0b1};
    line.add(sim::defaultTerminal(sim::Model::Zet50, kPlain, 115200));
    AndonWatcher watcher(port, AndonVariant::Zet, memory);
    ASSERT_FALSE(watcher.tick(kAndon).changes.empty());

    // Another terminal's answer leaves the record's words as they were; they are not its lamps.
    const AndonTick tick = watcher.tick(kPlain);
    EXPECT_EQ(tick.statusResult, kResultOk);
    EXPECT_EQ(tick.changes, (std::vector<AndonGroupChange>{{0, 0}}));
}

TEST_F(AndonConfigTest, EachTickReadsInputsAndStatusAndEveryTwentyFirstTheIdentityToo) {
    sim::SimTerminal& andon = addAndon(kAndon);
    AndonWatcher watcher(port, AndonVariant::Zet, memory);
    std::vector<int> refreshedOn;
    for (int n = 1; n <= 42; ++n)
        if (watcher.tick(kAndon).versions) refreshedOn.push_back(n);
    EXPECT_EQ(refreshedOn, (std::vector<int>{21, 42}));

    const Bytes& taken = andon.commandsTaken();
    EXPECT_EQ(count(taken, cmd::kReadIdentity), 2);
    EXPECT_EQ(count(taken, cmd::kReadInputs), 42);
    EXPECT_EQ(count(taken, cmd::kPoll), 42);
    // The identity comes first on its tick, then the inputs and the status.
    const Bytes tick21(taken.begin() + 40, taken.begin() + 43);
    EXPECT_EQ(tick21, (Bytes{cmd::kReadIdentity, cmd::kReadInputs, cmd::kPoll}));
}

TEST_F(AndonConfigTest, TheTickCountersOutliveThePageOneForEachKind) {
    addAndon(kAndon);
    const auto refreshes = [this](AndonVariant variant, int ticks) {
        AndonWatcher watcher(port, variant, memory);  // a page opened again
        std::vector<int> on;
        for (int n = 1; n <= ticks; ++n)
            if (watcher.tick(kAndon).versions) on.push_back(n);
        return on;
    };
    EXPECT_TRUE(refreshes(AndonVariant::Zet, 15).empty());
    // The next page goes on from 15, and the other kind counts on its own.
    EXPECT_TRUE(refreshes(AndonVariant::Seri, 15).empty());
    EXPECT_EQ(refreshes(AndonVariant::Zet, 27), (std::vector<int>{6, 27}));
    EXPECT_EQ(refreshes(AndonVariant::Seri, 6), (std::vector<int>{6}));
}

// --- function outputs

TEST_F(AndonConfigTest, TheFirstOutputChangeAsksAndSendsTheWholeImage) {
    sim::SimTerminal& andon = addAndon(kAndon);
    andon.state().basic.andonOutputs = Bytes(kAndonMachines, 0x7F);  // switched on elsewhere
    AndonOutputs outputs(AndonVariant::Zet);

    // A no: nothing changes and nothing is sent; the next change asks again.
    ui.answers = {false};
    AndonOutputOutcome out = outputs.change({port, channels, g, ui}, kAndon, 7 * 1 + 3, true);
    EXPECT_TRUE(out.stopped);
    EXPECT_FALSE(out.reachedTerminal);
    EXPECT_EQ(outputs.image(), AndonOutputImage{});
    EXPECT_EQ(count(andon.commandsTaken(), cmd::kWriteAndonOutputs), 0);
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0].text,
              std::string(g.text(UDil::sAndonFirstOutputQuestion)) + "\r" + g.text(UDil::sConfirmContinue));

    // Machine 2, Andon Function 3 is box 10: byte 1, bit 2; every other output goes off.
    ui.answers = {true};
    out = outputs.change({port, channels, g, ui}, kAndon, 7 * 1 + 3, true);
    EXPECT_TRUE(out.reachedTerminal);
    EXPECT_EQ(out.result, kResultOk);
    Bytes expected(kAndonMachines, 0);
    expected[1] = 0b100;
    EXPECT_EQ(outputsOf(andon), expected);

    // Later changes do not ask.
    out = outputs.change({port, channels, g, ui}, kAndon, 140, true);
    EXPECT_EQ(ui.questions.size(), 2u);
    expected[19] = 0x40;
    EXPECT_EQ(outputsOf(andon), expected);
    outputs.change({port, channels, g, ui}, kAndon, 10, false);
    expected[1] = 0;
    EXPECT_EQ(outputsOf(andon), expected);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(AndonConfigTest, SeriBoxesUseAllEightBitsAndAFailedSendKeepsTheChange) {
    sim::SimTerminal& andon = addAndon(kAndon);
    AndonOutputs outputs(AndonVariant::Seri);
    ui.answers = {true};
    outputs.change({port, channels, g, ui}, kAndon, 9, true);
    outputs.change({port, channels, g, ui}, kAndon, 16, true);
    Bytes expected(kAndonMachines, 0);
    expected[1] = 0x81;
    EXPECT_EQ(outputsOf(andon), expected);

    const AndonOutputOutcome out = outputs.change({port, channels, g, ui}, kNobody, 1, true);
    EXPECT_EQ(out.result, kResultNoAnswer);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, ResultText(g, kResultNoAnswer));
    EXPECT_EQ(outputs.image()[0], 0x01);
}

// --- addresses

TEST_F(AndonConfigTest, DirectAndRandomAddressesMoveTheTerminal) {
    sim::SimTerminal& andon = addAndon(kAndon);
    const OperationContext ctx{port, channels, g, ui};
    ui.answers = {true, true};
    EXPECT_EQ(setAndonAddress(ctx, kAndon, AndonAddressMode::Direct, 44).result, kResultOk);
    EXPECT_EQ(andon.state().address, 44);

    EXPECT_EQ(setAndonAddress(ctx, 44, AndonAddressMode::Random, 9).result, kResultOk);
    EXPECT_GE(andon.state().address, 1);
    EXPECT_LE(andon.state().address, 9);
    EXPECT_TRUE(ui.messages.empty()) << "success shows nothing";
    ASSERT_EQ(ui.questions.size(), 2u);
    EXPECT_EQ(ui.questions[0].text, "ZET Adresi 30 olan AndonZET'in adresi 44 yapılacak.\r"
                                   "Devam Etmek İstediğinizden Emin Misiniz?");
    EXPECT_EQ(ui.questions[1].text, "ZET Adresi 44 olan AndonZET 1 ile 9 arasında rastgele bir adres alacak.\r"
                                   "Devam Etmek İstediğinizden Emin Misiniz?");

    const int heard = andon.requestsHeard();
    EXPECT_EQ(setAndonAddress(ctx, andon.state().address, AndonAddressMode::Direct, 0).result, kResultIncorrectInput);
    EXPECT_EQ(andon.requestsHeard(), heard);

    ui.answers = {true};
    EXPECT_EQ(setAndonAddress(ctx, kNobody, AndonAddressMode::Direct, 5).result, kResultNoAnswer);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, ResultText(g, kResultNoAnswer));
}

TEST_F(AndonConfigTest, AChangeOfAddressAsksWarnsWhenTheNewAddressAnswersAndIsLogged) {
    sim::SimTerminal& andon = addAndon(kAndon);
    sim::SimTerminal& other = addAndon(kPlain, "A00000003");
    const OperationContext ctx{port, channels, g, ui};

    // A no: nothing is sent to the terminal, nothing logged.
    ui.answers = {false};
    const int heard = andon.requestsHeard();
    const AndonAddressOutcome refused = setAndonAddress(ctx, kAndon, AndonAddressMode::Direct, kPlain);
    EXPECT_TRUE(refused.stopped);
    EXPECT_TRUE(refused.newAddressAnswered);
    EXPECT_FALSE(refused.reachedTerminal);
    EXPECT_EQ(andon.state().address, kAndon);
    EXPECT_EQ(andon.requestsHeard(), heard);
    EXPECT_GT(other.requestsHeard(), 0) << "the new address was polled";
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0].text, "ZET Adresi 30 olan AndonZET'in adresi 3 yapılacak.\r"
                                   "Dikkat: 3 adresinde cevap veren bir ZET var; iki ZET aynı adreste kalır.\r"
                                   "Devam Etmek İstediğinizden Emin Misiniz?");
    EXPECT_FALSE(std::filesystem::exists(g.home.operationLog()));

    // A free address: no warning; the change is logged.
    ui.answers = {true};
    const AndonAddressOutcome moved = setAndonAddress(ctx, kAndon, AndonAddressMode::Direct, 45);
    EXPECT_TRUE(moved.succeeded());
    EXPECT_FALSE(moved.newAddressAnswered);
    EXPECT_EQ(ui.questions.back().text.find("Dikkat"), std::string::npos);
    EXPECT_EQ(andon.state().address, 45);
    const std::string log = utf8FromCp1254(test::readFileBytes(g.home.operationLog()));
    EXPECT_NE(log.find(OperationLogLine(g, kAndonAddressLogName, kAndon, kResultOk, "Yeni Adres:45")), std::string::npos) << log;
}

TEST_F(AndonConfigTest, PuttingTheLampsOutRepaintsOnlyTheLitGroups) {
    sim::SimTerminal& andon = addAndon(kAndon);
    andon.state().basic.andonOutputs = Bytes(kAndonMachines, 0);
    andon.state().basic.andonOutputs[5] = 0x01;  // machine 6: the second group
    AndonWatcher watcher(port, AndonVariant::Zet, memory);
    watcher.tick(kAndon);
    ASSERT_NE(watcher.drawnGroup(1), 0u);
    const std::vector<AndonGroupChange> out = watcher.putOut();
    EXPECT_EQ(out, (std::vector<AndonGroupChange>{{1, 0}}));
    EXPECT_EQ(watcher.drawnGroup(1), 0u);
}

TEST_F(AndonConfigTest, TheSerialSearchEndsAtTheFirstTerminalThatTakesTheAddress) {
    addAndon(5, "A00000005");
    sim::SimTerminal& wanted = addAndon(17, "A00000017");
    const AndonSearchOutcome out = searchAndonBySerial({port, channels, g, ui}, 60, "A00000017");
    ASSERT_EQ(out.foundAt, std::optional<std::uint8_t>(17));
    EXPECT_EQ(out.requestsSent, 18);
    EXPECT_EQ(g.sentCount, 18);
    EXPECT_EQ(wanted.state().address, 60);
    EXPECT_EQ(line.find(5)->state().serialNumber, "A00000005") << "the other terminal keeps its address";
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Bilgi");
    EXPECT_EQ(ui.messages[0].text, "Adres Ayarlandı");
    // The button shows the address tried and keeps the last one.
    ASSERT_EQ(ui.statuses.size(), 18u);
    EXPECT_EQ(ui.statuses.front(), "0 - Verilen Seri No ile Adres Ayarla");
    EXPECT_EQ(ui.statuses.back(), "17 - Verilen Seri No ile Adres Ayarla");
}

TEST_F(AndonConfigTest, TheSerialSearchRefusesABadSerialAndSaysWhenNobodyAnswers) {
    addAndon(kAndon, "A00000030");
    for (const char* serial : {"A0000003", "A000000300", ""}) {
        ui.messages.clear();
        const AndonSearchOutcome out = searchAndonBySerial({port, channels, g, ui}, 60, serial);
        EXPECT_TRUE(out.refused) << serial;
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, "Hatalı ZET Serino girişi...\r\nZET SeriNo 9 hane olmalı.");
    }
    EXPECT_EQ(g.sentCount, 0);
    // Nine characters, Turkish letters counted as one each.
    ui.messages.clear();
    const AndonSearchOutcome out = searchAndonBySerial({port, channels, g, ui}, 60, "ÇĞÖŞÜİçğö");
    EXPECT_FALSE(out.refused);
    EXPECT_FALSE(out.foundAt);
    EXPECT_EQ(out.requestsSent, 256);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "ZET Seri no ile verilen ZET Bulunamadı.");
    EXPECT_EQ(ui.statuses.back(), "Verilen Seri No ile Adres Ayarla");
}

TEST_F(AndonConfigTest, StopEndsTheSerialSearchBetweenTwoAddresses) {
    addAndon(200, "A00000200");
    ui.onProcessEvents = [&] { ui.stop = ui.processEventsCalls > 3; };
    const AndonSearchOutcome out = searchAndonBySerial({port, channels, g, ui}, 60, "A00000200");
    EXPECT_TRUE(out.stopped);
    EXPECT_EQ(out.requestsSent, 3);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(line.find(200)->state().address, 200);
}

TEST_F(AndonConfigTest, ATerminalSharingItsAddressIsFoundAtItsNewAddress) {
    // Two terminals on address 5 answer together: the answers collide and 5 does not count, but the
    // wanted one took the address and answers the search again there.
    addAndon(5, "A00000050");
    sim::SimTerminal& wanted = addAndon(5, "A00000051");
    const AndonSearchOutcome out = searchAndonBySerial({port, channels, g, ui}, 40, "A00000051");
    EXPECT_EQ(wanted.state().address, 40);
    ASSERT_EQ(out.foundAt, std::optional<std::uint8_t>(40));
    EXPECT_EQ(out.requestsSent, 41);
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(AndonConfigTest, ATerminalThatAnswersTwiceIsFoundOnceAndTheNextExchangeGetsItsOwnAnswer) {
    sim::Faults twice;
    twice.duplicateAnswerRate = 1;
    sim::SimTerminal& wanted = addAndon(17, "A00000017", sim::AndonLampLayout::MachineGroups, twice);
    const AndonSearchOutcome out = searchAndonBySerial({port, channels, g, ui}, 60, "A00000017");
    ASSERT_EQ(out.foundAt, std::optional<std::uint8_t>(17));
    EXPECT_EQ(out.requestsSent, 18);
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(wanted.state().address, 60);
    // The second copy of the answer is stale by the next request and is not taken for its answer.
    EXPECT_EQ(port.ReadIdentity(60), kResultOk);
    EXPECT_EQ(trimmedIdentity(g.result.hardwareIdentity), "ANDONZET1.0");
}

// --- parameter block

TEST_F(AndonConfigTest, TheParameterBlockIsWrittenAtFram100AndReadBack) {
    sim::SimTerminal& andon = addAndon(kAndon);
    AndonParameters p;
    p.melody = {7, 6, 5, 4, 3, 2, 0};
    p.timeoutSeconds = {60000, 65000, 1, 2, 3, 300, 299};
    p.melodyMs = 65535;
    p.flipFlopMs = 250;
    ASSERT_EQ(writeAndonParameters({port, channels, g, ui}, kAndon, p), kResultOk);
    const auto& fram = andon.state().memory.fram;
    const auto block = andonParameterBlock(p);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), fram.begin() + kAndonParameterAddress));
    EXPECT_EQ(readAndonParameters({port, channels, g, ui}, kAndon), std::optional<AndonParameters>(p));
    EXPECT_TRUE(ui.messages.empty());

    EXPECT_EQ(readAndonParameters({port, channels, g, ui}, kNobody), std::nullopt);
    EXPECT_EQ(writeAndonParameters({port, channels, g, ui}, kNobody, p), kResultNoAnswer);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, ResultText(g, kResultNoAnswer));
}

}  // namespace
}  // namespace zet
