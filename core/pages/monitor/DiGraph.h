#pragma once
// The DI graph of one terminal of a record file: each selected digital input as a square wave in its
// own horizontal lane on a time axis, labelled with how long each state lasted, and optionally a mark
// with the increment wherever the input's counter changed. This is the drawing model; the chart widget,
// the printout and zetctl paint it.
//
// A wave is kept as the lines where its level changed (levels alternate between low and high), not
// as points and texts: a million-line recording stays small, and labels are formatted only for what
// is painted. wavePoints, durationLabels and counterLabels give the chart's series in full.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/formats/DifReader.h"

namespace zet {

inline constexpr int kDiInputs = 5;
inline constexpr int kDiUnitCount = 7;

// The lanes of k selected inputs: lane height 10k + 100; the m-th selected input (m from 0) low at
// m x lane, high 100 above, its counter marks half way; the vertical axis from -10 to k x lane - 2k.
struct DiLanes {
    static constexpr int kLevelSpan = 100;
    static constexpr int kAxisMin = -10;
    int selected = 0;
    int laneHeight() const { return 10 * selected + 100; }
    int low(int m) const { return m * laneHeight(); }
    int high(int m) const { return low(m) + kLevelSpan; }
    int markLevel(int m) const { return low(m) + kLevelSpan / 2; }
    int axisMax() const { return selected * laneHeight() - 2 * selected; }
};

// What to draw.
struct DiOptions {
    std::array<bool, kDiInputs> inputs{true, true, true, true, true};  // DI1..DI5
    int unit = 0;           // label unit, 0..6 (see durationText)
    bool zet21 = false;     // a 2.1 terminal: its input bits are wired in another order
    bool counters = false;  // label the counter marks with their increments (the marks are always there)
};

// The input byte of a 2.1 terminal in the order of the others: bit 0 -> 4, 1 -> 2, 2 -> 3, 3 -> 0, 4 -> 1.
std::uint32_t zet21InputOrder(std::uint32_t inputs);

// A duration in the label unit `unit`; an empty text reads "0".
//   0 "Milisaniye"   ms with thousands grouped ("1,500")    1 "Saniye"   seconds, one decimal ("1.5")
//   2 "ss:zzz"   3 "nn:ss"   4 "nn:ss:zzz"   5 "hh:nn:ss"   6 "hh:nn:ss:zzz"  (as a clock time, hours wrap at 24)
std::string durationText(std::int64_t ms, int unit);
// The `lblPeriod` text of a closing line: "Çevrim Sayısı: 100 @ 2.5sn  [ 25ms ]".
std::string periodText(std::uint8_t languageIndex, const DifClosing& closing);

// One selected input's drawing.
struct DiTrace {
    struct CounterMark {
        std::uint32_t line;       // data line of the change
        std::int64_t increment;   // new value - previous value
    };
    int input = 1;  // 1..5
    int low = 0, high = 0, markLevel = 0;
    std::vector<std::uint32_t> changes;  // the first drawn line, then every line where the level changed
    bool firstHigh = false;
    std::uint32_t lastLine = 0;          // the last drawn line
    std::vector<CounterMark> marks;      // every change of the input's counter

    bool empty() const { return changes.empty(); }
    // The level of state i (from changes[i] to changes[i + 1]).
    bool highAt(std::size_t i) const { return firstHigh != (i % 2 == 1); }
    int levelAt(std::size_t i) const { return highAt(i) ? high : low; }
};

struct DiGraph {
    DiLanes lanes;
    std::vector<DiTrace> traces;   // in DI order
    std::span<const DifTime> times;  // of the file's data lines (the file must outlive the graph)
    DifTime first = 0, last = 0;   // the time span drawn; first == last when nothing or one line is drawn
    bool counterLabels = false;    // the counter marks show their increments (DiOptions::counters)
    bool empty() const;
};

// The graph of terminal `terminal` of `file` (the file must outlive it).
DiGraph buildDiGraph(const DifFile& file, const DifTerminal& terminal, const DiOptions& options);

// The chart's series of one trace, as points and labels.
struct DiPoint {
    DifTime x;
    int y;
    bool operator==(const DiPoint&) const = default;
};
struct DiLabel {
    DifTime x;
    int y;
    std::string text;
    bool operator==(const DiLabel&) const = default;
};
// The stepped wave: the first point, two points at every change (old level, new level), the last point.
std::vector<DiPoint> wavePoints(const DiGraph& graph, const DiTrace& trace);
// "DIn H" / "DIn L" at the first point, at each change the duration of the state it ends (at the old
// level), and at the last line the last line's label at the level the wave ends on.
std::vector<DiLabel> durationLabels(const DiGraph& graph, const DiTrace& trace, int unit);
// "S" + increment at the trace's mark level, for every mark (shown when the graph's counterLabels is set).
std::vector<DiLabel> counterLabels(const DiGraph& graph, const DiTrace& trace);

// The first-line label of input n: "DI1 H".
std::string firstLineLabel(int input, bool high);
// The label of the state that ends at change `i` (1 .. changes.size() - 1).
std::string stateLabel(const DiGraph& graph, const DiTrace& trace, std::size_t i, int unit);
// The label put at the last line.
std::string lastLineLabel(const DiGraph& graph, const DiTrace& trace, int unit);

// "16/12/26 01:30:05", the time axis labels.
std::string axisTimeText(DifTime t);

}  // namespace zet
