// The record file's reading side and the DI graph drawn from it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/formats/DifReader.h"
#include "core/formats/DifRecord.h"
#include "core/pages/monitor/DiGraph.h"
#include "core/shell/DateTime.h"

namespace zet {
namespace {

// 16/12/2026 10:00:00 plus `ms`.
DateTimeValue momentAt(int ms) {
    // A DateTimeValue counts in days, so milliseconds are divided by the 86,400,000 in a day. The
    // optional is dereferenced unchecked because the date is a fixed, valid one.
    return *encodeDateTime(2026, 12, 16, 10, 0, 0, 0) + static_cast<double>(ms) / 86400000.0;
}

// The inputs form a bit field with DI1 in bit 0, so 3 means DI1 and DI2 high. The counters follow
// the same order, DI1 first.
DifTerminalSample answered(int address, int inputs, std::array<std::int32_t, 5> counters = {}) {
    return {address, true, inputs, counters};
}
DifTerminalSample silent(int address) { return {address, false, 0, {}}; }

struct Line {
    int ms;
    std::vector<DifTerminalSample> samples;
};

// A record file as the recording writes it, with CR LF line ends.
std::string recordText(const std::vector<int>& addresses, const std::vector<Line>& lines, std::int64_t cycles = 10,
                       std::int64_t elapsed = 2500) {
    // The text is built with the writer's own line functions, so these tests follow the real
    // format. Samples in a line have to be given in the order of the header's addresses.
    std::string text = difHeaderLine(3, addresses) + kDifLineEnd;
    for (const Line& line : lines) text += difDataLine(momentAt(line.ms), line.samples) + kDifLineEnd;
    return text + difClosingLine(cycles, elapsed) + kDifLineEnd;
}

DiOptions inputs(std::initializer_list<int> selected, bool counters = false) {
    DiOptions options;
    // The selection is cleared first so that defaults of DiOptions cannot add lanes. The numbers
    // are those of the inputs, 1 to 5, so input 3 sets index 2; 0 or 6 would write outside the
    // array.
    options.inputs = {false, false, false, false, false};
    for (int n : selected) options.inputs[static_cast<std::size_t>(n - 1)] = true;
    options.counters = counters;
    return options;
}

TEST(DifReader, ReadsBackWhatTheWriterWroteThroughAFile) {
    const auto dir = std::filesystem::temp_directory_path() / "dif_reader_round_trip";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "DI.dif").string();
    DifFileWriter writer;
    int error = 0;
    ASSERT_TRUE(writer.create(path, error));
    ASSERT_TRUE(writer.writeLine(difHeaderLine(3, {7, 9})));
    ASSERT_TRUE(writer.writeLine(difDataLine(momentAt(0), {answered(7, 3, {10, 0, 0, 0, 5}), silent(9)})));
    ASSERT_TRUE(writer.writeLine(difDataLine(momentAt(1234), {answered(7, 1, {11, 2, 0, 0, 5}), answered(9, 31)})));
    ASSERT_TRUE(writer.writeLine(difClosingLine(100, 2500)));
    // The file is closed before it is read again, so that buffered lines have reached it.
    ASSERT_TRUE(writer.close());

    std::ifstream in(path, std::ios::binary);
    // The raw lines are checked before the reader sees them, so an error made alike by writer and
    // reader cannot pass. getline stops at the line feed, which is why the carriage return is
    // still part of the expected texts.
    std::string header, closing, line;
    std::getline(in, header);
    while (std::getline(in, line)) closing = line;
    EXPECT_EQ(header, "COM:3#                  \t7#\t9#\t\r");
    EXPECT_EQ(closing, "Cevrim:100#2500ms\r");

