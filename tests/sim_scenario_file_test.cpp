// zetsim's scenario file given as a FIFO or a device: refused at once with the reason.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "sim/Scenario.h"
#include "support/TestSupport.h"

namespace zet::sim {
namespace {

TEST(ScenarioFile, FifoOrDeviceIsRefusedWithoutReading) {
    test::TempDir dir;
    const std::filesystem::path fifo = dir.path() / "scenario.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::filesystem::path& path : {fifo, std::filesystem::path("/dev/zero")}) {
        std::string error;
        EXPECT_EQ(loadScenario(path, error), nullptr) << path;
        EXPECT_EQ(error, path.string() + ": is not a regular file");
    }
}

}  // namespace
}  // namespace zet::sim
