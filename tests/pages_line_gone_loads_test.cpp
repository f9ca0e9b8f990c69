// The loads when the port's device goes away (the simulated adapter pulled out) on a virtual clock: a
// lost line is no failed block to try again. Each load ends within one wait of the pull, with the lost
// line's result, whether the runner answers every question with yes (zetctl --yes), with no, or the
// automatic retry is on, and no retry question is asked for it. Also: a line lost while the terminal
// restarts ends the load at once, the full test checks its BIOS file before it sends anything, and a
// stopped sector erase says how far it got.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>

#include "core/channel/ZET50LowLevel.h"
#include "core/pages/hwtest/FullTest.h"
#include "core/pages/loading/BiosListLoad.h"
#include "core/pages/loading/ItLists.h"
#include "core/pages/memory/SectorErase.h"
#include "core/pages/network/ScanListActions.h"
#include "core/protocol/ProtocolCatalogue.h"
#include "core/shell/UDil.h"
#include "sim/SimSerialLine.h"
#include "sim/state/BiosImage.h"
#include "support/SimPortTest.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

using namespace std::chrono_literals;

// One answer wait and a little: the most a load may go on after the device went away.
constexpr auto kGoneWithin = 300ms;

// How the runner answers the retry question.
enum class GoneAnswers { No, YesToAll, AutomaticRetry };

const char* goneAnswersName(GoneAnswers a) {
    switch (a) {
    case GoneAnswers::No: return "no";
    case GoneAnswers::YesToAll: return "yes to all";
    case GoneAnswers::AutomaticRetry: return "automatic retry";
    }
    return "";
}

class GoneLoadsTest : public test::SimPortTest, protected BiosListSink {
protected:
    // A terminal of its own for each case, at the next address: `at`.
    sim::SimTerminal& addTerminal() {
        ++at;
        return line.add(sim::defaultTerminal(sim::Model::Zet50, at, 115200));
    }
    std::filesystem::path biosFile() {
        const auto path = dir.path() / "bios567.zet";
        const std::vector<std::uint8_t> bytes = sim::biosFileBytes(sim::makeBiosImage50("5.67"), sim::kBiosLayout50);
        test::writeFileBytes(path, std::string(bytes.begin(), bytes.end()));
        return path;
    }
    std::filesystem::path itFile() {
        const auto path = dir.path() / "table.itf";
        test::writeFileBytes(path, std::string(64 * 200, '\x42'));
        return path;
    }
    // A fresh line and runner for the next case, the adapter plugged in again.
    void reset(GoneAnswers answers) {
        line.plugAdapter();
        port.ClosePort();
        channels.CloseChannel(1);
        ui = test::ScriptedUi{};
        if (answers == GoneAnswers::YesToAll) ui.answers = std::deque<bool>(1000, true);
        g.autoRetry = answers == GoneAnswers::AutomaticRetry ? 1 : 0;
        g.abortFlag = 0;
        pulledAt.reset();
    }
    // Pulls the adapter at the first look at the window once `command` was taken `count` times. A load
    // that goes on and on after the pull is stopped (Stop and the abort flag) after 100 more looks, so
    // that it fails the test instead of hanging it.
    void pullAfter(const sim::SimTerminal& t, std::uint8_t command, long count) {
        ui.onProcessEvents = [this, &t, command, count, looksAfter = 0]() mutable {
            if (pulledAt) {
                if (++looksAfter > 100) {
                    ui.stop = true;
                    g.abortFlag = 1;
                }
                return;
            }
            if (std::count(t.commandsTaken().begin(), t.commandsTaken().end(), command) < count) return;
            line.pullAdapter();
            pulledAt = clock.now();
        };
    }

    ZET50LowLevel channels{g, opener};
    FullTestView fullTestView;
    std::optional<Clock::time_point> pulledAt;
    std::uint8_t at = 0;
};

