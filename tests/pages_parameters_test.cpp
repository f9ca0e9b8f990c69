// Setting the counter parameters: family choice, field checks, writing a target list against
// simulated terminals of every firmware family, the report and the log, and the dialogs' bit rules.

#include <gtest/gtest.h>

#include "core/command/ZET.h"
#include "core/pages/common/TerminalStatus.h"
#include "core/pages/parameters/ParameterBits.h"
#include "core/pages/parameters/ParameterDialogs.h"
#include "core/pages/parameters/SetParametre.h"
#include "core/shell/CodePage1254.h"
#include "core/shell/UDil.h"
#include "sim/SimSerialLine.h"
#include "support/ScriptedUi.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

TEST(ParameterFamilies, FollowTheHardwareAndSoftwareNumbers) {
    struct Case { std::uint16_t hw, sw; ParameterFamily read, write; };
    using F = ParameterFamily;
    const Case cases[] = {
        {50, 541, F::Extended, F::Extended}, {50, 527, F::Extended, F::Extended}, {50, 530, F::Basic, F::Basic},
        {40, 527, F::Extended, F::Basic},    {50, 520, F::None, F::Basic},        {21, 215, F::None, F::Basic},
        {50, 525, F::Extended, F::Extended}, {50, 529, F::Extended, F::Extended}, {50, 540, F::Basic, F::Basic},
    };
    for (const Case c : cases) {
        EXPECT_EQ(readFamily(c.hw, c.sw), c.read) << c.hw << "/" << c.sw;
        EXPECT_EQ(writeFamily(c.hw, c.sw), c.write) << c.hw << "/" << c.sw;
    }
}

// An empty field is accepted and means no new value. Index 0 takes 16 bits and index 1 takes 8. A
// number that parses but does not fit, -1 included, is out of range, while 20 digits are too many
// to parse and count as invalid input.
TEST(ParameterFields, AreCheckedAgainstTheirWidth) {
    struct Case { int index; const char* text; const TextPair* problem; };
    const Case cases[] = {
        {0, "", nullptr},         {0, "65535", nullptr},  {0, "65536", &UDil::sValueOutOfRange},
        {1, "255", nullptr},      {1, "256", &UDil::sValueOutOfRange}, {2, "12a", &UDil::sInvalidInput},
        {3, "-1", &UDil::sValueOutOfRange}, {3, "99999999999999999999", &UDil::sInvalidInput},
    };
    for (const Case c : cases) {
        const auto problem = fieldProblem(c.index, c.text);
        EXPECT_EQ(problem.has_value(), c.problem != nullptr) << c.text;
        // Both sides are tested first, so a mismatch already reported above does not lead to a
        // null pointer here.
        if (problem && c.problem) {
            EXPECT_STREQ(problem->tr, c.problem->tr) << c.text;
        }
    }
}

class SetParametersTest : public ::testing::Test {
protected:
    SetParametersTest() {
        g.portMap.set(1, sim::kSimulatedDevice);
        g.receiveMode = 1;
    }
    // The model is the same for each terminal, and the two identity texts alone decide the family.
    // The tests keep the returned reference while they add further terminals, so SimLine::add must
    // leave the earlier ones in place.
    sim::SimTerminal& add(std::uint8_t address, const std::string& hw, const std::string& sw) {
        sim::TerminalState t = sim::defaultTerminal(sim::Model::Zet50, address, 115200);
        t.hardwareIdentity = sim::identityText("KEYZET", hw);
        t.softwareIdentity = sim::identityText("BIOS", sw);
        // Four different values, so a parameter that lands in the wrong place shows.
        t.basic.parameters = {1111, 22, 3333, 4};
        return line.add(t);
    }
    // A failed assertion leaves only this helper, and the test that called it goes on.
    void open() { ASSERT_EQ(zet.OpenPort(1, kBaudIndex115200), 0); }
    std::string log() { return utf8FromCp1254(test::readFileBytes(g.home.operationLog())); }

    test::TempDir dir;
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};
    sim::SimLine line;
    sim::SimOpener opener{line, clock};
    ZET zet{g, opener};
    ZET50LowLevel channels{g, opener};
    test::ScriptedUi ui;
};

