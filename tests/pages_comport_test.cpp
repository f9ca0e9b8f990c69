// The communication pages' rules: the port and rate items, the device beside each COM number, and
// the test-open that decides where the wizard goes.

#include <gtest/gtest.h>

#include "core/pages/network/ComPort.h"
#include "core/shell/WizardRunner.h"
#include "sim/SimSerialLine.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

// The three COM numbers stand for the three outcomes: 1 is mapped to the simulated device and
// opens, 2 is mapped to a device that does not exist, and 3 has no mapping. The command port and
// the channels share the same globals and opener, so both meet the same devices and differ only in
// how a page uses them.
class ComPortTest : public ::testing::Test {
protected:
    static constexpr int kSimulatedCom = 1;
    static constexpr int kMissingDeviceCom = 2;
    static constexpr int kUnmappedCom = 3;

    ComPortTest() {
        g.portMap.set(kSimulatedCom, sim::kSimulatedDevice);
        g.portMap.set(kMissingDeviceCom, "/dev/zet-test-missing");
    }

    test::TempDir dir;
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};
    sim::SimLine line;
    sim::SimOpener opener{line, clock};
    ZET port{g, opener};
    ZET50LowLevel channels{g, opener};
    // The pages take the channel opener as a parameter. This one uses the real channels, while a
    // test can pass its own to see when and how it is called, or none at all.
    ChannelOpen openChannel = [this](int com, int baudIndex) { return channels.OpenChannel(com, baudIndex); };
};

// The first line of a message; later lines say why, in this system's words.
std::string firstLine(const std::string& message) { return message.substr(0, message.find('\r')); }

TEST_F(ComPortTest, ItemsNameThePortsAndTheOfferedRates) {
    EXPECT_EQ(ComPortItemText(3), "COM 3");
    EXPECT_EQ(ComPortScanItemText(9), "  COM 9");
    EXPECT_EQ(kOfferedBaudItems.front(), std::string("9.600 bps"));
    EXPECT_EQ(kOfferedBaudItems.back(), std::string("115.200 bps"));
    // This ties the list of items to the rate table: the position of an item is used as its baud
    // index, so the two must keep the same order.
    EXPECT_EQ(kBaudRates[kOfferedBaudCount - 1], 115200u) << "the last item is baud index 4";
}

TEST_F(ComPortTest, ShowsTheMappedDeviceOrSaysThereIsNone) {
    // The text comes from the mapping alone, so a device that cannot be opened is still shown by
    // its path.
    EXPECT_EQ(ComPortDeviceText(g, kMissingDeviceCom), "/dev/zet-test-missing");
    EXPECT_EQ(ComPortDeviceText(g, kUnmappedCom), "Aygıt yok");
    g.languageIndex = 1;
    EXPECT_EQ(ComPortDeviceText(g, kUnmappedCom), "No device");
}

TEST_F(ComPortTest, NextMovesToPageTwoAndLeavesThePortClosedWhenItOpens) {
    g.comPortNumber = kSimulatedCom;
    g.baudIndex = 2;
    const PortStep step = TestOpenCommandPort(port, g, channels);
    EXPECT_EQ(step.nextState, kWizardPage2);
    EXPECT_EQ(step.error, "");
    EXPECT_FALSE(port.isOpen()) << "the following pages open the port themselves";
}

// The network test keeps its channel open when the user goes Back; the communication page closes it
// before the command port takes the device.
TEST_F(ComPortTest, AChannelLeftOpenOnThePortIsClosedBeforeThePortIsOpened) {
    g.comPortNumber = kSimulatedCom;
    g.baudIndex = kBaudIndex115200;
    ChannelStatisticsSummary summary;
    ChannelAddressStatistics perAddress;
    const std::function<PortStep()> steps[] = {[&] { return TestOpenCommandPort(port, g, channels); },
                                              [&] { return OpenForDetailedScan(port, g, channels); }};
    for (const auto& step : steps) {
        ASSERT_TRUE(channels.OpenChannel(kSimulatedCom, kBaudIndex115200));
        EXPECT_EQ(step().nextState, kWizardPage2);
        EXPECT_FALSE(channels.ChannelStatistics(kSimulatedCom, summary, perAddress)) << "the channel is closed";
    }
}

