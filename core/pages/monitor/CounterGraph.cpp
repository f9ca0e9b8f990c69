#include "core/pages/monitor/CounterGraph.h"

#include <algorithm>

#include "core/shell/UDil.h"

namespace zet {

namespace {

// The parameter-21 write of every address change, as the simple monitor sends it.
constexpr std::uint8_t kParameter21First = 1;
constexpr std::uint8_t kParameter21Second = 0;

// Line colours by counter (counter 1 first). The difference kind swaps yellow and blue, so that the
// third line of a difference chart is as easy to see as the third of an instant one.
constexpr std::array<std::string_view, kGraphCounters> kInstantColours = {"red", "green", "yellow", "blue", "white"};
constexpr std::array<std::string_view, kGraphCounters> kDifferenceColours = {"red", "green", "blue", "yellow", "white"};

bool isIdentityPadding(char c) { return c == ' ' || c == '\0'; }

}  // namespace

int counterMaskAtSetUp(int stored) { return stored > kGraphAllCounters ? kGraphAllCounters : stored; }

GraphKind graphKindOf(int stored) {
    return stored == static_cast<int>(GraphKind::Difference) ? GraphKind::Difference : GraphKind::Instant;
}

bool counterDrawn(int mask, std::size_t counter) {
    // The range test comes first because counter - 1 would wrap for 0 and a large shift would be
    // undefined. Mask 5 (binary 101) draws counters 1 and 3.
    return counter >= 1 && counter <= kGraphCounters && (mask >> (counter - 1) & 1) != 0;
}

std::size_t drawnCounterCount(int mask) {
    std::size_t drawn = 0;
    for (std::size_t counter = 1; counter <= kGraphCounters; ++counter) drawn += counterDrawn(mask, counter) ? 1 : 0;
    return drawn;
}

// A mask of 0 draws no line and still gives true, since 0 is not 1.
bool legendShown(int mask) { return drawnCounterCount(mask) != 1; }

const TextPair& showValueCaption(bool marksShown) {
    return marksShown ? UDil::sGraphHideValues : UDil::sGraphShowValues;
}

std::string_view seriesColourName(GraphKind kind, std::size_t counter) {
    const auto& colours = kind == GraphKind::Difference ? kDifferenceColours : kInstantColours;
    // at() throws for a counter outside 1..5; 0 wraps to a huge index and is caught as well.
    return colours.at(counter - 1);
}

VersionLabels graphVersionLabels(const ProjectGlobals& g) {
    const std::string& hardware = g.result.hardwareIdentity;
    // all_of is true for an empty string, so an empty text and one of spaces or NULs take the same
    // branch.
    if (std::all_of(hardware.begin(), hardware.end(), isIdentityPadding))
        return {g.text(UDil::sGraphHardwareVersion), g.text(UDil::sGraphSoftwareVersion)};
    return versionLabels(g);
}

// The window must be at least 1: with 0, the trimming loop in periodTick would go on popping from
// an empty line.
CounterGraph::CounterGraph(const CounterGraphSettings& settings, int windowSize)
    : mask_(settings.counterMask), kind_(graphKindOf(settings.kind)), window_(std::max(windowSize, kGraphSmallestWindow)) {}

VersionLabels CounterGraph::changeAddress(ZET& port, std::uint8_t address, int windowSize) {
    port.WriteParameter21(address, kParameter21First, kParameter21Second);
    port.ReadIdentity(address);
    const VersionLabels versions = graphVersionLabels(port.globals());
    refresh(windowSize);
    return versions;
}

CounterGraph::Poll CounterGraph::poll(ZET& port, std::uint8_t address) {
    ProjectGlobals& g = port.globals();
    const zetResultType& r = g.result;
    Poll p;
    port.ReadInputs(address);
    p.status = port.PollTerminal(address);
    p.statusText = ResultText(g, p.status);
    p.ok = p.status == kResultOk;
    // Compared with sampling_ before the next line overwrites it; swapped, the start of sampling
    // would never be seen.
    p.startsSampling = p.ok && !sampling_;
    sampling_ = p.ok;
    if (p.ok) {
        p.lamps = lampsLit(r.inputs, CounterLayout::Plain);
        latest_ = {r.counter1, r.counter2, r.counter3, r.counter4, r.counter5};
        p.counters = latest_;
    }
    return p;
}

// previous_ needs no clearing, because the first tick after this adds no point and overwrites it.
// The sampling state and the latest values stay as they are.
void CounterGraph::refresh(int windowSize) {
    for (auto& line : lines_) line.clear();
    samples_ = 0;
    window_ = std::max(windowSize, kGraphSmallestWindow);
}

// With latest values 100, 130 and 125 at three ticks, the first adds nothing, the second adds (1,
// 30) and the third (2, -5) for the difference kind; the instant kind gets (1, 130) and (2, 125).
bool CounterGraph::periodTick() {
    const bool adds = samples_ > 0;
    if (adds) {
        for (std::size_t counter = 1; counter <= kGraphCounters; ++counter) {
            if (!counterDrawn(mask_, counter)) continue;
            std::deque<GraphPoint>& line = lines_[counter - 1];
            // The window slides: the oldest point goes before the newest comes.
            while (line.size() >= static_cast<std::size_t>(window_)) line.pop_front();
            const std::int64_t value = latest_[counter - 1];
            const std::int64_t y = kind_ == GraphKind::Difference ? value - previous_[counter - 1] : value;
            line.push_back({samples_, y});
        }
    }
    // Taken on the starting tick too, so that the second tick has a value to subtract.
    previous_ = latest_;
    ++samples_;
    return adds;
}

std::optional<GraphBounds> CounterGraph::bounds() const {
    std::optional<GraphBounds> box;
    for (const auto& line : lines_) {
        for (const GraphPoint& p : line) {
            // The first point found seeds the box; starting from zeros would pull 0 into a range
            // such as 1000..1010.
            if (!box) {
                box = GraphBounds{p.x, p.x, p.y, p.y};
                continue;
            }
            box->minX = std::min(box->minX, p.x);
            box->maxX = std::max(box->maxX, p.x);
            box->minY = std::min(box->minY, p.y);
            box->maxY = std::max(box->maxY, p.y);
        }
    }
    return box;
}

std::uint8_t runCounterGraph(const OperationContext& ctx, std::uint8_t address, CounterGraph& graph, int periodMs,
                             int samples, const CounterGraphObserver& observer) {
    ZET& port = ctx.zet;
    UiHooks& ui = ctx.ui;
    using std::chrono::milliseconds;
    Clock& clock = port.globals().clock;
    const milliseconds period(std::max(periodMs, kGraphShortestPeriodMs));
    Clock::time_point nextPoll = clock.now();
    std::optional<Clock::time_point> nextPeriod;  // none while the sampling is stopped
    int drawn = 0;
    std::uint8_t status = kResultOk;
    while (!ui.stopRequested()) {
        if (clock.now() >= nextPoll) {
            const CounterGraph::Poll p = graph.poll(port, address);
            status = p.status;
            if (observer.polled) observer.polled(p);
            if (port.lineLost()) return kResultLineLost;
            if (p.startsSampling) nextPeriod = clock.now() + period;
            if (!p.ok) nextPeriod.reset();
            nextPoll = clock.now() + milliseconds(kGraphPollMs);
        }
        if (nextPeriod && clock.now() >= *nextPeriod) {
            // A period that came late (a slow exchange) is not made up for with a burst of ticks.
            *nextPeriod = std::max(*nextPeriod + period, clock.now());
            if (graph.periodTick()) {
                if (observer.sampled) observer.sampled(graph);
                if (samples > 0 && ++drawn >= samples) return status;
            }
        }
        ui.processEvents();
        clock.sleepUntil(nextPeriod ? std::min(nextPoll, *nextPeriod) : nextPoll);
    }
    return status;
}

}  // namespace zet
