// The counter graph's rules: the settings as the set-up page reads them, the legend, the line colours and
// the value-mark caption; against a simulated terminal on a virtual clock: the address change, the poll,
// the sliding window, the difference kind, and the two timers run as one loop; on a scripted line: a poll
// answered with status 1 stops the sampling.

#include <gtest/gtest.h>

#include "core/pages/monitor/CounterGraph.h"
#include "core/protocol/ProtocolCatalogue.h"
#include "sim/SimSerialLine.h"
#include "support/ScriptedPort.h"
#include "support/ScriptedUi.h"
#include "support/SimPortTest.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

using Bytes = std::vector<std::uint8_t>;
// The settings hold the kind as a plain int, so an unlisted number can be stored; the tests cast
// the enum once here and pass raw numbers where they want an unknown kind.
constexpr int kInstant = static_cast<int>(GraphKind::Instant);
constexpr int kDifference = static_cast<int>(GraphKind::Difference);

// Copies a line into a vector, so a test can compare the whole line with a literal list in one
// expectation. Counters are numbered from 1, not from 0.
std::vector<GraphPoint> pointsOf(const CounterGraph& graph, std::size_t counter) {
    return {graph.line(counter).begin(), graph.line(counter).end()};
}

TEST(CounterGraphRules, StoredSettingsAreReadAsTheSetUpPageReadsThem) {
    // A mask above 31 is read as 31 rather than cut to its low five bits. Cutting would turn 32
    // into 0 and 33 into 1, and these rows would fail.
    const std::pair<int, int> masks[] = {{0, 0}, {5, 5}, {31, 31}, {32, 31}, {33, 31}, {255, 31}};
    for (const auto& [stored, read] : masks) EXPECT_EQ(counterMaskAtSetUp(stored), read) << stored;

    // Just 2 selects the difference kind, and the other numbers fall back to instant. 258 is 256 +
    // 2, so it would pass as 2 if the value were narrowed to a byte before the test.
    const std::pair<int, GraphKind> kinds[] = {{1, GraphKind::Instant},  {2, GraphKind::Difference},
                                               {0, GraphKind::Instant},  {3, GraphKind::Instant},
                                               {-2, GraphKind::Instant}, {258, GraphKind::Instant}};
    for (const auto& [stored, kind] : kinds) EXPECT_EQ(graphKindOf(stored), kind) << stored;

    const CounterGraphSettings fresh;
    EXPECT_EQ(fresh.periodMs, 500);
    EXPECT_EQ(fresh.counterMask, 0) << "no counter is chosen until the user chooses one";
}

TEST(CounterGraphRules, TheLegendIsHiddenExactlyWhenOneCounterIsDrawn) {
    struct Row {
        int mask;
        std::size_t drawn;
        bool legend;
    };
    // Bit n-1 stands for counter n, so 0b10100 draws counters 3 and 5. The empty mask still shows
    // the legend: the rule is "exactly one", not "fewer than two".
    const Row rows[] = {{0b00010, 1, false}, {0b00011, 2, true}, {0b10000, 1, false},
                        {0b11111, 5, true},  {0b10100, 2, true}, {0, 0, true}};
    for (const Row& r : rows) {
        EXPECT_EQ(drawnCounterCount(r.mask), r.drawn) << r.mask;
        EXPECT_EQ(legendShown(r.mask), r.legend) << r.mask;
    }
    // Bit 1 of the mask is counter 2. An off-by-one between bit and counter number would swap the
    // results of this line and the next.
    EXPECT_TRUE(counterDrawn(0b00010, 2));
    EXPECT_FALSE(counterDrawn(0b00010, 1));
    EXPECT_FALSE(counterDrawn(0b11111, 6)) << "there are five counters";
}

