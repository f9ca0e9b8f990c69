// Every file the programs write survives its writer being killed. For each writer, a process writes its
// file over and over through the code the program uses (two contents in turn; a recording runs on
// simulated terminals on a virtual clock) and is killed with SIGKILL at a random moment, again and
// again. After every kill:
//  - a file written whole (a dump, a QC read, a backup, a list, a CSV, a PDF, a report, a Modbus
//    record) is exactly the old file or a new whole one;
//  - a file written a line at a time (a recording, the line test's record) is the old file, or a new
//    one of whole lines (only the line being written at the kill may be cut); a log keeps all it held
//    and adds whole lines;
//  - beside it stands nothing but hidden temporary files, under names no reader takes for the file.
// The settings file has its own such test (shell_settings_kill_test.cpp), zetsim's images theirs
// (e2e_zetsim_write_kill_test.cpp).

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <random>
#include <regex>
#include <sstream>
#include <thread>

#include "cli/Dispatcher.h"
#include "cli/commands/GroupTable.h"
#include "cli/commands/Groups.h"
#include "cli/commands/DifCommands.h"
#include "core/channel/ZET50LowLevel.h"
#include "core/formats/DifRecord.h"
#include "core/formats/FifoCsv.h"
#include "core/formats/QcErrorCodes.h"
#include "core/pages/hwtest/MemoryTests.h"
#include "core/pages/memory/FlashTransfer.h"
#include "core/pages/memory/QcTable.h"
#include "core/pages/monitor/CounterRecording.h"
#include "core/pages/monitor/ModbusTest.h"
#include "core/pages/monitor/RecordingState.h"
#include "core/pages/network/NetScan2.h"
#include "core/pages/network/NetScanDevreyeAlma2.h"
#include "core/pages/network/NetTestDevreyeAlma2.h"
#include "core/shell/CodePage1254.h"
#include "core/shell/OutputFile.h"
#include "core/shell/UDil.h"
#include "support/SimPortTest.h"

namespace zet {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// How the file of a writer may look after a kill; empty when it is fine. `before` is the file as it
// was when the writer started.
using KillCheck = std::function<std::string(const std::string& bytes, const std::string& before)>;

struct KilledWriter {
    fs::path file;
    std::function<void(bool second)> write;  // one whole run of the writer, of its first or second content
    KillCheck check;
    // Names beside the file that the writer keeps there on purpose (the recording's state file).
    std::vector<fs::path> companions;
    int rounds = 40;
    // The longest wait before a kill; 0: twice the time one write takes, measured first.
    std::chrono::microseconds longestDelay{0};
    // After each kill, before the next writer starts: what a writer killed part way leaves for the
    // program to deal with (none: a line cut at the end is taken off, as the next run would write after it).
    std::function<void()> afterKill;
};

// Only whole lines, and nothing after the last CR LF but the start of a line that a kill cut.
std::vector<std::string> wholeLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = bytes.find("\r\n", from)) != std::string::npos; from = end + 2)
        lines.push_back(bytes.substr(from, end - from));
    return lines;
}
std::string cutTail(const std::string& bytes) {
    const std::size_t end = bytes.rfind("\r\n");
    return end == std::string::npos ? bytes : bytes.substr(end + 2);
}

KillCheck oneOf(std::vector<std::string> contents) {
    return [contents](const std::string& bytes, const std::string& before) -> std::string {
        if (bytes == before) return "";
        for (const std::string& c : contents)
            if (bytes == c) return "";
        return "neither the old file nor a new whole one (" + std::to_string(bytes.size()) + " bytes)";
    };
}

class WriterKillTest : public test::SimPortTest {
protected:
    WriterKillTest() {
        g.home.createFolders();
        fs::create_directories(out);
        EXPECT_EQ(port.OpenPort(1, kBaudIndex115200), 0);
    }

    // Writes the first and the second content once each, then kills the writer at random: each kill
    // must leave the old file or one of the two whole.
    void killBetweenItsTwoContents(KilledWriter& w) {
        w.write(false);
        const std::string first = test::readFileBytes(w.file);
        w.write(true);
        const std::string second = test::readFileBytes(w.file);
        ASSERT_NE(first, second);
        w.check = oneOf({first, second});
        killAtRandom(w);
    }

