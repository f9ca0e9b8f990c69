// zetctl flash write, flash read and eeprom write against the demo line of zetsim: a file written and
// read back through the dump file, a write over data that was not erased, the memory each command
// goes to, a command line refused before anything is sent, and the QC table's write and read.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "support/PtyPeer.h"
#include "support/TestSupport.h"
#include "support/ZetsimProcess.h"

namespace zet::test {
namespace {

namespace fs = std::filesystem;

class ZetctlFlashTest : public ::testing::Test {
protected:
    ProgramRun zetctl(std::vector<std::string> args) {
        args.insert(args.begin(), {programPath("zetctl").string(), "--port", sim.devicePath(), "--lang", "en", "--json"});
        return runProgram(args, {"ZETTOOLS_HOME=" + home.path().string(), "ZETTOOLS_PORTS="});
    }
    static nlohmann::json printed(const ProgramRun& run) { return nlohmann::json::parse(run.out, nullptr, false); }
    fs::path file(const std::string& name, const std::string& bytes) {
        const fs::path path = home.path() / name;
        writeFileBytes(path, bytes);
        return path;
    }
    // The values of the dump's byte lines, in order; the header lines are checked on the way.
    static std::vector<std::pair<int, int>> dumpLines(const std::string& text) {
        std::vector<std::pair<int, int>> lines;
        std::istringstream in(text);
        std::string line;
        std::getline(in, line);
        EXPECT_EQ(line, "Address   Data \r");
        std::getline(in, line);
        EXPECT_EQ(line, "-------   -----\r");
        while (std::getline(in, line)) {
            EXPECT_EQ(line.size(), 15u) << line;
            lines.emplace_back(std::stoi(line.substr(1, 6)), std::stoi(line.substr(11, 3)));
        }
        return lines;
    }
    // The operation log zetctl wrote (code page 1254 as it stands).
    std::string operationLog() {
        std::string all;
        for (const auto& entry : fs::recursive_directory_iterator(home.path()))
            if (entry.is_regular_file() && entry.path().filename() == "ZETTools.log") all += readFileBytes(entry.path());
        return all;
    }

    TempDir home;
    ZetsimProcess sim;
};

TEST_F(ZetctlFlashTest, AFileWrittenIntoFlashIsReadBackByteForByte) {
    ASSERT_FALSE(sim.devicePath().empty());
    std::string bytes(300, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 + 7);
    const fs::path source = file("kodlar.msj", bytes);

    ProgramRun run = zetctl({"flash", "write", "3", "4096", source.string()});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(printed(run)["result"], 0);
    EXPECT_EQ(printed(run)["fields"]["bytes"], 300);

    const fs::path dump = home.path() / "zet3.txt";
    run = zetctl({"flash", "read", "3", "4096", "300", dump.string()});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const auto lines = dumpLines(readFileBytes(dump));
    ASSERT_EQ(lines.size(), 320u) << "whole blocks";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(lines[i].first, static_cast<int>(4096 + i));
        const int expected = i < bytes.size() ? static_cast<std::uint8_t>(bytes[i]) : 0xFF;
        ASSERT_EQ(lines[i].second, expected) << "byte " << i << ": the file, then the erased flash after it";
    }

    // The same area again, with other bytes: the flash wants it erased first.
    run = zetctl({"flash", "write", "3", "4096", file("other.bin", std::string(64, '\x5A')).string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(printed(run)["result"], 3);
    EXPECT_NE(run.err.find("must be cleared with \"Sector Clear\" Address=4096"), std::string::npos) << run.err;

    // Each command goes to its own memory only; the 2.1 at 7 runs at 19,200 bit/s.
    run = zetctl({"eeprom", "write", "3", "128", source.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(printed(run)["result"], 132);
    run = zetctl({"--baud", "19200", "eeprom", "write", "7", "7892", source.string()});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    run = zetctl({"--baud", "19200", "eeprom", "write", "7", "7893", source.string()});
    EXPECT_EQ(run.exitCode, 1) << "one byte past the EEPROM's end";
    EXPECT_EQ(printed(run)["result"], 131);

    // A start inside sector 0 is no command line zetctl takes.
    run = zetctl({"flash", "write", "3", "127", source.string()});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.empty()) << run.out;
}

// The QC table of a 5.0 loaded from a UTF-8 file and read back as the terminal holds it: code page
// 1254, 20 characters a line.
TEST_F(ZetctlFlashTest, AQcTableWrittenIsReadBackALineOf20CharactersPerEntry) {
    ASSERT_FALSE(sim.devicePath().empty());
    const fs::path source = file("hatalar.msj", "Çizik\nBoya akması, kabarcık\n");
    ProgramRun run = zetctl({"qc", "write", "3", source.string()});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

    const fs::path back = home.path() / "geri.txt";
    run = zetctl({"qc", "read", "3", back.string()});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(printed(run)["fields"]["entries"], 100);
    const std::string text = readFileBytes(back);
    ASSERT_EQ(text.size(), 100u * 22u);
    EXPECT_EQ(text.substr(0, 44), "\xC7izik               \r\nBoya akmas\xFD, kabarc\xFD\r\n");
    EXPECT_EQ(text.substr(44, 22), std::string(20, ' ') + "\r\n");

    run = zetctl({"qc", "read", "7", back.string()});
    EXPECT_EQ(run.exitCode, 1) << "a 2.1 keeps no table to read: " << run.out << run.err;
    EXPECT_EQ(readFileBytes(back).size(), 100u * 22u) << "the file stays as it was";
}

// qc write is the QC write page's load: the terminal's hardware is not looked at first, so a terminal
// in setup mode is sent the first entry and refuses it with its status; the load is logged under the
// page's name.
TEST_F(ZetctlFlashTest, QcWriteSendsWithoutAHardwareCheckAndLogsAsTheQcPage) {
    ASSERT_FALSE(sim.devicePath().empty());
    const fs::path source = file("hatalar.msj", "Motor arizasi\n");
    const ProgramRun run = zetctl({"qc", "write", "12", source.string()});
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_EQ(printed(run)["result"], 1) << "the terminal's own status: setup mode; " << run.out;
    EXPECT_EQ(printed(run)["fields"]["entries"], 0) << run.out;
    EXPECT_EQ(run.err.find("nothing was sent"), std::string::npos) << run.err;
    const std::string log = operationLog();
    const std::size_t line = log.find("Flash KK Yaz ");
    ASSERT_NE(line, std::string::npos) << log;
    EXPECT_NE(log.find("Adres: 12", line), std::string::npos) << log;
    EXPECT_EQ(log.find("KK Hata Y"), std::string::npos) << "not the scan list's load: " << log;
}

}  // namespace
}  // namespace zet::test