TEST_F(ComPortTest, NextStaysWithThePortErrorWhenThePortDoesNotOpen) {
    struct Case {
        int com;
        std::uint8_t language;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {kUnmappedCom, 0, "COM 3[1]Açılamadı"},
        {kMissingDeviceCom, 0, "COM 2[1]Açılamadı"},
        {kMissingDeviceCom, 1, "COM 2[1]Can not Open"},
    };
    for (const Case& c : cases) {
        g.comPortNumber = c.com;
        g.languageIndex = c.language;
        const PortStep step = TestOpenCommandPort(port, g, channels);
        EXPECT_EQ(step.nextState, kWizardPage1) << c.expected;
        EXPECT_EQ(firstLine(step.error), c.expected);
        EXPECT_NE(step.error.find('\r'), std::string::npos) << c.expected << ": the reason follows";
        EXPECT_FALSE(port.isOpen());
    }
}

TEST_F(ComPortTest, DetailedScanKeepsThePortOpenAt115200ForTheScanPage) {
    g.comPortNumber = kSimulatedCom;
    g.baudIndex = 0;
    const PortStep step = OpenForDetailedScan(port, g, channels);
    EXPECT_EQ(step.nextState, kWizardPage2);
    EXPECT_TRUE(port.isOpen());
}

TEST_F(ComPortTest, ScanPagesShowTheirOwnPortErrorFormat) {
    g.comPortNumber = kMissingDeviceCom;
    PortStep step = OpenForDetailedScan(port, g, channels);
    EXPECT_EQ(step.nextState, kWizardPage1);
    EXPECT_EQ(firstLine(step.error), "Com 2Açılamadı");

    g.languageIndex = 1;
    step = OpenForCommissioningScan(port, g, openChannel, channels);
    EXPECT_EQ(step.nextState, kWizardPage1);
    EXPECT_EQ(firstLine(step.error), "Com 2Can not Open");
}

// The channel fails for the same reasons as the command port; the second line says which one.
TEST_F(ComPortTest, CommissioningScanShowsWhyTheChannelDidNotOpen) {
    struct Case {
        int com;
        const char* first;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {kUnmappedCom, "Com 3Açılamadı", "COM 3 için eşlenmiş aygıt yok"},
        {kMissingDeviceCom, "Com 2Açılamadı", "böyle bir aygıt yok"},
    };
    for (const Case& c : cases) {
        g.comPortNumber = c.com;
        const PortStep step = OpenForCommissioningScan(port, g, openChannel, channels);
        EXPECT_EQ(step.nextState, kWizardPage1) << c.first;
        EXPECT_EQ(firstLine(step.error), c.first);
        const std::size_t lineEnd = step.error.find('\r');
        ASSERT_NE(lineEnd, std::string::npos) << c.first << ": the reason follows";
        EXPECT_EQ(step.error.substr(lineEnd + 1), channels.ChannelOpenFailure());
        EXPECT_NE(step.error.find(c.reason), std::string::npos) << step.error;
    }
}

TEST_F(ComPortTest, CommissioningScanClosesTheCommandPortAndOpensTheChannelAt115200) {
    g.comPortNumber = kSimulatedCom;
    // The command port is opened first so that there is something to close; otherwise the check in
    // the callback would pass without proving anything.
    ASSERT_EQ(port.OpenPort(kSimulatedCom, kBaudIndex115200), 0);
    // Baud index 0 is a valid choice, so -1 marks that the callback was not called.
    int openedCom = 0, openedBaud = -1;
    const PortStep step = OpenForCommissioningScan(
        port, g,
        [&](int com, int baudIndex) {
            // The check sits inside the callback because the order matters: after the return,
            // nothing would show whether the port was closed before or after the channel was
            // opened.
            EXPECT_FALSE(port.isOpen()) << "only one of the two stacks holds the port";
            openedCom = com;
            openedBaud = baudIndex;
            return true;
        },
        channels);
    EXPECT_EQ(step.nextState, kWizardPage3);
    EXPECT_EQ(openedCom, kSimulatedCom);
    EXPECT_EQ(openedBaud, kBaudIndex115200);
}

TEST_F(ComPortTest, CommissioningScanWithoutAChannelStaysOnThePage) {
    g.comPortNumber = kSimulatedCom;
    // COM 1 would open, so the error comes only from the missing opener. There is no failure
    // reason to add, and the whole message is the single line compared below.
    const PortStep step = OpenForCommissioningScan(port, g, {}, channels);
    EXPECT_EQ(step.nextState, kWizardPage1);
    EXPECT_EQ(step.error, "Com 1Açılamadı");
}

}  // namespace
}  // namespace zet