    // Runs the writer in a child process until it is killed, `writer.rounds` times.
    void killAtRandom(KilledWriter& writer) {
        std::chrono::microseconds longest = writer.longestDelay;
        if (longest == 0us) {
            const auto start = std::chrono::steady_clock::now();
            writer.write(true);
            writer.write(false);
            const auto each = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start) / 2;
            // At least 20 ms: the child needs its fork and a first whole write before a kill can find
            // a new file, and on a loaded machine that alone takes longer than twice a short write.
            // The child writes without a pause, so a longer delay still kills it in mid-write.
            longest = std::clamp<std::chrono::microseconds>(2 * each, 20ms, 5s);
        }
        std::mt19937 random(20261216);
        std::uniform_int_distribution<long> delayUs(0, longest.count());
        int changed = 0;
        for (int round = 0; round < writer.rounds; ++round) {
            const std::string before = test::readFileBytes(writer.file);
            const std::string untouched = test::folderSnapshot(writer.file.parent_path());
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // Nothing of the test may run on in this process: it only writes until it is killed.
                try {
                    for (bool second = true;; second = !second) writer.write(second);
                } catch (...) {
                }
                ::_exit(3);
            }
            // One round in four the kill comes the moment the writer first touches the folder, which a
            // random moment would rarely hit when a write is short.
            if (round % 4 == 3) {
                const auto giveUp = std::chrono::steady_clock::now() + longest;
                while (test::folderSnapshot(writer.file.parent_path()) == untouched &&
                       std::chrono::steady_clock::now() < giveUp) {
                }
            } else {
                std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
            }
            ASSERT_EQ(::kill(child, SIGKILL), 0);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the writer ended by itself";

            const std::string bytes = test::readFileBytes(writer.file);
            ASSERT_EQ(writer.check(bytes, before), "") << "round " << round;
            if (bytes != before) ++changed;
            for (const auto& entry : fs::directory_iterator(writer.file.parent_path())) {
                const fs::path& p = entry.path();
                if (p == writer.file) continue;
                const bool companion = std::find(writer.companions.begin(), writer.companions.end(), p) != writer.companions.end();
                bool temporary = isTemporaryFileFor(writer.file, p);
                for (const fs::path& c : writer.companions) temporary = temporary || isTemporaryFileFor(c, p);
                ASSERT_TRUE(companion || temporary) << "round " << round << ": " << p.filename();
                if (temporary) fs::remove(p);
            }
            if (writer.afterKill) writer.afterKill();
            else cutLineOff(writer.file);
        }
        RecordProperty("killsThatFoundANewFile", changed);
        EXPECT_GT(changed, 0) << "no kill came after a write: the delays are too short to test anything";
    }

    static void cutLineOff(const fs::path& file) {
        const std::string bytes = test::readFileBytes(file);
        const std::string tail = cutTail(bytes);
        if (!tail.empty()) test::writeFileBytes(file, bytes.substr(0, bytes.size() - tail.size()));
    }

    sim::SimTerminal& addZet50(std::uint8_t address) {
        sim::TerminalState s = sim::defaultTerminal(sim::Model::Zet50, address, 115200);
        return line.add(std::move(s));
    }

    ZET50LowLevel channels{g, opener};
    fs::path out = dir.path() / "out";
};

TEST_F(WriterKillTest, FlashReadLeavesTheOldDumpOrTheNewOne) {
    sim::SimTerminal& t = addZet50(3);
    for (std::size_t i = 0; i < 4096; ++i) t.state().memory.flash.bytes()[i] = static_cast<std::uint8_t>(i * 7);
    KilledWriter w;
    w.file = out / "zet3.txt";
    w.write = [&](bool second) {
        test::ScriptedUi quiet;
        readFlashToFile({port, channels, g, quiet}, 3, {0, second ? 4096u : 2048u, w.file});
    };
    killBetweenItsTwoContents(w);
}

TEST_F(WriterKillTest, QcReadLeavesTheOldTableOrTheNewOne) {
    addZet50(3);
    sim::SimTerminal& other = addZet50(4);
    for (std::size_t i = 0; i < kQcEntryCount * kQcEntryLength; ++i)
        other.state().memory.flash.bytes()[kQcEepromAddress + i] = static_cast<std::uint8_t>('A' + i % 26);
    KilledWriter w;
    w.file = out / "kk.txt";
    w.write = [&](bool second) {
        test::ScriptedUi quiet;
        readQcTable({port, channels, g, quiet}, second ? 4 : 3, w.file);
    };
    killBetweenItsTwoContents(w);
}

