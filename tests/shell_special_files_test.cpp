// The config and settings files given as a FIFO, a device or an oversized file: refused at once,
// with the problem reported, never blocking or filling memory.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/serial/Clock.h"
#include "core/shell/Config.h"
#include "core/shell/ProjectGlobals.h"
#include "core/shell/SmallFile.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

namespace fs = std::filesystem;

// Paths that are no small regular file, each with the problem reported for it.
struct SpecialFile {
    const char* name;
    fs::path path;
    std::string problem;
};

class SpecialFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::mkfifo(fifo().c_str(), 0600), 0);
        test::writeFileBytes(large(), std::string(kSmallFileLimit + 1, '#'));
    }
    fs::path fifo() const { return dir.path() / "fifo"; }
    fs::path large() const { return dir.path() / "large"; }
    // A FIFO without a writer would block an ordinary open, /dev/zero an ordinary read.
    std::vector<SpecialFile> cases() const {
        return {
            {"FIFO", fifo(), "is not a regular file"},
            {"/dev/zero", "/dev/zero", "is not a regular file"},
            {"folder", dir.path(), "is not a regular file"},
            {"file over the limit", large(), "is larger than 65536 bytes"},
        };
    }
    test::TempDir dir;
};

TEST_F(SpecialFiles, ConfigFileThatIsNoSmallRegularFileIsReportedAndIgnored) {
    for (const SpecialFile& c : cases()) {
        const Config config = loadConfig(c.path);
        ASSERT_EQ(config.errors.size(), 1u) << c.name;
        EXPECT_EQ(config.errors[0], c.path.string() + ": " + c.problem) << c.name;
        EXPECT_TRUE(config.ports.empty()) << c.name;
    }
}

TEST_F(SpecialFiles, SettingsFileThatIsNoSmallRegularFileCountsAsMissing) {
    int home = 0;
    for (const SpecialFile& c : cases()) {
        VirtualClock clock;
        ProjectGlobals g{DataHome::inFolder(dir.path() / ("home" + std::to_string(++home))), clock};
        fs::create_directories(g.home.configDir);
        fs::create_symlink(c.path, g.home.settingsFile());
        LoadSettings(g);
        EXPECT_EQ(g.SettingsList, (std::vector<std::string>{"ZETTools", "", "", "", "", ""})) << c.name;
    }
}

TEST_F(SpecialFiles, SmallRegularFileIsReadWholeAndAMissingOneIsMarked) {
    test::writeFileBytes(dir.path() / "small", "lang = en\n");
    const SmallFileText small = readSmallFile(dir.path() / "small");
    EXPECT_EQ(small.problem, "");
    EXPECT_EQ(small.bytes, "lang = en\n");

    const SmallFileText missing = readSmallFile(dir.path() / "missing");
    EXPECT_TRUE(missing.missing);
    EXPECT_NE(missing.problem, "");
    EXPECT_TRUE(loadConfig(dir.path() / "missing").errors.empty()) << "no config file is the normal case";
}

}  // namespace
}  // namespace zet
