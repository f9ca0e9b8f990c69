// The BIOS list loader over the channel against simulated terminals on a virtual clock: the image in
// each terminal's memory, the generation rules, a silent terminal, both ways of retrying, Cancel, the
// file checks, the summary and the log.

#include <gtest/gtest.h>

#include "core/command/ZET.h"
#include "core/pages/common/ListReport.h"
#include "core/pages/loading/BiosListLoad.h"
#include "core/protocol/ProtocolCatalogue.h"
#include "core/shell/CodePage1254.h"
#include "sim/SimSerialLine.h"
#include "sim/state/BiosImage.h"
#include "support/ScriptedUi.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

using namespace std::chrono_literals;

// The dash stays at the end of the full line, before the line break. One address or none gets no
// separator at all.
TEST(BiosListLabel, BreaksTheLineAfterEvery15Addresses) {
    std::vector<std::uint8_t> addresses;
    for (int a = 1; a <= 16; ++a) addresses.push_back(static_cast<std::uint8_t>(a));
    EXPECT_EQ(addressListLabel(addresses, kBiosListPerLine), "1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-\r\n16");
    EXPECT_EQ(addressListLabel({7}, kBiosListPerLine), "7");
    EXPECT_EQ(addressListLabel({}, kBiosListPerLine), "");
}

class BiosListTest : public ::testing::Test, protected BiosListSink {
protected:
    BiosListTest() {
        g.portMap.set(1, sim::kSimulatedDevice);
        g.comPortNumber = 1;
        g.baudIndex = kBaudIndex115200;
        // Lost requests are repeated without a question by default; the retry test sets this to 0
        // to be asked.
        g.autoRetry = 1;
    }
    sim::SimTerminal& add(sim::Model model, std::uint8_t address, bool setup = false) {
        sim::TerminalState t = sim::defaultTerminal(model, address, 115200);
        t.setupMode = setup;
        return line.add(t);
    }
    std::filesystem::path file(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const auto path = dir.path() / name;
        // The string is only a byte container. Building it from a pair of iterators keeps the zero
        // bytes of an image.
        test::writeFileBytes(path, std::string(bytes.begin(), bytes.end()));
        return path;
    }
    std::filesystem::path file50() { return file("b50.zet", sim::biosFileBytes(image50, sim::kBiosLayout50)); }
    std::filesystem::path file21() { return file("b21.zet", sim::biosFileBytes(image21, sim::kBiosLayout21)); }
    // The loaded range of a terminal's memory equals the image's.
    static bool holds(sim::SimTerminal& t, const std::vector<std::uint8_t>& image, const sim::BiosLayout& layout) {
        const auto load = t.state().memory.biosLoad();
        // Only firstOffset up to, but not including, endOffset is compared. This form of
        // std::equal does not check the second range's length, so the terminal's memory must reach
        // endOffset.
        return std::equal(image.begin() + static_cast<std::ptrdiff_t>(layout.firstOffset),
                          image.begin() + static_cast<std::ptrdiff_t>(layout.endOffset),
                          load.begin() + static_cast<std::ptrdiff_t>(layout.firstOffset));
    }
    // The log is stored in code page 1254 and converted here, so that the tests can search it for
    // UTF-8 Turkish text.
    std::string logText() const { return utf8FromCp1254(test::readFileBytes(g.home.operationLog())); }

    void terminalStarted(std::size_t index, std::size_t count, int address) override {
        // The index counts from 0 and is shown from 1, so the second of four terminals at address
        // 12 is noted as "2/4:12".
        started.push_back(std::to_string(index + 1) + "/" + std::to_string(count) + ":" + std::to_string(address));
    }

    test::TempDir dir;
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};
    sim::SimLine line;
    sim::SimOpener opener{line, clock};
    ZET port{g, opener};
    ZET50LowLevel channels{g, opener};
    test::ScriptedUi ui;
    BiosListLoad loader{{port, channels, g, ui}, *this};
    std::vector<std::string> started;
    const std::vector<std::uint8_t> image50 = sim::makeBiosImage50("5.60");
    const std::vector<std::uint8_t> image21 = sim::makeBiosImage21("2.30");
};

