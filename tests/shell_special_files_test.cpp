// Files given as a FIFO, a device, a folder, an oversized file or one without line ends: every reader
// refuses them at once with the problem reported, never blocking, spinning or filling memory.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <iostream>
#include <thread>

#include "core/formats/DifReader.h"
#include "core/formats/IntelHex.h"
#include "core/formats/QcErrorCodes.h"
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

// How long any reader may take over any of the bad files below.
constexpr auto kReadDeadline = std::chrono::seconds(2);

// Runs `read` on a thread of its own. A reader that blocks or spins ends the test program with a clear
// line instead of hanging it (the thread cannot be stopped from outside).
FileFault readWithin(const std::string& what, const std::function<FileFault()>& read) {
    std::packaged_task<FileFault()> task(read);
    std::future<FileFault> result = task.get_future();
    std::thread(std::move(task)).detach();
    if (result.wait_for(kReadDeadline) != std::future_status::ready) {
        std::cerr << what << ": still reading after " << kReadDeadline.count() << " s\n";
        std::_Exit(EXIT_FAILURE);
    }
    return result.get();
}

// Each reader of a user's file, seen by the problem it reports.
struct UserFileReader {
    const char* name;
    std::function<FileFault(const fs::path&)> read;
};

const UserFileReader kUserFileReaders[] = {
    {"readSmallFile", [](const fs::path& p) { return readSmallFile(p, 4096).fault.fault; }},
    {"FileLines",
     [](const fs::path& p) {
         FileLines lines(p, kDifFileLimit, kDifLineLimit);
         std::string_view line;
         while (lines.next(line)) {
         }
         return lines.problem().fault;
     }},
    {"DI record file",
     [](const fs::path& p) {
         DifReadError error{};
         FileProblem problem;
         const DifFile file = readDifFile(p.string(), error, problem);
         // Only an overlong line leaves the file read (as corrupted from there on).
         EXPECT_EQ(error == DifReadError::None, !problem.any() || problem.fault == FileFault::LineTooLong) << p;
         return problem.fault;
     }},
    {"Intel HEX",
     [](const fs::path& p) {
         HexImage image;
         const HexRead read = readIntelHexFile(p, image);
         EXPECT_EQ(read.result == HexResult::CannotOpen, read.file.any()) << p;
         return read.file.fault;
     }},
    {"QC error codes", [](const fs::path& p) { return readQcErrorCodes(p).file.fault; }},
};

// The expected problem of each reader, in the order of kUserFileReaders.
struct BadUserFile {
    const char* name;
    fs::path path;
    std::array<FileFault, std::size(kUserFileReaders)> faults;
};

constexpr FileFault kNoFault = FileFault::None;
constexpr FileFault kNotRegular = FileFault::NotRegular;
constexpr FileFault kTooLarge = FileFault::TooLarge;
constexpr FileFault kLineTooLong = FileFault::LineTooLong;