TEST(CounterGraphRules, LineColoursFollowTheCounterAndTheKind) {
    struct Row {
        std::size_t counter;
        std::string_view instant;
        std::string_view difference;
    };
    // Counters 3 and 4 trade yellow and blue between the two kinds while the others keep their
    // colour, so a colour table shared by both kinds would be wrong.
    const Row rows[] = {{1, "red", "red"},     {2, "green", "green"}, {3, "yellow", "blue"},
                        {4, "blue", "yellow"}, {5, "white", "white"}};
    for (const Row& r : rows) {
        EXPECT_EQ(seriesColourName(GraphKind::Instant, r.counter), r.instant) << r.counter;
        EXPECT_EQ(seriesColourName(GraphKind::Difference, r.counter), r.difference) << r.counter;
    }
}

TEST(CounterGraphRules, TheValueMarkBoxSaysWhatClickingItWouldDo) {
    // The argument tells whether the values are shown now, and the caption names the opposite
    // action. Index 0 is the Turkish text and index 1 the English one.
    EXPECT_STREQ(showValueCaption(false)[0], "Sayaç değerlerini göster");
    EXPECT_STREQ(showValueCaption(false)[1], "Show counter values");
    EXPECT_STREQ(showValueCaption(true)[0], "Sayaç değerlerini gizle");
    EXPECT_STREQ(showValueCaption(true)[1], "Hide counter values");
}

// --- Against a simulated 5.0 terminal at address 1.

class CounterGraphSimTest : public test::SimPortTest {
protected:
    // The terminal goes on the line before the port is opened, at the same speed as the port. The
    // check is an EXPECT because gtest's ASSERT macros return from the function and cannot be used
    // in a constructor.
    CounterGraphSimTest() {
        g.receiveMode = kReceiveFramed;
        terminal = &line.add(sim::defaultTerminal(sim::Model::Zet50, 1, 115200));
        EXPECT_EQ(port.OpenPort(1, kBaudIndex115200), 0);
    }
    sim::BasicState& basic() { return terminal->state().basic; }
    // Takes the size of the command log noted before an action and returns what was logged after
    // it, so the commands of earlier set-up do not disturb the comparison.
    Bytes commandsSince(std::size_t from) const {
        return {terminal->commandsTaken().begin() + static_cast<std::ptrdiff_t>(from), terminal->commandsTaken().end()};
    }
    // Sets the terminal's counters, polls them and runs one period.
    bool sample(CounterGraph& graph, const CounterValues& counters) {
        // The counters must be set before the poll, since the period tick works from the values
        // the latest poll kept. The return value is the tick's own: false when it took starting
        // values, true when it added points.
        basic().counters = counters;
        EXPECT_TRUE(graph.poll(port, 1).ok);
        return graph.periodTick();
    }

    sim::SimTerminal* terminal = nullptr;
};

TEST_F(CounterGraphSimTest, TheAddressChangeWritesParameter21IdentifiesAndStartsAnEmptyChart) {
    CounterGraph graph({500, 0b1, kInstant}, 20);
    // The first sample gives the starting values and the second gives the first point, which is
    // why two samples leave one point on the line.
    sample(graph, {1, 0, 0, 0, 0});
    sample(graph, {2, 0, 0, 0, 0});
    ASSERT_EQ(graph.line(1).size(), 1u);

    const std::size_t before = terminal->commandsTaken().size();
    // The last argument is the new window, 7 in place of 20. The change must drop the old points,
    // the sample count and the old window together, or points of two terminals would share one
    // chart.
    const VersionLabels versions = graph.changeAddress(port, 1, 7);
    EXPECT_EQ(commandsSince(before), (Bytes{cmd::kWriteNumberedParameter, cmd::kReadIdentity}));
    EXPECT_EQ(versions.hardware, "KEYZET  5.0");
    EXPECT_EQ(versions.software, "BIOS    5.41");
    EXPECT_TRUE(graph.line(1).empty());
    EXPECT_EQ(graph.sampleCount(), 0);
    EXPECT_EQ(graph.windowSize(), 7);

    // Nobody at 99: the chart page's own captions, in either language.
    for (const std::uint8_t language : {0, 1}) {
        g.languageIndex = language;
        const VersionLabels none = graph.changeAddress(port, 99, 20);
        EXPECT_EQ(none.hardware, language == 0 ? "ZET Donanım Versiyon" : "ZET Hardware Version");
        EXPECT_EQ(none.software, language == 0 ? "ZET Yazılım Versiyon" : "ZET Software Version");
    }
}

