// zetctl's loads (bios load, it load, qc write) against the demo line of zetsim: what each terminal
// takes, what the terminal runs afterwards, and that a terminal refused is sent nothing. bios load runs
// over the channel on a list of terminals unless --via command asks for the command interface.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <sstream>

#include "support/PtyPeer.h"
#include "support/TestSupport.h"
#include "support/ZetsimProcess.h"

namespace zet::test {
namespace {

namespace fs = std::filesystem;

// Runs zetctl as a separate process for each command, against a zetsim process that lives as long
// as the test. What a load leaves in a terminal therefore survives from one command to the next,
// which lets a test load first and ask the terminal afterwards. GoogleTest builds a new fixture
// for each test, so loads do not carry over between tests.
class ZetctlLoadTest : public ::testing::Test {
protected:
    // Goes through zetctlText, which puts its own arguments in front, so the order becomes:
    // program, --port, --lang, --json, then the caller's arguments.
    ProgramRun zetctl(std::vector<std::string> args) {
        args.insert(args.begin(), "--json");
        return zetctlText(std::move(args));
    }
    // Without --json: the lines a technician reads.
    ProgramRun zetctlText(std::vector<std::string> args) {
        // Put in front of the caller's arguments, so options a test gives first, such as --baud or
        // --yes, still stand before the command word. ZETTOOLS_HOME points into the test's own
        // folder, where biosLogLines later looks for the operation log.
        args.insert(args.begin(), {programPath("zetctl").string(), "--port", sim.devicePath(), "--lang", "en"});
        return runProgram(args, {"ZETTOOLS_HOME=" + home.path().string(), "ZETTOOLS_PORTS="});
    }
    // The one JSON object a command on one terminal prints.
    static nlohmann::json printed(const ProgramRun& run) { return nlohmann::json::parse(run.out, nullptr, false); }
    // The JSON objects a command on a list prints, a line each, by address.
    static std::map<int, nlohmann::json> printedByAddress(const ProgramRun& run) {
        std::map<int, nlohmann::json> objects;
        std::istringstream lines(run.out);
        for (std::string line; std::getline(lines, line);) {
            const auto object = nlohmann::json::parse(line, nullptr, false);
            // A line that is not JSON parses to a discarded value instead of throwing, and is
            // skipped here. A second object for the same address would replace the first, so the
            // size of the map counts addresses, not lines.
            if (object.is_object()) objects[object["address"].get<int>()] = object;
        }
        return objects;
    }
    // Asks the terminal again with identify instead of relying on what the load printed. The rate
    // must be the terminal's own: 7 needs "19200". An answer without a software identity throws in
    // the conversion to a string, which fails the test.
    std::string softwareOf(int address, const std::string& baud = "115200") {
        return printed(zetctl({"--baud", baud, "identify", std::to_string(address)}))["fields"]["softwareIdentity"];
    }

    // A BIOS file written by zetsim, as a technician makes one for training.
    fs::path biosFile(const std::string& model, const std::string& version) {
        // The name carries the version, so images of two versions can stand side by side in one
        // test. The .zet extension matters too: biosLogLines leaves such files out.
        const fs::path file = home.path() / ("bios" + version + ".zet");
        const ProgramRun run =
            runProgram({programPath("zetsim").string(), "--write-bios-image", model, version, file.string()});
        // ASSERT_EQ needs a function that returns void, so a failure here is recorded and the
        // caller still goes on with the path.
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return file;
    }
    fs::path textFile(const std::string& name, const std::string& text) {
        const fs::path file = home.path() / name;
        writeFileBytes(file, text);
        return file;
    }
    // Every operation log line zetctl wrote about BIOS loads: over the command interface ("Bios Yükle"),
    // or with `marker` "BIOS Y" those of the list load over the channel ("BIOS Yüklendi").
    std::string biosLogLines(const std::string& marker = "Bios Y") {
        // The search is case-sensitive, which is what keeps the two kinds of load apart. The
        // markers end before the "ü" because the log is in code page 1254, where that letter has
        // other bytes than in this source.
        std::string lines;
        for (const auto& entry : fs::recursive_directory_iterator(home.path())) {
            // The images lie in the same folder as the log; their bytes must not count as log
            // lines.
            if (!entry.is_regular_file() || entry.path().extension() == ".zet") continue;
            const std::string bytes = readFileBytes(entry.path());
            // Each match is copied from the marker to the end of its line and closed with a
            // newline, so the newlines in the result count the matches. On a last line without a
            // newline, substr stops at the end of the file.
            for (std::size_t at = bytes.find(marker); at != std::string::npos; at = bytes.find(marker, at + 1))
                lines += bytes.substr(at, bytes.find('\n', at) - at) + "\n";
        }
        return lines;
    }

