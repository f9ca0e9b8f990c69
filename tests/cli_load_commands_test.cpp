// zetctl's loads on the demo line in process, on a virtual clock: a 2.1 terminal takes a BIOS of its own
// generation, and Stop between two blocks cancels a load and leaves the terminal waiting for a BIOS;
// bios load over the channel with lost blocks, --no-retry and Stop.

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <sstream>

#include "cli/Commands.h"
#include "core/command/ZET.h"
#include "sim/Scenario.h"
#include "sim/SimSerialLine.h"
#include "sim/state/BiosImage.h"
#include "support/ScriptedUi.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

class LoadCommandsTest : public ::testing::Test {
protected:
    LoadCommandsTest() {
        g.portMap.set(1, sim::kSimulatedDevice);
        g.comPortNumber = 1;
        g.receiveMode = 1;
        cli::addLoadCommands(app, commands);
    }

    // Runs a load command line on `address` at `baud`, as zetctl does after its checks; `err` gets what
    // the command says on stderr.
    cli::Outcome run(const std::string& commandLine, std::uint8_t address, std::uint32_t baud = 115200) {
        app.parse(commandLine, false);
        cli::Command* chosen = nullptr;
        for (auto& c : commands.commands)
            if (c->sub->parsed()) chosen = c.get();
        EXPECT_NE(chosen, nullptr) << commandLine;
        if (!chosen) return {};
        EXPECT_EQ(chosen->validate(), "");
        g.baudIndex = baudIndexOf(baud);
        EXPECT_EQ(zet.OpenPort(1, static_cast<std::uint8_t>(g.baudIndex)), 0);
        std::streambuf* cerrBefore = std::cerr.rdbuf(err.rdbuf());
        const cli::Outcome outcome = chosen->run({zet, channels, g, ui}, address);
        std::cerr.rdbuf(cerrBefore);
        return outcome;
    }
    std::string writeBios(const std::vector<std::uint8_t>& image, const sim::BiosLayout& layout) {
        const auto bytes = sim::biosFileBytes(image, layout);
        const auto file = dir.path() / "bios.zet";
        test::writeFileBytes(file, std::string(bytes.begin(), bytes.end()));
        return file.string();
    }

    test::TempDir dir;
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};
    std::unique_ptr<sim::SimLine> line = sim::demoLine();
    sim::SimOpener opener{*line, clock};
    ZET zet{g, opener};
    ZET50LowLevel channels{g, opener};
    test::ScriptedUi ui;
    CLI::App app;
    cli::CommandSet commands;
    std::ostringstream err;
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

class BiosListCommandTest : public ::testing::TestWithParam<ListCase> {
protected:
    BiosListCommandTest() {
        g.portMap.set(1, sim::kSimulatedDevice);
        g.comPortNumber = 1;
        g.baudIndex = baudIndexOf(115200);
        cli::addLoadCommands(app, commands);
    }

    test::TempDir dir;
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};
    std::unique_ptr<sim::SimLine> line = sim::demoLine();
    sim::SimOpener opener{*line, clock};
    ZET zet{g, opener};
    ZET50LowLevel channels{g, opener};
    test::ScriptedUi ui;
    CLI::App app;
    cli::CommandSet commands;
};

TEST_P(BiosListCommandTest, Runs) {
    const ListCase& c = GetParam();
    const auto bytes = sim::biosFileBytes(sim::makeBiosImage50("5.80"), sim::kBiosLayout50);
    const auto file = dir.path() / "bios.zet";
    test::writeFileBytes(file, std::string(bytes.begin(), bytes.end()));

    app.parse("bios load 12,1 " + file.string() + " " + c.options, false);
    cli::Command* chosen = nullptr;
    for (auto& command : commands.commands)
        if (command->sub->parsed()) chosen = command.get();
    ASSERT_NE(chosen, nullptr);
    ASSERT_EQ(chosen->validate(), "");
    ASSERT_TRUE(chosen->listOverChannel && chosen->listOverChannel()) << "the channel is the default";

    sim::Faults& faults = line->find(12)->faults();
    ui.onProcessEvents = [&] {
        if (ui.processEventsCalls == c.lossFrom) faults.lossRate = 1;
        if (ui.processEventsCalls == c.lossTo) faults.lossRate = 0;
        if (ui.processEventsCalls == c.stopAt) ui.stop = true;
    };
    std::ostringstream out, err;
    std::streambuf* coutBefore = std::cout.rdbuf(out.rdbuf());
    std::streambuf* cerrBefore = std::cerr.rdbuf(err.rdbuf());
    const int status = chosen->runChannelList(zet, channels, g, 1, {12, 1}, true, ui);
    std::cout.rdbuf(coutBefore);
    std::cerr.rdbuf(cerrBefore);

    EXPECT_EQ(status, c.exitStatus) << out.str() << err.str();
    EXPECT_TRUE(ui.questions.empty()) << "asked: " << ui.questions.front().text;
    std::map<int, std::pair<int, bool>> printed;
    std::istringstream lines(out.str());
    for (std::string text; std::getline(lines, text);) {
        const auto object = nlohmann::json::parse(text, nullptr, false);
        ASSERT_TRUE(object.is_object()) << text;
        EXPECT_EQ(object["command"], "bios load");
        printed[object["address"].get<int>()] = {object["result"].get<int>(), object["cancelled"].get<bool>()};
    }
    EXPECT_EQ(printed, c.printed) << out.str();
    EXPECT_NE(err.str().find(c.said), std::string::npos) << err.str();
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
