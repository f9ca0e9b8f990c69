/*
 * Turns one terminal's samples into square waves, one lane per selected input, and formats the
 * texts painted on them. buildDiGraph makes a single pass over the samples for each input and
 * keeps only line indexes; the point and label functions later look those indexes up in
 * graph.times, so they need a graph whose file is still alive. Because only level changes are
 * stored, the level of a state follows from its position in the list and the first level. Label
 * functions take the unit at paint time, so changing it needs no rebuild.
 */
#include "core/pages/monitor/DiGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "core/shell/UDil.h"

namespace zet {

namespace {

// Figures are shown with "," grouping thousands and "." before the decimal, whatever the PC's
// locale, so a printout reads the same on every machine.
constexpr char kThousands = ',';
constexpr char kDecimal = '.';

constexpr std::int64_t kMsPerSecond = 1000;
constexpr std::int64_t kMsPerMinute = 60 * kMsPerSecond;
constexpr std::int64_t kMsPerHour = 60 * kMsPerMinute;
constexpr std::int64_t kMsPerDay = 24 * kMsPerHour;

// The digits of a non-negative whole number with thousands grouped.
std::string grouped(std::uint64_t value) {
    const std::string digits = std::to_string(value);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in when the digits still to come, this one included, are a multiple of
        // three: for "12345" that is at i = 2, giving "12,345". The test i > 0 keeps "123" from
        // becoming ",123".
        if (i > 0 && (digits.size() - i) % 3 == 0) text += kThousands;
        text += digits[i];
    }
    return text;
}

std::uint64_t magnitude(std::int64_t value) {
    // Negating in unsigned arithmetic also covers the smallest int64, whose positive value does
    // not fit in an int64.
    return value < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

// Pattern "#,##": grouped digits, nothing at all for 0.
std::string groupedOrEmpty(std::int64_t value) {
    if (value == 0) return {};
    return (value < 0 ? "-" : "") + grouped(magnitude(value));
}

// Pattern "#,##0.#" of numerator / denominator: grouped whole part, one decimal when it is not 0,
// rounded half away from zero.
std::string oneDecimal(std::int64_t numerator, std::int64_t denominator) {
    if (denominator == 0) return "0";
    // Works in tenths so that one rounding settles both parts: 1960 / 1000 gives 19.6, rounds to
    // 20 tenths and prints "2", with no carry to handle.
    const long double exact = static_cast<long double>(numerator) * 10 / static_cast<long double>(denominator);
    constexpr long double kLimit = static_cast<long double>(std::numeric_limits<std::int64_t>::max() / 2);
    // Clamped to half the int64 range, since converting a floating value that does not fit an
    // int64 is undefined.
    const long double tenthsValue = std::round(std::fabs(exact) > kLimit ? std::copysign(kLimit, exact) : exact);
    const std::int64_t tenths = static_cast<std::int64_t>(tenthsValue);
    const std::uint64_t size = magnitude(tenths);
    // The sign comes from the rounded tenths, so -10 ms in seconds prints "0" and not "-0".
    std::string text = (tenths < 0 ? "-" : "") + grouped(size / 10);
    if (size % 10 != 0) text += kDecimal + std::to_string(size % 10);
    return text;
}

std::string twoDigits(std::int64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(v));
    return text;
}

std::string threeDigits(std::int64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "%03lld", static_cast<long long>(v));
    return text;
}

// A duration as a clock time: hours, minutes, seconds and milliseconds of the time of day it reaches.
std::string clockText(std::int64_t ms, int unit) {
    const std::string sign = ms < 0 ? "-" : "";
    // Whole days are dropped before splitting: 90,061,001 ms is a day plus 01:01:01:001. The sign
    // was taken beforehand, because the magnitude no longer has it.
    const std::uint64_t d = magnitude(ms) % kMsPerDay;
    const std::int64_t hh = static_cast<std::int64_t>(d / kMsPerHour);
    const std::int64_t nn = static_cast<std::int64_t>(d / kMsPerMinute % 60);
    const std::int64_t ss = static_cast<std::int64_t>(d / kMsPerSecond % 60);
    const std::int64_t zzz = static_cast<std::int64_t>(d % kMsPerSecond);
    switch (unit) {
        case 2: return sign + twoDigits(ss) + ":" + threeDigits(zzz);
        // Units without an hour field lose the hours instead of adding them to the minutes:
        // 3,661,000 ms reads "01:01" here.
        case 3: return sign + twoDigits(nn) + ":" + twoDigits(ss);
        case 4: return sign + twoDigits(nn) + ":" + twoDigits(ss) + ":" + threeDigits(zzz);
        case 5: return sign + twoDigits(hh) + ":" + twoDigits(nn) + ":" + twoDigits(ss);
        default: return sign + twoDigits(hh) + ":" + twoDigits(nn) + ":" + twoDigits(ss) + ":" + threeDigits(zzz);
    }
}