TEST_F(GoneLoadsTest, ALostLineEndsEveryLoadAtOnceWithoutTheRetryQuestion) {
    struct Row {
        const char* load;
        std::uint8_t pulledAfter;  // the command whose 20th copy is the last one taken
        std::function<std::uint8_t()> run;
    };
    const auto bios = biosFile();
    const auto it = itFile();
    // The command interface's block sender on its own, with whatever the flags say.
    const auto senderAlone = [&]() -> std::uint8_t {
        g.targetAddress = at;
        if (port.PreparePort() != 0) return 255;
        BiosFile image;
        if (readBiosFile(g, bios, BiosGeneration::Zet50, UDil::sFileCannotOpen, image)) return 255;
        if (port.PrepareBios50(image.buffer) != kResultOk) return 255;
        int block = 0;
        bool finished = false;
        std::uint8_t r = kResultOk;
        // Bounded, so that a sender that never gives up fails the test instead of hanging it.
        for (int calls = 0; calls < 2000 && r == kResultOk && !finished; ++calls)
            r = port.SendBiosBlock50(image.buffer, block, finished, ui);
        return r;
    };
    const Row rows[] = {
        {"block sender", cmd::kBiosBlock, senderAlone},
        {"scan list BIOS load", cmd::kBiosBlock,
         [&] {
             return loadBios({port, channels, g, ui}, at, BiosGeneration::Zet50, bios).result;
         }},
        {"scan list IT load", cmd::kWriteFlash,
         [&] {
             return loadInterpreterTable({port, channels, g, ui}, at, it).result;
         }},
        {"full test BIOS step", cmd::kBiosBlock,
         [&]() -> std::uint8_t {
             FullTestOptions options;
             options.steps = {};
             options.steps[0] = true;
             options.biosFile = bios;
             options.seed = 7;
             if (port.PreparePort() != 0) return 255;
             const FullTestOutcome o = runFullTest({port, channels, g, ui}, at, options, fullTestView);
             const bool stoppedThere = o.lineLost && o.stoppedStep == 1 && o.stopReason == LineLostText(g, 1);
             return stoppedThere ? kResultLineLost : 255;
         }},
        {"channel IT list", cmd::kWriteFlash,
         [&]() -> std::uint8_t {
             ItListRun lists({port, channels, g, ui}, *this);
             if (!lists.run(ItListKind::ItLoad, {at}, {it, false}) || lists.lines().size() != 1) return 255;
             return lists.lines()[0].result;
         }},
        {"channel BIOS list", cmd::kBiosBlock,
         [&]() -> std::uint8_t {
             BiosListLoad load({port, channels, g, ui}, *this);
             if (!load.run(bios, LoaderGeneration::Zet50, {at}) || load.lines().size() != 1) return 255;
             return load.lines()[0].result;
         }},
    };
    for (const Row& r : rows) {
        for (const GoneAnswers answers : {GoneAnswers::No, GoneAnswers::YesToAll, GoneAnswers::AutomaticRetry}) {
            SCOPED_TRACE(std::string(r.load) + ", " + goneAnswersName(answers));
            reset(answers);
            sim::SimTerminal& t = addTerminal();
            pullAfter(t, r.pulledAfter, 20);
            const std::uint8_t result = r.run();
            ASSERT_TRUE(pulledAt.has_value());
            EXPECT_EQ(result, kResultLineLost);
            EXPECT_LT(clock.now() - *pulledAt, kGoneWithin);
            EXPECT_TRUE(ui.questions.empty()) << ui.questions.size() << " questions, the first: "
                                              << (ui.questions.empty() ? "" : ui.questions[0].text);
        }
    }
}

TEST_F(GoneLoadsTest, TheChannelItListSaysTheLineWasLostNotThatPacketsAreDamaged) {
    reset(GoneAnswers::AutomaticRetry);
    sim::SimTerminal& t = addTerminal();
    pullAfter(t, cmd::kWriteFlash, 20);
    ItListRun lists({port, channels, g, ui}, *this);
    ASSERT_TRUE(lists.run(ItListKind::ItLoad, {at}, {itFile(), false}));
    EXPECT_EQ(lists.summary(), "ZET 1-----Port Bağlantısı Kopt\r\n") << "the result text cut to 20";
    const std::vector<std::string> log = test::logLinesOf(g.home.operationLog());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("Sonuç:Port Bağlantısı Koptu"), std::string::npos) << log[0];
}

