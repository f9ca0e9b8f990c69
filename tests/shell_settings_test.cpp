// The settings list and its file, the file reader, the data home and the config file.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <vector>

#include "core/serial/Clock.h"
#include "core/app/AppCore.h"
#include "core/shell/Config.h"
#include "core/shell/DataHome.h"
#include "core/shell/ProjectGlobals.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

namespace fs = std::filesystem;
using test::readFileBytes;
using test::TempDir;
using test::writeFileBytes;

// Checks what is kept on disk or read at start-up: the settings list, the image file reader, the
// folders of the data home and the config file. Settings tests go from bytes on disk to
// SettingsList and back, in a fresh temporary folder. Config tests mostly parse a text directly; a
// few load a file, or start an AppCore to see the values arrive in its globals. FileSizeLimit and
// ScopedEnvironment change state of the whole process and put it back in their destructors, so
// their scope decides which calls are affected.
const std::vector<std::string> kFreshList = {"ZETTools", "", "", "", "", ""};

// Hidden names are listed too, so a leftover temporary file that starts with a dot would show. The
// order of entries is unspecified, so compare the result with lists of at most one name.
std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    return names;
}

class Settings : public ::testing::Test {
protected:
    TempDir dir;
    VirtualClock clock;
    // inFolder puts the settings file directly into the temporary folder, which is why the tests
    // can list dir to see what a save left there.
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};

    fs::path file() const { return g.home.settingsFile(); }
};

TEST_F(Settings, StartWithoutAFileGivesTheHeaderAndFiveEmptyLinesAndCreatesNoFile) {
    LoadSettings(g);
    EXPECT_EQ(g.SettingsList, kFreshList);
    // Loading fills in the defaults in memory and does not write them out.
    EXPECT_TRUE(filesIn(dir.path()).empty());
}

TEST_F(Settings, LoadKeepsASixLineFileAndDiscardsAnyOtherLengthWhole) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> expected;
    };
    const std::vector<std::string> paths = {"ZETTools", "C:\\a.zet", "C:\\b.it", "", "/r.txt", "C:\\o.eeprom"};
    // The number of lines alone decides: six are kept whatever the header says, any other number
    // gives the fresh list. A line end after the last line does not open a seventh line, and an
    // empty line in the middle counts as one.
    const std::vector<Case> cases = {
        {"six lines ended by CR LF", "ZETTools\r\nC:\\a.zet\r\nC:\\b.it\r\n\r\n/r.txt\r\nC:\\o.eeprom\r\n", paths},
        {"six lines ended by LF", "ZETTools\nC:\\a.zet\nC:\\b.it\n\n/r.txt\nC:\\o.eeprom\n", paths},
        {"last line without an ending", "ZETTools\r\nC:\\a.zet\r\nC:\\b.it\r\n\r\n/r.txt\r\nC:\\o.eeprom", paths},
        {"header in other letter case", "zettools\r\nC:\\a.zet\r\nC:\\b.it\r\n\r\n/r.txt\r\nC:\\o.eeprom\r\n", paths},
        {"some other header", "Settings\r\nC:\\a.zet\r\nC:\\b.it\r\n\r\n/r.txt\r\nC:\\o.eeprom\r\n", paths},
        {"seven lines", "ZETTools\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n", kFreshList},
        {"five lines", "ZETTools\r\n1\r\n2\r\n3\r\n4\r\n", kFreshList},
        {"an empty file", "", kFreshList},
        {"a single line end", "\r\n", kFreshList},
        {"1254 text", "ZETTools\r\nC:\\Y\xFCklenen\\\xFE\xE7\xF0\xFD.zet\r\n\r\n\r\n\r\n\r\n",
         {"ZETTools", "C:\\Yüklenen\\şçğı.zet", "", "", "", ""}},
    };
    // The globals are reused from row to row, so the seven-line file is loaded over a good list
    // and must replace it, not leave it standing.
    for (const auto& c : cases) {
        writeFileBytes(file(), c.bytes);
        LoadSettings(g);
        EXPECT_EQ(g.SettingsList, c.expected) << c.name;
    }
}