    TempDir home;
    ZetsimProcess sim;
};

// Follows terminal 12 from setup mode (identify gives result 1) to a running BIOS (result 0). The
// identity is compared with its padding: 20 characters, blanks included.
TEST_F(ZetctlLoadTest, SetupModeTerminalRunsTheBiosLoadedWithItsGeneration) {
    const fs::path file = biosFile("5.0", "5.60");
    ASSERT_EQ(printed(zetctl({"identify", "12"}))["result"], 1) << "terminal 12 waits for a BIOS";

    // Without --via command the load would go over the channel. On the command interface a
    // terminal in setup mode needs --generation; leaving it out is refused with 133.
    const ProgramRun load = zetctl({"bios", "load", "12", file.string(), "--via", "command", "--generation", "50"});
    EXPECT_EQ(load.exitCode, 0) << load.out << load.err;
    const auto loaded = printed(load);
    EXPECT_EQ(loaded["result"], 0);
    // The fields were read after the restart: the terminal runs the new BIOS.
    EXPECT_EQ(loaded["fields"]["softwareIdentity"], "BIOS    5.60        ") << load.out;
    EXPECT_EQ(loaded["fields"]["state"], "Running");
    // Progress goes to stderr, so stdout stays a single JSON object that printed() can parse.
    EXPECT_NE(load.err.find("100%"), std::string::npos) << "progress on stderr: " << load.err;

    const auto identity = printed(zetctl({"identify", "12"}));
    EXPECT_EQ(identity["result"], 0);
    EXPECT_EQ(identity["fields"]["softwareIdentity"], "BIOS    5.60        ");
    EXPECT_NE(biosLogLines().find(file.string()), std::string::npos) << "the load is in the operation log";
}

// Terminal 12 is in setup mode and no --generation is given: over the channel the load still
// succeeds, unlike over the command interface.
TEST_F(ZetctlLoadTest, AListOverTheChannelLoadsEveryTerminalSetupModeOneWithTheChosenGeneration) {
    const fs::path file = biosFile("5.0", "5.80");
    // Were 5.80 already running on terminal 1, the check after the load would prove nothing there.
    ASSERT_NE(softwareOf(1), "BIOS    5.80        ");
    ASSERT_EQ(printed(zetctl({"identify", "12"}))["result"], 1) << "terminal 12 waits for a BIOS";

    const ProgramRun load = zetctlText({"bios", "load", "1,2,12", file.string()});
    EXPECT_EQ(load.exitCode, 0) << load.out << load.err;
    // The dashes fill the name up to ten characters: "ZET 1" takes five of them, "ZET 12" four.
    EXPECT_EQ(load.out, "ZET 1-----Ok\nZET 2-----Ok\nZET 12----Ok\n") << "the page's summary";
    EXPECT_NE(load.err.find("terminal 3 of 3: 12"), std::string::npos) << load.err;
    std::size_t resets = 0;
    for (std::size_t at = load.err.find("ZET is Resetting"); at != std::string::npos;
         at = load.err.find("ZET is Resetting", at + 1))
        ++resets;
    EXPECT_EQ(resets, 3u) << "each terminal's steps are said: " << load.err;
    EXPECT_NE(load.err.find("100%"), std::string::npos) << "progress on stderr: " << load.err;
    for (int address : {1, 2, 12}) EXPECT_EQ(softwareOf(address), "BIOS    5.80        ") << "terminal " << address;
    const std::string logged = biosLogLines("BIOS Y");
    // One log line per terminal in the list; biosLogLines ends every match with a newline, so
    // three newlines mean three loads.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 3) << logged;
    EXPECT_NE(logged.find(file.string()), std::string::npos) << logged;
}

TEST_F(ZetctlLoadTest, A21AtItsOwnRateTakesA21FileAndA50FileIsRefusedBeforeAnythingIsSent) {
    const fs::path file21 = biosFile("2.1", "2.40");
    // No --via, so this runs over the channel, at the 19,200 bit/s of terminal 7.
    const ProgramRun load = zetctl({"--baud", "19200", "bios", "load", "7", file21.string(), "--generation", "21"});
    EXPECT_EQ(load.exitCode, 0) << load.out << load.err;
    EXPECT_EQ(printed(load)["result"], 0) << load.out;
    EXPECT_EQ(printed(load)["cancelled"], false) << load.out;
    EXPECT_EQ(softwareOf(7, "19200"), "BIOS    2.40        ");

    // A 5.0 image is more than a 2.1 takes: refused with the file's check, terminal 12 is not touched.
    const fs::path file50 = biosFile("5.0", "5.80");
    // The load of terminal 7 above has already left its line, so the log is compared with this
    // copy and not with an empty string.
    const std::string logBefore = biosLogLines("BIOS Y");
    // The limit comes from the generation chosen on the command line: with --generation 50,
    // terminal 12 takes a 5.0 image.
    const ProgramRun refused = zetctl({"bios", "load", "12", file50.string(), "--generation", "21"});
    EXPECT_EQ(refused.exitCode, 1) << refused.out << refused.err;
    // The file is refused before the list begins, so not even an object with a result is printed
    // for terminal 12.
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("larger than the chosen ZET takes"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.err.find("terminal 1 of 1"), std::string::npos) << "no terminal started: " << refused.err;
    EXPECT_EQ(printed(zetctl({"identify", "12"}))["result"], 1) << "terminal 12 still waits for a BIOS";
    EXPECT_EQ(biosLogLines("BIOS Y"), logBefore);
}

// The good terminal stands between two that fail. Result 0 for 2 shows the list going on after a
// failure, and the object for 50 shows it reaching its end. One failure is enough for exit code 1.
TEST_F(ZetctlLoadTest, OneTerminalThatDoesNotTakeTheBiosFailsTheListButNotTheOthers) {
    const fs::path file = biosFile("5.0", "5.80");
    // 30 is of another family, nobody is at 50: the list goes on past them.
    const ProgramRun load = zetctl({"bios", "load", "30,2,50", file.string()});
    EXPECT_EQ(load.exitCode, 1) << load.out << load.err;
    const auto objects = printedByAddress(load);
    // Must hold before the lookups below, as at() throws for an address that is not in the map.
    ASSERT_EQ(objects.size(), 3u) << load.out;
    EXPECT_EQ(objects.at(30)["result"], 132);
    EXPECT_EQ(objects.at(2)["result"], 0);
    EXPECT_EQ(objects.at(50)["result"], 16);
    EXPECT_EQ(softwareOf(2), "BIOS    5.80        ");
}

TEST_F(ZetctlLoadTest, TerminalsThatDoNotTakeTheLoadAreSentNothing) {
    const fs::path bios = biosFile("5.0", "5.60");
    const fs::path it = textFile("it.bin", "IT 2.00 2026.12.01  and the table");
    const auto running1 = printed(zetctl({"identify", "1"}))["fields"]["softwareIdentity"];
    // Two missing identities would compare equal at the end of the test, so the one read here has
    // to be a real string.
    ASSERT_TRUE(running1.is_string());
    // `said` is a fragment that may stand anywhere in stderr; `name` appears in the failure
    // messages.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int result;
        std::string said;
    };
    // The result tells the reasons apart: 133 when the generation has to be given, 132 when the
    // terminal found does not suit the load, 16 when nobody answers. The last holds even with
    // --generation given.
    const Case cases[] = {
        {"setup mode without --generation", {"bios", "load", "12", bios.string(), "--via", "command"}, 133,
         "give --generation 50 or --generation 21"},
        {"a running 5.0 and --generation 21", {"bios", "load", "1", bios.string(), "--via", "command", "--generation", "21"},
         132, "not of the generation 21"},
        {"a terminal of another family", {"bios", "load", "30", bios.string(), "--via", "command"}, 132,
         "takes no BIOS"},
        {"nobody at the address", {"bios", "load", "50", bios.string(), "--via", "command", "--generation", "50"}, 16,
         "nothing was sent"},
        {"IT into a 2.1", {"--baud", "19200", "it", "load", "7", it.string(), "--via", "command"}, 132, "The ZET version is Invalid"},
        {"IT into a terminal in setup mode", {"it", "load", "12", it.string(), "--via", "command"}, 132,
         "only a running 5.0"},
    };
    // The cases share one simulator, so a load that slipped through in any of them on terminal 1
    // or 12 shows in the checks after the loop.
    for (const Case& c : cases) {
        const ProgramRun run = zetctl(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.name << run.out << run.err;
        EXPECT_EQ(printed(run)["result"], c.result) << c.name << ": " << run.out;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find("nothing was sent"), std::string::npos) << c.name << ": " << run.err;
    }
    // Terminal 12 still waits for a BIOS, terminal 1 runs what it ran, and no load started.
    EXPECT_EQ(printed(zetctl({"identify", "12"}))["result"], 1);
    EXPECT_EQ(printed(zetctl({"identify", "1"}))["fields"]["softwareIdentity"], running1);
    // The default marker fits here because every BIOS case above goes over the command interface.
    EXPECT_EQ(biosLogLines(), "");
}

TEST_F(ZetctlLoadTest, InterpreterTableAndQcCodesLoadIntoARunningTerminal) {
    // The first 20 characters are the version the terminal reports afterwards; the 300 that follow
    // stand for the table.
    const fs::path it = textFile("it.bin", "IT 2.00 2026.12.01  " + std::string(300, 'x'));
    const ProgramRun itLoad = zetctl({"it", "load", "5", it.string(), "--via", "command"});
    EXPECT_EQ(itLoad.exitCode, 0) << itLoad.out << itLoad.err;
    EXPECT_EQ(printed(itLoad)["fields"]["itVersion"], "IT 2.00 2026.12.01  ") << itLoad.out;

    const fs::path qc = textFile("qc.txt", "Motor arizasi\nMalzeme yok\n");
    // A 2.1 takes QC codes although it refuses an interpreter table. It has no QC table to read
    // back, so the result is what can be checked.
    const ProgramRun qcWrite = zetctl({"--baud", "19200", "qc", "write", "7", qc.string()});
    EXPECT_EQ(qcWrite.exitCode, 0) << qcWrite.out << qcWrite.err;
    EXPECT_EQ(printed(qcWrite)["result"], 0);
}

TEST_F(ZetctlLoadTest, AnItListOverTheChannelLoadsEveryTerminalAndTheResetsAskFirst) {
    const fs::path it = textFile("hat3.itf", "IT 3.10 2026.12.14  " + std::string(1000, 'y'));
    // --initial-values is accepted because this load goes over the channel; together with --via
    // command it is a usage error.
    const ProgramRun load = zetctlText({"it", "load", "1,2", it.string(), "--initial-values"});
    EXPECT_EQ(load.exitCode, 0) << load.out << load.err;
    // Unlike in the BIOS summary, blanks follow "Ok" here, and the comparison includes them.
    EXPECT_EQ(load.out, "ZET 1-----Ok                  \nZET 2-----Ok                  \n") << "the page's summary";
    EXPECT_NE(load.err.find("terminal 2 of 2: 2"), std::string::npos) << load.err;
    for (const char* address : {"1", "2"})
        EXPECT_EQ(printed(zetctl({"version", address}))["fields"]["itVersion"], "IT 3.10 2026.12.14  ") << address;

    // Without a terminal to ask and without --yes nothing is wiped.
    const ProgramRun refused = zetctl({"it", "reset", "1"});
    // Exit code 1 and not 2: the command line is valid, but the question could not be asked.
    EXPECT_EQ(refused.exitCode, 1) << refused.out << refused.err;
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("refused: no terminal to ask; --yes answers yes"), std::string::npos) << refused.err;
    EXPECT_EQ(printed(zetctl({"version", "1"}))["fields"]["itVersion"], "IT 3.10 2026.12.14  ");

