// zetctl against a zetsim terminal whose identity, IT version and serial number carry line breaks,
// escape sequences, DEL, C1 controls and code page 1254 letters: what it prints holds none of them raw,
// and a config file that others can change is read with a warning.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <algorithm>

#include "support/PtyPeer.h"
#include "support/TestSupport.h"
#include "support/ZetsimProcess.h"

namespace zet::test {
namespace {

// Terminal 5 of the scenario: the texts are code page 1254 bytes on the terminal (C1 U+0081 and U+009D
// are its undefined bytes 0x81 and 0x9D, "€" and "Š" its 0x80 and 0x8A).
constexpr const char* kHostileScenario = R"({"terminals": [{
    "address": 5,
    "softwareIdentity": "BIOS    5.41 \u001b[2J\r\n\u007f",
    "itVersion": "IT\u001b]0;x\u0007\r\nZET 9  OK",
    "serialNumber": "K\u0081\u009d\u0007\u007f€Š\r\n"
}]})";

std::string hostileScenarioIn(const TempDir& dir) {
    const std::string file = (dir.path() / "hostile.json").string();
    writeFileBytes(file, kHostileScenario);
    return file;
}

// Bytes no printed text may hold: C0 controls but the line ends, DEL, and C1 controls as UTF-8.
std::string rawControlsIn(const std::string& printed) {
    std::string found;
    for (std::size_t i = 0; i < printed.size(); ++i) {
        const auto b = static_cast<unsigned char>(printed[i]);
        const bool c1 = b == 0xC2 && i + 1 < printed.size() && static_cast<unsigned char>(printed[i + 1]) <= 0x9F &&
                        static_cast<unsigned char>(printed[i + 1]) >= 0x80;
        if ((b < 0x20 && b != '\n') || b == 0x7F || c1) found += "byte " + std::to_string(b) + " at " + std::to_string(i) + "; ";
    }
    return found;
}

class ZetctlOutsideTextsTest : public ::testing::Test {
protected:
    ProgramRun zetctl(std::vector<std::string> args) {
        args.insert(args.begin(), {programPath("zetctl").string(), "--port", sim.devicePath()});
        return runProgram(args, {"ZETTOOLS_HOME=" + home.path().string(), "ZETTOOLS_PORTS="});
    }
    TempDir home;
    ZetsimProcess sim{{"--scenario", hostileScenarioIn(home)}};
};

TEST_F(ZetctlOutsideTextsTest, AnswerFieldsEscapeEveryControlOfTheTerminalsTexts) {
    ASSERT_FALSE(sim.devicePath().empty());
    struct Case {
        std::vector<std::string> args;
        std::string line;  // the field's line, whole
    };
    const Case cases[] = {
        {{"identify", "5"}, "  softwareIdentity: \"BIOS    5.41 \\u001b[2J\\r\\n\\u007f\"\n"},
        {{"version", "5"}, "  softwareNumber: 541\n"},
        {{"version", "5"}, "  softwareIdentity: \"BIOS    5.41 \\u001b[2J\\r\\n\\u007f\"\n"},
        {{"version", "5"}, "  itVersion: \"IT\\u001b]0;x\\u0007\\r\\nZET 9  OK \"\n"},
        {{"serial", "read", "5"}, "  serialNumber: \"K\\u0081\\u009d\\u0007\\u007f€Š\\r\\n\"\n"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = zetctl(c.args);
        EXPECT_EQ(run.exitCode, 0) << c.args[0] << run.err;
        EXPECT_NE(run.out.find(c.line), std::string::npos) << c.args[0] << ":\n" << run.out;
        EXPECT_EQ(rawControlsIn(run.out), "") << c.args[0] << ":\n" << run.out;
    }
}

TEST_F(ZetctlOutsideTextsTest, JsonCarriesTheTextsWholeWithNoRawControl) {
    ASSERT_FALSE(sim.devicePath().empty());
    const ProgramRun run = zetctl({"--json", "serial", "read", "5"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(rawControlsIn(run.out), "") << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    const auto json = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << run.out;
    EXPECT_EQ(json["fields"]["serialNumber"], "K\u0081\u009D\a\x7F€Š\r\n") << "a JSON reader gets the text as it was";
}

TEST_F(ZetctlOutsideTextsTest, AConfigFileOthersCanChangeIsReadWithOneWarning) {
    ASSERT_FALSE(sim.devicePath().empty());
    const std::string config = (home.path() / "zettools.conf").string();
    writeFileBytes(config, "\xEF\xBB\xBFlang = en\n");
    ASSERT_EQ(::chmod(config.c_str(), 0666), 0);
    const ProgramRun run = zetctl({"identify", "5"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "zetctl: warning: " + config +
                           " can be changed by its group and every user, not only by you; it is read all the same\n");
    EXPECT_NE(run.out.find("result 0: Single - Ok"), std::string::npos) << "lang = en was read:\n" << run.out;
}

}  // namespace
}  // namespace zet::test