TEST_F(WriterKillTest, TheFullFlashTestsBackupLeavesTheOldFileOrTheWholeBackup) {
    sim::SimTerminal& t = addZet50(5);
    for (std::size_t i = 0; i < 65536; ++i) t.state().memory.flash.bytes()[i] = static_cast<std::uint8_t>(i * 13);
    KilledWriter w;
    w.file = out / "backup.bin";
    test::writeFileBytes(w.file, "an older backup");
    w.write = [&](bool) {
        // The backup is all this writer is about: Stop ends the test before the first erase.
        test::ScriptedUi ui;
        ui.answers = {true};
        const std::string erasing = g.text(UDil::sFlashErasing);
        ui.onProcessEvents = [&] { ui.stop = !ui.statuses.empty() && ui.statuses.back() == erasing; };
        runFullFlashTest({port, channels, g, ui}, 5, {true, w.file});
    };
    w.write(false);
    const std::string backup = test::readFileBytes(w.file);
    ASSERT_EQ(backup.size(), 524288u);
    test::writeFileBytes(w.file, "an older backup");
    w.check = oneOf({backup});
    // Every round starts from the older file, so a kill after the backup was written is seen.
    w.afterKill = [&] { test::writeFileBytes(w.file, "an older backup"); };
    w.rounds = 12;
    killAtRandom(w);
}

TEST_F(WriterKillTest, FifoCsvLeavesTheOldFileOrTheNewOne) {
    std::vector<FifoRow> few(2), many(40);
    for (std::size_t i = 0; i < many.size(); ++i) many[i] = {static_cast<int>(i + 1), {}};
    for (auto& row : many) row.record.dataStr1 = std::string(30, 'd');
    KilledWriter w;
    w.file = out / "fifo.csv";
    w.write = [&](bool second) { writeFifoCsv(w.file, second ? many : few); };
    w.check = oneOf({fifoCsvText(few), fifoCsvText(many)});
    killAtRandom(w);
}

TEST_F(WriterKillTest, TheScanListsLeaveTheOldFileOrTheNewOne) {
    std::vector<ScanRow> rows(100);
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].address = static_cast<int>(i + 1);
    std::vector<CommissionRow> commission(100);
    for (std::size_t i = 0; i < commission.size(); ++i) commission[i].address = static_cast<int>(i + 1);
    fs::create_directories(out / "scan");
    fs::create_directories(out / "commission");
    KilledWriter scan;
    scan.file = out / "scan" / "scan.txt";
    scan.write = [&](bool second) { saveScanList(g, second ? rows : std::vector<ScanRow>{}, scan.file.string()); };
    scan.check = oneOf({cp1254FromUtf8(scanListText(g, {})), cp1254FromUtf8(scanListText(g, rows))});
    killAtRandom(scan);

    KilledWriter list;
    list.file = out / "commission" / "commission.txt";
    list.write = [&](bool second) {
        saveCommissionList(g, second ? commission : std::vector<CommissionRow>{}, list.file.string());
    };
    list.check = oneOf({cp1254FromUtf8(commissionListText(g, {})), cp1254FromUtf8(commissionListText(g, commission))});
    killAtRandom(list);
}

// A record file of two terminals for the dif commands.
std::string writeRecording(const fs::path& file) {
    std::string text = difHeaderLine(3, {7, 9}) + kDifLineEnd;
    const DateTimeValue start = *encodeDateTime(2026, 12, 16, 10, 0, 0, 0);
    for (int i = 0; i < 3000; ++i)
        text += difDataLine(start + i / 864000.0, {{7, true, i % 32, {i, 0, 0, 0, 1}}, {9, i % 5 != 0, 3, {2 * i, 1, 0, 0, 0}}}) +
                kDifLineEnd;
    text += difClosingLine(3000, 300000) + kDifLineEnd;
    test::writeFileBytes(file, text);
    return file.string();
}

