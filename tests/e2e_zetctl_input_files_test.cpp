// zetctl's commands that read a file the user names, against zetsim: a FIFO, /dev/zero or a folder
// given by mistake ends the command at once with the reason and sends nothing; a file too large to
// send is refused instead of cut; QC files without text are refused and UTF-16 ones decoded.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <chrono>

#include "support/PtyPeer.h"
#include "support/TestSupport.h"
#include "support/ZetsimProcess.h"

namespace zet::test {
namespace {

namespace fs = std::filesystem;

// What a refusal may take, from start to exit, including the start of the program.
constexpr auto kPromptly = std::chrono::seconds(2);
// A command still running after this is ended by `timeout`, so a regression fails instead of hanging.
constexpr const char* kKillAfterSeconds = "10";
constexpr int kExitUsage = 2;
constexpr int kExitFailed = 1;

class ZetctlInputFilesTest : public ::testing::Test {
protected:
    ZetctlInputFilesTest() { EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0); }

    ProgramRun zetctl(std::vector<std::string> args, std::chrono::steady_clock::duration* took = nullptr) {
        args.insert(args.begin(), {"/usr/bin/timeout", "-s", "KILL", kKillAfterSeconds, programPath("zetctl").string(),
                                   "--port", sim.devicePath(), "--lang", "en", "--json"});
        const auto started = std::chrono::steady_clock::now();
        ProgramRun run = runProgram(args, {"ZETTOOLS_HOME=" + home.path().string(), "ZETTOOLS_PORTS="});
        if (took) *took = std::chrono::steady_clock::now() - started;
        return run;
    }
    static nlohmann::json printed(const ProgramRun& run) { return nlohmann::json::parse(run.out, nullptr, false); }
    fs::path file(const std::string& name, const std::string& bytes) {
        const fs::path path = home.path() / name;
        writeFileBytes(path, bytes);
        return path;
    }
    // The operation log: every command here that reaches a terminal writes its line.
    std::string operationLog() const {
        const fs::path log = home.path() / "ZETTools.log";
        return fs::exists(log) ? readFileBytes(log) : "";
    }