TEST_F(CounterGraphSimTest, APollReadsTheInputsThenTheStatusAndKeepsTheCounters) {
    CounterGraph graph({500, 0b1, kInstant}, 20);
    // 0x05 has bits 0 and 2 set, so lamps 1 and 3 are lit. The counters include a negative value
    // and one near the 32-bit limit, to show that the sign and the high byte survive the exchange.
    basic().inputs = 0x05;
    basic().counters = {10, -20, 30, 40, 2000000000};
    const std::size_t before = terminal->commandsTaken().size();
    const CounterGraph::Poll p = graph.poll(port, 1);
    EXPECT_EQ(commandsSince(before), (Bytes{cmd::kReadInputs, cmd::kPoll}));
    EXPECT_TRUE(p.ok);
    EXPECT_TRUE(p.startsSampling);
    EXPECT_EQ(p.statusText, ResultText(g, 0));
    EXPECT_EQ(p.lamps, (std::array<bool, 5>{true, false, true, false, false})) << "lamp n shows bit n-1";
    EXPECT_EQ(p.counters, (CounterValues{10, -20, 30, 40, 2000000000}));
    EXPECT_TRUE(graph.sampling());
    // Sampling already runs after the first good poll. If a later poll reported a start again, the
    // period would be restarted and might never run out.
    EXPECT_FALSE(graph.poll(port, 1).startsSampling) << "a running period is left alone";

    // A terminal that does not answer stops the sampling and leaves the latest values as they were.
    const CounterGraph::Poll silent = graph.poll(port, 99);
    EXPECT_FALSE(silent.ok);
    EXPECT_EQ(silent.status, kResultNoAnswer);
    EXPECT_FALSE(graph.sampling());
    EXPECT_EQ(graph.latest(), (CounterValues{10, -20, 30, 40, 2000000000}));
}

TEST_F(CounterGraphSimTest, EachLineHoldsAtMostTheWindowAndTheNewestPointPushesOutTheOldest) {
    for (const int window : {1, 3, 20}) {
        // Mask 0b10101 draws counters 1, 3 and 5 and leaves 2 and 4 out. A window of 1 is the
        // extreme case, where each new point replaces the only one held.
        CounterGraph graph({500, 0b10101, kInstant}, window);
        EXPECT_FALSE(sample(graph, {0, 0, 0, 0, 0})) << "the first period only takes the starting values";
        for (int point = 1; point <= window + 5; ++point) {
            ASSERT_TRUE(sample(graph, {point, 0, 10 * point, 0, -point}));
            const std::size_t held = static_cast<std::size_t>(std::min(point, window));
            for (const std::size_t counter : {1u, 3u, 5u}) {
                ASSERT_EQ(graph.line(counter).size(), held) << "window " << window << " point " << point;
                // With window 3 and point 5 the line holds three points: the front is at max(1, 5
                // - 3 + 1) = 3 and the back at 5. The x values keep counting up and are not
                // renumbered when the window slides.
                EXPECT_EQ(graph.line(counter).front().x, std::max(1, point - window + 1));
                EXPECT_EQ(graph.line(counter).back().x, point);
            }
            EXPECT_TRUE(graph.line(2).empty() && graph.line(4).empty()) << "counters not drawn get no points";
        }
    }
    // Window 20: points 1..20, then the 21st takes the place of the first.
    CounterGraph graph({500, 0b1, kInstant}, 20);
    // Twenty-one samples make twenty points, because value 0 is taken as the start. From then on x
    // and y are equal, which makes a shifted point easy to see.
    for (int value = 0; value <= 20; ++value) sample(graph, {value, 0, 0, 0, 0});
    EXPECT_EQ(graph.line(1).front(), (GraphPoint{1, 1}));
    EXPECT_EQ(graph.line(1).size(), 20u);
    sample(graph, {21, 0, 0, 0, 0});
    EXPECT_EQ(graph.line(1).size(), 20u);
    EXPECT_EQ(graph.line(1).front(), (GraphPoint{2, 2}));
    EXPECT_EQ(graph.line(1).back(), (GraphPoint{21, 21}));
}

