// The two communication pages driven through their controls: the choices land in the shared state
// at once, Next and the scan buttons go where the port lets them, messages go to the dialog.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

#include <string>
#include <utility>

#include "gui/pages/network/ComPort.h"
#include "gui/pages/network/ComPortScan.h"
#include "core/serial/PosixSerialLine.h"
#include "core/shell/WizardRunner.h"
#include "support/GuiTestSupport.h"
#include "support/TestSupport.h"
#include "support/LoopbackServer.h"

namespace zet {
namespace {

using test::child;
using test::trigger;

// Drives the two communication pages through their combo boxes and actions, and compares the
// shared state, the wizard state, the recorded messages and the number of port opens. The port and
// rate go into the shared state as they are chosen, and Next or a scan button then tries the port.
// Success moves the wizard on; failure leaves it on page 1 with one message. COM numbers stand for
// fixed situations: a simulated device, a mapped device that does not open and a number with no
// device. Shared state has to be set before a page is opened, because the page reads it while
// being built.
QStringList items(const QComboBox& box) {
    QStringList out;
    for (int i = 0; i < box.count(); ++i) out << box.itemText(i);
    return out;
}

// Message texts separate their lines with '\r'. The first part says what failed and the rest says
// why; a text without '\r' comes back whole.
QString firstLine(const QString& text) { return text.section('\r', 0, 0); }

// The plain communication page. open() builds a fresh page from the current shared state and drops
// the one before, so a reference from an earlier call must not be used afterwards.
class ComPortPage : public test::GuiTest {
protected:
    // The page as the runner shows it: page 1 of a wizard.
    TFComPort& open() {
        page_ = std::make_unique<TFComPort>(ctx);
        page_->setState(kWizardPage1);
        page_->show();
        return *page_;
    }
    std::unique_ptr<TFComPort> page_;
};

TEST_F(ComPortPage, OffersNinePortsAndFiveRatesPreselectedFromTheSharedState) {
    // Port numbers count from 1 and rate indexes from 0: 3 selects the third port, COM 3, and 2
    // the third rate, 38.400 bps.
    g.comPortNumber = 3;
    g.baudIndex = 2;
    TFComPort& page = open();
    const auto* ports = child<QComboBox>(page, "CmbComPort");
    const auto* rates = child<QComboBox>(page, "CmbBaudRate");
    EXPECT_EQ(items(*ports), (QStringList{"COM 1", "COM 2", "COM 3", "COM 4", "COM 5", "COM 6", "COM 7", "COM 8", "COM 9"}));
    EXPECT_EQ(items(*rates), (QStringList{"9.600 bps", "19.200 bps", "38.400 bps", "57.600 bps", "115.200 bps"}));
    EXPECT_EQ(ports->currentText(), "COM 3");
    EXPECT_EQ(rates->currentText(), "38.400 bps");
    EXPECT_EQ(page.windowTitle(), "COM PORT");
}

TEST_F(ComPortPage, ShowsNoRateWhenTheSharedIndexIsOneItDoesNotOffer) {
    // The five offered rates have the indexes 0 to 4. Nothing is selected for 6, where falling
    // back to some rate would hide what is stored.
    g.baudIndex = 6;
    EXPECT_EQ(child<QComboBox>(open(), "CmbBaudRate")->currentIndex(), -1);
}

TEST_F(ComPortPage, CaptionsItsControlsInTheLanguage) {
    struct Case {
        std::uint8_t language;
        const char *next, *close, *rate, *group;
    };
    for (const Case& c : std::vector<Case>{{0, "İleri", "   Çık   ", "Saniyedeki bit sayısı", "Haberleşme Parametreleri"},
                                           {1, "Next", "  Close  ", "Bit Per Second", "Communication Parameters"}}) {
        // The language comes before open(), since the captions are chosen when the page is built.
        setLanguage(c.language);
        TFComPort& page = open();
        EXPECT_EQ(child<QAction>(page, "aileri")->text(), QString::fromUtf8(c.next));
        EXPECT_EQ(child<QAction>(page, "acik")->text(), QString::fromUtf8(c.close));
        EXPECT_EQ(child<QLabel>(page, "lblBaudRate")->text(), QString::fromUtf8(c.rate));
        EXPECT_EQ(child<QGroupBox>(page, "GBHaberlesmePrm")->title(), QString::fromUtf8(c.group));
    }
}

TEST_F(ComPortPage, ShowsTheDeviceOfTheChosenPortBesideIt) {
    TFComPort& page = open();
    auto* ports = child<QComboBox>(page, "CmbComPort");
    const auto* device = child<QLabel>(page, "lblDevice");
    EXPECT_EQ(device->text(), sim::kSimulatedDevice);
    // List positions start at 0, so a COM number is reduced by one wherever an entry is addressed.
    ports->setCurrentIndex(kMissingDeviceCom - 1);
    EXPECT_EQ(device->text(), kMissingDevice);
    ports->setCurrentIndex(kUnmappedCom - 1);
    EXPECT_EQ(device->text(), QString::fromUtf8("Aygıt yok"));
    // The tooltip belongs to the entry itself: it names this port's device while another port is
    // selected.
    EXPECT_EQ(ports->itemData(kMissingDeviceCom - 1, Qt::ToolTipRole).toString(), kMissingDevice);
}

TEST_F(ComPortPage, NamesTheUsbAdapterOfAPortAsUdevDoes) {
    const SerialDeviceInfo ftdi{"/dev/ttyUSB0", "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A600XYZ-if00-port0",
                                "FTDI", "FT232R USB UART", "A600XYZ", "ftdi_sio"};
    // The adapter is matched by the device path, so the map holds the same path as the entry in
    // the device list.
    g.portMap.set(kMissingDeviceCom, "/dev/ttyUSB0");
    // Takes the place of the system's list of serial devices, so the test does not depend on what
    // is plugged in.
    ctx.serialDevices = [ftdi] { return std::vector<SerialDeviceInfo>{ftdi}; };
    TFComPort& page = open();
    child<QComboBox>(page, "CmbComPort")->setCurrentIndex(kMissingDeviceCom - 1);
    const QString expected = "/dev/ttyUSB0  FTDI FT232R USB UART, serial A600XYZ\n"
                             "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A600XYZ-if00-port0";
    EXPECT_EQ(child<QLabel>(page, "lblDevice")->text(), expected);
    EXPECT_EQ(child<QComboBox>(page, "CmbComPort")->itemData(kMissingDeviceCom - 1, Qt::ToolTipRole).toString(),
              expected);
    // The scan communication page shows the same.
    TFComPortScan scanPage(ctx);
    // Selected on the new page as well: setting the box is what brings this port's device into the
    // label.
    child<QComboBox>(scanPage, "CmbComPort")->setCurrentIndex(kMissingDeviceCom - 1);
    EXPECT_EQ(child<QLabel>(scanPage, "lblDevice")->text(), expected);
}

// A COM number mapped to a serial device server, opened through the system's opener as zettools does.
class ComPortNetworkPage : public ComPortPage {
protected:
    ComPortNetworkPage() {
        // A COM number that normally has no device now leads to a server inside the test, and the
        // port number below makes it the one the page starts with.
        g.portMap.set(kUnmappedCom, server.name("tcp://"));
        g.comPortNumber = kUnmappedCom;
        // Real connections are wanted here, so the system's opener replaces the simulated one.
        core.useOpener(systemOpener);
    }
    // Put back here because systemOpener is destroyed before the base class's core, which would
    // otherwise be left pointing to it.
    ~ComPortNetworkPage() override { core.useOpener(opener); }
    test::LoopbackServer server;
    PosixSerialOpener systemOpener;
};

TEST_F(ComPortNetworkPage, NamesTheServerAndReachesIt) {
    TFComPort& page = open();
    const QString name = QString::fromStdString(server.name("tcp://"));
    EXPECT_EQ(child<QLabel>(page, "lblDevice")->text(), name);
    EXPECT_EQ(child<QComboBox>(page, "CmbComPort")->itemData(kUnmappedCom - 1, Qt::ToolTipRole).toString(), name);
    trigger(page, "aileri");
    EXPECT_EQ(page.state(), kWizardPage2);
    EXPECT_TRUE(recorder.messages.empty());
    // Next merely tries the port; it does not stay open for the following page.
    EXPECT_FALSE(port.isOpen());
}

TEST_F(ComPortNetworkPage, SaysWhyAServerThatIsNotListeningCannotBeOpened) {
    // The server's name stays mapped, so the page gets as far as connecting and is turned away
    // there.
    server.stopListening();
    TFComPort& page = open();
    trigger(page, "aileri");
    EXPECT_EQ(page.state(), kWizardPage1);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(firstLine(recorder.messages[0].text), QString::fromUtf8("COM 3[1]Açılamadı"));
    // Everything after the first '\r', which is where the opener's own reason stands.
    const QString reason = recorder.messages[0].text.section('\r', 1);
    EXPECT_TRUE(reason.contains(QString::fromStdString(server.name("tcp://")) + ": connection refused"))
        << reason.toStdString();
}

TEST_F(ComPortPage, KeepsAChangedChoiceInTheSharedStateWhateverButtonFollows) {
    TFComPort& page = open();
    // Entry 4 is COM 5 and rate entry 1 is 19.200 bps. Close follows, and the shared state keeps
    // both although no port was opened.
    child<QComboBox>(page, "CmbComPort")->setCurrentIndex(4);
    child<QComboBox>(page, "CmbBaudRate")->setCurrentIndex(1);
    trigger(page, "acik");
    EXPECT_EQ(page.state(), kWizardLeave);
    EXPECT_FALSE(page.isVisible());
    EXPECT_EQ(g.comPortNumber, 5);
    EXPECT_EQ(g.baudIndex, 1);
    EXPECT_EQ(opener.opens, 0);
}

// A new start of the program (a new core on the same data home) opens the page with the port and rate
// chosen before Next; Close keeps nothing for the next start.
TEST_F(ComPortPage, ComesBackWithTheLastChoiceAfterANewStart) {
    // Gives the page the desktop state to save to, which is what carries the choice over to the
    // next core.
    ctx.desktop = &core.desktop;
    TFComPort& page = open();
    child<QComboBox>(page, "CmbComPort")->setCurrentIndex(kMissingDeviceCom - 1);
    child<QComboBox>(page, "CmbBaudRate")->setCurrentIndex(3);
    trigger(page, "aileri");
    ASSERT_EQ(recorder.messages.size(), 1u) << "COM 2 does not open; the choice is kept all the same";

    // Starts another core the way a new run of the program does: start, load the desktop state,
    // then build the page. A page built before the load would show the usual port and rate.
    const auto reopened = [this](AppCore& next) {
        next.start();
        next.loadDesktopState();
        ZETListMemory nextList;
        LineWorker nextLine;
        AppContext nextContext = contextOf(next, nextList, nextLine);
        TFComPort nextPage(nextContext);
        return std::pair(child<QComboBox>(nextPage, "CmbComPort")->currentText(),
                         child<QComboBox>(nextPage, "CmbBaudRate")->currentText());
    };
    // The same folder as the first core, so it reads what Next saved there.
    AppCore second{DataHome::inFolder(dir.path()), clock};
    EXPECT_EQ(reopened(second), std::pair(QString("COM 2"), QString("57.600 bps")));

    // Close does not keep the choice.
    child<QComboBox>(page, "CmbComPort")->setCurrentIndex(6);
    trigger(page, "acik");
    AppCore third{DataHome::inFolder(dir.path()), clock};
    EXPECT_EQ(reopened(third), std::pair(QString("COM 2"), QString("57.600 bps")));
}

TEST_F(ComPortPage, ABrokenStateFileGivesTheUsualStartWithoutAWord) {
    test::writeFileBytes(g.home.desktopStateFile(), std::string("com-port=\xFF\0\nrate=12\n") + std::string(70000, 'x'));
    AppCore next{DataHome::inFolder(dir.path()), clock};
    EXPECT_TRUE(next.start().empty());
    next.loadDesktopState();
    // The usual start is COM 1 with rate index 4, the last of the five, 115.200 bps.
    EXPECT_EQ(next.g.comPortNumber, 1);
    EXPECT_EQ(next.g.baudIndex, 4);
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(ComPortPage, NextMovesOnWhenThePortOpensAndClosesItAgain) {
    TFComPort& page = open();
    trigger(page, "aileri");
    EXPECT_EQ(page.state(), kWizardPage2);
    EXPECT_FALSE(page.isVisible());
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(ComPortPage, NextShowsThePortErrorAndStaysWhenThePortDoesNotOpen) {
    // A number without a device fails before any line is reached, and the page reports it in the
    // same form as a device that does not open.
    g.comPortNumber = kUnmappedCom;
    TFComPort& page = open();
    trigger(page, "aileri");
    EXPECT_EQ(page.state(), kWizardPage1) << "the runner shows the page again";
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(recorder.messages[0].title, "Hata");
    EXPECT_EQ(firstLine(recorder.messages[0].text), QString::fromUtf8("COM 3[1]Açılamadı"));
}

TEST_F(ComPortPage, ASecondClickCannotOpenThePortASecondTime) {
    g.comPortNumber = kMissingDeviceCom;
    TFComPort& page = open();
    // The second click arrives while the error of the first is on screen, the third after it.
    bool clickedAgain = false;
    // Runs while the message is on screen, which puts the second click inside the handling of the
    // first.
    recorder.whileShown = [&] {
        // exchange returns the old value and sets the flag, so the click happens on the first
        // message alone. Without it, a message raised by that click would click again without end.
        if (std::exchange(clickedAgain, true)) return;
        trigger(page, "aileri");
    };
    trigger(page, "aileri");
    trigger(page, "aileri");
    // Three clicks, one attempt: the click during the message and the click after it are both
    // ignored.
    EXPECT_EQ(opener.opens, 1);
    EXPECT_EQ(recorder.messages.size(), 1u);
}

// The page in front of the scans. "Detaylı Tara" works on the command port and "Tara" on a
// separate channel, which giveChannel replaces with a stub that notes its arguments and answers as
// told. Call giveChannel before open(), because the page decides while opening whether "Tara" is
// enabled.
class ComPortScanPage : public test::GuiTest {
protected:
    TFComPortScan& open() {
        page_ = std::make_unique<TFComPortScan>(ctx);
        page_->setState(kWizardPage1);
        page_->show();
        return *page_;
    }
    std::unique_ptr<TFComPortScan> page_;
    std::vector<std::pair<int, int>> channelOpens;
    void giveChannel(bool opens) {
        ctx.openChannel = [this, opens](int com, int baudIndex) {
            channelOpens.emplace_back(com, baudIndex);
            return opens;
        };
    }
};

TEST_F(ComPortScanPage, ForcesTheRateTo115200AndOffersIndentedPortItems) {
    // Starts from a different rate, 9.600 bps, so that the change to 115,200 can be seen.
    g.baudIndex = 0;
    g.comPortNumber = 9;
    TFComPortScan& page = open();
    EXPECT_EQ(g.baudIndex, kBaudIndex115200) << "the next communication page starts from 115,200 too";
    const auto* ports = child<QComboBox>(page, "CmbComPort");
    // The two leading spaces are part of the entry, so the port cannot be looked up by the other
    // page's text.
    EXPECT_EQ(ports->itemText(0), "  COM 1");
    EXPECT_EQ(ports->currentText(), "  COM 9");
    EXPECT_EQ(page.findChild<QComboBox*>("CmbBaudRate"), nullptr);
    EXPECT_EQ(child<QAction>(page, "aDevreyeAlma")->text(), "Tara");
    EXPECT_EQ(child<QAction>(page, "aileri")->text(), QString::fromUtf8("Detaylı Tara"));
}

TEST_F(ComPortScanPage, DetailedScanLeavesTheCommandPortOpenForTheScanPage) {
    TFComPortScan& page = open();
    child<QComboBox>(page, "CmbComPort")->setCurrentIndex(kSimulatedCom - 1);
    trigger(page, "aileri");
    EXPECT_EQ(page.state(), kWizardPage2);
    // The opposite of the plain communication page, which closes the port again after trying it.
    EXPECT_TRUE(port.isOpen());
}

TEST_F(ComPortScanPage, ShowsItsOwnPortErrorFormatAndStays) {
    // The channel refuses as well, so both buttons fail and can be held to the same message.
    giveChannel(false);
    for (const char* action : {"aileri", "aDevreyeAlma"}) {
        recorder.messages.clear();
        // Set again on each pass before open(), which builds a new page from it.
        g.comPortNumber = kMissingDeviceCom;
        TFComPortScan& page = open();
        trigger(page, action);
        EXPECT_EQ(page.state(), kWizardPage1) << action;
        ASSERT_EQ(recorder.messages.size(), 1u) << action;
        EXPECT_EQ(firstLine(recorder.messages[0].text), QString::fromUtf8("Com 2Açılamadı")) << action;
    }
}

// Both scans' port errors carry the reason on a second line: the command port's for "Detaylı Tara",
// the channel table's for "Tara".
TEST_F(ComPortScanPage, SaysWhyThePortDidNotOpenUnderEitherScansError) {
    // The real channel table in place of the stub, since the stub has no reason to give.
    ctx.openChannel = channelOpenerOf(channels);
    for (const char* action : {"aileri", "aDevreyeAlma"}) {
        recorder.messages.clear();
        g.comPortNumber = kMissingDeviceCom;
        TFComPortScan& page = open();
        trigger(page, action);
        ASSERT_EQ(recorder.messages.size(), 1u) << action;
        const QString text = recorder.messages[0].text;
        EXPECT_EQ(firstLine(text), QString::fromUtf8("Com 2Açılamadı")) << action;
        EXPECT_TRUE(text.section('\r', 1).contains(kMissingDevice)) << action << ": " << text.toStdString();
    }
    // The messages are cleared at the start of each pass, so the one left belongs to "Tara", the
    // last action, and its reason has to be the channel table's own text.
    EXPECT_EQ(recorder.messages[0].text.section('\r', 1), QString::fromStdString(channels.ChannelOpenFailure()));
}

TEST_F(ComPortScanPage, ScanOpensTheChannelAt115200AfterClosingTheCommandPort) {
    giveChannel(true);
    // Opens the command port beforehand, through the line worker, so that the closing has
    // something to close. OpenPort returns 0 on success.
    ASSERT_EQ(lineWorker.call([&] { return port.OpenPort(kSimulatedCom, kBaudIndex115200); }), 0);
    TFComPortScan& page = open();
    trigger(page, "aDevreyeAlma");
    EXPECT_EQ(page.state(), kWizardPage3);
    EXPECT_FALSE(port.isOpen());
    // Exactly one opening of the channel, with the simulated port and the 115,200 rate index.
    EXPECT_EQ(channelOpens, (std::vector<std::pair<int, int>>{{kSimulatedCom, kBaudIndex115200}}));
}

TEST_F(ComPortScanPage, OffersNoScanWithoutAChannel) {
    EXPECT_FALSE(child<QAction>(open(), "aDevreyeAlma")->isEnabled());
    // Affects pages opened from here on, so the next line opens a new one.
    giveChannel(true);
    EXPECT_TRUE(child<QAction>(open(), "aDevreyeAlma")->isEnabled());
}

}  // namespace
}  // namespace zet
