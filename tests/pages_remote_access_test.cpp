// Remote access: the keypad copy's key codes, the screen mirror's redraw rule (complete screens only,
// only when changed, always after an address refresh, blank on a failed status), the identity refresh
// every 21 ticks, and the parameter-screen keys with their 100 ms spacing and the access code kept
// out of the operation log.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/pages/monitor/RemoteAccess.h"
#include "core/protocol/ProtocolCatalogue.h"
#include "core/shell/CodePage1254.h"
#include "sim/SimSerialLine.h"
#include "support/ScriptedPort.h"
#include "support/SimPortTest.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Display = RemoteScreen::Tick::Display;

// Shared by the scripted answers and the simulated terminal, so requests and answers always carry
// the same address.
constexpr std::uint8_t kAddress = 5;

using test::requestOf;

TEST(RemoteKeys, EachButtonSendsItsKeyCodeUnderItsCaption) {
    struct Row {
        const char* name;
        const char* tr;
        const char* en;
        int code;
    };
    // Row i is compared with key i, so the order here must follow remoteKeys(). Digits and the
    // editing keys send their ASCII codes, such as 48 for 0 and 13 for Enter; the function and
    // arrow keys use 200 to 208.
    const Row rows[] = {
        {"b1", "1\nABC", "1\nABC", 49},  {"b2", "2\nDEF", "2\nDEF", 50},  {"b3", "3\nGHI", "3\nGHI", 51},
        {"b4", "4\nJKL", "4\nJKL", 52},  {"b5", "5\nMNO", "5\nMNO", 53},  {"b6", "6\nPQR", "6\nPQR", 54},
        {"b7", "7\nSTU", "7\nSTU", 55},  {"b8", "8\nVWX", "8\nVWX", 56},  {"b9", "9\nYZ", "9\nYZ", 57},
        {"b0", "0", "0", 48},            {"cxButton4", "İPTAL", "ESC", 27}, {"cxButton13", "SİL", "DEL", 8},
        {"cxButton17", "BOŞLUK", "SPACE", 32}, {"cxButton21", "GİRİŞ", "ENTER", 13},
        {"cxButton18", "+/-", "+/-", 43}, {"cxButton20", "./,", "./,", 44},
        {"cxButton5", "F1", "F1", 200},  {"cxButton6", "F2", "F2", 201}, {"cxButton7", "F3", "F3", 202},
        {"cxButton8", "F4", "F4", 203},  {"cxButton9", "F5", "F5", 204},
        {"cxButton1", "/\\", "/\\", 205}, {"cxButton10", "\\/", "\\/", 206},
        {"cxButton3", "<", "<", 207},    {"cxButton2", ">", ">", 208},
    };
    test::TempDir dir;
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};
    const auto& keys = remoteKeys();
    // Stops the test on a mismatch, since the loop below uses the index of a key to read rows.
    ASSERT_EQ(keys.size(), std::size(rows));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_STREQ(keys[i].objectName, rows[i].name);
        EXPECT_EQ(keys[i].code, rows[i].code) << rows[i].name;
        g.languageIndex = 0;
        EXPECT_EQ(remoteKeyCaption(g, keys[i]), rows[i].tr) << rows[i].name;
        // The caption is looked up at the time of the call, so changing the language in g is
        // enough; the keys themselves stay the same.
        g.languageIndex = 1;
        EXPECT_EQ(remoteKeyCaption(g, keys[i]), rows[i].en) << rows[i].name;
    }
}

// --- Against a scripted terminal: exact answers, exact requests and times.

