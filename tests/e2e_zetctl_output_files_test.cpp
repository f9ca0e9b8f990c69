// zetctl's output files against the demo line of zetsim: a FIFO, a link, a device, a socket or a folder
// given as the output path is refused at once (no command waits for a reader) and left as it was; a
// disk that fills while a file is written gives status 1 and leaves the old file as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <fstream>

#include "core/formats/DifRecord.h"
#include "support/PtyPeer.h"
#include "support/TestSupport.h"
#include "support/ZetsimProcess.h"

namespace zet::test {
namespace {

namespace fs = std::filesystem;

// Ends a zetctl that hangs, so a test fails instead of waiting for the test's timeout.
constexpr const char* kHangLimitSeconds = "20";
// What the reproductions allow a refusal to take.
constexpr auto kPromptly = std::chrono::seconds(2);

// One command that writes a file: its arguments with "OUT" where the path goes, and the exit status of
// a refused path (scan refuses its list file before the scan, as a command line it cannot carry out).
struct OutputCommand {
    const char* name;
    std::vector<std::string> args;
    int refusedStatus = 1;
    // On the full disk: the 512-byte blocks a file may take, and the size of the file that stands there.
    int fullDiskBlocks = 4;
    std::size_t oldFileBytes = 0;
};
void PrintTo(const OutputCommand& command, std::ostream* out) { *out << command.name; }

class ZetctlOutputFilesTest : public ::testing::TestWithParam<OutputCommand> {
protected:
    ZetctlOutputFilesTest() {
        std::ofstream out(recording, std::ios::binary);
        out << difHeaderLine(3, {7}) << kDifLineEnd;
        // Enough lines that the CSV and the PDF are larger than the full disk below allows.
        const DateTimeValue start = *encodeDateTime(2026, 12, 16, 10, 0, 0, 0);
        for (int i = 0; i < 400; ++i)
            out << difDataLine(start + i / 864000.0, {{7, true, i % 32, {i, 0, 0, 0, i / 3}}}) << kDifLineEnd;
        out << difClosingLine(400, 40000) << kDifLineEnd;
    }
    // zetctl with `args` ("OUT" replaced by `out`); with `fileSizeBlocks` (0 or more), no file of it may
    // grow past that many 512-byte blocks, as on a full disk.
    ProgramRun zetctl(std::vector<std::string> args, const fs::path& out, int fileSizeBlocks = -1) {
        for (std::string& a : args) {
            if (a == "OUT") a = out.string();
            if (a == "REC") a = recording;
        }
        std::vector<std::string> argv = {"/usr/bin/timeout", "-s", "KILL", kHangLimitSeconds};
        if (fileSizeBlocks >= 0)
            argv.insert(argv.end(), {"/bin/sh", "-c", "ulimit -f " + std::to_string(fileSizeBlocks) + "; trap '' XFSZ; exec \"$@\"",
                                     "sh"});
        argv.insert(argv.end(), {programPath("zetctl").string(), "--port", sim.devicePath(), "--lang", "en", "--yes"});
        argv.insert(argv.end(), args.begin(), args.end());
        return runProgram(argv, {"ZETTOOLS_HOME=" + (home.path() / "home").string(), "ZETTOOLS_PORTS="});
    }

