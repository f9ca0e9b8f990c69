// zetctl's runner on the terminal: questions, --yes, progress lines and Stop.

#include <gtest/gtest.h>

#include <sstream>

#include "cli/TerminalUi.h"
#include "core/serial/Clock.h"
#include "core/shell/ProgressMeter.h"

namespace zet::cli {
namespace {

// Runs the terminal runner on string streams and a virtual clock, so that what it asks, prints and
// measures can be compared exactly. A terminal test builds its own Terminal, feeds typed text or
// progress reports to ui and searches err for the outcome; the last test drives the meter alone.
// Rates come out exact because the tests advance the clock themselves. Members are built in
// declaration order, so clock, in and err must stay above ui, which is given them.
struct Terminal {
    explicit Terminal(TerminalUi::Setup setup, std::string typed = "") : in(std::move(typed)), ui(clock, setup, in, err) {}
    VirtualClock clock;
    std::istringstream in;
    std::ostringstream err;
    TerminalUi ui;
};

// The first setup flag is --yes, the second says that someone can be asked, and the third, false
// here, turns on redrawing. In the first case a y is already waiting in the input and the answer
// is still no: without a terminal the typed text does not count.
TEST(TerminalUiQuestions, AreAskedRefusedOrAnsweredByYes) {
    struct Case {
        const char* name;
        TerminalUi::Setup setup;
        const char* typed;
        bool answer;
        const char* said;
    };
    const Case cases[] = {
        {"no terminal, no --yes", {false, false, false}, "y\n", false, "refused: no terminal to ask; --yes answers yes"},
        {"--yes", {true, false, false}, "", true, "yes (--yes)"},
        {"typed y", {false, true, false}, "y\n", true, "[y/N]"},
        {"typed evet", {false, true, false}, "evet\n", true, "[y/N]"},
        {"typed Enter", {false, true, false}, "\n", false, "[y/N]"},
        {"input ended", {false, true, false}, "", false, "[y/N]"},
    };
    for (const Case& c : cases) {
        Terminal t(c.setup, c.typed);
        EXPECT_EQ(t.ui.confirm("Onay", "Tekrar et?"), c.answer) << c.name;
        EXPECT_NE(t.err.str().find("Onay: Tekrar et?"), std::string::npos) << c.name << ": " << t.err.str();
        EXPECT_NE(t.err.str().find(c.said), std::string::npos) << c.name << ": " << t.err.str();
    }
}

TEST(TerminalUiProgress, WithoutATerminalPrintsALineEveryTenthWithRateAndTimeLeft) {
    Terminal t({false, false, false});
    // Of the 21 reports, 0%, 5%, 10% and so on, only the 11 on a full tenth print a line. The
    // clock moves before each report, so the one for 500 bytes comes at 1.1 s, not 1.0 s.
    for (int done = 0; done <= 1000; done += 50) {
        t.clock.advance(std::chrono::milliseconds(100));
        t.ui.progress(Progress{done / 10, static_cast<std::uint64_t>(done), 1000});
    }
    std::size_t lines = 0;
    for (char c : t.err.str()) lines += c == '\n';
    EXPECT_EQ(lines, 11u) << t.err.str();
    // 500 bytes in 1.1 s: 455 B/s, 500 left.
    EXPECT_NE(t.err.str().find("zetctl: 50%  455 B/s, 0:01 left"), std::string::npos) << t.err.str();
    EXPECT_EQ(t.err.str().find('\r'), std::string::npos) << "no redrawing into a log";
}

TEST(TerminalUiProgress, ATransferIsMeasuredFromItsOwnStart) {
    Terminal t({false, false, false});
    // A 5-second wait for a reset, shown in percent, goes before the transfer and is no part of it.
    for (int percent = 1; percent <= 100; ++percent) {
        t.clock.advance(std::chrono::milliseconds(50));
        t.ui.progress(percent);
    }
    // Going back to 0% restarts the measurement, now at 5 s. Counted from the very beginning, the
    // 1000 bytes would have taken 6 s and shown 167 B/s.
    t.ui.progress(0);
    t.clock.advance(std::chrono::seconds(1));
    t.ui.progress(Progress{50, 1000, 2000});
    EXPECT_NE(t.err.str().find("zetctl: 50%  1.0 kB/s, 0:01 left"), std::string::npos) << t.err.str();

    // A second transfer starts over: its bytes are counted from where it began.
    t.clock.advance(std::chrono::seconds(3));
    t.ui.progress(Progress{0, 0, 500});
    t.clock.advance(std::chrono::seconds(1));
    t.ui.progress(Progress{20, 100, 500});
    EXPECT_NE(t.err.str().find("zetctl: 20%  100 B/s, 0:04 left"), std::string::npos) << t.err.str();
}

TEST(TerminalUiProgress, OnATerminalRedrawsOneLineThatEndsBeforeOtherOutput) {
    Terminal t({false, false, true});
    t.ui.progress(10);
    t.ui.progress(20);
    EXPECT_EQ(t.err.str().find('\n'), std::string::npos);
    // The redrawn line is still open at this point, so status has to end it first; otherwise its
    // text would run on after 20%.
    t.ui.status("ZET Aranıyor");
    EXPECT_NE(t.err.str().find("20%\nzetctl: ZET Aranıyor\n"), std::string::npos) << t.err.str();
}

TEST(TerminalUiStop, IsReportedOnceAskedFor) {
    Terminal t({false, false, false});
    EXPECT_FALSE(t.ui.stopRequested());
    t.ui.requestStop();
    EXPECT_TRUE(t.ui.stopRequested());
}

TEST(ProgressMeter, GivesRateAndTimeLeftOnlyForTransfers) {
    VirtualClock clock;
    ProgressMeter meter(clock);
    meter.start();
    EXPECT_EQ(progressFiguresText(meter.update({50, 0, 0}), "left"), "") << "a scan has no bytes";
    EXPECT_EQ(progressFiguresText(meter.update({0, 0, 64000}), "left"), "") << "nothing moved yet";
    clock.advance(std::chrono::seconds(2));
    // 16000 bytes in 2 s make 8000 B/s, and the 48000 bytes still to come take 6 s at that rate.
    const ProgressFigures f = meter.update({25, 16000, 64000});
    EXPECT_DOUBLE_EQ(f.bytesPerSecond, 8000.0);
    ASSERT_TRUE(f.timeLeft);
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(*f.timeLeft).count(), 6);
    EXPECT_EQ(progressFiguresText(f, "kaldı"), "8.0 kB/s, 0:06 kaldı");
}

}  // namespace
}  // namespace zet::cli