TEST_F(SetParametersTest, ReadsEachTerminalWithItsFamily) {
    add(1, "5.0", "5.41");
    add(2, "5.0", "5.30");
    add(3, "5.0", "5.10");
    open();
    // The same variable is used for each read, so the -1 entries also prove that values from the
    // terminal before do not stay behind.
    ParameterValues v;
    EXPECT_EQ(readTerminalParameters(zet, 1, v), 0);
    EXPECT_EQ(v, (ParameterValues{1111, 22, 3333, 4}));
    EXPECT_EQ(readTerminalParameters(zet, 2, v), 0);
    EXPECT_EQ(v, (ParameterValues{1111, 22, -1, -1}));
    EXPECT_EQ(readTerminalParameters(zet, 3, v), 0);
    // A version that cannot be read is not an error: the call returns 0 with all four values at
    // -1. A terminal that does not answer gives kResultNoAnswer.
    EXPECT_EQ(v, (ParameterValues{-1, -1, -1, -1}));
    EXPECT_EQ(readTerminalParameters(zet, 9, v), kResultNoAnswer);
}

TEST_F(SetParametersTest, EmptyFieldsKeepTheTerminalsValuesWhereTheFamilyAllowsIt) {
    sim::SimTerminal& ext = add(1, "5.0", "5.41");
    sim::SimTerminal& basic = add(2, "5.0", "5.30");
    sim::SimTerminal& hw40 = add(3, "4.0", "5.27");
    open();
    g.targetList.addresses = {1, 2, 3};
    std::optional<TextPair> problem;
    const std::string report = setParametersOnList({zet, channels, g, ui}, {"500", "7", "", ""}, problem);
    ASSERT_FALSE(problem);
    const auto& e = ext.state().basic.parameters;
    EXPECT_EQ((std::array<int, 4>{e.p1, e.p2, e.p3, e.p4}), (std::array<int, 4>{500, 7, 3333, 4})) << "mask 3";
    EXPECT_EQ(basic.state().basic.parameters.p1, 500);
    EXPECT_EQ(hw40.state().basic.parameters.p2, 7) << "hardware 4.0 is written with 122";
    EXPECT_EQ(report, "ZET 1-----Tamam               \r\nZET 2-----Tamam               \r\nZET 3-----Tamam               \r\n");
    EXPECT_EQ(g.targetAddress, 3);

    const std::string lines = log();
    EXPECT_NE(lines.find("Set Parametre3      Adres:  1 Sonuç:"), std::string::npos);
    EXPECT_NE(lines.find("Parametre 3:-1\r\n"), std::string::npos) << "an empty field is logged as -1";
    EXPECT_EQ(lines.find("Set Parametre3      Adres:  2"), std::string::npos) << "122 writes log two lines";
}

TEST_F(SetParametersTest, CommandTwentyTwoTerminalsWithoutBothValuesAreRefusedAlone) {
    sim::SimTerminal& ext = add(1, "5.0", "5.41");
    sim::SimTerminal& basic = add(2, "5.0", "5.30");
    open();
    g.targetList.addresses = {2, 1, 9};
    g.languageIndex = 1;
    std::optional<TextPair> problem;
    const std::string report = setParametersOnList({zet, channels, g, ui}, {"", "9", "", ""}, problem);
    EXPECT_EQ(basic.state().basic.parameters.p2, 22) << "nothing sent to it";
    EXPECT_EQ(ext.state().basic.parameters.p2, 9);
    EXPECT_EQ(report, "ZET 2-----Incorrect Input     \r\nZET 1-----Ok                  \r\n"
                      "ZET 9-----No Connection       \r\n");
    EXPECT_NE(log().find("Set Parametre       Adres:  9 Sonuç:No Connection"), std::string::npos);
}

TEST_F(SetParametersTest, FieldOutOfRangeStopsBeforeAnythingIsSent) {
    sim::SimTerminal& ext = add(1, "5.0", "5.41");
    open();
    g.targetList.addresses = {1};
    std::optional<TextPair> problem;
    EXPECT_EQ(setParametersOnList({zet, channels, g, ui}, {"70000", "1", "", ""}, problem), "");
    ASSERT_TRUE(problem);
    EXPECT_STREQ(problem->tr, "Girilen Değer Büyük");
    EXPECT_EQ(ext.requestsHeard(), 0);
}

TEST(ParameterReport, AddressFieldIsTenCharacters) {
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder("/nonexistent"), clock};
    g.languageIndex = 1;
    g.TerminalModeText = "RSM";
    // Dashes fill the address part, three after a three-digit address and five after a one-digit
    // one, so the result text starts in the same column on each line. The mode text is set only to
    // show that a success leaves it out.
    EXPECT_EQ(parameterReportLine(g, 120, 0), "ZET 120---Ok                  \r\n") << "success has no run-mode prefix";
}