    TempDir home;
    fs::path fifo = home.path() / "input.fifo";
    ZetsimProcess sim;
};

TEST_F(ZetctlInputFilesTest, AFifoDeviceOrFolderAsInputEndsAtOnceWithTheReasonAndSendsNothing) {
    ASSERT_FALSE(sim.devicePath().empty());
    const std::string pdf = (home.path() / "graph.pdf").string();
    struct Case {
        std::vector<std::string> args;  // the input file goes last or where "FILE" stands
        int exitCode;
        std::string says;
    };
    const Case commands[] = {
        {{"flash", "write", "3", "4096", "FILE"}, kExitUsage, "zetctl flash write: \"FILE\" is not a regular file"},
        {{"--baud", "19200", "eeprom", "write", "7", "128", "FILE"}, kExitUsage,
         "zetctl eeprom write: \"FILE\" is not a regular file"},
        {{"dicondition", "load", "3", "FILE"}, kExitUsage, "zetctl dicondition load: \"FILE\" is not a regular file"},
        {{"serial", "send", "3", "--file", "FILE"}, kExitUsage, "zetctl serial send: \"FILE\" is not a regular file"},
        {{"qc", "write", "3", "FILE"}, kExitUsage, "zetctl qc write: \"FILE\" is not a regular file"},
        {{"dif", "csv", "FILE", "7"}, kExitFailed, "zetctl dif: cannot open FILE: is not a regular file"},
        {{"dif", "plot", "FILE", "7", "--pdf", pdf}, kExitFailed, "zetctl dif: cannot open FILE: is not a regular file"},
    };
    for (const std::string& input : {fifo.string(), std::string("/dev/zero"), (home.path() / "folder").string()}) {
        fs::create_directories(home.path() / "folder");
        for (const Case& c : commands) {
            std::vector<std::string> args = c.args;
            for (std::string& arg : args)
                if (arg == "FILE") arg = input;
            std::string says = c.says;
            says.replace(says.find("FILE"), 4, input);
            if (input.ends_with("folder") && c.exitCode == kExitUsage) says = says.substr(0, says.find(" is ")) + " is a folder";
            std::chrono::steady_clock::duration took{};
            const ProgramRun run = zetctl(args, &took);
            const std::string name = args[args[0] == "--baud" ? 2 : 0] + " " + input;
            EXPECT_EQ(run.exitCode, c.exitCode) << name << ": " << run.err;
            EXPECT_LT(took, kPromptly) << name;
            EXPECT_NE(run.err.find(says), std::string::npos) << name << ": " << run.err;
            EXPECT_EQ(run.out, "") << name << ": no terminal was run";
        }
    }
    EXPECT_FALSE(fs::exists(pdf));
    EXPECT_EQ(operationLog(), "") << "no request reached a terminal";
}

// The simple monitor's "Dosya Gönder" and serial send share the transfer: a file above 122,880 bytes
// is refused whole, never sent in part and reported as sent.
TEST_F(ZetctlInputFilesTest, SerialSendRefusesAFileLargerThanItSends) {
    ASSERT_FALSE(sim.devicePath().empty());
    const fs::path larger = file("larger.prn", std::string(122881, 'x'));
    const ProgramRun run = zetctl({"serial", "send", "3", "--file", larger.string()});
    EXPECT_EQ(run.exitCode, kExitFailed) << run.out << run.err;
    EXPECT_EQ(printed(run)["result"], 131) << run.out;
    EXPECT_EQ(printed(run)["fields"]["bytesSent"], 0) << run.out;
    EXPECT_NE(run.err.find("The File too Large: " + larger.string() + ": is larger than 122880 bytes"),
              std::string::npos)
        << run.err;
}

// A QC file that would blank all 100 entries, or fill them with a binary file's bytes, is refused
// before the first entry; a UTF-16 file (Windows' "Unicode") loads the text it holds.
TEST_F(ZetctlInputFilesTest, QcWriteRefusesFilesWithoutTextAndDecodesUtf16) {
    ASSERT_FALSE(sim.devicePath().empty());
    const fs::path back = home.path() / "back.txt";
    ASSERT_EQ(zetctl({"qc", "write", "3", file("before.msj", "Motor arizasi\r\n").string()}).exitCode, 0);
    const struct {
        const char* name;
        fs::path file;
        std::string says;
    } refusals[] = {
        {"empty", file("empty.msj", ""), "The file holds no text"},
        {"blank lines", file("blank.msj", "\r\n  \r\n\r\n"), "The file holds no text"},
        {"binary", file("bios.msj", std::string("\x7F" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0", 16)), "The file is not a text file"},
        {"UTF-16 without its mark", file("utf16.msj", std::string("M\0o\0t\0o\0r\0", 10)), "The file is not a text file"},
    };
    for (const auto& r : refusals) {
        const ProgramRun run = zetctl({"qc", "write", "3", r.file.string()});
        EXPECT_EQ(run.exitCode, kExitFailed) << r.name << ": " << run.out << run.err;
        EXPECT_EQ(printed(run)["result"], 130) << r.name << ": " << run.out;
        EXPECT_EQ(printed(run)["fields"]["entries"], 0) << r.name << ": " << run.out;
        EXPECT_NE(run.err.find(r.says + ": " + r.file.string()), std::string::npos) << r.name << ": " << run.err;
    }
    ASSERT_EQ(zetctl({"qc", "read", "3", back.string()}).exitCode, 0);
    EXPECT_EQ(readFileBytes(back).substr(0, 22), "Motor arizasi       \r\n") << "the table is as it was";

    // "Çizik", "Boya akması" in UTF-16, little-endian with its mark.
    const std::string utf16("\xFF\xFE" "\xC7\0i\0z\0i\0k\0\r\0\n\0" "B\0o\0y\0a\0 \0a\0k\0m\0a\0s\0\x31\x01", 38);
    const ProgramRun run = zetctl({"qc", "write", "3", file("unicode.msj", utf16).string()});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    ASSERT_EQ(zetctl({"qc", "read", "3", back.string()}).exitCode, 0);
    EXPECT_EQ(readFileBytes(back).substr(0, 44), "\xC7izik               \r\nBoya akmas\xFD         \r\n");
}

}  // namespace
}  // namespace zet::test