    DifReadError readError{};
    const DifFile file = readDifFile(path, readError);
    EXPECT_EQ(readError, DifReadError::None);
    EXPECT_FALSE(file.corrupted);
    EXPECT_EQ(file.portPart, "COM:3");
    ASSERT_EQ(file.terminals.size(), 2u);
    EXPECT_EQ(file.terminals[0].addressText, "7");
    EXPECT_EQ(file.terminals[1].address, 9);
    ASSERT_EQ(file.times.size(), 2u);
    // The time went through a fraction of a day and back through text, and the difference must
    // still be exactly 1234 ms.
    EXPECT_EQ(file.times[1] - file.times[0], 1234);
    EXPECT_EQ(difIsoTime(file.times[1]), "2026-12-16T10:00:01.234");
    const DifTerminal& t7 = *file.terminal(7);
    EXPECT_EQ(t7.samples[0].inputs, 3);
    EXPECT_EQ(t7.samples[0].counters, (std::array<std::int32_t, 5>{10, 0, 0, 0, 5}));
    EXPECT_EQ(t7.samples[1].counters, (std::array<std::int32_t, 5>{11, 2, 0, 0, 5}));
    // A terminal that did not answer still has a sample for that line, so its samples stay in step
    // with the file's times.
    EXPECT_EQ(file.terminal(9)->samples[0].state, DifSample::State::NoAnswer);
    EXPECT_EQ(file.terminal(9)->samples[1].inputs, 31);
    ASSERT_TRUE(file.closing);
    EXPECT_EQ(file.closing->cycles, 100);
    EXPECT_EQ(file.closing->elapsedMs, 2500);
    std::filesystem::remove_all(dir);
}

TEST(DifReader, AMissingFileCannotBeOpened) {
    DifReadError error{};
    readDifFile("/nonexistent/folder/DI.dif", error);
    EXPECT_EQ(error, DifReadError::CannotOpen);
}

TEST(DifReader, TerminalSevenReadsOnlyItsOwnFieldsBesideTerminalSeventy) {
    // Address 70 begins with the digit of address 7 and stands first. A search for the text #7
    // would stop at the field of terminal 70, so the address must be matched as a whole. The
    // different counter values show which field was read.
    const DifFile file = parseDifText(recordText(
        {70, 7}, {{0, {answered(70, 31, {700, 701, 702, 703, 704}), answered(7, 2, {7, 8, 9, 10, 11})}}}));
    const DifSample& seven = file.terminal(7)->samples[0];
    EXPECT_EQ(seven.inputs, 2);
    EXPECT_EQ(seven.counters, (std::array<std::int32_t, 5>{7, 8, 9, 10, 11}));
    EXPECT_EQ(file.terminal(70)->samples[0].inputs, 31);
}

TEST(DifReader, ReadsTheWholeInputField) {
    // 255 needs eight bits, more than the five inputs use, and must come back uncut.
    const DifFile file = parseDifText(recordText({7}, {{0, {answered(7, 255)}}}));
    EXPECT_EQ(file.terminal(7)->samples[0].inputs, 255);
}

TEST(DifReader, ACounterThatIsNotANumberKeepsItsPreviousValue) {
    std::string text = recordText({7}, {{0, {answered(7, 1, {5, 6, 7, 8, 9})}}, {10, {answered(7, 1, {1, 2, 3, 4, 5})}}});
    // The second counter is 6 in the first line and 2 in the second, so this text is found in the
    // second line. After the change its value is not a number, and the result keeps the 6 while
    // the other four counters take their new values.
    text.replace(text.find("\t2B7"), 4, "\tx?B7");
    const DifFile file = parseDifText(text);
    EXPECT_EQ(file.terminal(7)->samples[1].counters, (std::array<std::int32_t, 5>{1, 6, 3, 4, 5}));
}

struct BrokenCase {
    const char* name;
    std::string text;
    std::size_t lines;  // data lines kept before the break
};

TEST(DifReader, MarksBrokenFilesCorruptedAndKeepsWhatCameBefore) {
    const std::string good = recordText({7}, {{0, {answered(7, 1)}}, {5, {answered(7, 0)}}});
    std::string badStamp = good;
    // The stamp ending in 005 belongs to the second line, so the first line is read before the
    // break and one sample remains.
    badStamp.replace(badStamp.find("16/12/2026/  10:00:00:005"), 2, "xx");
    std::string badInput = good;
    // The input value is 1 in the first data line and 0 in the second, so this search also finds
    // the second line and leaves one good sample.
    badInput.replace(badInput.find("\t0#7"), 2, "\tz");
    std::string badClosing = good;
    badClosing.replace(badClosing.find("2500ms"), 4, "25x0");
    const BrokenCase cases[] = {
        {"header of 11 characters", "COM:3#   7#\r\n" + good.substr(good.find('\n') + 1), 0},
        {"empty file", "", 0},
        {"broken time stamp", badStamp, 1},
        {"input field not a number", badInput, 1},
        {"closing line without numbers", badClosing, 2},
        // A recording that never ended: every data line is read, and the file is corrupted all the same.
        {"no closing line", good.substr(0, good.find("Cevrim:")), 2},
    };
    for (const BrokenCase& c : cases) {
        const DifFile file = parseDifText(c.text);
        EXPECT_TRUE(file.corrupted) << c.name;
        // When the header is refused, terminal 7 does not exist and the pointer is null, which is
        // counted as no lines.
        const DifTerminal* seven = file.terminal(7);
        EXPECT_EQ(seven ? seven->samples.size() : 0u, c.lines) << c.name;
    }
}

TEST(DifReader, AFileWithoutItsClosingLineIsCorruptedButKeepsItsData) {
    const std::string good = recordText({7}, {{0, {answered(7, 1)}}, {5, {answered(7, 0)}}});
    const DifFile file = parseDifText(good.substr(0, good.find("Cevrim:")));
    EXPECT_TRUE(file.corrupted);
    // closingMissing singles out a recording that was never finished among the corrupted files, so
    // its data can still be used.
    EXPECT_TRUE(file.closingMissing);
    EXPECT_FALSE(file.closing.has_value());
    EXPECT_EQ(file.times.size(), 2u);
    EXPECT_FALSE(parseDifText(good).closingMissing);
}

TEST(DifReader, SkipsShortLinesAndStopsAtTheClosingLine) {
    std::string text = recordText({7}, {{0, {answered(7, 1)}}});
    // The short line goes in before the closing line and a complete data line is added after it.
    // Neither gives a sample, and neither makes the file corrupted.
    text.insert(text.find("Cevrim"), "short line\r\n");
    text += difDataLine(momentAt(50), {answered(7, 0)}) + "\r\n";
    const DifFile file = parseDifText(text);
    EXPECT_FALSE(file.corrupted);
    EXPECT_EQ(file.times.size(), 1u);
}

TEST(DiGraph, LanesOfTwoInputs) {
    // A lane is 120 high and its wave takes the lower 100, leaving a gap of 20 to the next. Lane 1
    // thus runs from 120 to 220, with its mark halfway at 170.
    const DiLanes lanes{2};
    EXPECT_EQ(lanes.laneHeight(), 120);
    EXPECT_EQ(lanes.low(0), 0);
    EXPECT_EQ(lanes.high(0), 100);
    EXPECT_EQ(lanes.low(1), 120);
    EXPECT_EQ(lanes.high(1), 220);
    EXPECT_EQ(lanes.markLevel(1), 170);
    EXPECT_EQ(lanes.axisMax(), 236);

    const DifFile file = parseDifText(recordText({7}, {{0, {answered(7, 5)}}}));
    // Lanes are given out by position among the selected inputs, not by input number: with 1 and 3
    // chosen, DI3 takes lane 1 and lies at 120 to 220.
    const DiGraph graph = buildDiGraph(file, *file.terminal(7), inputs({1, 3}));
    ASSERT_EQ(graph.traces.size(), 2u);
    EXPECT_EQ(graph.traces[1].input, 3);
    EXPECT_EQ(graph.traces[1].low, 120);
    EXPECT_EQ(graph.traces[1].high, 220);
}

TEST(DiGraph, LabelUnits) {
    struct Case {
        std::int64_t ms;
        int unit;
        const char* text;
    };
    // Units that leave out the larger parts drop them: 61234 ms in unit 2 is 01:234, without the
    // minute. Hours wrap after a day, so 90,000,000 ms, which is 25 hours, reads 01:00:00 in unit
    // 5. Unit 1 rounds to one decimal, so 1234.56 s becomes 1,234.6.
    const Case cases[] = {
        {1500, 0, "1,500"},   {0, 0, "0"},          {999, 0, "999"},           {1234567, 0, "1,234,567"},
        {1500, 1, "1.5"},     {0, 1, "0"},          {1000, 1, "1"},            {1234560, 1, "1,234.6"},
        {61234, 2, "01:234"}, {61234, 3, "01:01"},  {61234, 4, "01:01:234"},   {3723004, 5, "01:02:03"},
        {3723004, 6, "01:02:03:004"},               {90000000, 5, "01:00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(durationText(c.ms, c.unit), c.text) << c.ms << " in unit " << c.unit;
}

TEST(DiGraph, PeriodTextOfTheClosingLine) {
    // The last figure is the average time of a cycle: 2500 / 100 = 25 ms, and 61000 / 1234 rounds
    // to 49.4 ms. With no cycles there is nothing to divide by, so both the count and the average
    // are left out.
    EXPECT_EQ(periodText(0, {100, 2500}), "Çevrim Sayısı: 100 @ 2.5sn  [ 25ms ]");
    EXPECT_EQ(periodText(0, {0, 0}), "Çevrim Sayısı:  @ 0sn");
    EXPECT_EQ(periodText(1, {1234, 61000}), "Cycle Count: 1,234 @ 61sn  [ 49.4ms ]");
}

TEST(DiGraph, TwoOneTerminalsHaveTheirInputBitsReordered) {
    // The lowest five bits change places and the higher ones stay. For 0xE3, bit 0 moves to 0x10
    // and bit 1 to 0x04, and 0xE0 is kept, giving 0xF4.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0x01, 0x10}, {0x02, 0x04}, {0x04, 0x08}, {0x08, 0x01}, {0x10, 0x02}, {0x1F, 0x1F}, {0x00, 0x00}, {0xE3, 0xF4}};
    for (const auto& [in, out] : cases) EXPECT_EQ(zet21InputOrder(in), out) << in;
}

TEST(DiGraph, WaveAndDurationLabelsOfASteppedInput) {
    // DI1 high at 0, low at 1500, silent at 2000, high at 4000, still high at 4500.
    const DifFile file = parseDifText(recordText(
        {7}, {{0, {answered(7, 1)}}, {1500, {answered(7, 0)}}, {2000, {silent(7)}}, {4000, {answered(7, 1)}},
              {4500, {answered(7, 1)}}}));
    const DiGraph graph = buildDiGraph(file, *file.terminal(7), inputs({1}));
    const DifTime t0 = file.times[0];
    const DiTrace& trace = graph.traces[0];
    // A step is drawn as two points at the same time, the old level and then the new one. The
    // silent line at 2000 adds no point, so the low level runs on to 4000.
    EXPECT_EQ(wavePoints(graph, trace), (std::vector<DiPoint>{{t0, 100},
                                                               {t0 + 1500, 100},
                                                               {t0 + 1500, 0},
                                                               {t0 + 4000, 0},
                                                               {t0 + 4000, 100},
                                                               {t0 + 4500, 100}}));
    // A duration is placed where its stretch ends, at the level the stretch had. The low stretch
    // lasts from 1500 to 4000 across the silence, hence 2.5, and the last stretch is closed by the
    // final line at 4500.
    EXPECT_EQ(durationLabels(graph, trace, 1), (std::vector<DiLabel>{{t0, 100, "DI1 H"},
                                                                     {t0 + 1500, 100, "1.5"},
                                                                     {t0 + 4000, 0, "2.5"},
                                                                     {t0 + 4500, 100, "0.5"}}));
}

TEST(DiGraph, LinesOfATerminalThatDidNotAnswerLeaveTheWaveUnchanged) {
    const std::vector<Line> withSilence = {
        {0, {answered(7, 0)}}, {100, {silent(7)}}, {200, {silent(7)}}, {300, {answered(7, 0)}}};
    const DifFile file = parseDifText(recordText({7}, withSilence));
    const DiGraph graph = buildDiGraph(file, *file.terminal(7), inputs({1, 2, 3, 4, 5}));
    for (const DiTrace& trace : graph.traces) {
        // With no change of level the wave needs just its first and last points, here at the first
        // and last lines that were answered, in the lane of each of the five inputs.
        EXPECT_EQ(wavePoints(graph, trace),
                  (std::vector<DiPoint>{{file.times[0], trace.low}, {file.times[3], trace.low}}))
            << trace.input;
    }
}

TEST(DiGraph, TheFirstLineLabelSaysLowOrHigh) {
    // Bits 0 and 2 are set, so DI1 and DI3 begin high and DI2 low. A single line of data is enough
    // for the first label.
    const DifFile file = parseDifText(recordText({7}, {{0, {answered(7, 0b00101)}}}));
    const DiGraph graph = buildDiGraph(file, *file.terminal(7), inputs({1, 2, 3}));
    EXPECT_EQ(durationLabels(graph, graph.traces[0], 0)[0].text, "DI1 H");
    EXPECT_EQ(durationLabels(graph, graph.traces[1], 0)[0].text, "DI2 L");
    EXPECT_EQ(durationLabels(graph, graph.traces[2], 0)[0].text, "DI3 H");
}

TEST(DiGraph, CounterMarksCarryTheIncrementAtHalfTheLane) {
    const DifFile file = parseDifText(recordText(
        {7}, {{0, {answered(7, 0, {5, 0, 0, 0, 0})}}, {100, {answered(7, 0, {5, 0, 0, 0, 0})}},
              {200, {answered(7, 1, {8, 0, 0, 0, 0})}}, {300, {silent(7)}}, {400, {answered(7, 1, {9, 0, 0, 0, 0})}}}));
    const DiGraph graph = buildDiGraph(file, *file.terminal(7), inputs({1, 2}, true));
    // An increment is measured from the last answered line. The counter goes 5, 5, 8, silence, 9,
    // which gives 3 at the third line and 9 - 8 = 1 at the fifth; the silent line does not count
    // as a fall to 0. The first line has nothing to compare with and gets no mark.
    EXPECT_EQ(counterLabels(graph, graph.traces[0]),
              (std::vector<DiLabel>{{file.times[2], 50, "S3"}, {file.times[4], 50, "S1"}}));
    EXPECT_TRUE(counterLabels(graph, graph.traces[1]).empty());
    EXPECT_TRUE(graph.counterLabels);
    // "Sayac" switches only the labels: the marks are there without it.
    const DiGraph unlabelled = buildDiGraph(file, *file.terminal(7), inputs({1}, false));
    EXPECT_FALSE(unlabelled.counterLabels);
    EXPECT_EQ(counterLabels(unlabelled, unlabelled.traces[0]), counterLabels(graph, graph.traces[0]));
}

TEST(DiGraph, TwoOneOrderMovesTheWaveToAnotherInput) {
    // Bit 3 of a 2.1 terminal is its DI1.
    const DifFile file = parseDifText(recordText({7}, {{0, {answered(7, 0x08)}}}));
    // The same sample is drawn twice. Bit 3 is not DI1 in the normal order, so the trace begins
    // low; with zet21 set the bits are reordered, 0x08 becomes 0x01, and it begins high.
    DiOptions options = inputs({1});
    EXPECT_FALSE(buildDiGraph(file, *file.terminal(7), options).traces[0].firstHigh);
    options.zet21 = true;
    EXPECT_TRUE(buildDiGraph(file, *file.terminal(7), options).traces[0].firstHigh);
}

// The axis text has a two-digit year and stops at the seconds, so the 123 ms are dropped.
TEST(DiGraph, AxisTimeText) { EXPECT_EQ(axisTimeText(difTimeOf({2026, 12, 16, 1, 30, 5, 123})), "16/12/26 01:30:05"); }

}  // namespace
}  // namespace zet
