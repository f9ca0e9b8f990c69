// The fast counter recording against simulated terminals on a virtual clock: the record file's lines,
// byte for byte; lines only on change; a silent terminal; the restore of exactly what the run changed
// after Stop and after a preparation that failed; a file that cannot be created.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "core/channel/ZET50LowLevel.h"
#include "core/command/ZET.h"
#include "core/formats/DifReader.h"
#include "core/pages/monitor/CounterRecording.h"
#include "core/pages/monitor/RecordingState.h"
#include "core/shell/UDil.h"
#include "sim/SimSerialLine.h"
#include "support/ScriptedUi.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

using namespace std::chrono_literals;

TEST(DifRecordLines, HeaderDataAndClosingLinesByteForByte) {
    // The port field is padded with spaces before the first tab. That padding belongs to the file
    // format, so it is compared along with the text.
    EXPECT_EQ(difHeaderLine(3, {7, 120}), "COM:3#                  \t7#\t120#\t");
    const DateTimeValue moment = *encodeDateTime(2026, 2, 5, 9, 4, 3, 7);
    DifTerminalSample seven{7, true, 3, {10, 0, 0, 0, 5}};
    DifTerminalSample silent{9, false, 0, {}};
    // A terminal's entry starts with its inputs and address, here 3#7, and then gives each counter
    // as value, letter and address: 10A7 is counter 1 of terminal 7 at 10. A silent terminal gets
    // -1#9 and no counter fields.
    EXPECT_EQ(difDataLine(moment, {seven, silent}), "05/02/2026/  09:04:03:007:\t3#7\t10A7\t0B7\t0C7\t0D7\t5E7\t-1#9\t");
    EXPECT_EQ(difClosingLine(100, 2500), "Cevrim:100#2500ms");
    // Fractions of a second are dropped, not rounded: 3 s and 999 ms still reads 03. Hours run
    // past 24 instead of turning into days.
    EXPECT_EQ(recordingElapsedText(1h + 2min + 3s + 999ms), "01:02:03");
    EXPECT_EQ(recordingElapsedText(30h), "30:00:00");
}