    TempDir home;
    ZetsimProcess sim;
    std::string recording = (home.path() / "DI.dif").string();
};

TEST_P(ZetctlOutputFilesTest, AnOutputPathThatIsNoRegularFileIsRefusedAtOnceAndLeftAsItWas) {
    ASSERT_FALSE(sim.devicePath().empty());
    const OutputCommand& command = GetParam();
    TempDir targets;
    const std::vector<SpecialTarget> made = makeSpecialTargets(targets.path());
    const std::vector<std::string> names = folderNames(targets.path());
    for (const SpecialTarget& target : made) {
        const auto start = std::chrono::steady_clock::now();
        const ProgramRun run = zetctl(command.args, target.path);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(run.exitCode, command.refusedStatus) << command.name << ", " << target.kind << run.out << run.err;
        EXPECT_LT(took, kPromptly) << command.name << ", " << target.kind;
        EXPECT_NE((run.out + run.err).find(target.path.string() + ": " + target.problem), std::string::npos)
            << command.name << ", " << target.kind << ": " << run.out << run.err;
        std::string what;
        EXPECT_TRUE(specialTargetIntact(target, what)) << command.name << ", " << target.kind << ": " << what;
    }
    EXPECT_EQ(folderNames(targets.path()), names) << command.name << ": nothing left beside them";
}

INSTANTIATE_TEST_SUITE_P(
    Writers, ZetctlOutputFilesTest,
    ::testing::Values(OutputCommand{"flash read", {"flash", "read", "3", "0", "64", "OUT"}},
                      OutputCommand{"qc read", {"qc", "read", "3", "OUT"}},
                      OutputCommand{"record", {"record", "5", "OUT", "--seconds", "1"}},
                      OutputCommand{"modbus --record", {"modbus", "4", "--model", "3", "--rtu", "1", "power", "--record", "OUT"}},
                      OutputCommand{"test full --report", {"test", "full", "10", "--steps", "2", "--report", "OUT"}},
                      OutputCommand{"test flash-full --backup", {"test", "flash-full", "5", "--backup", "OUT"}},
                      OutputCommand{"dif csv", {"dif", "csv", "REC", "7", "OUT"}},
                      OutputCommand{"dif plot --pdf", {"dif", "plot", "REC", "7", "--pdf", "OUT"}},
                      OutputCommand{"fifo read --csv", {"fifo", "read", "6", "--csv", "OUT"}},
                      OutputCommand{"linetest --record", {"linetest", "5", "--seconds", "0", "--record", "OUT"}},
                      OutputCommand{"scan --save", {"scan", "--commission", "--save", "OUT"}, 2}),
    [](const ::testing::TestParamInfo<OutputCommand>& info) {
        std::string name;
        for (const char* c = info.param.name; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

// The disk fills while the file is written: status 1 with the reason, and the file that stood there
// is still whole.
class ZetctlFullDiskTest : public ZetctlOutputFilesTest {};

TEST_P(ZetctlFullDiskTest, AFullDiskGivesStatusOneAndLeavesTheOldFile) {
    ASSERT_FALSE(sim.devicePath().empty());
    const OutputCommand& command = GetParam();
    const fs::path out = home.path() / "out" / "kept.txt";
    fs::create_directories(out.parent_path());
    std::string old = "the old file\r\n";
    old.resize(std::max(old.size(), command.oldFileBytes), '.');
    writeFileBytes(out, old);
    // Less room than each of these files takes (2 KiB unless said otherwise).
    const ProgramRun run = zetctl(command.args, out, command.fullDiskBlocks);
    EXPECT_EQ(run.exitCode, 1) << command.name << run.out << run.err;
    EXPECT_NE((run.out + run.err).find("File too large"), std::string::npos) << command.name << ": " << run.out << run.err;
    EXPECT_EQ(readFileBytes(out), old) << command.name;
    EXPECT_EQ(folderNames(out.parent_path()), std::vector<std::string>{"kept.txt"}) << command.name;
}

INSTANTIATE_TEST_SUITE_P(
    Writers, ZetctlFullDiskTest,
    ::testing::Values(OutputCommand{"flash read", {"flash", "read", "3", "0", "4096", "OUT"}},
                      OutputCommand{"qc read", {"qc", "read", "3", "OUT"}},
                      OutputCommand{"dif csv", {"dif", "csv", "REC", "7", "OUT"}},
                      OutputCommand{"dif plot --pdf", {"dif", "plot", "REC", "7", "--pdf", "OUT"}},
                      // The report takes a few hundred bytes: no room at all.
                      OutputCommand{"test full --report", {"test", "full", "10", "--steps", "2", "--report", "OUT"}, 1, 0},
                      // A block taken whole or not at all: the file it goes into is nearly as large as the room.
                      OutputCommand{"modbus --record",
                                    {"modbus", "4", "--model", "3", "--rtu", "1", "power", "--record", "OUT"}, 1, 4, 1900}),
    [](const ::testing::TestParamInfo<OutputCommand>& info) {
        std::string name;
        for (const char* c = info.param.name; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

}  // namespace
}  // namespace zet::test