TEST_F(WriterKillTest, DifCsvLeavesTheOldFileOrTheNewOne) {
    const std::string recording = writeRecording(dir.path() / "DI.dif");
    KilledWriter w;
    w.file = out / "seven.csv";
    w.write = [&](bool second) {
        CLI::App app;
        cli::CommandSet set;
        const cli::DifArgs& args = cli::addDifCommands(app, set);
        app.parse("dif csv " + recording + (second ? " 9 " : " 7 ") + w.file.string(), false);
        std::ostringstream said;
        cli::runDif(args, 0, said, said);
    };
    killBetweenItsTwoContents(w);
}

TEST_F(WriterKillTest, DifPlotLeavesTheOldPdfOrAWholeNewOne) {
    const std::string recording = writeRecording(dir.path() / "DI.dif");
    KilledWriter w;
    w.file = out / "seven.pdf";
    test::writeFileBytes(w.file, "an older PDF");
    // Qt is started in the writer's process only: the test's own process never starts its threads.
    w.write = [&](bool second) {
        CLI::App app;
        cli::CommandSet set;
        const cli::DifArgs& args = cli::addDifCommands(app, set);
        app.parse("dif plot " + recording + (second ? " 9 --counters" : " 7") + " --pdf " + w.file.string(), false);
        std::ostringstream said;
        cli::runDif(args, 0, said, said);
    };
    w.check = [](const std::string& bytes, const std::string& before) -> std::string {
        if (bytes == before) return "";
        // The PDF carries the time it was made, so no two are alike: a whole one starts and ends so.
        if (bytes.starts_with("%PDF-") && bytes.find("%%EOF", bytes.size() > 8 ? bytes.size() - 8 : 0) != std::string::npos)
            return "";
        return "neither the old file nor a whole PDF (" + std::to_string(bytes.size()) + " bytes)";
    };
    w.longestDelay = 1500ms;
    w.rounds = 15;
    killAtRandom(w);
}

TEST_F(WriterKillTest, TheFullTestsReportCopyLeavesTheOldFileOrTheNewOne) {
    sim::TerminalState state = sim::defaultTerminal(sim::Model::Zet50, 4, 115200);
    state.softwareIdentity = "BIOS    5.67";
    line.add(std::move(state));
    KilledWriter w;
    w.file = out / "report.txt";
    w.write = [&](bool second) {
        CLI::App app;
        cli::CommandSet commands;
        cli::addAllCommands(app, commands);
        app.parse("test full 4 --steps " + std::string(second ? "2,7" : "7") + " --report " + w.file.string(), false);
        test::ScriptedUi quiet;
        if (cli::Command* chosen = cli::chosenCommand(commands)) chosen->run({port, channels, g, quiet}, 4);
    };
    killBetweenItsTwoContents(w);
}

TEST_F(WriterKillTest, AModbusRecordTakesAWholeTranscriptOrNone) {
    const DateTimeValue moment = *encodeDateTime(2026, 12, 16, 10, 0, 0, 0);
    const std::string power = "PC->RTU    :010400000002\r\n" + std::string(4000, 'p');
    const std::string energy = "PC->RTU    :010400480002\r\n" + std::string(100, 'e');
    const auto block = [&](const std::string& transcript) {
        return cp1254FromUtf8(modbusRecordStamp(moment) + "\r\n" + transcript + "\r\n");
    };
    KilledWriter w;
    w.file = out / "RTUKayit.txt";
    w.write = [&](bool second) { appendModbusRecord(g, w.file, second ? energy : power, moment); };
    const std::string powerBlock = block(power), energyBlock = block(energy);
    w.check = [=](const std::string& bytes, const std::string& before) -> std::string {
        if (!bytes.starts_with(before)) return "what the file held is gone";
        // Blocks appended in turn, the second content first, none of them cut.
        std::size_t at = before.size();
        for (bool second = true; at < bytes.size(); second = !second) {
            const std::string& next = second ? energyBlock : powerBlock;
            if (bytes.compare(at, next.size(), next) != 0) return "a block cut at byte " + std::to_string(at);
            at += next.size();
        }
        return "";
    };
    w.longestDelay = 20ms;
    killAtRandom(w);
}