TEST_F(CounterGraphSimTest, TheKindDecidesBetweenTheValueAndItsGrowthOverThePeriod) {
    struct Row {
        int kind;
        std::vector<GraphPoint> points;
    };
    // Counter 2 reads 100, 130 and 130 at three period ticks.
    const Row rows[] = {{kDifference, {{1, 30}, {2, 0}}}, {kInstant, {{1, 130}, {2, 130}}}, {7, {{1, 130}, {2, 130}}}};
    for (const Row& r : rows) {
        CounterGraph graph({500, 0b10, r.kind}, 20);
        for (const std::int32_t value : {100, 130, 130}) sample(graph, {0, value, 0, 0, 0});
        EXPECT_EQ(pointsOf(graph, 2), r.points) << "kind " << r.kind;
    }
    // The growth of a counter that wraps needs more than 32 bits.
    CounterGraph graph({500, 0b1, kDifference}, 20);
    sample(graph, {2147483647, 0, 0, 0, 0});
    // Written as a subtraction because 2147483648 does not fit in an int. The growth is
    // -2147483648 - 2147483647 = -4294967295, so the subtraction has to be made in 64 bits.
    sample(graph, {-2147483647 - 1, 0, 0, 0, 0});
    EXPECT_EQ(graph.line(1).back().y, -4294967295LL);
}

TEST_F(CounterGraphSimTest, TheBoundsCoverEveryDrawnPoint) {
    CounterGraph graph({500, 0b11, kInstant}, 20);
    EXPECT_FALSE(graph.bounds()) << "nothing drawn yet";
    // These are the starting values and make no point, so the -3 must not pull the lower bound
    // down. The bounds come from (9, 4) and (2, 1) across both drawn lines.
    sample(graph, {5, -3, 0, 0, 0});
    sample(graph, {9, 4, 0, 0, 0});
    sample(graph, {2, 1, 0, 0, 0});
    const std::optional<GraphBounds> box = graph.bounds();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->minX, 1);
    EXPECT_EQ(box->maxX, 2);
    EXPECT_EQ(box->minY, 1);
    EXPECT_EQ(box->maxY, 9);
}

TEST_F(CounterGraphSimTest, TheLoopPollsEvery20MsAndSamplesOncePerPeriod) {
    basic().counters = {100, 0, 0, 0, 0};
    CounterGraph graph({100, 0b1, kInstant}, 20);
    test::ScriptedUi ui;
    std::vector<Clock::duration> sampledAt;
    int polls = 0;
    CounterGraphObserver observer;
    observer.polled = [&](const CounterGraph::Poll&) { ++polls; };
    observer.sampled = [&](const CounterGraph&) {
        sampledAt.push_back(clock.elapsed());
        // Raised after the sample was taken, so the next period finds a value 5 higher. The points
        // therefore read 100, 105, 110, and a doubled or skipped sample would show in them.
        basic().counters[0] += 5;
    };
    const auto start = clock.elapsed();
    // The 3 ends the run after three samples. The next test passes 0 there and ends the loop
    // through the stop flag instead.
    EXPECT_EQ(runCounterGraph({port, channels, g, ui}, 1, graph, 100, 3, observer), kResultOk);
    ASSERT_EQ(sampledAt.size(), 3u);
    // The period starts with the first good poll: its first tick only takes the starting values.
    using std::chrono::milliseconds;
    for (std::size_t n = 0; n < sampledAt.size(); ++n) {
        // The tick at about 100 ms takes the starting values, so the first point falls due at 200
        // ms and the others at 300 and 400. The slack is one poll interval.
        const auto due = start + milliseconds(200 + 100 * static_cast<int>(n));
        EXPECT_GE(sampledAt[n], due) << n;
        EXPECT_LT(sampledAt[n], due + milliseconds(20)) << n;
    }
    // The run lasts about 400 ms, which at 20 ms a poll gives 20 polls and one more at the start.
    // The lower limit of 12 allows for longer gaps between polls.
    EXPECT_GE(polls, 12) << "a poll every 20 ms or so";
    EXPECT_LE(polls, 21);
    EXPECT_EQ(pointsOf(graph, 1), (std::vector<GraphPoint>{{1, 100}, {2, 105}, {3, 110}}));
}