TEST_F(Settings, SaveWritesEveryLineIn1254WithCrLf) {
    g.SettingsList = {"ZETTools", "/home/çalışan/bios.zet", "", "C:\\QC\\Ürün.txt", "", "x.eeprom"};
    SaveSettings(g);
    // The literal is broken after \xE7 and \xFE because the "a" that follows is a hex digit and
    // would be read as part of the escape.
    EXPECT_EQ(readFileBytes(file()),
              "ZETTools\r\n/home/\xE7" "al\xFD\xFE" "an/bios.zet\r\n\r\nC:\\QC\\\xDCr\xFCn.txt\r\n\r\nx.eeprom\r\n");
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"ZETTools.ini"});
}

TEST_F(Settings, SavedListLoadsBackUnchanged) {
    g.SettingsList = {"ZETTools", "/mnt/İşlem/ZET 50.zet", "/x/it.bin", "/q/hatalar.txt", "/r/kayıt.txt", ""};
    const auto saved = g.SettingsList;
    SaveSettings(g);
    // Emptying the list first proves that the values compared below came from the file. The
    // Turkish letters used here exist in code page 1254, so nothing is lost on the way.
    g.SettingsList.clear();
    LoadSettings(g);
    EXPECT_EQ(g.SettingsList, saved);
}

// Lets writes beyond `bytes` fail for the life of the object, as on a full disk; the signal a
// process gets for that is ignored so the write call reports the failure instead.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // By default SIGXFSZ ends the process, so it has to be ignored before the lower limit
        // takes effect.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Lowering just the soft limit keeps the hard one, which lets an unprivileged process
        // raise the limit again in the destructor.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit goes back before the signal handler, so there is no moment with the low limit
        // and the deadly default action together.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_F(Settings, FailedSaveLeavesTheOldFileWholeAndNoTemporaryFile) {
    const std::string old = "ZETTools\r\nold.zet\r\n\r\n\r\n\r\n\r\n";
    writeFileBytes(file(), old);
    // One entry of 8000 characters makes the new file larger than the 4096 bytes allowed below.
    // The start of it can still be written, so the save breaks off partway and not at opening.
    g.SettingsList = {"ZETTools", std::string(8000, 'n'), "", "", "", ""};
    {
        // The inner block ends the limit before the checks, so it covers the save and nothing
        // else.
        FileSizeLimit limit(4096);
        SaveSettings(g);
    }
    EXPECT_EQ(readFileBytes(file()), old);
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"ZETTools.ini"});
}

TEST_F(Settings, SaveIntoAMissingFolderFailsSilently) {
    ProjectGlobals elsewhere{DataHome::inFolder(dir.path() / "missing"), clock};
    elsewhere.SettingsList = kFreshList;
    SaveSettings(elsewhere);
    // A save does not create its folder; that is left to DataHome::createFolders.
    EXPECT_FALSE(fs::exists(dir.path() / "missing"));
}

class FileReader : public ::testing::Test {
protected:
    // Marks bytes the reader has not written. The value also occurs in the test images, so it
    // proves something just where no image data is expected.
    static constexpr std::uint8_t kUntouched = 0xAA;
    TempDir dir;
    // One byte more than the reader may fill, to see that it stops at its limit.
    std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(kFileBufferSize + 1, kUntouched);
    // No successful read gives -1, so finding it afterwards shows that a failed read left the
    // count alone.
    int count = -1;

    fs::path fileOf(std::size_t size) {
        std::string bytes(size, '\0');
        // Values run from 1 to 251, so a zero in the buffer must come from the reader's filling.
        // As 251 is prime, the pattern does not line up with blocks of a power of two, and a
        // shifted or repeated block would show.
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(1 + i % 251);  // never 0
        const fs::path file = dir.path() / "image.zet";
        writeFileBytes(file, bytes);
        return file;
    }
    bool bufferIsUntouched() const {
        return std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b == kUntouched; });
    }
};