TEST(DifFileWriter, ANewFileTakesTheNameAtPublishAndEveryLineIsInItAsSoonAsItIsWritten) {
    test::TempDir dir;
    const auto path = dir.path() / "a.dif";
    test::writeFileBytes(path, "old\r\n");
    DifFileWriter writer;
    int error = 0;
    // The new lines are kept apart from the file of that name until publish(), so a run that fails
    // early does not destroy an older recording.
    ASSERT_TRUE(writer.create(path.string(), error));
    ASSERT_TRUE(writer.writeLine("header"));
    EXPECT_EQ(test::readFileBytes(path), "old\r\n") << "the old file stands until the new one has its first data line";
    ASSERT_TRUE(writer.writeLine("one"));
    ASSERT_TRUE(writer.publish());
    EXPECT_EQ(test::readFileBytes(path), "header\r\none\r\n");
    ASSERT_TRUE(writer.writeLine("two"));
    EXPECT_EQ(test::readFileBytes(path), "header\r\none\r\ntwo\r\n");  // no buffer in the program to lose
    ASSERT_TRUE(writer.close());
    // Counts the entries of the folder. One entry means a.dif alone is left, so the name used
    // before publishing is gone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file left";

    DifFileWriter missing;
    // The parent folder is not made on demand, and the system's error code is handed back. A
    // writer whose create() failed refuses lines instead of dropping them silently.
    EXPECT_FALSE(missing.create((dir.path() / "no" / "such" / "b.dif").string(), error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_FALSE(missing.writeLine("lost"));
}

TEST(DifFileWriter, ARunThatEndsBeforeItsFirstDataLineLeavesTheOldFileOrClosesIntoTheNewOne) {
    test::TempDir dir;
    const auto path = dir.path() / "a.dif";
    test::writeFileBytes(path, "old\r\n");
    {
        DifFileWriter dropped;
        int error = 0;
        ASSERT_TRUE(dropped.create(path.string(), error));
        // publish() is left out on purpose. By the time the writer is closed and gone, the header
        // must have reached the real name all the same.
        ASSERT_TRUE(dropped.writeLine("header"));
        dropped.close();
    }
    EXPECT_EQ(test::readFileBytes(path), "header\r\n") << "a run stopped before its first data line still replaces the file";
}

// Puts a recording on a simulated line with terminal 1 already there and the channel open. Tests
// add further terminals, steer the run from the hook called as it processes events, and compare
// the terminals with the values addTerminal() gave them.
class CounterRecordingTest : public ::testing::Test {
protected:
    // Eight different non-zero bytes, so a restore that mixes up their order or leaves some out is
    // noticed.
    static constexpr std::array<std::uint8_t, 8> kNvram{1, 2, 3, 4, 5, 6, 7, 8};

    CounterRecordingTest() {
        g.portMap.set(1, sim::kSimulatedDevice);
        g.comPortNumber = 1;
        g.baudIndex = kBaudIndex115200;
        // The pointer is used after more terminals have been added, so the line must not move its
        // terminals when it grows.
        one = &addTerminal(1);
        // A fixed wall time gives the record lines a known date. It is set before the recording
        // opens its channel.
        clock.setWall(std::chrono::sys_days{std::chrono::year{2026} / 12 / 16} + 8h);
        EXPECT_TRUE(recording.openChannel());
    }

    sim::SimTerminal& addTerminal(std::uint8_t address, sim::Faults faults = {}) {
        sim::TerminalState s = sim::defaultTerminal(sim::Model::Zet50, address, 115200);
        // Counter 1 depends on the address, 101 for terminal 1 and 102 for terminal 2, so values
        // put back into the wrong terminal are caught. The values here are neither 0 nor -1, which
        // have meanings of their own in a run.
        s.basic.counters = {100 + address, 200, 300, 400, 500};
        s.basic.inputs = 0b00101;
        s.basic.parameters = {1234, 12, 4321, 7};
        s.basic.numberedParameters[1] = 55;
        s.memory.nvram.assign(kNvram.begin(), kNvram.end());
        return line.add(s, faults);
    }

    // Stops the run after `cycles` cycles.
    void stopAfter(int cycles) {
        // The call after the last wanted cycle sets the flag. With 6, the seventh call stops the
        // run and the result counts six cycles.
        ui.onProcessEvents = [this, cycles] { ui.stop = ui.processEventsCalls > cycles; };
    }

    // Repeats the values addTerminal() sets, so the two must be changed together. Counter 1 is
    // passed in because it is the one value that differs between terminals.
    static void expectAsBefore(const sim::SimTerminal& t, std::int32_t counter1) {
        const sim::TerminalState& s = t.state();
        EXPECT_EQ(s.basic.counters, (std::array<std::int32_t, 5>{counter1, 200, 300, 400, 500})) << int(s.address);
        EXPECT_EQ(s.basic.parameters.p1, 1234);
        EXPECT_EQ(s.basic.parameters.p2, 12);
        EXPECT_EQ(s.basic.parameters.p3, 4321);
        EXPECT_EQ(s.basic.parameters.p4, 7);
        EXPECT_EQ(s.basic.numberedParameters[1], 55);
        EXPECT_EQ(s.memory.nvram, std::vector<std::uint8_t>(kNvram.begin(), kNvram.end()));
    }

    std::vector<std::string> fileLines() const {
        std::vector<std::string> lines;
        const std::string bytes = test::readFileBytes(path);
        std::size_t from = 0;
        // Steps over the two bytes of each CR LF. A last line without its ending stays unread,
        // leaves `from` short of the end, and fails the check below.
        for (std::size_t end; (end = bytes.find("\r\n", from)) != std::string::npos; from = end + 2)
            lines.push_back(bytes.substr(from, end - from));
        EXPECT_EQ(from, bytes.size()) << "every line ends with CR LF";
        return lines;
    }

    // Members are built in the order they are declared, and later ones hold on to earlier ones:
    // the path needs the folder, the ports need the globals and the opener, and the recording
    // needs the ports and the ui. Keep this order when adding members.
    test::TempDir dir;
    std::string path = (dir.path() / "run.dif").string();
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};
    sim::SimLine line;
    sim::SimOpener opener{line, clock};
    ZET port{g, opener};
    ZET50LowLevel channels{g, opener};
    test::ScriptedUi ui;
    CounterRecording recording{{port, channels, g, ui}};
    sim::SimTerminal* one = nullptr;
    sim::SimTerminal* two = nullptr;
};

TEST_F(CounterRecordingTest, WritesALineOnlyWhenSomethingChangedAndPutsEverythingBackOnStop) {
    // Terminal 1 counts one pulse on counter 1 in the third cycle, and its input 2 goes on in the fifth.
    ui.onProcessEvents = [this] {
        // Changes are made in cycles 3 and 5 with unchanged cycles between them, so six cycles
        // must give three data lines: the first cycle, the pulse and the input.
        if (ui.processEventsCalls == 3) one->state().basic.counters[0] += 1;
        if (ui.processEventsCalls == 5) one->state().basic.inputs |= 0b00010;
        ui.stop = ui.processEventsCalls > 6;
    };
    two = &addTerminal(2);
    const RecordingResult result = recording.run(path, {1, 2});

    EXPECT_EQ(result.end, RecordingEnd::Ended);
    EXPECT_TRUE(result.restored);
    EXPECT_EQ(result.cycles, 6);
    EXPECT_EQ(result.records, 3);
    EXPECT_TRUE(ui.messages.empty());
    const auto lines = fileLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "COM:1#                  \t1#\t2#\t");
    // The counters were zeroed for the run; the first cycle always writes.
    const std::string stamp = difTimeStamp(localDateTime(clock.wallNow())).substr(0, 13);  // "16/12/2026/  "
    EXPECT_EQ(lines[1].substr(0, 13), stamp);
    EXPECT_EQ(lines[1].substr(25), ":\t5#1\t0A1\t0B1\t0C1\t0D1\t0E1\t5#2\t0A2\t0B2\t0C2\t0D2\t0E2\t");
    EXPECT_NE(lines[2].find("\t5#1\t1A1\t"), std::string::npos) << lines[2];
    // The inputs were 0b00101 and gained 0b00010, which makes 7. The counter stays at 1 and is
    // written again, because a record holds the full state and not just what changed.
    EXPECT_NE(lines[3].find("\t7#1\t1A1\t"), std::string::npos) << lines[3];
    EXPECT_EQ(lines[4], difClosingLine(6, result.elapsedMs));
    // The DI graph reads back what the recording wrote.
    DifReadError error{};
    // Reading the file with the graph's own reader ties the two formats together, so a change to
    // the writer alone fails here even if the text expectations are updated.
    const DifFile read = readDifFile(path, error);
    EXPECT_FALSE(read.corrupted);
    ASSERT_NE(read.terminal(1), nullptr);
    const auto& samples = read.terminal(1)->samples;
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_EQ((std::array{samples[0].inputs, samples[1].inputs, samples[2].inputs}), (std::array{5, 5, 7}));
    EXPECT_EQ((std::array{samples[0].counters[0], samples[1].counters[0], samples[2].counters[0]}), (std::array{0, 1, 1}));
    ASSERT_TRUE(read.closing.has_value());
    EXPECT_EQ(read.closing->cycles, 6);

    // Restored: counter 1 of terminal 1 goes back to what it was before the run, not what it counted.
    expectAsBefore(*one, 101);
    expectAsBefore(*two, 102);
    EXPECT_EQ(settingsLine(g, kSettingsRecordFile), path);
}

