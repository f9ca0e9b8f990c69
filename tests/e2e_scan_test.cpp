// zetctl scan --commission against zetsim's demo line, on its pseudo-terminal and through its TCP
// server (raw and RFC 2217): every kind of row is printed as it is found, and the saved list is the
// commissioning page's format.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/shell/CodePage1254.h"
#include "support/PtyPeer.h"
#include "support/TestSupport.h"
#include "support/ZetsimProcess.h"

namespace zet::test {
namespace {

// The scan and its saved list, whichever way the line is reached.
void expectCommissioningScanOfTheDemoLine(const std::string& port) {
    TempDir home;
    const std::string file = (home.path() / "scan.txt").string();
    const ProgramRun run =
        runProgram({programPath("zetctl").string(), "--port", port, "--json", "scan", "--commission", "--save", file},
                   {"ZETTOOLS_HOME=" + home.path().string(), "ZETTOOLS_PORTS="});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

    std::map<int, nlohmann::json> rows;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        const auto row = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(row.is_discarded()) << line;
        rows[row["address"].get<int>()] = row;
    }
    for (int a : {1, 2, 3, 5, 6}) {
        ASSERT_TRUE(rows.contains(a)) << a << run.out;
        EXPECT_EQ(rows[a]["state"], "Çalışıyor");
        EXPECT_EQ(rows[a]["baud"], 115200);
    }
    EXPECT_FALSE(rows.contains(7)) << "the 2.1 terminal talks at 19,200 bit/s";
    ASSERT_TRUE(rows.contains(12));
    EXPECT_EQ(rows[12]["state"], "");
    EXPECT_EQ(rows[12]["detail"].get<std::string>().rfind("ZET Parametre Ekrananında", 0), 0u);
    ASSERT_TRUE(rows.contains(41));
    EXPECT_EQ(rows[41]["state"], "ZET Bağlantısı Kopuk !");
    EXPECT_EQ(rows[41]["detail"], "Hat Gürültülü, ");

    const std::string saved = utf8FromCp1254(readFileBytes(file));
    EXPECT_EQ(saved.rfind("Adres  Donanım Versiyon     Yazılım Versiyon     ZET Seri No Durumu     \r\n"
                          "-----  -------------------- -------------------- -----------  -----------\r\n",
                          0),
              0u);
    EXPECT_NE(saved.find("\r\n   12  "), std::string::npos);
    EXPECT_NE(saved.find("\r\n   41  "), std::string::npos);
    EXPECT_NE(saved.find("  ZET Bağlantısı Kopuk !\r\n"), std::string::npos);
    std::size_t lineCount = 0;
    for (std::size_t at = 0; (at = saved.find("\r\n", at)) != std::string::npos; at += 2) ++lineCount;
    EXPECT_EQ(lineCount, rows.size() + 2);
}

// The ways to the demo line: its pseudo-terminal, and its TCP server as a serial device server, which
// passes the same bytes with the same waits.
struct LineWay {
    const char* name;
    std::vector<std::string> zetsimArgs;
    bool network;
};
void PrintTo(const LineWay& way, std::ostream* os) { *os << way.name; }

class ZetctlScan : public ::testing::TestWithParam<LineWay> {};

TEST_P(ZetctlScan, CommissioningScanOfTheDemoLineListsAndSavesEachKindOfRow) {
    ZetsimProcess sim(GetParam().zetsimArgs);
    const std::string port = GetParam().network ? sim.networkName() : sim.devicePath();
    ASSERT_FALSE(port.empty()) << "zetsim printed no ready line";
    expectCommissioningScanOfTheDemoLine(port);
}

INSTANTIATE_TEST_SUITE_P(Line, ZetctlScan,
                         ::testing::Values(LineWay{"PseudoTerminal", {}, false},
                                           LineWay{"RawServer", {"--tcp", "127.0.0.1:0"}, true},
                                           LineWay{"Rfc2217Server", {"--tcp", "127.0.0.1:0", "--rfc2217"}, true}),
                         [](const ::testing::TestParamInfo<LineWay>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zet::test