TEST_F(FileReader, ReadsAtMost122880BytesAndZeroFillsTheRestOfTheBuffer) {
    const fs::path file = fileOf(200000);
    EXPECT_EQ(ReadFileToBuffer(file, buffer, count), FileRead::Done);
    EXPECT_EQ(count, 122880);
    const std::string bytes = readFileBytes(file);
    // The bytes are compared as unsigned because char may be signed, and values above 127 would
    // then turn negative and not match.
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 122880, bytes.begin(),
                           [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));
    // The reader fills 131073 bytes in all: 122880 of data and 8193 zeros. The byte at index
    // 131073 lies just past that and must keep its mark.
    EXPECT_TRUE(std::all_of(buffer.begin() + 122880, buffer.begin() + 131073, [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(buffer[131073], kUntouched);
}

TEST_F(FileReader, EmptyFileGivesCountZeroAndAZeroFilledBuffer) {
    // An empty file counts as a successful read, unlike a missing one, and the buffer is still
    // cleared.
    EXPECT_EQ(ReadFileToBuffer(fileOf(0), buffer, count), FileRead::Done);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.begin() + 131073, [](std::uint8_t b) { return b == 0; }));
}

TEST_F(FileReader, FailsWithoutTouchingAnythingWhenThereIsNoFileToRead) {
    struct Case {
        const char* name;
        fs::path path;
    };
    // On Linux a folder can be opened for reading and fails at the read itself, so this row checks
    // that the buffer is not cleared before the data is there.
    const std::vector<Case> cases = {
        {"missing file", dir.path() / "missing.zet"},
        {"folder", dir.path()},
        {"empty path", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadFileToBuffer(c.path, buffer, count), FileRead::Failed) << c.name;
        EXPECT_EQ(count, -1) << c.name;
        EXPECT_TRUE(bufferIsUntouched()) << c.name;
    }
}

TEST_F(FileReader, RefusesABufferSmallerThanItFills) {
    // The file's 10 bytes would fit easily. The size is refused because the reader also zero-fills
    // the rest, which would run one byte past the end of this span.
    std::span<std::uint8_t> tooSmall(buffer.data(), kFileBufferSize - 1);
    EXPECT_EQ(ReadFileToBuffer(fileOf(10), tooSmall, count), FileRead::Failed);
    EXPECT_EQ(count, -1);
    EXPECT_TRUE(bufferIsUntouched());
}

// Sets or unsets environment variables for the life of the object.
class ScopedEnvironment {
public:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The old value is copied into a string before the change, since setenv may invalidate the
        // pointer from getenv. No value means the variable was not set, which is different from
        // being empty.
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        // Going backwards matters when a name was set twice: the value saved first, which is the
        // one from before the object, is put back last.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(DataHome, FollowsZettoolsHomeThenTheXdgFoldersThenTheDefaults) {
    struct Case {
        const char* name;
        const char* zettoolsHome;
        const char* xdgConfig;
        const char* xdgState;
        fs::path configDir;
        fs::path stateDir;
    };
    // ZETTOOLS_HOME is taken as it stands for both folders, while the XDG folders and the defaults
    // get a ZETTools folder of their own inside. An empty or relative value falls through to the
    // next choice.
    const std::vector<Case> cases = {
        {"one folder for everything", "/srv/zet", "/c", "/s", "/srv/zet", "/srv/zet"},
        {"empty ZETTOOLS_HOME is unset", "", "/c", "/s", "/c/ZETTools", "/s/ZETTools"},
        {"XDG folders", nullptr, "/c", "/s", "/c/ZETTools", "/s/ZETTools"},
        {"defaults", nullptr, nullptr, nullptr, "/home/tech/.config/ZETTools", "/home/tech/.local/state/ZETTools"},
        {"relative XDG values are ignored", nullptr, "conf", "./state", "/home/tech/.config/ZETTools",
         "/home/tech/.local/state/ZETTools"},
    };
    for (const auto& c : cases) {
        // Made anew for each row, and all four variables are set or unset, so neither the tester's
        // environment nor the row before can leak in.
        ScopedEnvironment env;
        env.set("HOME", "/home/tech");
        env.set("ZETTOOLS_HOME", c.zettoolsHome);
        env.set("XDG_CONFIG_HOME", c.xdgConfig);
        env.set("XDG_STATE_HOME", c.xdgState);
        const DataHome home = DataHome::fromEnvironment();
        EXPECT_EQ(home.configDir, c.configDir) << c.name;
        EXPECT_EQ(home.stateDir, c.stateDir) << c.name;
    }
}