TEST_F(CounterRecordingTest, ANegativeCounterIsZeroedForTheRunAndPutBackAsItWas) {
    // Counter 1 counted back (an encoder) or was set so with the monitor's "<"; counter 3 reads -1, which
    // cannot be written back (-1 leaves a counter as it is), so the run leaves it alone.
    one->state().basic.counters = {-5, 200, -1, -2147483647 - 1, 500};
    stopAfter(2);
    const RecordingResult result = recording.run(path, {1});

    EXPECT_EQ(result.end, RecordingEnd::Ended);
    EXPECT_TRUE(result.restored);
    const auto lines = fileLines();
    ASSERT_GE(lines.size(), 3u);
    // Counter C still shows -1 while the others show 0, which proves that the run did not write to
    // it.
    EXPECT_TRUE(lines[1].ends_with(":\t5#1\t0A1\t0B1\t-1C1\t0D1\t0E1\t")) << lines[1];
    EXPECT_EQ(one->state().basic.counters, (std::array<std::int32_t, 5>{-5, 200, -1, -2147483647 - 1, 500}));
}

TEST_F(CounterRecordingTest, ATerminalThatFallsSilentIsMinusOneInEveryLineAndDoesNotStopTheOthers) {
    sim::Faults fallsSilent;
    fallsSilent.unplugAfterRequests = 24;  // takes over, is prepared and answers a few cycles
    addTerminal(3, fallsSilent);
    ui.onProcessEvents = [this] {
        // A change in each cycle forces a line in each cycle. Without it, cycles in which nothing
        // happened would write nothing, and the count of 8 records could not be expected.
        one->state().basic.counters[1] += 1;  // a change every cycle
        ui.stop = ui.processEventsCalls > 8;
    };
    const RecordingResult result = recording.run(path, {1, 3});
    EXPECT_EQ(result.end, RecordingEnd::Ended);
    EXPECT_EQ(result.records, 8);  // terminal 1 changed every cycle
    const auto lines = fileLines();
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_NE(lines[1].find("E1\t5#3\t0A3\t"), std::string::npos) << lines[1];
    // The closing line is the last one, so the last data line is one before it. There terminal 3
    // is down to -1 with no counters, while terminal 1 still has its full entry.
    const std::string& last = lines[lines.size() - 2];
    EXPECT_TRUE(last.ends_with("E1\t-1#3\t")) << last;
    // Terminal 3 cannot be put back: the message says so; terminal 1 is back all the same.
    EXPECT_FALSE(result.restored);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, g.text(UDil::sFastRecordRestoreError));
    expectAsBefore(*one, 101);
}

