// zetctl fifo read against the demo line of zetsim through a pseudo-terminal: the records of terminal
// 6 (fixed layout, the third with a wrong check byte) and a range of terminal 10 (flexible layout)
// land in the CSV file exactly, and in the printed fields.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/PtyPeer.h"
#include "support/TestSupport.h"
#include "support/ZetsimProcess.h"

namespace zet::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kHeader = "No,Error,ErrorCode,Tag,Index,Time,DataStr1,DataStr2,DataInt1,DataInt2,DataInt3,DataInt4\r\n";

TEST(ZetctlFifo, ReadsTheDemoRecordsIntoACsvFileDamagedOneIncluded) {
    TempDir home;
    ZetsimProcess sim;
    ASSERT_FALSE(sim.devicePath().empty());
    const auto zetctl = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {programPath("zetctl").string(), "--port", sim.devicePath(), "--lang", "en", "--json"});
        return runProgram(args, {"ZETTOOLS_HOME=" + home.path().string(), "ZETTOOLS_PORTS="});
    };

    const fs::path six = home.path() / "zet6.csv";
    const ProgramRun all = zetctl({"fifo", "read", "6", "--csv", six.string()});
    ASSERT_EQ(all.exitCode, 0) << all.out << all.err;
    EXPECT_EQ(readFileBytes(six), std::string(kHeader) +
                                      "1,Ok,0,1,0,2026-12-15T07:58:12,Operatör Ayşe,,1520,0,0,0\r\n"
                                      "2,Ok,0,2,1,2026-12-15T08:30:05,SIP-2026-118,,1536,0,0,0\r\n"
                                      "3,Error,1,0,0,,,,0,0,0,0\r\n"
                                      "4,Ok,0,2,3,2026-12-15T12:15:00,SIP-2026-119,,1710,0,0,0\r\n"
                                      "5,Ok,0,4,4,2026-12-15T15:59:58,Vardiya Sonu,,1888,0,0,0\r\n");
    const auto fields = nlohmann::json::parse(all.out, nullptr, false)["fields"];
    EXPECT_EQ(fields["fifoCount"], 5);
    ASSERT_EQ(fields["records"].size(), 5u) << all.out;
    EXPECT_EQ(fields["records"][2]["errorText"], "Error");

    const fs::path ten = home.path() / "zet10.csv";
    const ProgramRun range = zetctl({"fifo", "read", "10", "2", "3", "--csv", ten.string()});
    ASSERT_EQ(range.exitCode, 0) << range.out << range.err;
    EXPECT_EQ(readFileBytes(ten), std::string(kHeader) +
                                      "2,Ok,0,11,2,2026-12-16T07:12:40,SIP-2026-120,KALIP-07,1250,3,-1,2400000\r\n"
                                      "3,Ok,0,12,3,2026-12-16T08:45:09,\"Iskarta, \"\"çizik\"\"\",,1312,5,-1,-1\r\n");
}

}  // namespace
}  // namespace zet::test
