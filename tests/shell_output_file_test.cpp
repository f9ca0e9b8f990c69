// The writers of the program's files: a path that is no regular file is refused at once and left as
// it was, a write that fails (a full disk) leaves the old file and no temporary file, a file written a
// line at a time keeps the old file until its first line of data and never ends in half a line.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>

#include "core/shell/OutputFile.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

namespace fs = std::filesystem;

// Each writer once, on `path`: empty when it wrote, else what it said.
struct OutputWriter {
    const char* name;
    std::function<std::string(const fs::path&)> write;
};

std::vector<OutputWriter> outputWriters() {
    return {
        {"whole file", [](const fs::path& p) { return writeWholeFile(p, "new\r\n"); }},
        {"whole file taking lines at its end", [](const fs::path& p) { return appendWholeToFile(p, "new\r\n"); }},
        {"file written a line at a time",
         [](const fs::path& p) {
             LineFile file;
             if (!file.open(p, LineFile::Mode::Replace) || !file.write("new\r\n") || !file.close()) return file.problem();
             return std::string();
         }},
        {"log taking lines at its end",
         [](const fs::path& p) {
             LineFile file;
             if (!file.open(p, LineFile::Mode::Append) || !file.write("new\r\n") || !file.close()) return file.problem();
             return std::string();
         }},
    };
}

TEST(OutputFile, APathThatIsNoRegularFileIsRefusedAtOnceAndLeftAsItWas) {
    for (const OutputWriter& writer : outputWriters()) {
        test::TempDir dir;
        const std::vector<test::SpecialTarget> targets = test::makeSpecialTargets(dir.path());
        const std::vector<std::string> names = test::folderNames(dir.path());
        for (const test::SpecialTarget& target : targets) {
            EXPECT_EQ(outputFileProblem(target.path), target.problem) << target.kind;
            // A FIFO without a reader would hold an ordinary open for writing until one comes.
            const auto start = std::chrono::steady_clock::now();
            const std::string said = writer.write(target.path);
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << writer.name << ", " << target.kind;
            EXPECT_NE(said.find(target.problem), std::string::npos) << writer.name << ", " << target.kind << ": " << said;
            std::string what;
            EXPECT_TRUE(test::specialTargetIntact(target, what)) << writer.name << ", " << target.kind << ": " << what;
        }
        EXPECT_EQ(test::folderNames(dir.path()), names) << writer.name << ": nothing made beside them";
    }
}

TEST(OutputFile, ARegularFileOrANewOneIsWritten) {
    for (const OutputWriter& writer : outputWriters()) {
        test::TempDir dir;
        EXPECT_EQ(writer.write(dir.path() / "new.txt"), "") << writer.name;
        EXPECT_EQ(test::readFileBytes(dir.path() / "new.txt"), "new\r\n") << writer.name;
        test::writeFileBytes(dir.path() / "old.txt", "old\r\n");
        EXPECT_EQ(writer.write(dir.path() / "old.txt"), "") << writer.name;
        const std::string written = test::readFileBytes(dir.path() / "old.txt");
        EXPECT_TRUE(written == "new\r\n" || written == "old\r\nnew\r\n") << writer.name << ": " << written;
        EXPECT_EQ(test::folderNames(dir.path()), (std::vector<std::string>{"new.txt", "old.txt"})) << writer.name;
    }
}

TEST(OutputFile, AWriteThatFailsLikeOnAFullDiskLeavesTheOldFileAndNoTemporaryFile) {
    test::TempDir dir;
    const fs::path file = dir.path() / "dump.txt";
    const std::string big(64 * 1024, 'x');
    test::writeFileBytes(file, "old\r\n");
    {
        const test::FileSizeLimit full(16 * 1024);
        EXPECT_EQ(writeWholeFile(file, big), file.string() + ": File too large");
        EXPECT_EQ(appendWholeToFile(file, big), file.string() + ": File too large");
        LineFile lines;
        ASSERT_TRUE(lines.open(file, LineFile::Mode::Replace));
        EXPECT_FALSE(lines.write(big));
        EXPECT_EQ(lines.problem(), "File too large");
        EXPECT_FALSE(lines.isOpen());
    }
    EXPECT_EQ(test::readFileBytes(file), "old\r\n");
    EXPECT_EQ(test::folderNames(dir.path()), std::vector<std::string>{"dump.txt"});
}

