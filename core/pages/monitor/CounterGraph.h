#pragma once
// The counter graph: a live line chart of up to five counters of one terminal. A set-up page chooses the
// sampling period, the counters and the kind of value (the counter itself or its change over a period);
// the chart page polls the terminal and adds one point per period to each chosen counter's line, keeping
// a sliding window of points. The rules are here, for the pages, zetctl and the tests alike.

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/command/ZET.h"
#include "core/pages/common/OperationContext.h"
#include "core/pages/common/TerminalStatus.h"
#include "core/pages/monitor/SimpleMonitor.h"
#include "core/shell/TextPair.h"
#include "core/shell/UiHooks.h"

namespace zet {

constexpr std::size_t kGraphCounters = kMonitorCounters;

// The sampling period the program starts with, the step of its spin edit and the range it takes.
constexpr int kGraphFirstPeriodMs = 500;
constexpr int kGraphPeriodStepMs = 100;
constexpr int kGraphShortestPeriodMs = 100;
constexpr int kGraphLongestPeriodMs = 3'600'000;
// The chart page polls its terminal this often, so that each period tick finds fresh values.
constexpr int kGraphPollMs = 20;
// The window (points per line) the chart page starts with, and the range its spin edit takes.
constexpr int kGraphFirstWindow = 20;
constexpr int kGraphSmallestWindow = 1;
constexpr int kGraphLargestWindow = 10'000;
// The mask with every counter drawn; a stored mask above it is cut to it when the set-up page opens.
constexpr int kGraphAllCounters = 31;

// What a line shows at each period: the counter's value, or how much it grew since the last period.
// Stored as the numbers 1 and 2.
enum class GraphKind { Instant = 1, Difference = 2 };

// What the set-up page chooses and the chart page draws, kept for the program's run.
struct CounterGraphSettings {
    int periodMs = kGraphFirstPeriodMs;
    int counterMask = 0;  // bit n-1 set: counter n is drawn
    int kind = static_cast<int>(GraphKind::Instant);  // read through graphKindOf
};

// The mask the set-up page starts from: 32 or more becomes 31 (every counter).
int counterMaskAtSetUp(int stored);
// The kind a stored number means: 2 is the difference, anything else the instant value.
GraphKind graphKindOf(int stored);
// Whether counter `counter` (1..5) is drawn under `mask`.
bool counterDrawn(int mask, std::size_t counter);
std::size_t drawnCounterCount(int mask);
// The legend names the lines; a single line needs no legend.
bool legendShown(int mask);
// The caption of the value-mark check box: what checking or unchecking it would do next.
const TextPair& showValueCaption(bool marksShown);

// The colour of counter `counter`'s line (1..5) as a colour name. The five names mean the same colours
// on Windows and in the CSS/SVG table Qt reads them from (green is 0,128,0 in both).
std::string_view seriesColourName(GraphKind kind, std::size_t counter);

// One point of a line: x is the sample count, y the value or the difference (a difference of two 32-bit
// counters needs more than 32 bits).
struct GraphPoint {
    int x = 0;
    std::int64_t y = 0;
    bool operator==(const GraphPoint&) const = default;
};

// The smallest box around every point of the drawn lines; none while they are all empty.
struct GraphBounds {
    int minX = 0;
    int maxX = 0;
    std::int64_t minY = 0;
    std::int64_t maxY = 0;
};

// The version labels of the chart page after an identify: the terminal's texts, or "ZET Donanım Versiyon"
// and "ZET Yazılım Versiyon" when its hardware text is empty.
VersionLabels graphVersionLabels(const ProjectGlobals& g);

// One chart: what the polls found and the points of the drawn lines.
class CounterGraph {
public:
    // Draws the counters and the kind of `settings` (as they are now), with a window of `windowSize`.
    CounterGraph(const CounterGraphSettings& settings, int windowSize);

    // What one poll found.
    struct Poll {
        std::uint8_t status = 0;  // the status read's result
        std::string statusText;   // and its text
        bool ok = false;          // status 0: the values below are the terminal's, and sampling runs
        // The first good poll since the chart started or since a failed poll: the sampling period starts
        // now. A period that already runs is left alone, so that polls 20 ms apart never put its tick off.
        bool startsSampling = false;
        std::array<bool, kMonitorInputs> lamps{};  // lamp n from input bit n-1
        CounterValues counters{};
    };

    // The address changed (or the page opened): the parameter-21 write (1, 0), the identity, then a
    // refresh with `windowSize`. Returns the version labels to show.
    VersionLabels changeAddress(ZET& port, std::uint8_t address, int windowSize);
    // One poll: the inputs, then the status. Status 0 keeps the counters as the latest values and starts
    // the sampling (if it was not running); any other status stops it, and the chart keeps what it shows.
    Poll poll(ZET& port, std::uint8_t address);
    // Empties the lines and starts counting samples again, with a window of `windowSize` points.
    void refresh(int windowSize);
    // One sampling period. The first one after a refresh only takes the starting values; each one after it
    // adds a point to every drawn line (the oldest goes first when the line holds a window already).
    // Returns whether points were added.
    bool periodTick();

    // Whether the sampling period runs: since the last good poll, until a poll fails.
    bool sampling() const { return sampling_; }
    int mask() const { return mask_; }
    GraphKind kind() const { return kind_; }
    int windowSize() const { return window_; }
    int sampleCount() const { return samples_; }
    const CounterValues& latest() const { return latest_; }
    // The points of counter `counter`'s line (1..5), oldest first; always empty for a counter not drawn.
    const std::deque<GraphPoint>& line(std::size_t counter) const { return lines_.at(counter - 1); }
    std::optional<GraphBounds> bounds() const;

private:
    int mask_;
    GraphKind kind_;
    int window_;
    int samples_ = 0;
    bool sampling_ = false;
    CounterValues latest_{};
    CounterValues previous_{};
    std::array<std::deque<GraphPoint>, kGraphCounters> lines_{};
};

// What runCounterGraph reports besides the points: a poll, as it happened.
struct CounterGraphObserver {
    std::function<void(const CounterGraph::Poll&)> polled;
    // A period tick that added points; the points are the lines' newest.
    std::function<void(const CounterGraph&)> sampled;
};

// The chart page's two timers as one loop on the port's clock: a poll every kGraphPollMs (counted from
// the end of the last one, as the page restarts its timer after each poll), and a period tick every
// `periodMs` while the sampling runs (the period starts again with the first good poll after a failed
// one). Ends after `samples` period ticks that added points (0: no limit), when `ui` reports Stop or
// when the line is lost. Returns the last poll's status (kResultLineLost for a lost line).
std::uint8_t runCounterGraph(const OperationContext& ctx, std::uint8_t address, CounterGraph& graph, int periodMs,
                             int samples, const CounterGraphObserver& observer);

}  // namespace zet
