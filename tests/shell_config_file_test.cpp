// The config file as editors and plants leave it: a byte order mark, damaged bytes, and a file that
// others can change.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "core/app/AppCore.h"
#include "core/serial/Clock.h"
#include "core/shell/Config.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

// Feeds config text to parseConfig, and config files in a temporary folder to AppCore::start,
// loadConfig and configOpenToOthers, then compares the settings and messages that come out. The
// parsing cases look at the errors, languageIndex and ports of the returned Config. The permission
// cases look at a warning worked out from the file's mode and owner, set against a user id that
// the test passes in. Warning and reading are separate calls, so a file that earns a warning must
// still load.
TEST(ConfigFile, AByteOrderMarkIsNoPartOfTheFirstKey) {
    const Config config = parseConfig("\xEF\xBB\xBFlang = en\nCOM1 = /dev/ttyUSB0\n", "zettools.conf");
    // The message after << is built only when the expectation fails, so front() is not reached on
    // an empty list.
    EXPECT_TRUE(config.errors.empty()) << config.errors.front();
    EXPECT_EQ(config.languageIndex, std::optional<std::uint8_t>(1));
    EXPECT_EQ(config.ports.at(1), "/dev/ttyUSB0");
    // A mark left in front of '#' would keep the line from being seen as a comment and give an
    // error.
    EXPECT_EQ(parseConfig("\xEF\xBB\xBF# a comment first\nlang = en\n", "zettools.conf").errors.size(), 0u);
}

TEST(ConfigFile, ErrorsRepeatWhatWasWrittenWithItsControlsAndBadBytesEscaped) {
    struct Case {
        const char* name;
        std::string line;
        std::string error;
    };
    const Case cases[] = {
        {"an escape sequence in a key", "l\x1B[2Jang = en", "zettools.conf line 1: unknown key 'l\\x1B[2Jang'"},
        {"a bell and DEL in a value", "lang = e\a\x7F", "zettools.conf line 1: lang must be tr or en, not 'e\\x07\\x7F'"},
        {"a CR inside a line", "lang = e\rn", "zettools.conf line 1: lang must be tr or en, not 'e\\rn'"},
        {"code page 1254 bytes, no UTF-8", "T\xFCrk\xE7" "e = 1", "zettools.conf line 1: unknown key 'T\\xFCrk\\xE7e'"},
        {"a raw CSI byte", "lang = \x9B" "2J", "zettools.conf line 1: lang must be tr or en, not '\\x9B2J'"},
        {"C1 controls as UTF-8", "lang = \u0085\u009B", "zettools.conf line 1: lang must be tr or en, not '\\u0085\\u009B'"},
        {"UTF-8 letters stay", "Türkçe = 1", "zettools.conf line 1: unknown key 'Türkçe'"},
    };
    for (const Case& c : cases) {
        const Config config = parseConfig(c.line + "\n", "zettools.conf");
        ASSERT_EQ(config.errors.size(), 1u) << c.name;
        EXPECT_EQ(config.errors[0], c.error) << c.name;
    }
}

TEST(ConfigFile, TheStartsProblemsRepeatABadPortEntryEscaped) {
    test::TempDir dir;
    test::writeFileBytes(dir.path() / "zettools.conf", "COM1 = \x1B[2J\a\n");
    VirtualClock clock;
    AppCore core(DataHome::inFolder(dir.path()), clock);
    const std::vector<std::string> problems = core.start();
    // The start may return other problems too, so the entry is searched for by its beginning. It
    // is repeated without the blanks the file has around '='.
    const auto entry = std::find_if(problems.begin(), problems.end(),
                                    [](const std::string& p) { return p.rfind("config: 'COM1=", 0) == 0; });
    // Stops the test here, as the next line would otherwise dereference end().
    ASSERT_NE(entry, problems.end());
    EXPECT_EQ(entry->rfind("config: 'COM1=\\x1B[2J\\x07' is not COMn=DEVICE", 0), 0u) << *entry;
}

TEST(ConfigFile, SaysWhenOthersCanChangeItAndStillReadsIt) {
    test::TempDir dir;
    const std::filesystem::path file = dir.path() / "zettools.conf";
    test::writeFileBytes(file, "lang = en\n");
    // A new file belongs to the effective user, so with this id only the mode bits can bring a
    // warning.
    const unsigned me = ::geteuid();
    struct Case {
        const char* name;
        mode_t mode;
        unsigned user;
        std::string warning;  // after the path
    };
    const Case cases[] = {
        {"only the owner writes", 0644, me, ""},
        {"read-only", 0400, me, ""},
        {"group-writable", 0664, me, " can be changed by its group, not only by you; it is read all the same"},
        {"world-writable", 0646, me, " can be changed by every user, not only by you; it is read all the same"},
        {"both", 0666, me, " can be changed by its group and every user, not only by you; it is read all the same"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        EXPECT_EQ(configOpenToOthers(file, c.user), c.warning.empty() ? "" : file.string() + c.warning) << c.name;
        EXPECT_EQ(loadConfig(file).languageIndex, std::optional<std::uint8_t>(1)) << c.name;
    }
    EXPECT_EQ(configOpenToOthers(dir.path() / "none.conf", me), "") << "no file, nothing to say";
}

TEST(ConfigFile, SaysWhenAnotherUserOwnsItButNotWhenRootDoes) {
    test::TempDir dir;
    const std::filesystem::path file = dir.path() / "zettools.conf";
    test::writeFileBytes(file, "lang = en\n");
    // Neither group nor others may write, which leaves the owner as the only possible reason for a
    // warning.
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    const unsigned me = ::geteuid();
    constexpr unsigned kSomeoneElse = 12345;
    if (me == 0) {
        // Root may give the file away; root's own file changes nothing for another reader.
        EXPECT_EQ(configOpenToOthers(file, kSomeoneElse), "") << "a file of root's";
        // A group of -1 leaves the file's group as it is.
        ASSERT_EQ(::chown(file.c_str(), kSomeoneElse, static_cast<gid_t>(-1)), 0);
        EXPECT_EQ(configOpenToOthers(file, me), file.string() + " can be changed by its owner, user " +
                                                    std::to_string(kSomeoneElse) +
                                                    ", not only by you; it is read all the same");
    } else {
        // An ordinary user cannot give a file away, so the roles are swapped: the file stays this
        // user's, the question is asked for another user, and the warning names the real owner.
        EXPECT_EQ(configOpenToOthers(file, kSomeoneElse), file.string() + " can be changed by its owner, user " +
                                                              std::to_string(me) +
                                                              ", not only by you; it is read all the same");
    }
}

}  // namespace
}  // namespace zet
