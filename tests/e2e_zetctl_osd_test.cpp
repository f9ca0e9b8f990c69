// zetctl osd bios load, osd test and osd version against the demo line of zetsim over its
// pseudo-terminal, where terminal 2 carries an OSD unit: its version read, a new firmware loaded and
// run after the unit's restart, the test screen refreshed, and command lines refused before anything
// is sent.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "sim/devices/OsdUnit.h"
#include "support/PtyPeer.h"
#include "support/TestSupport.h"
#include "support/ZetsimProcess.h"

namespace zet::test {
namespace {

namespace fs = std::filesystem;

// Drives zetctl as a child process against a simulated line and compares its exit code and exact
// output. The fixture starts a fresh simulator for each test, so firmware loaded by one test is
// gone in the next. Firmware images are built by the simulator's own makeFirmware and written to a
// directory apart from the program's home, which keeps the home free for the log search in the
// refusal test.
class ZetctlOsdTest : public ::testing::Test {
protected:
    ProgramRun zetctl(std::vector<std::string> args) {
        args.insert(args.begin(), {programPath("zetctl").string(), "--port", sim.devicePath()});
        return runProgram(args, {"ZETTOOLS_HOME=" + home.path().string(), "ZETTOOLS_PORTS="});
    }
    // The file name is fixed, so a second call within one test would overwrite the first image.
    // The returned path stays valid as long as the fixture lives.
    fs::path firmwareFile(const std::string& version, std::size_t length) {
        const std::vector<std::uint8_t> bytes = sim::osd::makeFirmware(version, length);
        const fs::path file = files.path() / "osd.eeprom";
        writeFileBytes(file, std::string(bytes.begin(), bytes.end()));
        return file;
    }

    TempDir home;
    TempDir files;
    ZetsimProcess sim;
};

TEST_F(ZetctlOsdTest, TheUnitRunsTheFirmwareLoadedIntoIt) {
    ASSERT_FALSE(sim.devicePath().empty());
    // The version before the load is checked first; without it, a unit that already ran 2.00 would
    // pass the last check.
    const ProgramRun before = zetctl({"osd", "version", "2"});
    EXPECT_EQ(before.exitCode, 0) << before.err;
    EXPECT_EQ(before.out, "2: OSDZET 1.05\n");

    const ProgramRun load = zetctl({"osd", "bios", "load", "2", firmwareFile("OSDZET 2.00", 200).string()});
    EXPECT_EQ(load.exitCode, 0) << load.out << load.err;
    EXPECT_EQ(load.out, "ZET 2-----Tamam\n");
    EXPECT_NE(load.err.find("terminal 1 of 1: 2"), std::string::npos) << load.err;

    // A new process asks again, so the answer cannot be something the loading run remembered.
    const ProgramRun after = zetctl({"osd", "version", "2"});
    EXPECT_EQ(after.exitCode, 0) << after.err;
    EXPECT_EQ(after.out, "2: OSDZET 2.00\n") << "the unit runs the new image after its restart";
}

TEST_F(ZetctlOsdTest, TheTestRefreshesTheCounterOnItsPeriod) {
    ASSERT_FALSE(sim.devicePath().empty());
    const ProgramRun test = zetctl({"osd", "test", "2", "--seconds", "6"});
    EXPECT_EQ(test.exitCode, 0) << test.out << test.err;
    // regex_match must cover the whole output, so a second counter line would fail the test as
    // surely as none.
    EXPECT_TRUE(std::regex_match(test.out, std::regex("counter [0-9]+  taken by 2\n")))
        << "one refresh in 6 s: " << test.out;
}

TEST_F(ZetctlOsdTest, CommandLinesRefusedBeforeAnythingIsSent) {
    const std::string firmware = firmwareFile("OSDZET 2.00", 100).string();
    // Bad files, a missing argument, address 0, a malformed list, and seconds on both sides of the
    // accepted range: 0 is too few and 86401 is one more than a day's 86400.
    const std::vector<std::vector<std::string>> cases = {
        {"osd", "bios", "load", "2", (files.path() / "none.eeprom").string()},
        {"osd", "bios", "load", "2"},
        {"osd", "bios", "load", "0", firmware},
        {"osd", "test", "2", "--seconds", "0"},
        {"osd", "test", "2", "--seconds", "86401"},
        {"osd", "version", "2,x"},
    };
    for (const auto& args : cases) {
        // Packet logging is switched on so that a request, had one gone out, would leave lines for
        // the search below to find. The option goes ahead of the command words.
        std::vector<std::string> withLog = {"--log-packets"};
        withLog.insert(withLog.end(), args.begin(), args.end());
        const ProgramRun run = zetctl(withLog);
        EXPECT_EQ(run.exitCode, 2) << args.back() << ": " << run.err;
        EXPECT_EQ(run.out, "") << args.back();
    }
    // The log may sit at any depth below the home, or not exist at all; both no file and a file
    // without lines count as nothing sent.
    for (const auto& entry : fs::recursive_directory_iterator(home.path())) {
        if (entry.path().filename() == "ZETTools.log") {
            EXPECT_TRUE(logLinesOf(entry.path()).empty()) << "no request was sent";
        }
    }
}

}  // namespace
}  // namespace zet::test