class RemoteScriptedTest : public test::ScriptedPortTest {
protected:
    // Builds one screen part as tag, length and text. The length is a single byte and counts code
    // page 1254 bytes, so the text must be converted already and be at most 255 long.
    static Bytes screenAnswer(const std::string& cp1254) {
        Bytes data = {tag::kScreen, static_cast<std::uint8_t>(cp1254.size())};
        data.insert(data.end(), cp1254.begin(), cp1254.end());
        return test::answerFrame(kAddress, 0, data);
    }
    // The answers of one tick: the status, then the screen in its three parts (lines 1-3, 4-6, 7-8).
    void answerTick(const std::string& screen) {
        // The third part takes whatever is left: 40 characters of a full screen, 39 when the
        // screen has 159 and 41 when it has 161. The min keeps substr from throwing on a text
        // shorter than 120.
        script.answerWrites({test::answerFrame(kAddress, 0), screenAnswer(screen.substr(0, 60)),
                             screenAnswer(screen.substr(60, 60)), screenAnswer(screen.substr(std::min<std::size_t>(120, screen.size())))});
    }
    // The answers must be queued before the tick, because tick sends its requests and reads the
    // answers within the one call.
    RemoteScreen::Tick tickWith(const std::string& screen) {
        answerTick(screen);
        return mirror.tick(zet, kAddress);
    }
    // Eight lines: "A" line, "B" line, ... each 20 characters; `mark` changes the first one.
    static std::string screenOf(char mark = 'A') {
        // Each line is filled with the letter after that of the line before, so a swapped or
        // shifted line shows at once. Starting at 'A' the eighth line is all 'H'.
        std::string text;
        for (std::size_t n = 0; n < kScreenLines; ++n) text += std::string(kScreenLineWidth, static_cast<char>(mark + n));
        return text;
    }
    // Takes an index into all frames written so far. Tests remember the count before an action to
    // see only what that action sent.
    std::vector<Bytes> requestsFrom(std::size_t first) const {
        std::vector<Bytes> requests;
        for (std::size_t i = first; i < script.written().size(); ++i) requests.push_back(requestOf(script.written()[i]));
        return requests;
    }

    RemoteScreen mirror;
};

TEST_F(RemoteScriptedTest, OnlyACompleteScreenIsDrawnAndOnlyWhenItChanged) {
    const std::string screen = screenOf();
    // A Turkish letter is one character of the display (one byte on the line, two in UTF-8).
    std::string turkish = screenOf('a');
    // 0xDE is Ş in code page 1254. The screen is still 160 bytes long here, though its UTF-8 form
    // has 161.
    turkish[3] = '\xDE';
    struct Step {
        const char* what;
        std::string screen;
        Display display;
    };
    // The order matters, as each row is judged against the screen remembered from the rows before.
    // The short screen is not drawn but makes the mirror forget the old one, which is why the same
    // complete screen is drawn again right after it.
    const Step steps[] = {
        {"the first complete screen", screen, Display::Draw},
        {"the same screen again", screen, Display::Keep},
        {"159 characters", screen.substr(0, 159), Display::Keep},
        {"the complete screen after a short one", screen, Display::Draw},
        {"161 characters", screen + "X", Display::Keep},
        {"160 characters with a Turkish letter", turkish, Display::Draw},
        {"a changed screen", screenOf('C'), Display::Draw},
    };
    for (const Step& step : steps) {
        const RemoteScreen::Tick tick = tickWith(step.screen);
        EXPECT_EQ(tick.display, step.display) << step.what;
        // The status comes from the poll alone, so a screen of the wrong length does not change
        // it.
        EXPECT_EQ(tick.statusText, ResultText(g, 0)) << step.what;
        EXPECT_FALSE(tick.versions) << step.what;
    }
    // The last step showed another screen, so this one counts as changed and its lines can be
    // examined.
    const RemoteScreen::Tick tick = tickWith(turkish);
    ASSERT_EQ(tick.display, Display::Draw);
    // Lines are cut by characters of the display and handed out as UTF-8, so the line with Ş still
    // has 20 characters.
    EXPECT_EQ(tick.lines[0], "aaaŞaaaaaaaaaaaaaaaa");
    EXPECT_EQ(tick.lines[7], std::string(20, 'h'));
    // Each tick costs four commands: the status and the three screen parts.
    const std::vector<Bytes> lastTick = requestsFrom(script.written().size() - 4);
    // The poll goes first because its result decides whether the screen is read at all. The second
    // byte of a screen request is the number of the part, from 1.
    EXPECT_EQ(lastTick, (std::vector<Bytes>{{cmd::kPoll}, {cmd::kReadScreen, 1}, {cmd::kReadScreen, 2}, {cmd::kReadScreen, 3}}));
}

