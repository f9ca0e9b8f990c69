// The desktop program's state file: its lines, what a broken or missing file gives, and the memory that
// writes it whole at each change.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/app/AppCore.h"
#include "core/serial/Clock.h"
#include "core/shell/DesktopState.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

// Takes the saved port, rate and folders through three layers: formatting and parsing as plain
// text, loading and saving through a file, and the exchange with the program's globals in AppCore
// and rememberPortChoice. Input that cannot be used leaves a value unset or at its default instead
// of raising an error. Most checks compare whole DesktopState values or whole file contents, so a
// stray field or line fails them too.
DesktopState fullState() {
    DesktopState state;
    state.comPort = 3;
    state.rate = 38400;
    state.folders["zet"] = "/home/tech/BIOS dosyaları";
    // The path holds a '=' of its own, so reading it back works only if a line is split at its
    // first '='.
    state.folders["txt"] = "/srv/dökümler=eski";
    return state;
}

TEST(DesktopState, WritesKeyValueLinesInUtf8) {
    // Folders come out in the order of their names: txt stands before zet although fullState()
    // sets zet first.
    EXPECT_EQ(formatDesktopState(fullState()),
              "com-port=3\nrate=38400\nfolder.txt=/srv/d\xC3\xB6k\xC3\xBCmler=eski\n"
              "folder.zet=/home/tech/BIOS dosyalar\xC4\xB1\n");
    EXPECT_EQ(formatDesktopState({}), "");
}

TEST(DesktopState, ReadsBackWhatItWrites) {
    EXPECT_EQ(parseDesktopState(formatDesktopState(fullState())), fullState());
}

TEST(DesktopState, LeavesOutWhatCannotStandOnOneLine) {
    DesktopState state;
    // Written as it is, this path would put rate=9600 on a line of its own, to be read back as a
    // rate.
    state.folders["zet"] = "/a\nrate=9600";
    // The line folder.x=y=/b would be read back as folder x with the path y=/b.
    state.folders["x=y"] = "/b";
    state.folders["itf"] = "/c";
    EXPECT_EQ(formatDesktopState(state), "folder.itf=/c\n");
}

TEST(DesktopState, PassesOverLinesItDoesNotUnderstand) {
    struct Case {
        const char* text;
        DesktopState want;
    };
    DesktopState port5;
    port5.comPort = 5;
    DesktopState rate9600;
    rate9600.rate = 9600;
    DesktopState folder;
    folder.folders["dif"] = "/d";
    // A bad line costs only itself: in the garbage row the rate between the broken lines is still
    // read. The rate 99999999999 does not fit 32 bits and has to be refused, not wrapped into some
    // other number.
    const Case cases[] = {
        {"com-port=5\r\n", port5},
        {"\xEF\xBB\xBF" "com-port=5", port5},
        {"com-port=0\n", {}},
        {"com-port=10\n", {}},
        {"com-port=5x\n", {}},
        {"com-port=\n", {}},
        {"com-port 5\n", {}},
        {"rate=-1\n", {}},
        {"rate=0\n", {}},
        {"rate=99999999999\n", {}},
        {"garbage\n\n=\nrate=9600\n\x01\xFF\n", rate9600},
        {"folder.=/x\nfolder.dif=relative\nfolder.dif=/d\n", folder},
        {"unknown=1\nfolder.dif=/d", folder},
    };
    for (const Case& c : cases) EXPECT_EQ(parseDesktopState(c.text), c.want) << c.text;
}

TEST(DesktopState, AMissingOversizeOrUnreadableFileIsAnEmptyState) {
    test::TempDir dir;
    EXPECT_EQ(loadDesktopState(dir.path() / "none.state"), DesktopState{});
    // The 11 bytes of the first line push the file over the limit. That line is valid, so an empty
    // result shows that the file is refused whole and not read up to the limit.
    test::writeFileBytes(dir.path() / "big.state", "com-port=3\n" + std::string(kDesktopStateLimit, '#'));
    EXPECT_EQ(loadDesktopState(dir.path() / "big.state"), DesktopState{});
    std::filesystem::create_directory(dir.path() / "folder.state");
    EXPECT_EQ(loadDesktopState(dir.path() / "folder.state"), DesktopState{});
}

TEST(DesktopState, TheMemoryWritesTheWholeFileAtEachChange) {
    test::TempDir dir;
    const auto file = dir.path() / "zettools.state";
    DesktopMemory memory(file);
    memory.load();
    // Loading a missing file must not create it.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(memory.rememberPort(4, 57600), "");
    EXPECT_EQ(memory.rememberFolder("zet", "/bios"), "");
    // The port lines are still there after the folder was saved: each save writes the full state,
    // not just the change.
    EXPECT_EQ(test::readFileBytes(file), "com-port=4\nrate=57600\nfolder.zet=/bios\n");
    EXPECT_EQ((std::filesystem::status(file).permissions() & std::filesystem::perms::all),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // A second memory knows only what is on disk, so equal states show that both changes were
    // saved.
    DesktopMemory again(file);
    again.load();
    EXPECT_EQ(again.state(), memory.state());
    EXPECT_EQ(again.folder("zet"), "/bios");
    EXPECT_EQ(again.folder("itf"), "");
}

TEST(DesktopState, AFailedWriteIsSaidAndLosesNothing) {
    test::TempDir dir;
    // Nobody creates the folder "gone", so the write has to fail; the new port must stay in memory
    // even so.
    DesktopMemory memory(dir.path() / "gone" / "zettools.state");
    EXPECT_NE(memory.rememberPort(2, 9600), "");
    EXPECT_EQ(memory.state().comPort, 2);
}

// The program's start takes the port and the rate the communication page offers, and nothing else.
TEST(DesktopState, TheDesktopStartTakesTheOfferedPortAndRate) {
    struct Case {
        const char* text;
        int comPort;
        int baudIndex;
    };
    // Port and rate are judged separately: in the second row port 2 is taken while the rate falls
    // back to index 4. Where a line is missing or broken, the defaults are port 1 and index 4.
    const Case cases[] = {
        {"com-port=6\nrate=19200\n", 6, 1},
        {"com-port=2\nrate=230400\n", 2, 4},  // a rate the page does not offer: the default stays
        {"rate=9600\n", 1, 0},
        {"\xFF\xFE broken\n", 1, 4},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        VirtualClock clock;
        AppCore core(DataHome::inFolder(dir.path()), clock);
        core.start();
        test::writeFileBytes(core.g.home.desktopStateFile(), c.text);
        core.loadDesktopState();
        EXPECT_EQ(core.g.comPortNumber, c.comPort) << c.text;
        EXPECT_EQ(core.g.baudIndex, c.baudIndex) << c.text;
    }
}

TEST(DesktopState, ThePortChoiceIsKeptOnlyWhenThePageOffersIt) {
    test::TempDir dir;
    VirtualClock clock;
    AppCore core(DataHome::inFolder(dir.path()), clock);
    core.start();
    core.g.comPortNumber = 7;
    // Index 6 stands for no offered rate. The valid port 7 is then not saved either, and the empty
    // return text means that this does not count as a failure.
    core.g.baudIndex = 6;
    EXPECT_EQ(rememberPortChoice(core.g, core.desktop), "");
    EXPECT_FALSE(std::filesystem::exists(core.g.home.desktopStateFile()));
    core.g.baudIndex = 3;
    EXPECT_EQ(rememberPortChoice(core.g, core.desktop), "");
    EXPECT_EQ(test::readFileBytes(core.g.home.desktopStateFile()), "com-port=7\nrate=57600\n");
}

}  // namespace
}  // namespace zet
