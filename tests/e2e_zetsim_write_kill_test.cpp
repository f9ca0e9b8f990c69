// zetsim's --write-bios-image and --write-osd-firmware killed with SIGKILL at random moments, and the
// moment they first touch the folder: the file is always the old image or a whole new one, and nothing but a hidden temporary file
// is left beside it.

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <random>
#include <thread>

#include "core/shell/OutputFile.h"
#include "support/PtyPeer.h"
#include "support/TestSupport.h"

extern char** environ;

namespace zet::test {
namespace {

namespace fs = std::filesystem;

struct ImageWriter {
    const char* name;
    std::vector<std::string> first;   // the arguments before FILE, for one image
    std::vector<std::string> second;  // and for another
};

pid_t startZetsim(std::vector<std::string> args, const fs::path& file) {
    args.insert(args.begin(), programPath("zetsim").string());
    args.push_back(file.string());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

TEST(ZetsimWriteKill, AKilledImageWriterLeavesTheOldImageOrTheNewOne) {
    const ImageWriter writers[] = {
        {"--write-bios-image", {"--write-bios-image", "5.0", "5.70"}, {"--write-bios-image", "5.0", "5.71"}},
        {"--write-osd-firmware", {"--write-osd-firmware", "OSDZET 1.06"}, {"--write-osd-firmware", "OSDZET 1.07"}},
    };
    for (const ImageWriter& writer : writers) {
        TempDir dir;
        const fs::path file = dir.path() / "image.bin";
        std::vector<std::string> images;
        auto started = std::chrono::steady_clock::now();
        for (const auto* args : {&writer.second, &writer.first}) {
            std::vector<std::string> argv = *args;
            argv.insert(argv.begin(), programPath("zetsim").string());
            argv.push_back(file.string());
            ASSERT_EQ(runProgram(argv).exitCode, 0) << writer.name;
            images.push_back(readFileBytes(file));
        }
        const auto each = (std::chrono::steady_clock::now() - started) / 2;
        ASSERT_NE(images[0], images[1]) << writer.name;

        std::mt19937 random(20261216);
        std::uniform_int_distribution<long> delayUs(
            0, std::chrono::duration_cast<std::chrono::microseconds>(each).count() * 3 / 2);
        int killedWhileRunning = 0;
        for (int round = 0; round < 40; ++round) {
            const std::string untouched = folderSnapshot(dir.path());
            const pid_t pid = startZetsim(round % 2 ? writer.first : writer.second, file);
            ASSERT_GT(pid, 0);
            // Every other round the kill comes the moment the writer first touches the folder, which a
            // random moment would rarely hit.
            if (round % 4 < 2) {
                std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
            } else {
                const auto giveUp = std::chrono::steady_clock::now() + 3 * each;
                while (folderSnapshot(dir.path()) == untouched && std::chrono::steady_clock::now() < giveUp) {
                }
            }
            ::kill(pid, SIGKILL);  // the child stays a zombie until waited for: its id cannot be reused
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            if (WIFSIGNALED(status)) ++killedWhileRunning;
            const std::string bytes = readFileBytes(file);
            ASSERT_TRUE(bytes == images[0] || bytes == images[1])
                << writer.name << ", round " << round << ": " << bytes.size() << " bytes";
            for (const auto& entry : fs::directory_iterator(dir.path())) {
                if (entry.path() == file) continue;
                ASSERT_TRUE(isTemporaryFileFor(file, entry.path())) << writer.name << ": " << entry.path().filename();
                fs::remove(entry.path());
            }
        }
        EXPECT_GT(killedWhileRunning, 0) << writer.name;
    }
}

}  // namespace
}  // namespace zet::test
