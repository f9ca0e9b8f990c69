// The data home holds keypad entries and serial data: what the program creates there is its user's
// alone, and what the user already has keeps the modes the user gave it.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/serial/Clock.h"
#include "core/shell/ProjectGlobals.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

namespace fs = std::filesystem;

mode_t modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

class PrivateFiles : public ::testing::Test {
protected:
    // The usual umask, which would leave new folders and files readable by everyone.
    void SetUp() override { oldMask_ = ::umask(022); }
    void TearDown() override { ::umask(oldMask_); }

    test::TempDir dir;
    VirtualClock clock;

private:
    mode_t oldMask_ = 0;
};

TEST_F(PrivateFiles, NewFoldersLogsAndSettingsAreTheOwnersAlone) {
    ProjectGlobals g{DataHome{dir.path() / "config" / "ZETTools", dir.path() / "state" / "ZETTools"}, clock};
    ASSERT_EQ(g.home.createFolders(), "");
    AppendLog(g, "operation");
    AppendLogLines(g, g.home.channelLog(), "channel log", "channel");
    SaveSettings(g);

    for (const fs::path& folder : {dir.path() / "config", g.home.configDir, dir.path() / "state", g.home.stateDir,
                                   g.home.channelLog().parent_path()})
        EXPECT_EQ(modeOf(folder), 0700u) << folder;
    for (const fs::path& file : {g.home.operationLog(), g.home.channelLog(), g.home.settingsFile()})
        EXPECT_EQ(modeOf(file), 0600u) << file;
}

TEST_F(PrivateFiles, ExistingFoldersAndFilesKeepTheirModes) {
    ProjectGlobals g{DataHome::inFolder(dir.path() / "home"), clock};
    fs::create_directories(g.home.channelLog().parent_path());
    fs::permissions(g.home.stateDir, fs::perms(0755));
    for (const fs::path& file : {g.home.operationLog(), g.home.settingsFile()}) {
        test::writeFileBytes(file, "");
        fs::permissions(file, fs::perms(0644));
    }

    ASSERT_EQ(g.home.createFolders(), "");
    AppendLog(g, "operation");
    SaveSettings(g);

    EXPECT_EQ(modeOf(g.home.stateDir), 0755u);
    EXPECT_EQ(modeOf(g.home.operationLog()), 0644u);
    EXPECT_EQ(modeOf(g.home.settingsFile()), 0644u) << "the saved file replaces the old one with its mode";
}

}  // namespace
}  // namespace zet