TEST_F(CounterRecordingTest, APulledAdapterEndsTheRunWithItsMessageAndTheFileClosed) {
    ui.onProcessEvents = [this] {
        // The stop flag is not set here. The run has to end by itself when the line is lost, or
        // this test would not finish.
        if (ui.processEventsCalls == 3) line.pullAdapter();
    };
    const RecordingResult result = recording.run(path, {1});
    EXPECT_EQ(result.end, RecordingEnd::LineLost);
    EXPECT_EQ(result.cycles, 3);
    EXPECT_FALSE(result.restored);  // nothing reaches the terminal any more
    std::vector<std::string> texts;
    for (const auto& m : ui.messages) texts.push_back(m.text);
    // The order matters to the user: the cause comes first, then the consequence that the
    // terminals could not be put back.
    EXPECT_EQ(texts, (std::vector<std::string>{LineLostText(g, 1), g.text(UDil::sFastRecordRestoreError)}));
    EXPECT_EQ(fileLines().back(), difClosingLine(3, result.elapsedMs));
}

TEST_F(CounterRecordingTest, AFailedReadInThePreparationZeroesNothing) {
    sim::Faults readsFail;
    // The 11 requests of the take-over and two reads make 13, so the next one, the counter read,
    // gets no answer. If the take-over ever needs more or fewer requests, this number has to
    // follow.
    readsFail.unplugAfterRequests = 13;  // takes over (11 requests), then answers the parameters and inputs reads
    two = &addTerminal(2, readsFail);
    const RecordingResult result = recording.run(path, {1, 2});

    EXPECT_EQ(result.end, RecordingEnd::PreparationFailed);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.front().text, "Sayaç Okuma Komutunda Hata ZET:2");
    EXPECT_EQ(ui.messages.front().kind, DialogKind::Plain);
    EXPECT_EQ(result.cycles, 0);
    expectAsBefore(*one, 101);
    const auto lines = fileLines();
    // A run that fails in its preparation still leaves a complete file, with a closing line that
    // gives zero cycles.
    ASSERT_EQ(lines.size(), 2u);  // the header and the closing line
    EXPECT_EQ(lines[1].rfind("Cevrim:0#", 0), 0u);
}

