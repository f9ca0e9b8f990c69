// zetctl linetest against zetsim's demo line on a pseudo-terminal: the figures per terminal, a silent
// terminal named, and the record file as the network test page writes it.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <regex>
#include <sstream>

#include "support/PtyPeer.h"
#include "support/TestSupport.h"
#include "support/ZetsimProcess.h"

namespace zet::test {
namespace {

class ZetctlLineTestTest : public ::testing::Test {
protected:
    ProgramRun zetctl(std::vector<std::string> args) {
        args.insert(args.begin(), {programPath("zetctl").string(), "--port", sim.devicePath()});
        return runProgram(args, {"ZETTOOLS_HOME=" + home.path().string(), "ZETTOOLS_PORTS="});
    }
    static std::vector<nlohmann::json> jsonLines(const std::string& out) {
        std::vector<nlohmann::json> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line, nullptr, false));
        return lines;
    }

    TempDir home;
    ZetsimProcess sim;
};

TEST_F(ZetctlLineTestTest, FiguresPerTerminalOnAQuietAndANoisyLine) {
    ASSERT_FALSE(sim.devicePath().empty()) << "zetsim printed no ready line";
    const ProgramRun run = zetctl({"--json", "linetest", "1,2,40", "--seconds", "2"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const auto rows = jsonLines(run.out);
    ASSERT_EQ(rows.size(), 3u) << run.out;
    const int addresses[] = {1, 2, 40};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const nlohmann::json& r = rows[i];
        SCOPED_TRACE(r.dump());
        EXPECT_EQ(r["address"], addresses[i]);
        EXPECT_EQ(r["answered"], true);
        EXPECT_EQ(r["status"], "ZET Bağlantısı Çalışıyor.");
        const double received = r["received"], damaged = r["damaged"];
        EXPECT_GT(received, 0);
        // The percentage is of every attempt, to two decimals.
        EXPECT_NEAR(r["errorPercent"].get<double>(), damaged * 100 / (received + damaged), 0.005);
        // Polled every pass; read at each second's tick.
        EXPECT_EQ(r["counters"].size(), 5u);
        EXPECT_FALSE(r["counters"][0].is_null());
        EXPECT_EQ(r["inputs"].size(), 5u);
        EXPECT_FALSE(r["inputs"][0].is_null());
        EXPECT_FALSE(r["clock"].get<std::string>().empty());
        EXPECT_FALSE(r.contains("osdVersion")) << "only with --osd";
    }
    EXPECT_EQ(rows[0]["damaged"], 0);
    EXPECT_EQ(rows[1]["damaged"], 0);
    EXPECT_EQ(rows[1]["counters"][0], 120);
    EXPECT_GT(rows[2]["damaged"], 0) << "40 loses and damages answers";
    EXPECT_GT(rows[2]["errorPercent"], 0.0);
}

TEST_F(ZetctlLineTestTest, ASilentTerminalIsNamedAndFailsTheTest) {
    ASSERT_FALSE(sim.devicePath().empty());
    const ProgramRun run = zetctl({"linetest", "1,99", "--seconds", "1"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("zetctl linetest: no answer from 99\n"), std::string::npos) << run.err;
    // The table: the header, then one row each; the silent one at 100 % with nothing read.
    const std::size_t header = run.out.find("address  status");
    ASSERT_NE(header, std::string::npos) << run.out;
    const std::string table = run.out.substr(header);
    EXPECT_TRUE(std::regex_search(table, std::regex("\n +1  ZET Bağlantısı Çalışıyor\\. +[1-9][0-9]* +0 +0\\.00 ")))
        << table;
    EXPECT_TRUE(std::regex_search(table, std::regex("\n +99  ZET Bağlantısı Kopuk ! +0 +[1-9][0-9]* +100\\.00  - - - - - ")))
        << table;
    // Without a terminal the running lines come a second apart, prefixed with the time.
    EXPECT_NE(run.out.find("   1s  ZET  99  "), std::string::npos) << run.out;
}

TEST_F(ZetctlLineTestTest, RecordFileHasThePagesHeaderAndALineEachPeriod) {
    ASSERT_FALSE(sim.devicePath().empty());
    const auto file = home.path() / "record.txt";
    const ProgramRun run = zetctl({"linetest", "1,2", "--record", file.string(), "--period", "1", "--seconds", "3"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string bytes = readFileBytes(file);
    // Code page 1254: "ü" is one byte.
    const std::string header = "Hata Y\xFCzdesi\r\nTarih      Saat      ZET  1  ZET  2  \r\n";
    ASSERT_EQ(bytes.substr(0, header.size()), header) << bytes;
    // Then whole lines only: the date and time, each percentage right-aligned in its column. A line a
    // second for three seconds: the last may fall just after the end.
    const std::string line = "\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d {4}0\\.00 {4}0\\.00  \r\n";
    EXPECT_TRUE(std::regex_match(bytes.substr(header.size()), std::regex("(" + line + "){2,3}"))) << bytes;
    EXPECT_NE(run.err.find(" record line(s) written"), std::string::npos) << run.err;
}

TEST_F(ZetctlLineTestTest, UsageErrors) {
    ASSERT_FALSE(sim.devicePath().empty());
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"linetest", "1", "--period", "5"},                       // --period without --record
             {"linetest", "1", "--record", "x.txt", "--period", "0"},  // a period under a second
             {"linetest", "0"},                                        // the channel has no address 0
             {"linetest", "1", "--seconds", "-1"},
             {"--baud", "9600", "--lang", "en", "linetest", "1", "--seconds", "x"}}) {
        const ProgramRun run = zetctl(args);
        EXPECT_EQ(run.exitCode, 2) << args[1] << "\n" << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST(ZetctlLineTestLostLink, APulledAdapterEndsTheTestPromptlyWithTheFiguresSoFar) {
    TempDir home;
    const auto link = home.path() / "ttyZET";
    ZetsimProcess sim({"--link", link.string()});
    ASSERT_FALSE(sim.devicePath().empty());
    const auto start = std::chrono::steady_clock::now();
    // Dropped once the first second's running lines are out.
    const ProgramRun run = runProgramActing(
        {programPath("zetctl").string(), "--port", link.string(), "linetest", "1,2", "--seconds", "30"},
        {"ZETTOOLS_HOME=" + home.path().string(), "ZETTOOLS_PORTS="}, "   1s  ZET   2",
        [&](pid_t) { EXPECT_TRUE(sim.dropLink()); });
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
    EXPECT_NE(run.err.find("zetctl linetest: " + link.string() + ": Port Bağlantısı Koptu (Aygıt Çıkarıldı mı?); "
                           "test stopped"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.out.find("address  status"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace zet::test