DifTime timeOf(const DiGraph& graph, std::uint32_t line) { return graph.times[line]; }

}  // namespace

std::uint32_t zet21InputOrder(std::uint32_t inputs) {
    // Where each bit of a 2.1 terminal's input byte belongs: bit 0 -> 4, 1 -> 2, 2 -> 3, 3 -> 0, 4 -> 1.
    constexpr int kTarget[kDiInputs] = {4, 2, 3, 0, 1};
    // Bits above the five inputs pass through unchanged; the low five start cleared and are set
    // one at a time below. Input 9 (bits 0 and 3) becomes 17 (bits 4 and 0).
    std::uint32_t ordered = inputs & ~std::uint32_t{0x1F};
    for (int bit = 0; bit < kDiInputs; ++bit)
        if (inputs & (1u << bit)) ordered |= 1u << kTarget[bit];
    return ordered;
}

std::string durationText(std::int64_t ms, int unit) {
    std::string text;
    if (unit == 0) text = groupedOrEmpty(ms);
    else if (unit == 1) text = oneDecimal(ms, kMsPerSecond);
    else text = clockText(ms, unit);
    // Only unit 0 can give an empty text, for 0 ms; the other units print their own zeros.
    return text.empty() ? "0" : text;
}

std::string periodText(std::uint8_t languageIndex, const DifClosing& closing) {
    // languageIndex must be a valid index of the caption table. With 0 cycles the count is left
    // blank, and the time per cycle below is omitted.
    std::string text = std::string(UDil::sFastRecordCycleCount[languageIndex]) + " " + groupedOrEmpty(closing.cycles) + " @ " +
                       oneDecimal(closing.elapsedMs, kMsPerSecond) + "sn";
    if (closing.cycles != 0) text += "  [ " + oneDecimal(closing.elapsedMs, closing.cycles) + "ms ]";
    return text;
}

bool DiGraph::empty() const {
    // True as well when no input was selected, since there are then no traces at all.
    for (const DiTrace& t : traces)
        if (!t.empty()) return false;
    return true;
}

DiGraph buildDiGraph(const DifFile& file, const DifTerminal& terminal, const DiOptions& options) {
    DiGraph graph;
    graph.times = file.times;
    graph.counterLabels = options.counters;
    // Must be complete before the first lane is placed, because the lane height depends on the
    // number selected. With three inputs a lane is 130 high, so the third runs from 260 to 360
    // with its marks at 310.
    for (bool on : options.inputs) graph.lanes.selected += on ? 1 : 0;

    bool anyLine = false;
    // m counts the selected inputs and n all of them, so skipped inputs leave no empty lane: with
    // only DI2 and DI5 on, DI5 gets lane 1.
    int m = 0;
    for (int n = 1; n <= kDiInputs; ++n) {
        if (!options.inputs[static_cast<std::size_t>(n - 1)]) continue;
        DiTrace trace;
        trace.input = n;
        trace.low = graph.lanes.low(m);
        trace.high = graph.lanes.high(m);
        trace.markLevel = graph.lanes.markLevel(m);
        ++m;
        const std::size_t counter = static_cast<std::size_t>(n - 1);
        std::int32_t previousCounter = 0;
        bool lastHigh = false;
        // The shorter length bounds the loop, as each line index is used in both arrays.
        const std::size_t lines = std::min(terminal.samples.size(), file.times.size());
        for (std::size_t line = 0; line < lines; ++line) {
            const DifSample& sample = terminal.samples[line];
            // A line without an answer leaves no trace: the level before it holds until the next
            // answered line, and the gap counts in that state's duration.
            if (sample.state != DifSample::State::Answered) continue;
            const std::uint32_t bits = options.zet21 ? zet21InputOrder(static_cast<std::uint32_t>(sample.inputs))
                                                     : static_cast<std::uint32_t>(sample.inputs);
            const bool high = (bits >> (n - 1)) & 1u;
            const std::uint32_t index = static_cast<std::uint32_t>(line);
            // The first answered line only sets the starting level and the counter's baseline, so
            // it never yields a mark.
            if (trace.changes.empty()) {
                trace.changes.push_back(index);
                trace.firstHigh = high;
                previousCounter = sample.counters[counter];
            } else {
                const std::int32_t value = sample.counters[counter];
                // Widened to 64 bits before subtracting, since two int32 counters can differ by
                // more than an int32 holds. The increment is negative when the counter went back.
                if (value != previousCounter)
                    trace.marks.push_back({index, std::int64_t{value} - previousCounter});
                previousCounter = value;
                // Recording only real changes keeps the levels strictly alternating, which highAt
                // relies on when it tells the level from the index's parity.
                if (high != lastHigh) trace.changes.push_back(index);
            }
            lastHigh = high;
            trace.lastLine = index;
        }
        if (!trace.empty()) {
            const DifTime from = file.times[trace.changes.front()];
            const DifTime to = file.times[trace.lastLine];
            // The first drawn trace sets the span outright; taking the minimum with the initial 0
            // would pull the start of the axis to 0.
            graph.first = anyLine ? std::min(graph.first, from) : from;
            graph.last = anyLine ? std::max(graph.last, to) : to;
            anyLine = true;
        }
        // An input with no answered line is still added, so traces has one entry for each selected
        // input.
        graph.traces.push_back(std::move(trace));
    }
    return graph;
}

