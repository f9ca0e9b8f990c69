// zetctl's loads on the demo line in process, on a virtual clock: a 2.1 terminal takes a BIOS of its own
// generation, and Stop between two blocks cancels a load and leaves the terminal waiting for a BIOS;
// bios load over the channel with lost blocks, --no-retry and Stop.

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "cli/commands/Groups.h"
#include "sim/state/BiosImage.h"
#include "support/CliCommandFixture.h"

namespace zet {
namespace {

class LoadCommandsTest : public test::CliCommandTest {
protected:
    LoadCommandsTest() {
        g.receiveMode = 1;
        cli::addLoadCommands(app, commands);
    }

    std::string writeBios(const std::vector<std::uint8_t>& image, const sim::BiosLayout& layout) {
        const auto bytes = sim::biosFileBytes(image, layout);
        return file("bios.zet", std::string(bytes.begin(), bytes.end())).string();
    }
};

TEST_F(LoadCommandsTest, ARunning21TakesABiosOfItsOwnGeneration) {
    const std::string file = writeBios(sim::makeBiosImage21("2.40"), sim::kBiosLayout21);
    const cli::Outcome o = run("bios load 7 " + file + " --via command", 7, 19200);
    EXPECT_EQ(o.code, kResultOk) << err.str();
    EXPECT_FALSE(o.stopped);
    EXPECT_EQ(o.read["softwareIdentity"], "BIOS    2.40        ");
    EXPECT_FALSE(o.read.contains("itVersion")) << "a 2.1 holds no interpreter table";
}

TEST_F(LoadCommandsTest, StopBetweenBlocksCancelsTheLoad) {
    const std::string file = writeBios(sim::makeBiosImage50("5.60"), sim::kBiosLayout50);
    // Stop is pressed once the blocks are well under way.
    ui.onProcessEvents = [this] { ui.stop = ui.processEventsCalls > 300; };
    const cli::Outcome o = run("bios load 12 " + file + " --via command --generation 50", 12);
    EXPECT_TRUE(o.stopped);
    EXPECT_NE(err.str().find("bios load: cancelled by Ctrl-C after the current block"), std::string::npos) << err.str();
    // Read again at once: half a BIOS does not run, the terminal still waits for one.
    EXPECT_EQ(o.read["state"], "Setup Modunda");
    EXPECT_EQ(o.read["softwareIdentity"], " ");
}

}  // namespace
}  // namespace zet

namespace zet {
namespace {

// bios load over the channel on terminals 12 and 1 of the demo line, in process on a virtual clock:
// what a block the terminal stops taking does with and without --no-retry, and what Stop does.
struct ListCase {
    const char* name;
    const char* options;
    int lossFrom;  // terminal 12 stops answering at this processEvents call (0: never)
    int lossTo;    // and answers again at this one (0: never again)
    int stopAt;    // Stop is pressed at this processEvents call (0: never)
    int exitStatus;
    std::map<int, std::pair<int, bool>> printed;  // address: result, cancelled
    const char* said = "";                         // on stderr
};

class BiosListCommandTest : public test::CliCommandFixture<::testing::TestWithParam<ListCase>> {
protected:
    BiosListCommandTest() { cli::addLoadCommands(app, commands); }
};

TEST_P(BiosListCommandTest, Runs) {
    const ListCase& c = GetParam();
    const auto bytes = sim::biosFileBytes(sim::makeBiosImage50("5.80"), sim::kBiosLayout50);
    const auto file = dir.path() / "bios.zet";
    test::writeFileBytes(file, std::string(bytes.begin(), bytes.end()));

    sim::Faults& faults = line->find(12)->faults();
    ui.onProcessEvents = [&] {
        if (ui.processEventsCalls == c.lossFrom) faults.lossRate = 1;
        if (ui.processEventsCalls == c.lossTo) faults.lossRate = 0;
        if (ui.processEventsCalls == c.stopAt) ui.stop = true;
    };
    // A whole-line command: the channel is the default.
    const Run r = runLine("bios load 12,1 " + file.string() + " " + c.options, true);

    EXPECT_EQ(r.status, c.exitStatus) << r.out << r.err;
    EXPECT_TRUE(ui.questions.empty()) << "asked: " << ui.questions.front().text;
    std::map<int, std::pair<int, bool>> printed;
    std::istringstream lines(r.out);
    for (std::string text; std::getline(lines, text);) {
        const auto object = nlohmann::json::parse(text, nullptr, false);
        ASSERT_TRUE(object.is_object()) << text;
        EXPECT_EQ(object["command"], "bios load");
        printed[object["address"].get<int>()] = {object["result"].get<int>(), object["cancelled"].get<bool>()};
    }
    EXPECT_EQ(printed, c.printed) << r.out;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    LostBlocksAndStop, BiosListCommandTest,
    ::testing::Values(
        ListCase{"everything_loads", "", 0, 0, 0, 0, {{12, {0, false}}, {1, {0, false}}}},
        // A stretch of lost blocks is retried every 250 ms until the terminal answers again.
        ListCase{"a_lost_stretch_is_retried", "", 200, 230, 0, 0, {{12, {0, false}}, {1, {0, false}}}},
        // The first lost block ends terminal 12 without a question; the list goes on to 1.
        ListCase{"no_retry_ends_the_terminal", "--no-retry", 200, 0, 0, 1, {{12, {16, false}}, {1, {0, false}}}},
        // Stop while 12 loads: 12 is cancelled, 1 is not started.
        ListCase{"stop_cancels_the_list", "", 0, 0, 300, 1, {{12, {0, true}}}, "after the current block; 0 of 2 terminals done"}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zet