TEST_F(CounterRecordingTest, AFailedZeroingInThePreparationPutsBackTheTerminalsAlreadyZeroed) {
    sim::Faults writesFail;
    writesFail.unplugAfterRequests = 16;  // takes over, reads, zeroes its parameters, then falls silent
    two = &addTerminal(2, writesFail);
    const RecordingResult result = recording.run(path, {1, 2});

    EXPECT_EQ(result.end, RecordingEnd::PreparationFailed);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.front().text, "Sayaç Sıfırlama Komutunda Hata ZET:2");
    EXPECT_EQ(ui.messages.front().kind, DialogKind::Plain);
    // Terminal 1 was prepared before terminal 2 failed, so the failure path has to run the same
    // restore as a normal stop.
    expectAsBefore(*one, 101);
    // What terminal 2 took before it fell silent cannot be put back, and the page says so.
    EXPECT_FALSE(result.restored);
    EXPECT_EQ(ui.messages.back().text, g.text(UDil::sFastRecordRestoreError));
    EXPECT_EQ(ui.messages.back().kind, DialogKind::Plain);
    // The zero shows that the fault struck after the first write, which is the case this test
    // needs. Had terminal 2 fallen silent earlier, there would be nothing left to put back.
    EXPECT_EQ(two->state().basic.parameters.p1, 0);
}

TEST_F(CounterRecordingTest, AnEmptyListEndsAtOnceInsteadOfSpinning) {
    EXPECT_EQ(recording.run(path, {}).end, RecordingEnd::Ended);
    EXPECT_TRUE(recording.terminals().empty());
    EXPECT_EQ(fileLines().size(), 2u);  // an empty list records nothing but is no failure
}

TEST_F(CounterRecordingTest, AFileThatCannotBeCreatedSendsNothingAndWritesNothing) {
    const auto fifo = dir.path() / "fifo.dif";
    // Opening a FIFO for writing normally waits for a reader, so the kind of file has to be
    // checked before the open or the run would hang here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto link = dir.path() / "link.dif";
    test::writeFileBytes(dir.path() / "target.dif", "target\r\n");
    // Points to an ordinary file with known contents. Writing through the link would change that
    // file, which the check at the end of the test would reveal.
    std::filesystem::create_symlink(dir.path() / "target.dif", link);
    const struct {
        const char* name;
        std::filesystem::path path;
        int error;
        std::string problem;
    } cases[] = {
        {"missing folder", dir.path() / "missing" / "run.dif", ENOENT, "No such file or directory"},
        {"FIFO", fifo, EEXIST, "is a FIFO, not a regular file"},
        {"symbolic link", link, EEXIST, "is a symbolic link, not a regular file"},
        {"folder", dir.path(), EEXIST, "is a folder, not a regular file"},
    };
    for (const auto& c : cases) {
        ui.messages.clear();
        // Terminal 2 is not on the line. That makes no difference, because the run must give up
        // over the file before it sends a request.
        const RecordingResult result = recording.run(c.path.string(), {1, 2});
        EXPECT_EQ(result.end, RecordingEnd::FileNotCreated) << c.name;
        ASSERT_EQ(ui.messages.size(), 1u) << c.name;
        EXPECT_EQ(ui.messages[0].text, "Dosya Oluşturulamadı. File Error :" + std::to_string(c.error) + "\r" +
                                           c.path.string() + ": " + c.problem)
            << c.name;
        EXPECT_FALSE(one->state().basic.interpreterStopped) << c.name;
        EXPECT_EQ(one->state().basic.counters[0], 101) << c.name;
    }
    // The refusals must leave the disk as it was: no folder made, the FIFO and the link not
    // replaced by a regular file, and the link's target unchanged.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(test::readFileBytes(dir.path() / "target.dif"), "target\r\n");

    ui.messages.clear();
    EXPECT_EQ(recording.run("", {1}).end, RecordingEnd::NoFileName);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Sayaç Değerlerinin Kayıt Edileceği Dosya İsmi Giriniz");
}