TEST_F(SpecialFiles, EveryReaderRefusesWhatIsNoFileOfItsKindAtOnce) {
    fs::create_symlink(fifo(), dir.path() / "link");
    // Files with holes: as large as they say, all zero bytes, and nothing on the disk.
    const auto sparse = [&](const char* name, std::uintmax_t size) {
        const fs::path path = dir.path() / name;
        test::writeFileBytes(path, "");
        fs::resize_file(path, size);
        return path;
    };
    test::writeFileBytes(dir.path() / "empty", "");
    const BadUserFile inputs[] = {
        {"a FIFO without a writer", fifo(), {kNotRegular, kNotRegular, kNotRegular, kNotRegular, kNotRegular}},
        {"/dev/zero", "/dev/zero", {kNotRegular, kNotRegular, kNotRegular, kNotRegular, kNotRegular}},
        {"a folder", dir.path(), {kNotRegular, kNotRegular, kNotRegular, kNotRegular, kNotRegular}},
        {"a symbolic link to a FIFO", dir.path() / "link",
         {kNotRegular, kNotRegular, kNotRegular, kNotRegular, kNotRegular}},
        {"larger than every limit", sparse("huge", kDifFileLimit + 1),
         {kTooLarge, kTooLarge, kTooLarge, kTooLarge, kTooLarge}},
        // Within the record file's limit, but its first line never ends.
        {"a 1 GB line without an end", sparse("oneline", 1'000'000'000),
         {kTooLarge, kLineTooLong, kLineTooLong, kTooLarge, kTooLarge}},
        {"empty", dir.path() / "empty", {kNoFault, kNoFault, kNoFault, kNoFault, kNoFault}},
    };
    for (const BadUserFile& input : inputs) {
        for (std::size_t r = 0; r < std::size(kUserFileReaders); ++r) {
            const std::string what = std::string(kUserFileReaders[r].name) + " of " + input.name;
            const FileFault fault = readWithin(what, [&] { return kUserFileReaders[r].read(input.path); });
            EXPECT_EQ(fault, input.faults[r]) << what;
        }
    }
}

TEST(FileProblems, AreSaidInEitherLanguageWithThePath) {
    const FileProblem fifo{FileFault::NotRegular, 0, 0, 0};
    EXPECT_EQ(fileRefusalText(fifo, "/tmp/kk.msj", 0), "Dosya Açılamadı: /tmp/kk.msj: normal bir dosya değil");
    EXPECT_EQ(fileRefusalText(fifo, "/tmp/kk.msj", 1), "The file can not open: /tmp/kk.msj: is not a regular file");
    const FileProblem large{FileFault::TooLarge, 0, 122880, 0};
    EXPECT_EQ(fileRefusalText(large, "a.bin", 0), "Dosya yüklenemeyecek kadar büyük: a.bin: 122880 bayttan büyük");
    EXPECT_EQ(fileRefusalText(large, "a.bin", 1), "The File too Large: a.bin: is larger than 122880 bytes");
    EXPECT_EQ(fileProblemText({FileFault::LineTooLong, 0, 65536, 3}, 1), "line 3 is longer than 65536 bytes");
    EXPECT_EQ(fileProblemText({FileFault::Missing, ENOENT, 0, 0}, 0), "böyle bir dosya yok");
    EXPECT_EQ(fileProblemText({FileFault::CannotRead, EACCES, 0, 0}, 1), "cannot read: Permission denied");
}

// Lines as the formats need them: split anywhere by the chunks, a CR before the LF kept, a last line
// without its end taken, and a line of exactly the limit taken while one byte more is refused.
TEST(FileLinesReader, GivesEveryLineOnceAndRefusesTheFirstThatIsTooLong) {
    test::TempDir dir;
    const fs::path file = dir.path() / "lines";
    const std::string longLine(3 * 1024 * 1024, 'x');  // runs over three chunks
    test::writeFileBytes(file, "first\r\n\n" + longLine + "\nlast");
    std::vector<std::string> seen;
    {
        FileLines lines(file, 16 * 1024 * 1024, longLine.size());
        std::string_view line;
        while (lines.next(line)) seen.emplace_back(line);
        EXPECT_FALSE(lines.problem().any());
        EXPECT_EQ(lines.lineNumber(), 4u);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"first\r", "", longLine, "last"}));

    FileLines shorter(file, 16 * 1024 * 1024, longLine.size() - 1);
    std::string_view line;
    EXPECT_TRUE(shorter.next(line));
    EXPECT_TRUE(shorter.next(line));
    EXPECT_FALSE(shorter.next(line));
    EXPECT_EQ(shorter.problem().fault, FileFault::LineTooLong);
    EXPECT_EQ(shorter.problem().line, 3u);
    EXPECT_FALSE(shorter.next(line)) << "nothing after a problem";
}

// A recording whose tail became one endless line (a power cut can leave a block of zero bytes): the
// lines before it are kept and the file is corrupted from there on.
TEST(DifReaderLimits, AnOverlongLineEndsTheDataAndKeepsWhatCameBefore) {
    test::TempDir dir;
    const fs::path file = dir.path() / "DI.dif";
    const std::string header = "COM:3#                  \t7#\t\r\n";
    const std::string line = "16/12/2026/  01:30:05:123:\t3#7\t10A7\t0B7\t0C7\t0D7\t5E7\t\r\n";
    test::writeFileBytes(file, header + line + line + std::string(kDifLineLimit + 1, '\0') + "\r\nCevrim:2#10ms\r\n");
    DifReadError error{};
    FileProblem problem;
    const DifFile read = readDifFile(file.string(), error, problem);
    EXPECT_EQ(error, DifReadError::None);
    EXPECT_EQ(problem.fault, FileFault::LineTooLong);
    EXPECT_EQ(problem.line, 4u);
    EXPECT_TRUE(read.corrupted);
    ASSERT_NE(read.terminal(7), nullptr);
    EXPECT_EQ(read.terminal(7)->samples.size(), 2u);
}

// A header of many terminals over a flood of short lines would take far more memory than its size:
// reading stops at the limit and says so, instead of running out of memory.
TEST(DifReaderLimits, AFileThatWouldTakeMoreMemoryThanTheLimitIsRefused) {
    std::string header = "COM:3#                  \t";
    for (int a = 1; a <= 255; ++a) header += std::to_string(a) + "#\t";
    const std::string line = "16/12/2026/  01:30:05:123:\t-1#1\t";
    const std::uint64_t perLine = sizeof(DifTime) + 255 * sizeof(DifSample);
    DifParser parser(perLine * 100);
    parser.feedLine(header);
    for (int i = 0; i < 150; ++i) parser.feedLine(line);
    const DifFile file = parser.finish();
    EXPECT_TRUE(file.tooMuchData);
    EXPECT_EQ(file.times.size(), 100u);
    EXPECT_EQ(file.terminals[0].samples.size(), 100u);
}

}  // namespace
}  // namespace zet