TEST_F(BiosListTest, TheChosenGenerationGoesToItsTerminalsAndSetupModeOnesOnly) {
    sim::SimTerminal& running = add(sim::Model::Zet50, 5);
    sim::SimTerminal& setup = add(sim::Model::Zet50, 12, true);
    sim::SimTerminal& other = add(sim::Model::Zet21, 7);
    // The four addresses cover a running 5.0 terminal, one in setup mode, one of another
    // generation and one where nobody answers. The results come back in the same order.
    ASSERT_TRUE(loader.run(file50(), LoaderGeneration::Zet50, {5, 12, 7, 99}));

    ASSERT_EQ(loader.lines().size(), 4u);
    EXPECT_EQ(loader.lines()[0].result, 0);
    EXPECT_TRUE(holds(running, image50, sim::kBiosLayout50));
    EXPECT_EQ(running.state().softwareIdentity.substr(0, 12), "BIOS    5.60");
    EXPECT_EQ(loader.lines()[1].result, 0) << "setup mode takes the chosen generation";
    EXPECT_FALSE(setup.state().setupMode);
    EXPECT_EQ(loader.lines()[2].result, kResultHardwareMismatch);
    // The flag is false although the terminal did answer its identity request; that answer alone
    // decided the mismatch.
    EXPECT_FALSE(loader.lines()[2].reachedTerminal);
    EXPECT_EQ(other.requestsHeard(), 1) << "the identity request only";
    EXPECT_EQ(loader.lines()[3].result, kResultNoAnswer) << "nobody at 99; the list went on";
    // Each name is filled with dashes to ten characters, so the results line up: "ZET 5" gets five
    // and "ZET 12" four.
    EXPECT_EQ(loader.summary(), "ZET 5-----Tamam\r\nZET 12----Tamam\r\nZET 7-----ZET Versiyonu Uyumlu Değil\r\n"
                                "ZET 99----Bağlantı Kopuk\r\n");
    EXPECT_EQ(started, (std::vector<std::string>{"1/4:5", "2/4:12", "3/4:7", "4/4:99"}));
    EXPECT_NE(logText().find("BIOS Yüklendi       Adres: 12 Sonuç:"), std::string::npos) << logText();
    EXPECT_TRUE(ui.questions.empty());
    const Progress& last = ui.progressSeen[ui.progressSeen.size() - 2];  // before the bar is cleared
    EXPECT_EQ(last.bytesDone, last.bytesTotal);

    // The terminal refused in the 5.0 run takes its own generation's image now, so the refusal
    // left it fit to load.
    ASSERT_TRUE(loader.run(file21(), LoaderGeneration::Zet21, {7}));
    EXPECT_EQ(loader.lines()[0].result, 0);
    EXPECT_TRUE(holds(other, image21, sim::kBiosLayout21));
}

TEST_F(BiosListTest, ZetSevenAndOtherFamiliesGetNothing) {
    sim::TerminalState seven = sim::defaultTerminal(sim::Model::Zet50, 5, 115200);
    // Only the identity text is changed on a 5.0 model, so the refusal rests on what the terminal
    // says it is.
    seven.hardwareIdentity = sim::identityText("KEYZET", "7.0");
    sim::SimTerminal& t7 = line.add(seven);
    sim::TerminalState sixty = sim::defaultTerminal(sim::Model::Zet50, 6, 115200);
    sixty.hardwareIdentity = sim::identityText("KEYZET", "6.0");
    line.add(sixty);
    add(sim::Model::Zet50, 12, true);
    // With this generation chosen, even the setup mode terminal at 12 is refused, although the
    // same kind of terminal accepts a 5.0 load. The matching 7.0 identity at 5 does not help
    // either.
    ASSERT_TRUE(loader.run(file50(), LoaderGeneration::Zet70, {5, 6, 12}));
    for (const BiosLoadLine& l : loader.lines()) EXPECT_EQ(l.result, kResultHardwareMismatch) << l.address;
    EXPECT_EQ(t7.requestsHeard(), 1);
}