TEST(LineFile, TheOldFileStaysUntilTheFirstLineOfDataAndALineThatFailsPartWayIsCutOff) {
    test::TempDir dir;
    const fs::path file = dir.path() / "run.dif";
    test::writeFileBytes(file, "old\r\n");
    LineFile lines;
    ASSERT_TRUE(lines.open(file, LineFile::Mode::Replace, 0644));
    ASSERT_TRUE(lines.write("header\r\n"));
    EXPECT_EQ(test::readFileBytes(file), "old\r\n");
    ASSERT_EQ(test::folderNames(dir.path()).size(), 2u) << "the new file beside the old one";
    ASSERT_TRUE(lines.write("line 1\r\n"));
    ASSERT_TRUE(lines.publish());
    EXPECT_EQ(test::readFileBytes(file), "header\r\nline 1\r\n");
    EXPECT_EQ(test::folderNames(dir.path()), std::vector<std::string>{"run.dif"});
    {
        // The disk fills in the middle of a line: the line's start is taken back off.
        const test::FileSizeLimit full(4096);
        EXPECT_FALSE(lines.write("line 2 " + std::string(8192, 'x') + "\r\n"));
    }
    EXPECT_EQ(test::readFileBytes(file), "header\r\nline 1\r\n");
    EXPECT_TRUE(lines.close()) << "closed already";

    // Killed or abandoned before its first line of data, a run leaves the file that stood there.
    ASSERT_TRUE(lines.open(file, LineFile::Mode::Replace));
    ASSERT_TRUE(lines.write("another header\r\n"));
    lines.abandon();
    EXPECT_EQ(test::readFileBytes(file), "header\r\nline 1\r\n");
    EXPECT_EQ(test::folderNames(dir.path()), std::vector<std::string>{"run.dif"});
}

TEST(OutputFile, ANewFileTakesTheModeLessTheUmaskAndAReplacedFileKeepsItsMode) {
    test::TempDir dir;
    const mode_t umask = ::umask(022);
    EXPECT_EQ(writeWholeFile(dir.path() / "shared.txt", "x"), "");
    EXPECT_EQ(writeWholeFile(dir.path() / "private.txt", "x", 0600), "");
    test::writeFileBytes(dir.path() / "kept.txt", "old");
    ::chmod((dir.path() / "kept.txt").c_str(), 0640);
    EXPECT_EQ(writeWholeFile(dir.path() / "kept.txt", "new"), "");
    LineFile lines;
    ASSERT_TRUE(lines.open(dir.path() / "kept.txt", LineFile::Mode::Replace));
    ASSERT_TRUE(lines.close());
    ::umask(umask);
    const auto mode = [&](const char* name) {
        struct stat info {};
        ::stat((dir.path() / name).c_str(), &info);
        return info.st_mode & 0777;
    };
    EXPECT_EQ(mode("shared.txt"), 0644u);
    EXPECT_EQ(mode("private.txt"), 0600u);
    EXPECT_EQ(mode("kept.txt"), 0640u);
}

TEST(OutputFile, AFileTheUserMayNotWriteIsRefusedThoughItsFolderWouldTakeTheRename) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
    test::TempDir dir;
    const fs::path file = dir.path() / "kept.txt";
    test::writeFileBytes(file, "old");
    ::chmod(file.c_str(), 0444);
    for (const OutputWriter& writer : outputWriters()) {
        EXPECT_NE(writer.write(file).find("cannot be written: Permission denied"), std::string::npos) << writer.name;
        EXPECT_EQ(test::readFileBytes(file), "old") << writer.name;
    }
}

TEST(OutputFile, ATemporaryFileLeftByAKilledWriterIsPassedOverAndKnownForWhatItIs) {
    test::TempDir dir;
    const fs::path file = dir.path() / "list.txt";
    const fs::path leftover = dir.path() / (".list.txt." + std::to_string(::getpid()) + ".tmp");
    test::writeFileBytes(leftover, "half");
    EXPECT_EQ(writeWholeFile(file, "whole"), "");
    EXPECT_EQ(test::readFileBytes(file), "whole");
    EXPECT_EQ(test::readFileBytes(leftover), "half");
    EXPECT_TRUE(isTemporaryFileFor(file, leftover));
    EXPECT_FALSE(isTemporaryFileFor(file, file));
    EXPECT_FALSE(isTemporaryFileFor(file, dir.path() / ".list.txt.tmp"));
}

}  // namespace
}  // namespace zet
