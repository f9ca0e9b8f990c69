// zetctl through a real pseudo-terminal, answered by canned frames from the far side.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/PtyPeer.h"
#include "support/TestSupport.h"

namespace zet::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs the zetctl program against a pseudo-terminal and judges it by exit code, printed text and
// log file. The peer hands each request it reads to terminalFive, which picks the answer, so the
// texts the tests expect come from the bytes built here and in that function; change them
// together. The fixture's zetctl() puts the program path first and gives the run its own home
// directory, while the tests that need a port map call runProgram themselves. Tests that must stay
// off the line check the peer's request count.
Bytes identityData() {
    std::string hw = "KEYZET  5.0         ";
    std::string sw = "BIOS    5.41        ";
    Bytes data = {32};
    data.insert(data.end(), hw.begin(), hw.end());
    data.insert(data.end(), sw.begin(), sw.end());
    return data;
}

// Terminal 5 answers identity and poll requests; every other address is silent.
Bytes terminalFive(const RequestFrameReader::Request& r) {
    // An empty result means no answer at all. A request with a wrong check value gets the same
    // silence, so a framing mistake in zetctl shows up as a lost connection, not as an error
    // status.
    if (r.address != 5 || !r.checkValueOk) return {};
    if (r.data == Bytes{99}) return wireAnswer(5, 0, identityData());
    // 70 is the hex 46 of the send test, which reads 0xAA back as counter1 and the final 0x03 as
    // inputs. 0xAA is also 170, the first byte of the logged frames, so it must survive inside the
    // data.
    if (r.data == Bytes{70}) return wireAnswer(5, 0x10, {5, 0xAA, 0, 0, 0, 10, 0x03});
    return wireAnswer(5, 4);  // unknown command
}

class ZetctlTest : public ::testing::Test {
protected:
    ProgramRun zetctl(std::vector<std::string> args) {
        args.insert(args.begin(), programPath("zetctl").string());
        return runProgram(args, {"ZETTOOLS_HOME=" + home.path().string(), "ZETTOOLS_PORTS="});
    }
    TempDir home;
    // GoogleTest builds a new fixture for each test, so the request count starts fresh every time.
    PtyPeer peer{terminalFive};
};

TEST_F(ZetctlTest, IdentifyPrintsTheIdentityTexts) {
    const ProgramRun run = zetctl({"--port", peer.devicePath(), "identify", "5"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("result 0: Single - Tamam"), std::string::npos) << run.out;
    // The quotes in the expected text pin the padding: all 20 characters of the field are printed,
    // trailing blanks included.
    EXPECT_NE(run.out.find("hardwareIdentity: \"KEYZET  5.0         \""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("softwareIdentity: \"BIOS    5.41        \""), std::string::npos) << run.out;
}

TEST_F(ZetctlTest, PortsListsTheMappedDevicesWithoutOpeningThem) {
    const std::string device = peer.devicePath();
    ProgramRun run = runProgram({programPath("zetctl").string(), "ports"},
                                {"ZETTOOLS_HOME=" + home.path().string(), "ZETTOOLS_PORTS=COM2=" + device});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("COM2  " + device + "\n"), std::string::npos) << run.out;
    run = runProgram({programPath("zetctl").string(), "--json", "ports"},
                     {"ZETTOOLS_HOME=" + home.path().string(), "ZETTOOLS_PORTS=COM2=" + device});
    // Compared as text, so this also fixes the key order and the absence of blanks between them.
    EXPECT_NE(run.out.find("{\"com\":2,\"device\":\"" + device + "\",\"present\":true"), std::string::npos) << run.out;
    EXPECT_EQ(peer.requestsSeen(), 0) << "nothing was sent";
}

TEST_F(ZetctlTest, SendPrintsOneJsonObjectInEnglish) {
    const ProgramRun run = zetctl({"--port", peer.devicePath(), "--json", "--lang", "en", "send", "5", "46"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // parse() throws on anything after the first value, so success proves the output is a single
    // JSON document.
    const auto out = nlohmann::json::parse(run.out);
    EXPECT_EQ(out["result"], 0);
    // Status 0x10 still counts as result 0; only the first part of the text differs from the
    // "Single" of a status 0 answer.
    EXPECT_EQ(out["resultText"], "OnSM - Ok");
    EXPECT_EQ(out["fields"]["counter1"], 0xAA);
    EXPECT_EQ(out["fields"]["inputs"], 3);
}

TEST_F(ZetctlTest, BulkReceiveModeAndPacketLogWorkOverTheDevice) {
    const ProgramRun run = zetctl({"--port", peer.devicePath(), "--receive-mode", "0", "--log-packets", "poll", "5"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string log = readFileBytes(home.path() / "ZETTools.log");
    // Address and next byte are followed by their complements: 5 and 250, then 1 and 254, both add
    // up to 255.
    EXPECT_NE(log.find("PC  to ZET 5:170-5-250-1-254-70-"), std::string::npos) << log;
    EXPECT_NE(log.find("ZET to PC  5:170-5-250-144-111-"), std::string::npos) << log;
}

TEST_F(ZetctlTest, SilentAddressAndTerminalErrorsExitWithOne) {
    const ProgramRun silent = zetctl({"--port", peer.devicePath(), "identify", "6"});
    EXPECT_EQ(silent.exitCode, 1);
    EXPECT_NE(silent.out.find("result 16: Bağlantı Kopuk"), std::string::npos) << silent.out;

    // These data bytes match neither known request, so terminalFive answers with status 4.
    const ProgramRun unknown = zetctl({"--port", peer.devicePath(), "send", "5", "0x3F01"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.out.find("result 4: Tanımsız Komut"), std::string::npos) << unknown.out;
}

TEST_F(ZetctlTest, UsageErrorsExitWithTwoAndSendNothing) {
    const std::vector<std::vector<std::string>> cases = {
        {"identify", "256"},
        {"--baud", "12345", "identify", "5"},
        {"send", "5", "4G"},
        {"frobnicate"},
    };
    for (auto args : cases) {
        // Inserting in front keeps the case's own last word at the back, where the failure message
        // picks it up.
        args.insert(args.begin(), {"--port", peer.devicePath()});
        EXPECT_EQ(zetctl(args).exitCode, 2) << args.back();
    }
    EXPECT_EQ(peer.requestsSeen(), 0);
}

TEST_F(ZetctlTest, MissingDeviceSaysWhichStepFailed) {
    const ProgramRun run = zetctl({"--port", "/dev/does-not-exist", "identify", "5"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("/dev/does-not-exist[1]Açılamadı"), std::string::npos) << run.err;
}

TEST_F(ZetctlTest, ComNumbersFollowThePortMap) {
    // The map key is a bare 4 here and COM2 in the ports test; both spellings have to work.
    const ProgramRun run = runProgram({programPath("zetctl").string(), "--port", "COM4", "identify", "5"},
                                      {"ZETTOOLS_HOME=" + home.path().string(), "ZETTOOLS_PORTS=4=" + peer.devicePath()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

}  // namespace
}  // namespace zet::test