TEST_F(WriterKillTest, ALogKeepsWhatItHeldAndTakesWholeLines) {
    KilledWriter w;
    w.file = g.home.operationLog();
    const std::string text = "Flash Oku            Adres:  3 Sonuç:Tamam" + std::string(300, '.');
    w.write = [&](bool second) { AppendLog(g, second ? text + " 2" : text + " 1"); };
    const std::regex logLine(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d -> Flash Oku .* [12])");
    w.check = [=](const std::string& bytes, const std::string& before) -> std::string {
        if (!bytes.starts_with(before)) return "what the log held is gone";
        for (const std::string& l : wholeLines(bytes.substr(before.size())))
            if (!std::regex_match(l, logLine)) return "a line that is not whole: " + l.substr(0, 60);
        return "";
    };
    // The logs of the writers before share the folder.
    for (const auto& entry : fs::directory_iterator(w.file.parent_path())) w.companions.push_back(entry.path());
    w.rounds = 30;
    killAtRandom(w);
}

TEST_F(WriterKillTest, TheLineTestsRecordIsTheOldFileOrANewOneOfWholeLines) {
    std::vector<NetTestRow> rows(20);
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].address = static_cast<int>(i + 1);
    KilledWriter w;
    w.file = out / "linetest.txt";
    w.write = [&](bool second) {
        NetTestRecording recording(g);
        if (!recording.start(w.file, 1s, rows)) return;
        for (int i = 0; i < (second ? 40 : 20); ++i) {
            clock.advance(1s);
            recording.record(rows);
        }
        recording.stop();
    };
    std::vector<int> addresses;
    for (const NetTestRow& row : rows) addresses.push_back(row.address);
    const std::vector<std::string> header = wholeLines(cp1254FromUtf8(NetTestRecording::headerText(g, addresses)));
    w.check = [=](const std::string& bytes, const std::string& before) -> std::string {
        if (bytes == before) return "";
        const std::vector<std::string> lines = wholeLines(bytes);
        if (lines.size() < header.size() + 1) return "a new file without a line of figures";
        if (!std::equal(header.begin(), header.end(), lines.begin())) return "a new file without its header";
        const std::regex figures(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d ( *0 ){20} )");
        for (std::size_t i = header.size(); i < lines.size(); ++i)
            if (!std::regex_match(lines[i], figures)) return "a line that is not whole: " + lines[i];
        return "";
    };
    killAtRandom(w);
}

TEST_F(WriterKillTest, TheRecordingIsTheOldFileOrANewOneOfWholeLinesAndItsStateFileIsWhole) {
    sim::SimTerminal& counting = addZet50(1);
    addZet50(2);
    ASSERT_TRUE(channels.OpenChannel(1, kBaudIndex115200));
    KilledWriter w;
    w.file = out / "run.dif";
    const fs::path state = recordingStateFile(w.file);
    w.companions = {state};
    w.write = [&](bool second) {
        test::ScriptedUi ui;
        // A pulse on counter 1 every cycle: a line every cycle.
        ui.onProcessEvents = [&] {
            ++counting.state().basic.counters[0];
            clock.advance(10ms);
        };
        CounterRecording recording({port, channels, g, ui});
        recording.run(w.file.string(), {1, 2}, second ? 400ms : 200ms);
    };
    const std::string header = difHeaderLine(1, {1, 2});
    const std::regex data(
        R"(\d\d/\d\d/\d{4}/  \d\d:\d\d:\d\d:\d{3}:\t(-1#1\t|\d+#1\t(-?\d+[A-E]1\t){5})(-1#2\t|\d+#2\t(-?\d+[A-E]2\t){5}))");
    const std::regex closing(R"(Cevrim:\d+#\d+ms)");
    w.check = [=](const std::string& bytes, const std::string& before) -> std::string {
        if (fs::exists(state)) {
            std::string error;
            if (!parseRecordingState(test::readFileBytes(state), error)) return "the state file is not whole: " + error;
        }
        if (bytes == before) return "";
        const std::vector<std::string> lines = wholeLines(bytes);
        if (lines.size() < 2 || lines[0] != header) return "a new file without its header and a line after it";
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const bool last = i + 1 == lines.size();
            if (!std::regex_match(lines[i], data) && !(last && std::regex_match(lines[i], closing)))
                return "line " + std::to_string(i + 1) + " is not whole: " + lines[i];
        }
        return "";
    };
    // A run killed part way leaves its state file, and the next run would rightly refuse to start.
    w.afterKill = [&] {
        fs::remove(state);
        cutLineOff(w.file);
    };
    killAtRandom(w);
}

}  // namespace
}  // namespace zet