TEST_F(GoneLoadsTest, ALineLostWhileTheTerminalRestartsEndsTheLoadWithoutWaitingOutTheRestart) {
    struct Row {
        const char* load;
        std::function<bool()> lost;  // ran, and ended with the lost line
    };
    const auto bios = biosFile();
    const Row rows[] = {
        {"scan list BIOS load",
         [&] {
             return loadBios({port, channels, g, ui}, at, BiosGeneration::Zet50, bios).result == kResultLineLost;
         }},
        {"full test BIOS step",
         [&] {
             FullTestOptions options;
             options.steps = {};
             options.steps[0] = true;
             options.biosFile = bios;
             return port.PreparePort() == 0 && runFullTest({port, channels, g, ui}, at, options, fullTestView).lineLost;
         }},
        {"channel BIOS list",
         [&] {
             BiosListLoad load({port, channels, g, ui}, *this);
             return load.run(bios, LoaderGeneration::Zet50, {at}) && load.lines().size() == 1 &&
                    load.lines()[0].result == kResultLineLost;
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.load);
        reset(GoneAnswers::No);
        sim::SimTerminal& t = addTerminal();
        // The preparation's restart was taken: the terminal restarts into its loader.
        pullAfter(t, cmd::kRestart, 1);
        EXPECT_TRUE(r.lost());
        ASSERT_TRUE(pulledAt.has_value());
        EXPECT_LT(clock.now() - *pulledAt, kGoneWithin) << "the 100 reset steps are not waited out";
        EXPECT_EQ(std::count(t.commandsTaken().begin(), t.commandsTaken().end(), cmd::kBiosBlock), 0);
    }
}

TEST_F(GoneLoadsTest, TheFullTestChecksItsBiosFileBeforeItSendsAnything) {
    const auto large = dir.path() / "large.zet";
    test::writeFileBytes(large, std::string(70000, '\x01'));
    const auto empty = dir.path() / "empty.zet";
    test::writeFileBytes(empty, "");
    struct Row {
        const char* what;
        std::filesystem::path file;
        std::string text;  // the message and step 1's result
    };
    const Row rows[] = {
        {"no file chosen", {}, ""},
        {"a file that is not there", dir.path() / "none.zet", "Dosya Açılamadı"},
        {"an empty file", empty, "Dosya Boş: " + empty.string()},
        {"a file too large for a 5.0", large,
         "Dosya, seçilen ZET için fazla büyük (ZET 5.0: 70000 > 61504 bytes): " + large.string()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        reset(GoneAnswers::No);
        sim::SimTerminal& t = addTerminal();
        FullTestOptions options;
        options.biosFile = r.file;  // every step ticked
        ASSERT_EQ(port.PreparePort(), 0);
        const FullTestOutcome o = runFullTest({port, channels, g, ui}, at, options, fullTestView);
        EXPECT_TRUE(t.commandsTaken().empty()) << t.commandsTaken().size() << " commands taken";
        EXPECT_FALSE(o.passed);
        EXPECT_EQ(o.failedStep, 1);
        ASSERT_EQ(o.report.steps.size(), 1u);
        EXPECT_EQ(o.report.steps[0].text, r.text);
        EXPECT_TRUE(o.reportFile.empty()) << "no report on a unit that was not tested";
        ASSERT_EQ(ui.messages.size(), 1u);
        if (!r.text.empty()) {
            EXPECT_EQ(ui.messages[0].text, r.text);
        }
    }
}

TEST_F(GoneLoadsTest, AStoppedSectorEraseSaysHowManySectorsItGaveTheTerminal) {
    reset(GoneAnswers::No);
    addTerminal();
    int steps = 0;
    ui.onProcessEvents = [&] { ui.stop = ++steps == 7; };
    const SectorEraseOutcome stopped = eraseFlashSectors({port, channels, g, ui}, at, 10, 109);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.sectorsAsked, 100);
    EXPECT_EQ(stopped.sectorsErased, 7);

    ui.stop = false;
    ui.onProcessEvents = nullptr;
    const SectorEraseOutcome done = eraseFlashSectors({port, channels, g, ui}, at, 10, 19);
    EXPECT_FALSE(done.stopped);
    EXPECT_EQ(done.sectorsErased, 10);
    EXPECT_EQ(done.sectorsAsked, 10);
}

}  // namespace
}  // namespace zet