TEST_F(CounterRecordingTest, TheClosingLineHoldsTheCyclesAndTheElapsedTimeOnTheClock) {
    // Virtual time moves on with each call, so the time limit given to run() ends the recording.
    // The stop flag stays unset.
    ui.onProcessEvents = [this] { clock.advance(25ms); };  // 25 ms a cycle, exchanges included
    const RecordingResult result = recording.run(path, {1}, 2500ms);
    EXPECT_EQ(result.end, RecordingEnd::Ended);
    const auto lines = fileLines();
    const std::string closing = lines.back();
    EXPECT_EQ(closing, difClosingLine(result.cycles, result.elapsedMs));
    EXPECT_GE(result.elapsedMs, 2500);
    // At 25 ms a cycle 2500 ms has room for about 100 cycles. Expecting more than 50 leaves a
    // margin if a cycle takes longer.
    EXPECT_GT(result.cycles, 50);
}


// What a run read and zeroed, as its state file keeps it beside the record file.
std::string stateFileOf(const std::string& recordFile) { return test::readFileBytes(recordingStateFile(recordFile)); }

TEST_F(CounterRecordingTest, TheStateFileHoldsWhatEachTerminalHeldWhileTheRunGoesOnAndGoesAtStop) {
    two = &addTerminal(2);
    std::string during;
    ui.onProcessEvents = [&] {
        // Read in the first cycle, when the preparation is done and the terminals are already
        // zeroed. After the run the file is gone, so its text has to be taken here.
        if (ui.processEventsCalls == 1) during = stateFileOf(path);
        ui.stop = ui.processEventsCalls > 2;
    };
    const RecordingResult result = recording.run(path, {1, 2});
    EXPECT_EQ(result.end, RecordingEnd::Ended);
    // The file holds the values from before the zeroing, 101 and 102 for counter 1, since these
    // are what a restore needs after a crash. The NVRAM is written as two hex digits a byte.
    EXPECT_EQ(during,
              "ZETTools recording state\r\n"
              "COM:1#                  \t1#\t2#\t\r\n"
              "1 p1=55 parameters=1234,12,4321,7 counters=101,200,300,400,500 nvram=0102030405060708\r\n"
              "2 p1=55 parameters=1234,12,4321,7 counters=102,200,300,400,500 nvram=0102030405060708\r\n");
    EXPECT_FALSE(std::filesystem::exists(recordingStateFile(path))) << "everything is back";
    expectAsBefore(*one, 101);
}

TEST_F(CounterRecordingTest, NothingIsZeroedWhenTheStateFileCannotBeWritten) {
    // Declared outside the block so that the messages can be checked after the size limit, which
    // is held for that block alone, has ended.
    std::vector<std::string> texts;
    {
        // Room for the record file's header, not for the state file.
        const test::FileSizeLimit full(60);
        const RecordingResult result = recording.run(path, {1});
        // The state file must be on disk before the first value is zeroed. If it cannot be written
        // the run stops there, and `restored` is true because nothing was changed.
        EXPECT_EQ(result.end, RecordingEnd::FileError);
        EXPECT_TRUE(result.restored);
        for (const auto& m : ui.messages) texts.push_back(m.text);
    }
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], "Dosya Oluşturulamadı. File Error :" + std::to_string(EFBIG) + "\r" +
                            recordingStateFile(path).string());
    expectAsBefore(*one, 101);
    EXPECT_FALSE(std::filesystem::exists(recordingStateFile(path)));
}

