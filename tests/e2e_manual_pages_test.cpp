// The manual pages list the options each program's --help prints, no more and no fewer.

#include <gtest/gtest.h>

#include "support/ManualPage.h"
#include "support/PtyPeer.h"
#include "support/TestSupport.h"

namespace zet::test {
namespace {

TEST(ManualPages, ListTheOptionsOfEachProgramsHelp) {
    for (const std::string program : {"zettools", "zetctl", "zetsim"}) {
        const ProgramRun run = runProgram({programPath(program).string(), "--help"});
        ASSERT_EQ(run.exitCode, 0) << program << ": " << run.err;
        const std::set<std::string> help = helpOptions(run.out);
        EXPECT_FALSE(help.empty()) << program;
        EXPECT_EQ(boldOptions(manualSection(manualPageSource(program), "OPTIONS")), help) << program;
    }
}

}  // namespace
}  // namespace zet::test