TEST_F(RemoteScriptedTest, AfterAnAddressRefreshTheSameScreenIsDrawnAgain) {
    const std::string screen = screenOf();
    ASSERT_EQ(tickWith(screen).display, Display::Draw);
    ASSERT_EQ(tickWith(screen).display, Display::Keep);
    script.answerWrites({test::answerFrame(kAddress, 0)});
    mirror.refreshAddress(zet, kAddress);
    // A single space can never equal a screen of 160 characters, so the next complete one is bound
    // to differ and be drawn.
    EXPECT_EQ(mirror.shown(), " ");
    const RemoteScreen::Tick tick = tickWith(screen);
    EXPECT_EQ(tick.display, Display::Draw) << "the other terminal shows the same text";
    EXPECT_EQ(tick.lines[1], std::string(20, 'B'));
}

TEST_F(RemoteScriptedTest, AFailedStatusBlanksTheDisplayAndReadsNoScreen) {
    ASSERT_EQ(tickWith(screenOf()).display, Display::Draw);
    const std::size_t before = script.written().size();
    // An empty optional in the script stands for a request that gets no answer.
    script.answerWrites({std::nullopt});
    const RemoteScreen::Tick tick = mirror.tick(zet, kAddress);
    EXPECT_EQ(tick.display, Display::Blank);
    EXPECT_EQ(tick.statusText, ResultText(g, kResultNoAnswer));
    // The tick ends after the poll, so a dead line costs one timeout instead of four.
    EXPECT_EQ(requestsFrom(before), (std::vector<Bytes>{{cmd::kPoll}}));
    // A terminal status of its own (1..15) still lets the screen be read.
    script.answerWrites({test::answerFrame(kAddress, 15), screenAnswer(screenOf().substr(0, 60)),
                         screenAnswer(screenOf().substr(60, 60)), screenAnswer(screenOf().substr(120))});
    EXPECT_EQ(mirror.tick(zet, kAddress).display, Display::Keep) << "15 is no fault of the line; the screen is unchanged";
}

TEST_F(RemoteScriptedTest, AFailedScreenReadKeepsTheDisplayAndTheNextGoodReadIsDrawn) {
    const std::string screen = screenOf();
    ASSERT_EQ(tickWith(screen).display, Display::Draw);
    script.answerWrites({test::answerFrame(kAddress, 0), screenAnswer(screen.substr(0, 60)), std::nullopt,
                         screenAnswer(screen.substr(120))});
    // Two good parts out of three are not put together with old text; the display simply stays as
    // it was.
    EXPECT_EQ(mirror.tick(zet, kAddress).display, Display::Keep);
    // The remembered text is emptied although nothing was drawn. Without this the next good read
    // would look unchanged and be skipped.
    EXPECT_EQ(mirror.shown(), "");
    EXPECT_EQ(tickWith(screen).display, Display::Draw);
}