TEST_F(CounterRecordingTest, ARunDoesNotStartWhileAnEarlierRunsStateFileIsThere) {
    // The text is not a valid state file on purpose: its mere presence blocks the run. It may hold
    // the last copy of a terminal's values, so a new run must not overwrite it.
    test::writeFileBytes(recordingStateFile(path), "left by a run that was killed");
    stopAfter(2);  // were it to start
    const RecordingResult result = recording.run(path, {1});
    EXPECT_EQ(result.end, RecordingEnd::FileNotCreated);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Önceki kayıt ZET değerlerini geri yüklemeden bitti. Önce geri yükleyin: " +
                                       recordingStateFile(path).string() + "\rzetctl record --restore " + path);
    EXPECT_FALSE(one->state().basic.interpreterStopped) << "nothing sent";
    EXPECT_EQ(stateFileOf(path), "left by a run that was killed");
    // The check for an earlier state file comes before the record file is put in place, so a
    // refused run leaves no empty recording behind.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(CounterRecordingTest, WhatCouldNotBePutBackStaysInTheStateFileUntilARestoreBringsItBack) {
    sim::Faults fallsSilent;
    fallsSilent.unplugAfterRequests = 24;  // takes over, is prepared and answers a few cycles
    sim::SimTerminal& three = addTerminal(3, fallsSilent);
    stopAfter(5);
    const RecordingResult result = recording.run(path, {1, 3});
    EXPECT_FALSE(result.restored);
    // Terminal 1 was put back and its line is gone, so a later restore will not write old values
    // over it again. The header still names both terminals of the run.
    EXPECT_EQ(stateFileOf(path),
              "ZETTools recording state\r\n"
              "COM:1#                  \t1#\t3#\t\r\n"
              "3 p1=55 parameters=1234,12,4321,7 counters=103,200,300,400,500 nvram=0102030405060708\r\n");
    expectAsBefore(*one, 101);

    // Still silent: nothing changes.
    const RecordingRestoreResult silent = recording.restoreFrom(path);
    EXPECT_EQ(silent.problem, "");
    EXPECT_EQ(silent.notRestored, std::vector<int>{3});
    EXPECT_NE(stateFileOf(path), "");

    // Back on the line: the restore puts it back as it was and removes the file.
    three.faults().unplugAfterRequests = -1;
    // -1 has just switched the fault off, so terminal 3 answers again. Its values come from the
    // file, as the run that read them is over.
    const RecordingRestoreResult back = recording.restoreFrom(path);
    EXPECT_EQ(back.problem, "");
    EXPECT_EQ(back.restored, std::vector<int>{3});
    EXPECT_TRUE(back.notRestored.empty());
    EXPECT_EQ(back.recordedPort, 1);
    expectAsBefore(three, 103);
    EXPECT_FALSE(std::filesystem::exists(recordingStateFile(path)));
}

TEST_F(CounterRecordingTest, ARestorePutsBackExactlyWhatTheStateFileSaysWasChanged) {
    // A run killed after it zeroed terminal 1's numbered parameter 1 and its counters, before its NVRAM.
    one->state().basic.numberedParameters[1] = 0;
    // Counter 3 is -1 as the run left it. In the file below it appears as "-", which means it had
    // no value that could be written back.
    one->state().basic.counters = {0, 0, -1, 0, 0};
    test::writeFileBytes(recordingStateFile(path), "ZETTools recording state\r\n"
                                                   "COM:1#                  \t1#\t\r\n"
                                                   "1 p1=55 counters=101,200,-,400,500\r\n");
    // Differs from what the fixture set, and the file has no nvram field. A restore that wrote the
    // NVRAM anyway would replace the nines.
    one->state().memory.nvram = {9, 9, 9, 9, 9, 9, 9, 9};
    const RecordingRestoreResult result = recording.restoreFrom(path);
    EXPECT_EQ(result.problem, "");
    EXPECT_EQ(result.restored, std::vector<int>{1});
    EXPECT_EQ(one->state().basic.numberedParameters[1], 55);
    EXPECT_EQ(one->state().basic.counters, (std::array<std::int32_t, 5>{101, 200, -1, 400, 500}))
        << "an unreported counter is left as it is";
    EXPECT_EQ(one->state().memory.nvram, std::vector<std::uint8_t>(8, 9)) << "the NVRAM was not changed";
    EXPECT_FALSE(std::filesystem::exists(recordingStateFile(path)));

    // The successful restore removed the state file, so a second one finds nothing and says so
    // instead of reporting success.
    const RecordingRestoreResult none = recording.restoreFrom(path);
    EXPECT_EQ(none.problem, recordingStateFile(path).string() + ": no such file: nothing is left to put back");
}