    // --yes is a general option and stands before the command word.
    const ProgramRun reset = zetctl({"--yes", "it", "reset", "1"});
    EXPECT_EQ(reset.exitCode, 0) << reset.out << reset.err;
    EXPECT_EQ(printedByAddress(reset).at(1)["result"], 0) << reset.out;
    EXPECT_NE(printed(zetctl({"version", "1"}))["fields"]["itVersion"], "IT 3.10 2026.12.14  ") << "the table is gone";
    EXPECT_EQ(printed(zetctl({"version", "2"}))["fields"]["itVersion"], "IT 3.10 2026.12.14  ") << "2 was not listed";

    // One absent terminal fails the command, yet 2 is still reset. A reset reports nobody at 50 as
    // 14, where a BIOS load reports 16.
    const ProgramRun fifo = zetctl({"--yes", "fifo", "reset", "2,50"});
    EXPECT_EQ(fifo.exitCode, 1) << "nobody is at 50: " << fifo.out << fifo.err;
    EXPECT_EQ(printedByAddress(fifo).at(2)["result"], 0) << fifo.out;
    EXPECT_EQ(printedByAddress(fifo).at(50)["result"], 14) << fifo.out;
}

TEST_F(ZetctlLoadTest, FilesTheLoadsRefuseAreReportedByTheLoad) {
    const fs::path tooLarge21 = biosFile("5.0", "5.60");  // a 5.0 image is more than a 2.1 loads
    std::string lines;
    // 100 lines of four characters make 500 bytes, and each line is well within the 20 characters
    // of an entry, so it is the number of lines that is refused.
    for (int i = 0; i < 100; ++i) lines += "line\n";
    const fs::path qcTooLong = textFile("qc.txt", lines);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int result;
    };
    // 130 is a file that cannot be read, 131 one that is too large. These loads print an object
    // with the result, whereas a file refused for a list over the channel leaves stdout empty.
    const Case cases[] = {
        {"a missing BIOS file", {"bios", "load", "1", (home.path() / "none.zet").string(), "--via", "command"}, 130},
        {"a 5.0 image for a 2.1", {"--baud", "19200", "bios", "load", "7", tooLarge21.string(), "--via", "command"}, 131},
        {"a QC file of 100 lines", {"qc", "write", "1", qcTooLong.string()}, 131},
    };
    for (const Case& c : cases) {
        const ProgramRun run = zetctl(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.name << run.out << run.err;
        EXPECT_EQ(printed(run)["result"], c.result) << c.name << ": " << run.out;
    }
}