// The high byte holds the count and bit 7 of the low byte chooses the unit: set for 25 ms steps,
// clear for seconds. 6375 ms is 255 steps and gives 0xFF80. One millisecond more no longer fits,
// so it is stored as 6 whole seconds, 0x0600.
TEST(ParameterDialogs, FilterTimeIsKeptIn25msStepsOrWholeSeconds) {
    struct Case { long long ms; std::uint32_t value; const char* shown; bool refused; };
    const Case cases[] = {
        {24, 0x0180, "25 ms", false},    {6375, 0xFF80, "6375 ms", false}, {6376, 0x0600, "6 sn", false},
        {255000, 0xFF00, "255 sn", false}, {255001, 0x0000, "", true},      {0, 0x0000, "", false},
    };
    for (const Case c : cases) {
        // The starting value already holds a time, 0x5A, so the rows show it being replaced. A
        // refused time and a time of zero both leave it cleared.
        const FilterTimeChange change = applyFilterTime(0x5A00, c.ms);
        EXPECT_EQ(change.value, c.value) << c.ms;
        EXPECT_EQ(change.shown, c.shown) << c.ms;
        EXPECT_EQ(change.outOfRange, c.refused) << c.ms;
    }
}

TEST(ParameterDialogs, StoredParameter3OpensWithItsCountersModeAndTime) {
    const std::uint32_t p3 = 0x0A1F;
    // 0x1F sets the five lowest bits, one for each counter. Bits 5 and 6 are clear, which is mode
    // 0. Bit 7 is clear too, so the high byte 0x0A is 10 seconds.
    for (int bit = 0; bit < 5; ++bit) EXPECT_TRUE(bitOf(p3, bit));
    EXPECT_EQ(filterModeIndex(p3), 0);
    EXPECT_EQ(filterTimeMs(p3), 10000);
    EXPECT_EQ(filterModeIndex(0x20), 1) << "01 shows as the second choice";
    // The third choice is stored as binary 11, not 10, so the index is not simply shifted into
    // bits 5 and 6.
    EXPECT_EQ(withFilterMode(0x20, 2), 0x60u);
}

TEST(ParameterDialogs, Parameter2SpeedAndParameter4Mode) {
    // The speed takes the top two bits and leaves the six below alone: 0x3F with 3 << 6 added is
    // 0xFF. Read back, 0x80 gives 2.
    EXPECT_EQ(withParameter2Speed(0x3F, 3), 0xFFu);
    EXPECT_EQ(parameter2Speed(0x80), 2);
    EXPECT_EQ(counterModeOf(17), 17);
    // 17 is the highest mode recognised, and a larger value falls back to 0.
    EXPECT_EQ(counterModeOf(18), 0);
}

TEST(ParameterLabels, ShowValuesOrDotsAndHandDialogsAUsableStart) {
    // -1 stands for a value that was not read, so it shows as dots, while 0 is a real value and is
    // shown.
    EXPECT_EQ(parameterValueText(-1), "...");
    EXPECT_EQ(parameterValueText(0), "0");
    EXPECT_EQ(parameterValueText(65535), "65535");
    struct Case { int index; const char* text; std::int32_t start; };
    const Case cases[] = {{1, "", 0}, {1, "200", 200}, {1, "256", 0}, {2, "2591", 2591}, {2, "65536", 0},
                          {3, "17", 17}, {3, "99999999999999999999", 0}};
    // A dialog has to open with something, so an empty, too large or unreadable text gives 0
    // instead of an error. The limit follows the index: 256 is too much for index 1, while index 2
    // goes up to 65535.
    for (const Case c : cases) EXPECT_EQ(dialogStartValue(c.index, c.text), c.start) << c.index << " " << c.text;
    EXPECT_EQ(filterTimeShown(0x0A1F), "10 sn");
    // 0x9F has bit 7 set, so the high byte counts 25 ms steps: 255 × 25 = 6375. The counter bits
    // below have no effect.
    EXPECT_EQ(filterTimeShown(0xFF9F), "6375 ms");
}

TEST_F(SetParametersTest, VersionLabelsTakeTheIdentityOrTheCaptions) {
    add(1, "5.0", "5.41");
    open();
    ASSERT_EQ(zet.ReadIdentity(1), 0);
    VersionLabels v = versionLabels(g);
    // The name is padded to eight characters before the version number.
    EXPECT_EQ(v.hardware, "KEYZET  5.0");
    EXPECT_EQ(v.software, "BIOS    5.41");
    // A failed read also drops the identity of the terminal before it, so the labels return to
    // their captions.
    EXPECT_NE(zet.ReadIdentity(9), 0);
    g.languageIndex = 1;
    v = versionLabels(g);
    EXPECT_EQ(v.hardware, "Hardware Version");
    EXPECT_EQ(v.software, "Software Version");
}

