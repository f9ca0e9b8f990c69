// zetctl flash write, flash read and eeprom write on the demo line in process, on a virtual clock:
// Ctrl-C between two blocks ends each of them as cancelled with what went through so far.

#include <gtest/gtest.h>

#include "cli/commands/Groups.h"
#include "support/CliCommandFixture.h"

namespace zet {
namespace {

class FlashCommandsTest : public test::CliCommandTest {
protected:
    FlashCommandsTest() {
        g.receiveMode = 1;
        cli::addFlashCommands(app, commands);
        test::writeFileBytes(source, std::string(640, 'Z'));
    }

    const std::filesystem::path source = dir.path() / "source.bin";
};

TEST_F(FlashCommandsTest, CtrlCBetweenTwoBlocksEndsEachTransferAsCancelled) {
    struct Case {
        std::string commandLine;
        std::uint8_t address;
        std::uint32_t baud;
    };
    const std::string dump = (dir.path() / "dump.txt").string();
    const Case cases[] = {
        {"flash write 3 4096 " + source.string(), 3, 115200},
        {"flash read 3 4096 640 " + dump, 3, 115200},
        {"eeprom write 7 128 " + source.string(), 7, 19200},
    };
    for (const Case& c : cases) {
        ui.stop = false;
        err.str("");
        // Ctrl-C comes while the first block is on its way.
        ui.onProcessEvents = [this] { ui.stop = true; };
        const cli::Outcome o = run(c.commandLine, c.address, c.baud);
        EXPECT_EQ(o.code, kResultOk) << c.commandLine << ": " << err.str();
        EXPECT_TRUE(o.stopped) << c.commandLine;
        EXPECT_EQ(o.read["bytes"], 64) << c.commandLine;
        EXPECT_NE(err.str().find("stopped by Ctrl-C before the next block"), std::string::npos) << err.str();
    }
    EXPECT_EQ(line->find(3)->state().memory.flash[4096 + 64], 0xFF) << "nothing after the block in hand";
}

}  // namespace
}  // namespace zet