TEST(DataHome, CreatesTheConfigStateAndChannelLogFolders) {
    TempDir dir;
    const DataHome home{dir.path() / "config", dir.path() / "state"};
    EXPECT_EQ(home.createFolders(), "");
    EXPECT_TRUE(fs::is_directory(home.configDir));
    EXPECT_TRUE(fs::is_directory(home.channelLog().parent_path()));
    // A second call must succeed as well, because an empty string stands for success and existing
    // folders are no error.
    EXPECT_EQ(home.createFolders(), "") << "folders that exist already are fine";
}

TEST(DataHome, NamesTheFolderItCouldNotCreate) {
    TempDir dir;
    // A plain file on the path keeps the folder from being created, whatever rights the user
    // running the test has.
    writeFileBytes(dir.path() / "state", "a file where a folder belongs");
    const DataHome home{dir.path() / "config", dir.path() / "state"};
    const std::string error = home.createFolders();
    EXPECT_NE(error.find((dir.path() / "state").string()), std::string::npos) << error;
}

TEST(Config, ReadsLanguageAndPortsAndReportsEachBadLineByNumber) {
    const std::string text =
        "# ZETTools start-up choices\r\n"
        "\n"
        "  LANG =  en  \r\n"
        "com1=/dev/ttyUSB0\n"
        "COM9 = /dev/serial/by-id/usb-FTDI port\n"
        "COM10 = /dev/ttyS1\n"
        "com3 =\n"
        "lang = de\n"
        "baud 9600\n"
        "colour = red\n";
    const Config config = parseConfig(text, "zettools.conf");
    // Keys match in any letter case and spaces around key and value are dropped. The bad "lang =
    // de" further down is reported and leaves the earlier choice of English in place.
    EXPECT_EQ(config.languageIndex, std::optional<std::uint8_t>(1));
    // The space inside the port path is kept. COM10 and the empty com3 leave no entry behind.
    EXPECT_EQ(config.ports, (std::map<int, std::string>{{1, "/dev/ttyUSB0"}, {9, "/dev/serial/by-id/usb-FTDI port"}}));
    ASSERT_EQ(config.errors.size(), 5u);
    // Comment and empty lines count too, so the first bad line, COM10, is number 6. Parsing goes
    // on after an error, which gives five reports in the order of the lines.
    const char* expectedPrefixes[] = {"zettools.conf line 6: ", "zettools.conf line 7: ", "zettools.conf line 8: ",
                                      "zettools.conf line 9: ", "zettools.conf line 10: "};
    for (std::size_t i = 0; i < config.errors.size(); ++i) {
        // rfind with position 0 matches at the very start, so this tests for a prefix.
        EXPECT_EQ(config.errors[i].rfind(expectedPrefixes[i], 0), 0u) << config.errors[i];
    }
}

