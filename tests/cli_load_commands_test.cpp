// zetctl's loads on the demo line in process, on a virtual clock: a 2.1 terminal takes a BIOS of its own
// generation, and Stop between two blocks cancels a load and leaves the terminal waiting for a BIOS.

#include <gtest/gtest.h>

#include <iostream>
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
        const cli::Outcome outcome = chosen->run(zet, address, ui);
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
    test::ScriptedUi ui;
    CLI::App app;
    cli::CommandSet commands;
    std::ostringstream err;
};

TEST_F(LoadCommandsTest, ARunning21TakesABiosOfItsOwnGeneration) {
    const std::string file = writeBios(sim::makeBiosImage21("2.40"), sim::kBiosLayout21);
    const cli::Outcome o = run("bios load 7 " + file + " --via command", 7, 19200);
    EXPECT_EQ(o.code, kResultOk) << err.str();
    EXPECT_FALSE(o.cancelled);
    EXPECT_EQ(o.read["softwareIdentity"], "BIOS    2.40        ");
    EXPECT_FALSE(o.read.contains("itVersion")) << "a 2.1 holds no interpreter table";
}

TEST_F(LoadCommandsTest, StopBetweenBlocksCancelsTheLoad) {
    const std::string file = writeBios(sim::makeBiosImage50("5.60"), sim::kBiosLayout50);
    // Stop is pressed once the blocks are well under way.
    ui.onProcessEvents = [this] { ui.stop = ui.processEventsCalls > 300; };
    const cli::Outcome o = run("bios load 12 " + file + " --via command --generation 50", 12);
    EXPECT_TRUE(o.cancelled);
    EXPECT_NE(err.str().find("bios load: cancelled by Ctrl-C after the current block"), std::string::npos) << err.str();
    // Read again at once: half a BIOS does not run, the terminal still waits for one.
    EXPECT_EQ(o.read["state"], "Setup Modunda");
    EXPECT_EQ(o.read["softwareIdentity"], " ");
}

}  // namespace
}  // namespace zet