// Exit code 2 marks a command line that is not accepted, as against 1 for a load that was refused
// or failed. Nothing goes to stdout, even with --json.
TEST_F(ZetctlLoadTest, CommandLinesTheLoadsDoNotTake) {
    // A real image is passed in every load and write case, the it and qc ones too, so that a
    // missing file cannot be the reason for a refusal.
    const fs::path bios = biosFile("5.0", "5.60");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string said;
    };
    const Case cases[] = {
        {"a list over the command interface", {"bios", "load", "1,12", bios.string(), "--via", "command"},
         "one terminal"},
        {"a range", {"qc", "write", "1-3", bios.string()}, "one terminal"},
        {"address 0", {"it", "load", "0", bios.string(), "--via", "command"}, "address 0"},
        {"address 0 in a list over the channel", {"bios", "load", "0,1", bios.string()}, "1..255"},
        {"a rate the channel does not run at", {"--baud", "230400", "bios", "load", "1", bios.string()},
         "not at 230400"},
        {"a way there is none of", {"bios", "load", "12", bios.string(), "--via", "radio"}, "--via"},
        {"--no-retry over the command interface",
         {"bios", "load", "12", bios.string(), "--via", "command", "--no-retry"}, "--no-retry"},
        {"first values over the command interface",
         {"it", "load", "5", bios.string(), "--via", "command", "--initial-values"}, "--initial-values"},
        {"a reset of address 0", {"--yes", "fifo", "reset", "0"}, "1..255"},
        {"a generation there is none of", {"bios", "load", "12", bios.string(), "--via", "command", "--generation", "30"},
         "--generation"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = zetctl(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.name << run.out << run.err;
        // Exit code 2 is common to all cases, so this text is what shows that the intended rule
        // refused the line and not another one.
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.name << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.name;
    }
}

}  // namespace
}  // namespace zet::test