TEST_F(RemoteScriptedTest, TheIdentityIsReadAgainOnEveryTwentyFirstTick) {
    const std::string screen = screenOf();
    // The first kIdentityRefreshTicks ticks must not read the identity. The tick after them is the
    // one examined below.
    for (int n = 1; n <= kIdentityRefreshTicks; ++n) ASSERT_FALSE(tickWith(screen).versions) << "tick " << n;
    Bytes identity = {tag::kIdentity};
    for (const std::string text : {"KEYZET  5.0         ", "BIOS    5.41        "}) identity.insert(identity.end(), text.begin(), text.end());
    const std::size_t before = script.written().size();
    // Five answers instead of four: the identity request goes ahead of the usual poll and screen
    // parts in the same tick.
    script.answerWrites({test::answerFrame(kAddress, 0, identity), test::answerFrame(kAddress, 0), screenAnswer(screen.substr(0, 60)),
                         screenAnswer(screen.substr(60, 60)), screenAnswer(screen.substr(120))});
    const RemoteScreen::Tick tick = mirror.tick(zet, kAddress);
    ASSERT_TRUE(tick.versions);
    // The padding at the end of the 20-character field is removed, while the spaces inside the
    // text stay.
    EXPECT_EQ(tick.versions->hardware, "KEYZET  5.0");
    EXPECT_EQ(tick.versions->software, "BIOS    5.41");
    EXPECT_EQ(tick.display, Display::Draw) << "the refresh makes the unchanged screen drawn";
    EXPECT_EQ(requestsFrom(before).front(), Bytes{cmd::kReadIdentity});
    // The count starts again at zero, so the next refresh is a full round away, as the following
    // tick shows.
    EXPECT_EQ(mirror.ticks(), 0);
    EXPECT_FALSE(tickWith(screen).versions);
}

TEST_F(RemoteScriptedTest, TheParameterScreenKeysGoInOrderEachFollowedBy100Ms) {
    g.remoteAccessCode = "81930518";
    // Eleven answers for eleven presses: two opening keys, eight digits and Enter.
    script.answerWrites(std::deque<std::optional<Bytes>>(11, test::answerFrame(kAddress, 0)));
    openParameterScreen(zet, kAddress);
    // 43 and 44 are the +/- and ./, keys and 13 is Enter. Each digit d between them is sent as 48
    // + d, so 8 becomes 56 and 0 becomes 48.
    const std::vector<int> codes = {43, 44, 56, 49, 57, 51, 48, 53, 49, 56, 13};
    ASSERT_EQ(script.written().size(), codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // The byte 255 is the same for each press; only the last byte changes with the key.
        EXPECT_EQ(requestOf(script.written()[i]), (Bytes{cmd::kPressKey, 255, static_cast<std::uint8_t>(codes[i])})) << i;
        // The answer comes 2 ms after the request; then the page waits 100 ms.
        const auto next = i + 1 < codes.size() ? script.writeTimes()[i + 1] : clock.now();
        // The last press has no following write, so its wait is measured up to the present time.
        // The pause therefore also follows Enter.
        EXPECT_EQ(next - script.writeTimes()[i], std::chrono::milliseconds(102)) << i;
    }
}

TEST_F(RemoteScriptedTest, TheAccessCodeNeverReachesThePacketDumps) {
    // Switches on the dump of sent and received frames into the operation log, where the digits
    // would otherwise be readable.
    g.packetLogging = 1;
    g.remoteAccessCode = "24681357";
    script.answerWrites(std::deque<std::optional<Bytes>>(11, test::answerFrame(kAddress, 0)));
    openParameterScreen(zet, kAddress);
    const std::string log = utf8FromCp1254(test::readFileBytes(g.home.operationLog()));
    // An empty log would satisfy all the searches for missing text below, so it has to be ruled
    // out first.
    ASSERT_FALSE(log.empty());
    for (char digit : std::string("24681357")) {
        // Dumps show each byte in decimal between dashes. The digit 2, sent as 50, would appear as
        // "-63-255-50-".
        const std::string press = "-63-255-" + std::to_string(48 + (digit - '0')) + "-";
        EXPECT_EQ(log.find(press), std::string::npos) << press;
    }
    EXPECT_EQ(log.find("24681357"), std::string::npos);
    // The presses themselves are dumped: +/- and ./ and Enter as they are, each digit blanked.
    for (const char* press : {"-63-255-43-", "-63-255-44-", "-63-255-13-"}) EXPECT_NE(log.find(press), std::string::npos) << press;
    std::size_t blanked = 0;
    for (std::size_t at = log.find("-63-255-*-*-*-"); at != std::string::npos; at = log.find("-63-255-*-*-*-", at + 1)) ++blanked;
    // One for each digit; the other three of the eleven presses were found in plain form above.
    EXPECT_EQ(blanked, 8u);
    // Index 2 is the first digit, after the two opening keys. The blanking applies to the dump and
    // must not reach the frame that is sent.
    EXPECT_EQ(requestOf(script.written()[2]), (Bytes{cmd::kPressKey, 255, 50})) << "the terminal gets the digits";
}