TEST_F(BiosListTest, LostBlocksAreRetriedEvery250msOrAfterAsking) {
    sim::SimTerminal& t = add(sim::Model::Zet50, 5);
    int blocks = 0;
    // Two requests of block 100 are lost on the line.
    ui.onProcessEvents = [&] {
        ++blocks;
        // The counter rises with each onProcessEvents call. The line loses everything from call
        // 100 until call 102 sets the rate back to 0, so two tries fail and the third gets
        // through.
        t.faults().requestLossRate = (blocks >= 100 && blocks < 102) ? 1 : 0;
    };
    ASSERT_TRUE(loader.run(file50(), LoaderGeneration::Zet50, {5}));
    EXPECT_EQ(loader.lines()[0].result, 0);
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_TRUE(holds(t, image50, sim::kBiosLayout50));

    // Without the automatic retry: asked, Yes goes on, No gives the terminal up.
    g.autoRetry = 0;
    // The count starts again so that the loss falls at the same place in this run.
    blocks = 0;
    // Two requests are lost, so two questions come, and each needs its own Yes.
    ui.answers = {true, true};
    ASSERT_TRUE(loader.run(file50(), LoaderGeneration::Zet50, {5}));
    EXPECT_EQ(loader.lines()[0].result, 0);
    ASSERT_EQ(ui.questions.size(), 2u);
    EXPECT_EQ(ui.questions[0].title, "Onay");
    EXPECT_EQ(ui.questions[0].text, "Bağlantı Kopuk\r\nHata oluştu... Kaldığı yerden devam?");

    // The run before used up both answers, so the first question gets no Yes and the terminal is
    // given up after one question.
    ui.questions.clear();
    blocks = 0;
    ASSERT_TRUE(loader.run(file50(), LoaderGeneration::Zet50, {5}));
    EXPECT_EQ(loader.lines()[0].result, kResultNoAnswer);
    EXPECT_EQ(ui.questions.size(), 1u);
}

TEST_F(BiosListTest, CancelEndsTheLoadAfterItsBlockAndTheListAfterTheTerminal) {
    sim::SimTerminal& first = add(sim::Model::Zet21, 7);
    sim::SimTerminal& second = add(sim::Model::Zet21, 8);
    int calls = 0;
    ui.onProcessEvents = [&] { ui.stop = ++calls == 40; };
    ASSERT_TRUE(loader.run(file21(), LoaderGeneration::Zet21, {7, 8}));
    ASSERT_EQ(loader.lines().size(), 1u);
    EXPECT_TRUE(loader.lines()[0].stopped);
    EXPECT_TRUE(loader.stopped());
    EXPECT_TRUE(first.state().setupMode || !holds(first, image21, sim::kBiosLayout21)) << "not all blocks went";
    EXPECT_EQ(second.requestsHeard(), 0);
    EXPECT_EQ(loader.summary(), "ZET 7-----İşlem İptal Edildi\r\nİşlem İptal Edildi");
    EXPECT_NE(logText().find("Sonuç:İşlem İptal Edildi"), std::string::npos);
}