TEST(RecordingStateFile, OnlyAWholeStateFileIsTaken) {
    const std::string title = "ZETTools recording state\r\n";
    const std::string header = difHeaderLine(3, {7, 9}) + "\r\n";
    // One line with the awkward values: a "-" among the parameters, a negative counter, and NVRAM
    // bytes from 00 to FF.
    const std::string seven = "7 p1=5 parameters=1,2,-,4 counters=-5,0,1,2,3 nvram=00FF10203040A0B0\r\n";
    std::string error;
    const auto state = parseRecordingState(title + header + seven, error);
    ASSERT_TRUE(state) << error;
    EXPECT_EQ(state->port, 3);
    EXPECT_EQ(state->addresses, (std::vector<int>{7, 9}));
    // The header names 7 and 9, yet just 7 has a line. A terminal with nothing to put back is left
    // out, and that is not an error.
    ASSERT_EQ(state->terminals.size(), 1u);
    const RecordingTerminal& t = state->terminals[0];
    EXPECT_EQ(t.address, 7);
    EXPECT_EQ(t.numberedParameter1, std::optional<std::int32_t>(5));
    EXPECT_EQ(*t.parameters, (std::array<std::optional<std::int32_t>, 4>{1, 2, std::nullopt, 4}));
    EXPECT_EQ(*t.counters, (std::array<std::optional<std::int32_t>, 5>{-5, 0, 1, 2, 3}));
    EXPECT_EQ(*t.nvram, (std::array<std::uint8_t, 8>{0x00, 0xFF, 0x10, 0x20, 0x30, 0x40, 0xA0, 0xB0}));
    // The file has no flags of its own: a field that is present means the run changed that group,
    // and the parser sets the flags from that.
    EXPECT_TRUE(t.numberedParameter1Zeroed && t.parametersZeroed && t.countersZeroed && t.nvramStamped);
    EXPECT_EQ(recordingStateText(3, {7, 9}, state->terminals), title + header + seven) << "written as read";

    const struct {
        const char* what;
        std::string text;
        std::string error;
    } cases[] = {
        {"empty", "", "is empty"},
        {"cut short", title + header + seven.substr(0, 20), "line 3: does not end with CR LF (the file was cut short)"},
        {"another title", "ZETTools\r\n" + header, "line 1: is not \"ZETTools recording state\""},
        {"no header", title, "has no header line"},
        {"a header changed", title + "COM:3# \t7#\t\r\n", "line 2: is no record file header (COM:port# and the terminals)"},
        {"a terminal not in the header", title + header + "8 p1=5\r\n", "line 3: terminal 8 is not in the header"},
        {"twice", title + header + "7 p1=5\r\n7 p1=6\r\n", "line 4: terminal 7 comes twice"},
        {"a field twice", title + header + "7 p1=5 p1=6\r\n", "line 3: unknown or repeated field \"p1=6\""},
        {"an unknown field", title + header + "7 p9=5\r\n", "line 3: unknown or repeated field \"p9=5\""},
        {"nothing to put back", title + header + "7\r\n", "line 3: terminal 7 has nothing to put back"},
        {"three parameters", title + header + "7 parameters=1,2,3\r\n",
         "line 3: parameters takes 4 numbers or -, separated by commas"},
        {"a counter past 32 bits", title + header + "7 counters=1,2,3,4,2147483648\r\n",
         "line 3: counters takes 5 numbers or -, separated by commas"},
        {"odd NVRAM", title + header + "7 nvram=00FF1020304050G0\r\n", "line 3: nvram takes 16 hex digits"},
        {"address 0", title + header + "0 p1=1\r\n", "line 3: no terminal address at its start"},
    };
    for (const auto& c : cases) {
        // Emptied first, so that a message left over from the case before cannot satisfy the
        // comparison.
        error.clear();
        EXPECT_FALSE(parseRecordingState(c.text, error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

}  // namespace
}  // namespace zet