TEST(Config, TakesACommentAfterAValueAndKeepsAHashInsideAWord) {
    const Config config = parseConfig(
        "lang = en   # tr (default) or en\n"
        "COM1 = /dev/ttyUSB0\t# the left adapter\n"
        "COM2 = /dev/serial/by-id/usb-ACME#2-if00   \n"
        "   # an indented comment line\n"
        "exchange-head-start-ms = 10#not a comment\n",
        "zettools.conf");
    EXPECT_EQ(config.languageIndex, std::optional<std::uint8_t>(1));
    EXPECT_EQ(config.ports,
              (std::map<int, std::string>{{1, "/dev/ttyUSB0"}, {2, "/dev/serial/by-id/usb-ACME#2-if00"}}));
    ASSERT_EQ(config.errors.size(), 1u);
    EXPECT_EQ(config.errors[0].rfind("zettools.conf line 5: exchange-head-start-ms", 0), 0u) << config.errors[0];
}

// The example a technician copies from the README must load as it stands.
TEST(Config, TheReadmeExampleLoadsWithoutErrors) {
    const std::string readme = test::readFileBytes(test::sourceTreePath("README.md"));
    const std::string opening = "```\n# zettools.conf\n";
    const auto begin = readme.find(opening);
    ASSERT_NE(begin, std::string::npos) << "README.md has no zettools.conf example";
    const auto end = readme.find("```", begin + opening.size());
    ASSERT_NE(end, std::string::npos);
    const std::string example = readme.substr(begin + 4, end - begin - 4);

    const Config config = parseConfig(example, "zettools.conf");
    EXPECT_TRUE(config.errors.empty()) << config.errors.front();
    EXPECT_EQ(config.languageIndex, std::optional<std::uint8_t>(1));
    EXPECT_EQ(config.ports.at(1), "/dev/ttyUSB0");
    EXPECT_EQ(config.exchangeHeadStartMs, std::optional<int>(10));
    EXPECT_EQ(config.remoteAccessCode, std::optional<std::string>(kDefaultRemoteAccessCode));
    EXPECT_EQ(config.defaultTerminalPassword, std::optional<std::string>(kDefaultTerminalPassword));
}

TEST(Config, TakesTheExchangeHeadStartInMilliseconds) {
    struct Case { const char* value; std::optional<int> ms; };
    // The range is 0 to 50 with both ends included. A unit after the number is refused, not cut
    // off, and a refused value stays unset with one error.
    for (const Case c : {Case{"10", 10}, Case{"0", 0}, Case{"50", 50}, Case{"51", std::nullopt}, Case{"-1", std::nullopt},
                         Case{"10ms", std::nullopt}, Case{"", std::nullopt}}) {
        const Config config = parseConfig(std::string("exchange-head-start-ms = ") + c.value + "\n", "zettools.conf");
        EXPECT_EQ(config.exchangeHeadStartMs, c.ms) << c.value;
        EXPECT_EQ(config.errors.size(), c.ms ? 0u : 1u) << c.value;
    }
}

TEST(Config, TakesARemoteAccessCodeOfEightDigitsAndNeverRepeatsABadOne) {
    struct Case { const char* value; bool taken; };
    // The code is kept as text, so leading zeros survive. "-1234567" has the right length and is
    // still refused, because all eight characters must be digits.
    for (const Case c : {Case{"12345678", true}, Case{"00000000", true}, Case{"1234567", false},
                         Case{"123456789", false}, Case{"1234567a", false}, Case{"-1234567", false}, Case{"", false}}) {
        const Config config = parseConfig(std::string("remote-access-code = ") + c.value + "\n", "zettools.conf");
        EXPECT_EQ(config.remoteAccessCode, c.taken ? std::optional<std::string>(c.value) : std::nullopt) << c.value;
        ASSERT_EQ(config.errors.size(), c.taken ? 0u : 1u) << c.value;
        // An empty value is left out because searching for an empty string succeeds at position 0
        // of whatever message there is.
        if (!c.taken && *c.value) {
            EXPECT_EQ(config.errors[0].find(c.value), std::string::npos) << config.errors[0];
        }
    }
    EXPECT_EQ(parseConfig("lang = en\n", "zettools.conf").remoteAccessCode, std::nullopt);
}