// --- Against a simulated terminal.

class RemoteSimTest : public test::SimPortTest {
protected:
    RemoteSimTest() {
        g.receiveMode = kReceiveFramed;
        terminal = &line.add(sim::defaultTerminal(sim::Model::Zet50, kAddress, 115200));
        // EXPECT is used because ASSERT returns from the function, which a constructor does not
        // allow.
        EXPECT_EQ(port.OpenPort(1, kBaudIndex115200), 0);
    }
    sim::BasicState& basic() { return terminal->state().basic; }

    // Points to the terminal held by the line; the fixture does not own it.
    sim::SimTerminal* terminal = nullptr;
    RemoteScreen mirror;
};

TEST_F(RemoteSimTest, TheMirrorFollowsTheTerminalsDisplay) {
    ASSERT_EQ(port.WriteDisplayLine(kAddress, 2, "Vardiya 2           "), 0);
    RemoteScreen::Tick tick = mirror.tick(port, kAddress);
    ASSERT_EQ(tick.display, Display::Draw);
    EXPECT_EQ(tick.lines[1], "Vardiya 2           ");
    EXPECT_EQ(mirror.tick(port, kAddress).display, Display::Keep);
    ASSERT_EQ(port.WriteDisplayLineTr(kAddress, 8, "Üretim durdu        "), 0);
    tick = mirror.tick(port, kAddress);
    ASSERT_EQ(tick.display, Display::Draw);
    EXPECT_EQ(tick.lines[1], "Vardiya 2           ");
}

TEST_F(RemoteSimTest, AKeyPressReachesTheTerminal) {
    for (const RemoteKey& key : remoteKeys()) pressRemoteKey(port, kAddress, key.code);
    std::vector<std::uint8_t> expected;
    // More keys are pressed than the buffer holds. The first ones stay and later presses are
    // dropped, so only the start of remoteKeys() is expected; the buffer must not be larger than
    // that list.
    for (std::size_t i = 0; i < sim::BasicState::kKeyBufferSize; ++i) expected.push_back(remoteKeys()[i].code);
    EXPECT_EQ(std::vector<std::uint8_t>(basic().pressedKeys.begin(), basic().pressedKeys.end()), expected);
}

TEST_F(RemoteSimTest, TheParameterScreenOpensWithTheConfiguredCodeAndShowsInTheMirror) {
    g.remoteAccessCode = "11223344";
    // The same code on both sides: g holds what the page sends, and the simulated terminal opens
    // its screen only for the code set here.
    basic().parameterScreenCode = "11223344";
    // Gets the normal screen remembered first, so the Draw after opening proves that the display
    // really changed.
    ASSERT_EQ(mirror.tick(port, kAddress).display, Display::Draw);
    openParameterScreen(port, kAddress);
    EXPECT_TRUE(basic().parameterScreen);
    const RemoteScreen::Tick tick = mirror.tick(port, kAddress);
    ASSERT_EQ(tick.display, Display::Draw);
    EXPECT_EQ(tick.lines[0], "PARAMETRE EKRANI    ");
}

}  // namespace
}  // namespace zet