TEST_F(BiosListTest, FilesThatCannotBeLoadedAreRefusedBeforeAnythingIsSent) {
    sim::SimTerminal& t = add(sim::Model::Zet21, 7);
    struct Case { const char* what; std::filesystem::path path; LoaderGeneration generation; const char* message; };
    const Case cases[] = {
        {"empty", file("empty.zet", {}), LoaderGeneration::Zet50, "Dosya Boş"},
        {"5.0 image for 2.1", file50(), LoaderGeneration::Zet21, "Dosya, seçilen ZET için fazla büyük"},
        {"missing", dir.path() / "none.zet", LoaderGeneration::Zet50, "Dosya Açılamadı"},
    };
    for (const Case& c : cases) {
        // Messages are cleared for each case, so the count of one below belongs to that file
        // alone.
        ui.messages.clear();
        EXPECT_FALSE(loader.run(c.path, c.generation, {7})) << c.what;
        ASSERT_EQ(ui.messages.size(), 1u) << c.what;
        // rfind with position 0 matches only at the start of the text, so a message may carry more
        // detail after the expected words.
        EXPECT_EQ(ui.messages[0].text.rfind(c.message, 0), 0u) << c.what << ": " << ui.messages[0].text;
    }
    EXPECT_EQ(t.requestsHeard(), 0);
}

TEST_F(BiosListTest, ATerminalThatDoesNotComeBackAfterItsLoadIsNotASuccess) {
    sim::SimTerminal& t = add(sim::Model::Zet21, 7);
    t.faults().unplugAfterRequests = 1 + 1 + 1 + 80;  // identity, restart, one reset restart, the blocks
    // Asked after the failed ping, the technician gives up once.
    g.autoRetry = 0;
    ui.answers = {true, false};
    ASSERT_TRUE(loader.run(file21(), LoaderGeneration::Zet21, {7}));
    EXPECT_EQ(loader.lines()[0].result, kResultNoAnswer);
    ASSERT_EQ(ui.questions.size(), 2u) << "each failed ping asks";
    EXPECT_EQ(ui.questions[0].text, "Bağlantı Kopuk\r\nHata oluştu... Kaldığı yerden devam?");
    const auto& taken = t.commandsTaken();
    EXPECT_EQ(std::count(taken.begin(), taken.end(), cmd::kPing), 0) << "the terminal heard none of the pings";
}

TEST_F(BiosListTest, ATerminalThatTakesASecondToComeBackAfterItsLastBlockIsLoaded) {
    struct Case { const char* what; sim::Model model; bool autoRetry; };
    const Case cases[] = {
        {"5.0, retried every 250 ms", sim::Model::Zet50, true},
        {"2.1, retried every 250 ms", sim::Model::Zet21, true},
        {"5.0, asked", sim::Model::Zet50, false},
    };
    std::uint8_t address = 20;
    for (const Case& c : cases) {
        sim::SimTerminal& t = add(c.model, address);
        const bool is50 = c.model == sim::Model::Zet50;
        // Once it holds the whole image the terminal checks it and restarts: it hears nothing for a second.
        std::optional<Clock::time_point> checkingSince;
        ui.onProcessEvents = [&, is50] {
            if (!checkingSince && holds(t, is50 ? image50 : image21, is50 ? sim::kBiosLayout50 : sim::kBiosLayout21))
                checkingSince = clock.now();
            t.faults().requestLossRate = checkingSince && clock.now() - *checkingSince < 1s ? 1 : 0;
        };
        ui.questions.clear();
        ui.answers = {true, true, true, true};
        g.autoRetry = c.autoRetry ? 1 : 0;
        ASSERT_TRUE(loader.run(is50 ? file50() : file21(), is50 ? LoaderGeneration::Zet50 : LoaderGeneration::Zet21,
                               {address}))
            << c.what;
        EXPECT_EQ(loader.lines()[0].result, kResultOk) << c.what;
        EXPECT_EQ(loader.summary(), "ZET " + std::to_string(address) + "----Tamam\r\n") << c.what;
        const auto& taken = t.commandsTaken();
        EXPECT_EQ(taken.back(), cmd::kPing) << c.what;
        if (c.autoRetry) {
            EXPECT_TRUE(ui.questions.empty()) << c.what;
        } else {
            EXPECT_FALSE(ui.questions.empty()) << c.what;
        }
        ++address;
    }
}

}  // namespace
}  // namespace zet
