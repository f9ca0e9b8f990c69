// The settings file survives its writer being killed: a process that saves the settings over and over
// is killed with SIGKILL at random moments, and after every kill the file holds exactly one of the two
// contents it was saving, with no half-written file anywhere the program would read settings from.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/serial/Clock.h"
#include "core/shell/ProjectGlobals.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

namespace fs = std::filesystem;

// Two lists of different lengths, so a file cut short or mixed from both is never mistaken for either.
const std::vector<std::string> kOld = {"ZETTools", "bios-old.bin", "", "qc.txt", "", ""};
std::vector<std::string> newList() {
    std::vector<std::string> lines = {"ZETTools", std::string(3000, 'b'), "it-new.bin", std::string(2000, 'q'),
                                      "records.csv", "osd.bin"};
    return lines;
}

// What SaveSettings writes for `lines`, read back from a file it saved.
std::string savedBytes(const fs::path& dir, const std::vector<std::string>& lines) {
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder(dir), clock};
    g.home.createFolders();
    g.SettingsList = lines;
    SaveSettings(g);
    return test::readFileBytes(g.home.settingsFile());
}

TEST(SettingsKill, KilledWriterLeavesTheOldOrTheNewFile) {
    test::TempDir reference;
    const std::string oldBytes = savedBytes(reference.path() / "old", kOld);
    const std::string newBytes = savedBytes(reference.path() / "new", newList());
    ASSERT_FALSE(oldBytes.empty());
    ASSERT_NE(oldBytes, newBytes);

    test::TempDir dir;
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};
    g.home.createFolders();
    g.SettingsList = kOld;
    SaveSettings(g);
    const fs::path file = g.home.settingsFile();

    std::mt19937 random(20250101);
    // Up to 4 ms: a save with its fsync takes about that long, so kills land before, during and after one.
    std::uniform_int_distribution<int> delayUs(0, 4000);
    int killsWithLeftover = 0;
    for (int round = 0; round < 150; ++round) {
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            // The writer alternates between the two contents until it is killed.
            for (bool next = true;; next = !next) {
                g.SettingsList = next ? newList() : kOld;
                SaveSettings(g);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ASSERT_EQ(::kill(writer, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFSIGNALED(status));

        const std::string bytes = test::readFileBytes(file);
        ASSERT_TRUE(bytes == oldBytes || bytes == newBytes) << "round " << round << ": " << bytes.size() << " bytes";
        LoadSettings(g);
        ASSERT_TRUE(g.SettingsList == kOld || g.SettingsList == newList()) << "round " << round;

        // A write cut short may leave its temporary file, but only under a name no reader takes for settings.
        bool leftover = false;
        for (const auto& entry : fs::directory_iterator(file.parent_path())) {
            const std::string name = entry.path().filename().string();
            if (entry.is_directory() || name == file.filename().string()) continue;
            ASSERT_TRUE(name.starts_with("." + file.filename().string() + ".") && name.ends_with(".tmp"))
                << "round " << round << ": " << name;
            leftover = true;
            fs::remove(entry.path());
        }
        if (leftover) ++killsWithLeftover;
    }
    RecordProperty("killsWithLeftoverTemporaryFile", killsWithLeftover);
}

}  // namespace
}  // namespace zet