TEST_F(SetParametersTest, LetsTheWindowProcessEventsAfterEachTerminalAndStopsWhenAsked) {
    add(1, "5.0", "5.41");
    open();
    g.targetList.addresses = {1, 9, 1};
    std::optional<TextPair> problem;
    setParametersOnList({zet, channels, g, ui}, {"", "", "", "3"}, problem);
    EXPECT_EQ(ui.processEventsCalls, 3);
    setParametersOnList({zet, channels, g, ui}, {"", "", "", "300"}, problem);
    EXPECT_EQ(ui.processEventsCalls, 3) << "a refused field runs nothing";

    // Stop, seen after the first terminal: the list ends there with that terminal's report line.
    ui.onProcessEvents = [this] { ui.stop = true; };
    const std::string report = setParametersOnList({zet, channels, g, ui}, {"", "", "", "3"}, problem);
    EXPECT_EQ(report, "ZET 1-----Tamam               \r\n");
}

TEST_F(SetParametersTest, SetsUpFramedReadingAndItsPortItself) {
    // Whatever mode and port the caller left, the operation runs as the page runs it.
    add(1, "5.0", "5.41");
    g.receiveMode = kReceiveFixedWait;
    // Makes sure that the port is really closed, so the successful read below shows that the call
    // opened it.
    ASSERT_FALSE(zet.isOpen());
    ParameterValues v;
    EXPECT_EQ(readTerminalParameters(zet, 1, v), 0);
    EXPECT_EQ(g.receiveMode, kReceiveFramed);
    EXPECT_EQ(v[0], 1111);
    // A port open at another rate is reopened at the chosen one.
    ASSERT_EQ(zet.OpenPort(1, 1), 0);
    EXPECT_EQ(readTerminalParameters(zet, 1, v), 0);
    // The port had been opened with baud index 1, and the read replaced it without being told to.
    EXPECT_EQ(zet.openedBaudIndex(), kBaudIndex115200);
}

// The dialogs have limits of their own, apart from the read families: 5.27 on hardware 5.0 counts
// as Extended there, yet parameter 3 is not read from it here. A value that cannot be read still
// returns 0, with 0 for parameter 2 and -1 for parameter 3.
TEST_F(SetParametersTest, StandaloneDialogsReadTheirStartValueByFamily) {
    add(1, "5.0", "5.41");
    add(2, "5.0", "5.30");
    add(3, "5.0", "5.27");
    add(4, "5.0", "5.10");
    open();
    struct Case { std::uint8_t address; std::int32_t p2, p3; };
    // Parameter 2 from 121 above 5.20; parameter 3 from 230 only above 5.40.
    const Case cases[] = {{1, 22, 3333}, {2, 22, -1}, {3, 22, -1}, {4, 0, -1}};
    for (const Case c : cases) {
        // 99 is a value no case expects, so an output left unwritten would show.
        std::int32_t p2 = 99, p3 = 99;
        EXPECT_EQ(readParameter2ForDialog(zet, c.address, p2), 0);
        EXPECT_EQ(readParameter3ForDialog(zet, c.address, p3), 0);
        EXPECT_EQ(p2, c.p2) << int(c.address);
        EXPECT_EQ(p3, c.p3) << int(c.address);
    }
    std::int32_t untouched = 99;
    EXPECT_EQ(readParameter2ForDialog(zet, 9, untouched), kResultNoAnswer);
    EXPECT_EQ(readParameter3ForDialog(zet, 9, untouched), kResultNoAnswer);
    // When the terminal is silent the output is not touched, so the caller has to look at the
    // result code before using it.
    EXPECT_EQ(untouched, 99);
}

TEST_F(SetParametersTest, StandaloneDialogsWriteTheirParameterAloneAndLogIt) {
    sim::SimTerminal& ext = add(1, "5.0", "5.41");
    open();
    EXPECT_EQ(applyParameter2(zet, 1, 200), 0);
    EXPECT_EQ(applyParameter3(zet, 1, 0x0A1F), 0);
    const auto& p = ext.state().basic.parameters;
    // Each write changes its own parameter only: the 200 from the first call survives the second,
    // and parameters 1 and 4 keep their starting values.
    EXPECT_EQ((std::array<int, 4>{p.p1, p.p2, p.p3, p.p4}), (std::array<int, 4>{1111, 200, 0x0A1F, 4}));
    EXPECT_EQ(applyParameter2(zet, 9, 1), kResultNoAnswer);
    const std::string lines = log();
    EXPECT_NE(lines.find("Set Parametre2      Adres:  1 Sonuç:"), std::string::npos);
    EXPECT_NE(lines.find("Parametre 2:200\r\n"), std::string::npos);
    // The log is in decimal, so 0x0A1F appears as 2591.
    EXPECT_NE(lines.find("Parametre 3:2591\r\n"), std::string::npos);
    // The write to the silent terminal is logged as well, not only those that succeeded.
    EXPECT_NE(lines.find("Set Parametre2      Adres:  9"), std::string::npos);
}

}  // namespace
}  // namespace zet