TEST(Config, TheAccessCodeStartsAsTheTerminalsOwnUntilTheConfigFileSaysOtherwise) {
    test::TempDir dir;
    VirtualClock clock;
    AppCore core(DataHome::inFolder(dir.path()), clock);
    EXPECT_EQ(core.g.remoteAccessCode, "81930518");
    // The file is written after the core was built, so the new code can arrive through start
    // alone. An empty result from start means there were no errors to report.
    test::writeFileBytes(core.g.home.configFile(), "remote-access-code = 24681357\n");
    EXPECT_TRUE(core.start().empty());
    EXPECT_EQ(core.g.remoteAccessCode, "24681357");
}

TEST(Config, TheDefaultTerminalPasswordIsThreeDigitsNeverRepeatedInAnError) {
    struct Case { const char* value; bool taken; };
    // Exactly three digits are taken, and as text: "007" must not shrink to 7.
    for (const Case c : {Case{"123", true}, Case{"007", true}, Case{"12", false}, Case{"1234", false},
                         Case{"12a", false}, Case{"", false}}) {
        const Config config = parseConfig(std::string("default-terminal-password = ") + c.value + "\n", "zettools.conf");
        EXPECT_EQ(config.defaultTerminalPassword, c.taken ? std::optional<std::string>(c.value) : std::nullopt) << c.value;
        ASSERT_EQ(config.errors.size(), c.taken ? 0u : 1u) << c.value;
        if (!c.taken && *c.value) {
            EXPECT_EQ(config.errors[0].find(c.value), std::string::npos) << config.errors[0];
        }
    }
    test::TempDir dir;
    VirtualClock clock;
    AppCore core(DataHome::inFolder(dir.path()), clock);
    EXPECT_EQ(core.g.defaultTerminalPassword, "123");
    // As with the access code, the built-in value holds from construction until start reads the
    // file.
    test::writeFileBytes(core.g.home.configFile(), "default-terminal-password = 456\n");
    EXPECT_TRUE(core.start().empty());
    EXPECT_EQ(core.g.defaultTerminalPassword, "456");
}

TEST(Config, ParsesLanguageWords) {
    EXPECT_EQ(parseLanguage("tr"), std::optional<std::uint8_t>(0));
    EXPECT_EQ(parseLanguage("en"), std::optional<std::uint8_t>(1));
    // Whole words are compared, so a longer word that begins with "en" is unknown.
    EXPECT_EQ(parseLanguage("english"), std::nullopt);
    EXPECT_EQ(parseLanguage(""), std::nullopt);
}

TEST(Config, MissingFileIsAnEmptyConfigWithoutErrors) {
    TempDir dir;
    const Config config = loadConfig(dir.path() / "zettools.conf");
    EXPECT_FALSE(config.languageIndex);
    EXPECT_TRUE(config.ports.empty());
    // Having no config file is a normal start, so it gives no error; a file that exists and cannot
    // be read does, as the next test shows.
    EXPECT_TRUE(config.errors.empty());
}

TEST(Config, UnreadableFileIsOneError) {
    TempDir dir;
    // A folder in place of the file exists but cannot be read as text. Unlike removed read
    // permission, this also works when the tests run as root.
    fs::create_directory(dir.path() / "zettools.conf");
    const Config config = loadConfig(dir.path() / "zettools.conf");
    ASSERT_EQ(config.errors.size(), 1u);
    EXPECT_NE(config.errors[0].find("zettools.conf"), std::string::npos);
}

TEST(Config, LoadTakesTheFileNameForItsErrors) {
    TempDir dir;
    writeFileBytes(dir.path() / "zettools.conf", "lang = tr\nport = 1\n");
    const Config config = loadConfig(dir.path() / "zettools.conf");
    EXPECT_EQ(config.languageIndex, std::optional<std::uint8_t>(0));
    ASSERT_EQ(config.errors.size(), 1u);
    EXPECT_EQ(config.errors[0].rfind("zettools.conf line 2: ", 0), 0u) << config.errors[0];
}

}  // namespace
}  // namespace zet
