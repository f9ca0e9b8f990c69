// zetctl dicondition load, serial assign and serial clear against the demo line of zetsim over its
// pseudo-terminal: a table loaded and logged, a HEX file with a bad checksum failing every terminal
// with its line named, serial numbers assigned and read back, then erased and read back as blanks.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

#include "support/PtyPeer.h"
#include "support/TestSupport.h"
#include "support/ZetsimProcess.h"

namespace zet::test {
namespace {

namespace fs = std::filesystem;

// Loads tables and assigns or erases serial numbers through separate zetctl runs, then looks at
// three places: the printed lines, the operation log under the home directory, and the terminal
// itself, read back by serialOf(). Runs print plain text, except that serialOf() adds --json for
// its own. The log is searched whole, so a count of its lines covers everything since the test
// began; new directories and a new zetsim for each test keep the counts exact.
class ZetctlDiSerialTest : public ::testing::Test {
protected:
    ProgramRun zetctl(std::vector<std::string> args) {
        args.insert(args.begin(), {programPath("zetctl").string(), "--port", sim.devicePath()});
        return runProgram(args, {"ZETTOOLS_HOME=" + home.path().string(), "ZETTOOLS_PORTS="});
    }
    fs::path hexFile(const std::string& name, const std::string& text) {
        const fs::path file = files.path() / name;
        writeFileBytes(file, text);
        return file;
    }
    std::string serialOf(int address) {
        const ProgramRun run = zetctl({"--json", "serial", "read", std::to_string(address)});
        const auto object = nlohmann::json::parse(run.out, nullptr, false);
        // A failed read returns the program's output in place of a number, so the caller's
        // comparison fails and shows what was said.
        if (!object.is_object() || object["result"] != 0) return "not read: " + run.out + run.err;
        return object["fields"]["serialNumber"];
    }
    // The operation log's lines (UTF-8, without time stamps).
    std::vector<std::string> operationLog() {
        std::vector<std::string> lines;
        // Looks for the log by file name in every folder under home; no such file gives an empty
        // list, which the refusal test relies on.
        for (const auto& entry : fs::recursive_directory_iterator(home.path()))
            if (entry.is_regular_file() && entry.path().filename() == "ZETTools.log")
                for (const std::string& line : logLinesOf(entry.path())) lines.push_back(line);
        return lines;
    }
    std::size_t logLinesWith(const std::string& text) {
        std::size_t n = 0;
        for (const std::string& line : operationLog()) n += line.find(text) != std::string::npos;
        return n;
    }

    TempDir home;
    // Kept apart from home, so input files do not lie in the tree searched for the log.
    TempDir files;
    ZetsimProcess sim;
};

TEST_F(ZetctlDiSerialTest, ATableGoesIntoAFiveZeroAndIsLogged) {
    ASSERT_FALSE(sim.devicePath().empty());
    // 16 bytes at 0xF200 and the end record; LF line ends.
    const fs::path file = hexFile("table.hex", ":10F200000102030405060708090A0B0C0D0E0F1076\n:00000001FF\n");
    const ProgramRun run = zetctl({"dicondition", "load", "3", file.string()});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "ZET 3-----Tamam\n");
    EXPECT_NE(run.err.find("terminal 1 of 1: 3"), std::string::npos) << run.err;
    EXPECT_EQ(logLinesWith("BIOS Yüklendi"), 1u);
    EXPECT_EQ(logLinesWith(file.string()), 1u) << "the file is named in the log";
}

TEST_F(ZetctlDiSerialTest, ABadChecksumFailsEveryTerminalAndNamesTheLine) {
    const fs::path file = hexFile("bad.hex", ":10F200000102030405060708090A0B0C0D0E0F1076\n"
                                             ":04F24000AAAAAAAA23\n:00000001FF\n");
    const ProgramRun run = zetctl({"--lang", "en", "dicondition", "load", "1,2", file.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out.find("ZET 1-----The file can not open\nZET 2-----The file can not open\n"), 0u) << run.out;
    EXPECT_NE(run.err.find("Hex file, line 2: the checksum does not match"), std::string::npos) << run.err;
}

TEST_F(ZetctlDiSerialTest, AssignedNumbersAreReadBackAndClearedOnesReadAsBlanks) {
    ASSERT_FALSE(sim.devicePath().empty());
    const ProgramRun assign = zetctl({"serial", "assign", "1,2", "50-00-00-998"});
    EXPECT_EQ(assign.exitCode, 0) << assign.err;
    // The dashes drop out of the number, which goes up by one for each terminal in the list and is
    // printed right before that terminal's line.
    EXPECT_EQ(assign.out, "500000998ZET 1-----Tamam\n500000999ZET 2-----Tamam\n");
    EXPECT_EQ(serialOf(1), "500000998");
    EXPECT_EQ(serialOf(2), "500000999");
    EXPECT_EQ(logLinesWith("ZET Seri No Yükleme"), 2u);

    // From 999 on the numbers would pass into 000: a script without --yes is refused and sends nothing.
    const ProgramRun refused = zetctl({"serial", "assign", "2,1", "50-00-00-999"});
    // Exit code 1, not the 2 of a bad command line: the arguments are well formed, but the
    // question they raise has no yes.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("--yes answers yes"), std::string::npos) << refused.err;
    // Terminal 1 was second in the refused list and still has its old number.
    EXPECT_EQ(serialOf(1), "500000998");

    const ProgramRun clear = zetctl({"serial", "clear", "2"});
    EXPECT_EQ(clear.exitCode, 0) << clear.err;
    EXPECT_EQ(clear.out, "ZET 2-----Tamam\n");
    EXPECT_EQ(serialOf(2), "         ") << "an erased number reads as nine blanks";
    EXPECT_EQ(serialOf(1), "500000998") << "only the listed terminal is erased";
    EXPECT_EQ(logLinesWith("ZET Seri No Silme"), 1u);
}

TEST_F(ZetctlDiSerialTest, ABadStartOrMissingFileIsRefusedBeforeAnythingIsSent) {
    // A letter in the last group, a letter in the first, a file that does not exist and address 0:
    // each is turned down with exit code 2.
    const std::vector<std::vector<std::string>> cases = {
        {"serial", "assign", "1", "50-12-34-0a1"},
        {"serial", "assign", "1", "5a-12-34-001"},
        {"dicondition", "load", "1", (files.path() / "none.hex").string()},
        {"serial", "clear", "0"},
    };
    for (const auto& args : cases) {
        // Packet logging is on so that a request sent after all would show in the log, which is
        // looked at once, after the last case.
        std::vector<std::string> withLog = {"--log-packets"};
        withLog.insert(withLog.end(), args.begin(), args.end());
        const ProgramRun run = zetctl(withLog);
        EXPECT_EQ(run.exitCode, 2) << args[1] << ": " << run.err;
        EXPECT_NE(run.err.find("zetctl " + args[0] + " " + args[1] + ": "), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_TRUE(operationLog().empty()) << "no request was sent";
}

}  // namespace
}  // namespace zet::test
