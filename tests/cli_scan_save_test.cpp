// zetctl scan --save in process, on simulated terminals and a virtual clock: a list that cannot be
// written because the disk is full ends the scan with status 1 and the reason, the old list as it was.

#include <gtest/gtest.h>

#include <sstream>

#include "cli/ScanCommands.h"
#include "cli/TerminalUi.h"
#include "core/channel/ZET50LowLevel.h"
#include "support/SimPortTest.h"

namespace zet {
namespace {

class ScanSaveTest : public test::SimPortTest {
protected:
    ScanSaveTest() {
        line.add(sim::defaultTerminal(sim::Model::Zet50, 5, 115200));
        std::filesystem::create_directories(list.parent_path());
        test::writeFileBytes(list, "the old list\r\n");
        args.save = list.string();
    }

    std::filesystem::path list = dir.path() / "lists" / "list.txt";
    cli::ScanArgs args;
    std::istringstream typed;
    std::ostringstream out, err;
    cli::TerminalUi terminal{clock, {}, typed, err};
    ZET zet{g, opener};
    ZET50LowLevel channels{g, opener};
};

TEST_F(ScanSaveTest, AListTheFullDiskCannotTakeEndsTheCommissioningScanWithStatusOne) {
    args.commission = true;
    int status = 0;
    {
        // Room for the logs' lines, not for a list of a found terminal.
        const test::FileSizeLimit full(100);
        status = cli::runCommissionScan(zet, channels, g, terminal, args, false, out, err);
    }
    EXPECT_EQ(status, 1) << err.str();
    EXPECT_NE(err.str().find("completed, 1 found"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("cannot write " + list.string() + ": File too large"), std::string::npos) << err.str();
    EXPECT_EQ(test::readFileBytes(list), "the old list\r\n");
    EXPECT_EQ(test::folderNames(list.parent_path()), std::vector<std::string>{"list.txt"}) << "no temporary file left";
}

TEST_F(ScanSaveTest, AWrittenListReplacesTheOldOneAndTheScanEndsWithStatusZero) {
    args.commission = true;
    EXPECT_EQ(cli::runCommissionScan(zet, channels, g, terminal, args, false, out, err), 0) << err.str();
    EXPECT_EQ(test::readFileBytes(list).find("the old list"), std::string::npos);
    EXPECT_NE(test::readFileBytes(list).find("    5  "), std::string::npos) << test::readFileBytes(list);
}

}  // namespace
}  // namespace zet