TEST_F(CounterGraphSimTest, TheLoopAddsNothingWhileTheTerminalDoesNotAnswerAndEndsOnStop) {
    CounterGraph graph({100, 0b1, kInstant}, 20);
    test::ScriptedUi ui;
    int polls = 0;
    bool sampled = false;
    CounterGraphObserver observer;
    observer.polled = [&](const CounterGraph::Poll& p) {
        EXPECT_FALSE(p.ok);
        // The fifth poll sets the stop flag, and the count of exactly 5 below shows that no
        // further poll follows it.
        ui.stop = ++polls == 5;
    };
    observer.sampled = [&](const CounterGraph&) { sampled = true; };
    EXPECT_EQ(runCounterGraph({port, channels, g, ui}, 99, graph, 100, 0, observer), kResultNoAnswer);
    EXPECT_EQ(polls, 5);
    // Sampling starts with a good poll, and address 99 gives none, so no period runs, not even one
    // for the starting values.
    EXPECT_FALSE(sampled);
    EXPECT_EQ(graph.sampleCount(), 0);
}

// --- On a scripted line: the terminal answers the status read with its own code 1.

class CounterGraphScriptedTest : public test::ScriptedPortTest {};

TEST_F(CounterGraphScriptedTest, APollCode1StopsTheSamplingUntilAGoodPoll) {
    // Counter 1 is tag 5 (four bytes, low byte first); inputs are tag 10.
    const Bytes counter1Is7 = {0x05, 0x07, 0x00, 0x00, 0x00, 0x0A, 0x01};
    // A poll takes two answers, one for the inputs and one for the status, so these six serve
    // three polls. The second poll has a good inputs answer and fails on its status code 1.
    script.answerWrites({test::answerFrame(5, 0), test::answerFrame(5, 0, counter1Is7), test::answerFrame(5, 0),
                         test::answerFrame(5, 1), test::answerFrame(5, 0), test::answerFrame(5, 0, counter1Is7)});
    CounterGraph graph({500, 0b1, kInstant}, 20);
    const CounterGraph::Poll good = graph.poll(zet, 5);
    EXPECT_TRUE(good.ok);
    EXPECT_EQ(good.counters[0], 7);
    EXPECT_TRUE(graph.sampling());

    const CounterGraph::Poll one = graph.poll(zet, 5);
    EXPECT_EQ(one.status, 1);
    EXPECT_FALSE(one.ok);
    EXPECT_EQ(one.statusText, ResultText(g, 1));
    EXPECT_FALSE(graph.sampling()) << "code 1 stops the period";
    // The failed poll carried no counters, so the 7 from the poll before must still stand.
    EXPECT_EQ(graph.latest()[0], 7);

    const CounterGraph::Poll again = graph.poll(zet, 5);
    EXPECT_TRUE(again.ok && again.startsSampling) << "a good poll starts it again";
    EXPECT_TRUE(graph.sampling());
}

}  // namespace
}  // namespace zet