std::string firstLineLabel(int input, bool high) { return "DI" + std::to_string(input) + (high ? " H" : " L"); }

std::string stateLabel(const DiGraph& graph, const DiTrace& trace, std::size_t i, int unit) {
    // i must be at least 1, as the state started at the change before it.
    return durationText(timeOf(graph, trace.changes[i]) - timeOf(graph, trace.changes[i - 1]), unit);
}

std::string lastLineLabel(const DiGraph& graph, const DiTrace& trace, int unit) {
    const std::size_t lastChange = trace.changes.size() - 1;
    // Tested first because with a single drawn line front and back are the same entry, and the
    // next case would ask stateLabel for change 0, which has no predecessor. The trace must not be
    // empty.
    if (trace.lastLine == trace.changes.front()) return firstLineLabel(trace.input, trace.firstHigh);
    // A level that changed on the last line: that line's label is the duration of the state it ended.
    if (trace.lastLine == trace.changes.back()) return stateLabel(graph, trace, lastChange, unit);
    return durationText(timeOf(graph, trace.lastLine) - timeOf(graph, trace.changes.back()), unit);
}

std::vector<DiPoint> wavePoints(const DiGraph& graph, const DiTrace& trace) {
    std::vector<DiPoint> points;
    if (trace.empty()) return points;
    points.push_back({timeOf(graph, trace.changes[0]), trace.levelAt(0)});
    for (std::size_t i = 1; i < trace.changes.size(); ++i) {
        const DifTime x = timeOf(graph, trace.changes[i]);
        points.push_back({x, trace.levelAt(i - 1)});
        points.push_back({x, trace.levelAt(i)});
    }
    points.push_back({timeOf(graph, trace.lastLine), trace.levelAt(trace.changes.size() - 1)});
    return points;
}

std::vector<DiLabel> durationLabels(const DiGraph& graph, const DiTrace& trace, int unit) {
    std::vector<DiLabel> labels;
    if (trace.empty()) return labels;
    labels.push_back({timeOf(graph, trace.changes[0]), trace.levelAt(0), firstLineLabel(trace.input, trace.firstHigh)});
    // Labels sit at the end of the state they measure, at the level being left. Together with the
    // first and last there is one label more than there are changes.
    for (std::size_t i = 1; i < trace.changes.size(); ++i)
        labels.push_back({timeOf(graph, trace.changes[i]), trace.levelAt(i - 1), stateLabel(graph, trace, i, unit)});
    labels.push_back({timeOf(graph, trace.lastLine), trace.levelAt(trace.changes.size() - 1),
                      lastLineLabel(graph, trace, unit)});
    return labels;
}

std::vector<DiLabel> counterLabels(const DiGraph& graph, const DiTrace& trace) {
    std::vector<DiLabel> labels;
    labels.reserve(trace.marks.size());
    // A falling counter shows its minus sign, as in "S-5".
    for (const DiTrace::CounterMark& mark : trace.marks)
        labels.push_back({timeOf(graph, mark.line), trace.markLevel, "S" + std::to_string(mark.increment)});
    return labels;
}

std::string axisTimeText(DifTime t) {
    const DifTimeFields f = difTimeFields(t);
    char text[40];
    // The year is cut to two digits, so 2026 shows as 26.
    std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d:%02d", f.day, f.month, f.year % 100, f.hour, f.minute,
                  f.second);
    return text;
}

}  // namespace zet
