// The simple monitor page offscreen on the demo line: a tick shows the terminal's values (and clears them
// when it does not answer), the encoder terminal renames the fifth counter, the outputs switch and show
// a failure, the #-syntax and a file go out of the terminal's serial port to its label printer, the
// label buttons print, the port data toggles between characters and codes, and "Parametre Ekranından
// Çık" brings the terminal back from its parameter screen.

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include "core/protocol/ProtocolCatalogue.h"
#include "gui/pages/monitor/SimpleMonitor2.h"
#include "gui/shell/QtText.h"
#include "sim/devices/LabelPrinter.h"
#include "support/GuiTestSupport.h"

namespace zet {
namespace {

using test::child;

// Plays the simple monitor page against simulated terminals in both directions: a test changes the
// terminal's state and calls Timer1Timer to see it on the page, or clicks a control and looks at
// what the terminal took. Changing the address box lets one open page meet another terminal, such
// as the encoder one at 9 or nobody at 99. The fixture points at terminal 1, so a test that starts
// elsewhere sets g.targetAddress before it builds the page.
class SimpleMonitorPageTest : public test::DemoLineGuiTest {
protected:
    SimpleMonitorPageTest() { g.targetAddress = 1; }
    sim::SimTerminal& terminal(std::uint8_t address) { return *line->find(address); }
    sim::LabelPrinter& printer() {
        // Terminal 3 must have a label printer on its serial port: with another device the cast
        // gives null, and there is nothing to refer to. The terminal keeps its own pointer, so the
        // reference outlives the temporary one.
        return *std::dynamic_pointer_cast<sim::LabelPrinter>(terminal(3).state().basic.serialDevice);
    }
    static QString text(const QWidget& page, const char* name) { return child<QLineEdit>(page, name)->text(); }
    static bool lit(const QWidget& page, int lamp) {
        // The lamp's state is a dynamic property of the label. A property that was never set also
        // reads as false, so only a true result shows that the page has set it.
        return child<QLabel>(page, ("ShapeDI" + std::to_string(lamp)).c_str())->property("lit").toBool();
    }
    static void setAddress(QWidget& page, int address) { child<QSpinBox>(page, "spnAdres")->setValue(address); }
};

TEST_F(SimpleMonitorPageTest, OpensWithItsStartValues) {
    TFSimpleMonitor2 page(ctx);
    EXPECT_EQ(page.windowTitle(), "ZET Basit Ekran");
    EXPECT_EQ(child<QTimer>(page, "Timer1")->interval(), 300);
    EXPECT_EQ(child<QSpinBox>(page, "spnAdres")->minimum(), 0);
    EXPECT_EQ(child<QSpinBox>(page, "spnPortNo")->value(), 1);
    // The # introduces a character code. Sent as it stands, without a number, it is refused.
    EXPECT_EQ(text(page, "txtRs232Veri"), "#");
    EXPECT_EQ(text(page, "txtShift"), "VELKA RODAZEZEZ A.S.");
    EXPECT_EQ(child<QSpinBox>(page, "spnSpeed")->value(), 40);
    EXPECT_EQ(text(page, "txtSetCntr3"), "0");
    EXPECT_TRUE(child<QRadioButton>(page, "rbQuantor")->isChecked());
    EXPECT_EQ(child<QPushButton>(page, "btnRS232")->text(), "ASCII Kod");
    EXPECT_EQ(child<QCheckBox>(page, "chkDO1")->text(), "Kapalı");
    EXPECT_EQ(child<QPushButton>(page, "cxButton2")->text(), "ZEBRA Etiket  ZPL");
    EXPECT_EQ(child<QPushButton>(page, "btnEtiketGonderPPLA")->text(), "ARGOX PPLA Etiket");
    EXPECT_EQ(child<QAction>(page, "aprmCik")->text(), "Parametre Ekranından Çık");
    EXPECT_EQ(child<QLabel>(page, "lblSw")->text(), "BIOS    5.41") << "the address refresh ran at the start";
}

TEST_F(SimpleMonitorPageTest, ATickShowsTheTerminalAndAMissingOneClearsTheValues) {
    TFSimpleMonitor2 page(ctx);
    // Five different values, so a counter shown in the wrong field is noticed.
    terminal(1).state().basic.counters = {7, 8, 9, 10, 11};
    // Bit 0 is input 1. On this terminal it lights lamp 1, and the input field shows the whole
    // value as a number.
    terminal(1).state().basic.inputs = 0x01;
    page.Timer1Timer();
    EXPECT_TRUE(lit(page, 1));
    EXPECT_FALSE(lit(page, 5));
    EXPECT_EQ(text(page, "txtDin"), "1");
    EXPECT_EQ(text(page, "txtCntr1"), "7");
    EXPECT_EQ(text(page, "txtCntr5"), "11");
    EXPECT_EQ(text(page, "txtStatus"), qs(ResultText(g, 0)));
    // A single space is how the page clears its date and time labels, so anything else means a
    // time was shown.
    EXPECT_NE(child<QLabel>(page, "lblSaat")->text(), " ");
    // Switches the output on first, so that the failed tick has a ticked box and an "Açık" caption
    // to take back.
    child<QCheckBox>(page, "chkDO1")->click();
    ASSERT_EQ(child<QCheckBox>(page, "chkDO1")->text(), "Açık");

    setAddress(page, 99);
    page.Timer1Timer();
    EXPECT_FALSE(lit(page, 1));
    for (const char* field : {"txtDin", "txtCntr1", "txtCntr5", "txtRS232", "txtPS2"}) EXPECT_EQ(text(page, field), "") << field;
    EXPECT_FALSE(child<QCheckBox>(page, "chkDO1")->isChecked());
    // The caption has to go back together with the tick.
    EXPECT_EQ(child<QCheckBox>(page, "chkDO1")->text(), "Kapalı");
    EXPECT_EQ(child<QLabel>(page, "lblTarih")->text(), " ");
    EXPECT_EQ(text(page, "txtStatus"), qs(ResultText(g, kResultNoAnswer)));
    EXPECT_TRUE(recorder.messages.empty()) << "polling shows no message";
    EXPECT_TRUE(page.statusTimerActive());
}

TEST_F(SimpleMonitorPageTest, TheClockIsShownInTheSystemsDateAndTimeFormats) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TFSimpleMonitor2 page(ctx);
    page.Timer1Timer();
    const QString time = child<QLabel>(page, "lblSaat")->text();
    const QString date = child<QLabel>(page, "lblTarih")->text();
    QLocale::setDefault(before);
    EXPECT_TRUE(QRegularExpression("^\\d{1,2}:\\d\\d:\\d\\d (AM|PM)$").match(time).hasMatch()) << time.toStdString();
    EXPECT_TRUE(QRegularExpression("^\\d{1,2}/\\d{1,2}/\\d\\d$").match(date).hasMatch()) << date.toStdString();
}

TEST_F(SimpleMonitorPageTest, TheEncoderTerminalRenamesTheFifthCounterForThePagesLife) {
    TFSimpleMonitor2 page(ctx);
    EXPECT_EQ(child<QLabel>(page, "lblCntr5")->text(), "Sayaç 5");
    setAddress(page, 9);  // a 5.0 with encoder firmware
    EXPECT_EQ(child<QLabel>(page, "lblCntr5")->text(), "Encoder");
    terminal(9).state().basic.inputs = 0x01;
    page.Timer1Timer();
    EXPECT_TRUE(lit(page, 5)) << "input 1 is lamp 5 on an encoder terminal";

    // On an encoder terminal the fields go out shifted: field 5 fills the terminal's first counter
    // and fields 1 to 4 the next four. So 11, 22 and 555 in fields 1, 2 and 5 arrive as 555, 11,
    // 22, and the other two stay 0.
    child<QLineEdit>(page, "txtSetCntr1")->setText("11");
    child<QLineEdit>(page, "txtSetCntr2")->setText("22");
    child<QLineEdit>(page, "txtSetCntr5")->setText("555");
    child<QPushButton>(page, "btnSetCntr1")->click();
    EXPECT_EQ(terminal(9).state().basic.counters, (std::array<std::int32_t, 5>{555, 11, 22, 0, 0}));

    setAddress(page, 1);
    EXPECT_EQ(child<QLabel>(page, "lblCntr5")->text(), "Encoder") << "stays while the page is open";
    // The layout follows the address back to Plain although the caption does not, so the caption
    // must not be used to tell which layout is in force.
    EXPECT_EQ(ctx.monitor.layout, CounterLayout::Plain);
    // A second page on the same ctx starts with the plain caption: the renaming belongs to the
    // page and is not carried over.
    TFSimpleMonitor2 next(ctx);
    EXPECT_EQ(child<QLabel>(next, "lblCntr5")->text(), "Sayaç 5");
}

TEST_F(SimpleMonitorPageTest, AnOutputThatCannotSwitchShowsWhyAndKeepsItsCaption) {
    TFSimpleMonitor2 page(ctx);
    auto* output = child<QCheckBox>(page, "chkDO2");
    output->click();
    // Output 2 is bit 1, so 0x02, and no other output may change with it.
    EXPECT_EQ(terminal(1).state().basic.outputs, 0x02);
    EXPECT_EQ(output->text(), "Açık");
    output->click();
    EXPECT_EQ(terminal(1).state().basic.outputs, 0x00);
    EXPECT_EQ(output->text(), "Kapalı");

    setAddress(page, 99);
    // The click ticks the box before the page's handler runs, but the caption may change only when
    // the terminal has switched. With nobody at 99 it stays "Kapalı" and one message gives the
    // reason.
    output->click();
    ASSERT_EQ(recorder.texts(), std::vector<QString>{qs(ResultText(g, kResultNoAnswer))});
    EXPECT_EQ(output->text(), "Kapalı");
}

TEST_F(SimpleMonitorPageTest, TypedBytesFilesAndLabelsReachThePrinterBehindTheTerminal) {
    g.targetAddress = 3;
    TFSimpleMonitor2 page(ctx);
    auto* data = child<QLineEdit>(page, "txtRs232Veri");

    data->setText("#");
    child<QPushButton>(page, "btnSendData")->click();
    EXPECT_EQ(recorder.texts(), std::vector<QString>{"Hatalı değer girişi"});
    EXPECT_TRUE(printer().chunks().empty());

    recorder.messages.clear();
    data->setText("#65#66#67");
    child<QPushButton>(page, "btnSendData")->click();
    EXPECT_EQ(recorder.texts(), std::vector<QString>{"ZET Seri Portundan Veri Gönderildi"});
    EXPECT_EQ(printer().chunks(), (std::vector<sim::LabelPrinter::Chunk>{{'A', 'B', 'C'}}));

    // A cancelled file choice sends nothing and leaves the polling running.
    printer().clear();
    recorder.messages.clear();
    page.setFileChooser([](QWidget*, const QString&) { return QString(); });
    child<QPushButton>(page, "btnSendFile")->click();
    EXPECT_TRUE(printer().chunks().empty());
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_TRUE(page.statusTimerActive());

    const std::filesystem::path file = dir.path() / "label.txt";
    test::writeFileBytes(file, std::string(130, 'x'));
    QString filter;
    page.setFileChooser([&](QWidget*, const QString& f) {
        filter = f;
        return QString::fromStdString(file.string());
    });
    child<QPushButton>(page, "btnSendFile")->click();
    EXPECT_EQ(filter, "Metin Belgeleri (*.txt);;Tüm Dosyalar (*.*)");
    ASSERT_EQ(printer().chunks().size(), 3u);
    EXPECT_EQ(printer().chunks()[2].size(), 2u);
    EXPECT_EQ(recorder.texts(), std::vector<QString>{"ZET Seri Portundan Veri Gönderildi"});
    EXPECT_TRUE(page.statusTimerActive());

    // An empty file has no bytes to send: no request goes out, and the transfer is complete.
    printer().clear();
    recorder.messages.clear();
    test::writeFileBytes(file, "");
    const std::size_t beforeEmpty = terminal(3).commandsTaken().size();
    child<QPushButton>(page, "btnSendFile")->click();
    EXPECT_EQ(terminal(3).commandsTaken().size(), beforeEmpty);
    EXPECT_EQ(recorder.texts(), std::vector<QString>{"ZET Seri Portundan Veri Gönderildi"});
    EXPECT_TRUE(page.statusTimerActive());

    // The label buttons use the port number: 2 sends with command 80.
    printer().clear();
    child<QSpinBox>(page, "spnPortNo")->setValue(2);
    const std::size_t before = terminal(3).commandsTaken().size();
    child<QPushButton>(page, "cxButton1")->click();
    EXPECT_EQ(printer().chunks().size(), 10u) << "the EPL label is ten texts";
    EXPECT_EQ(terminal(3).commandsTaken()[before], cmd::kSendSerialDataPort2);
}

TEST_F(SimpleMonitorPageTest, PortDataTogglesBetweenCharactersAndCodes) {
    TFSimpleMonitor2 page(ctx);
    // The line end is dropped from both views: the codes read "#65#66", without 13 and 10.
    const std::vector<std::uint8_t> serial = {'A', 'B', '\r', '\n'};
    terminal(1).state().basic.receiveSerial(serial);
    page.Timer1Timer();
    auto* toggle = child<QPushButton>(page, "btnRS232");
    EXPECT_EQ(text(page, "txtRS232"), "AB");
    // Converts what is already shown, without waiting for a tick. The button's caption names the
    // view the next click gives, so it reads "Karakter" while codes are shown.
    toggle->click();
    EXPECT_EQ(text(page, "txtRS232"), "#65#66");
    EXPECT_EQ(toggle->text(), "Karakter");
    page.Timer1Timer();
    EXPECT_EQ(text(page, "txtRS232"), "#65#66") << "no new data: the view stays";
    // Back to characters from the same data: the quiet tick in between must not have lost it.
    toggle->click();
    EXPECT_EQ(text(page, "txtRS232"), "AB");
    EXPECT_EQ(toggle->text(), "ASCII Kod");
}

TEST_F(SimpleMonitorPageTest, KeypadEntryKeyReadAndTheParameterScreen) {
    TFSimpleMonitor2 page(ctx);
    // The order matters: the page asks for an entry, the terminal's user types it, the page asks
    // for a key and one is pressed. The single tick after that collects both results.
    child<QPushButton>(page, "btnAlfaNumerik")->click();
    terminal(1).state().basic.typeEntry("ABC12");
    child<QPushButton>(page, "btnReadKey")->click();
    terminal(1).state().basic.pressKey(200);
    page.Timer1Timer();
    EXPECT_EQ(text(page, "txtInputResult"), "ABC12");
    EXPECT_EQ(text(page, "txtReadKeyResult"), qs(KeyName(200)));
    child<QPushButton>(page, "btnPassword")->click();
    EXPECT_EQ(text(page, "txtInputResult"), "") << "a new request clears the last entry";

    // Set directly in the terminal's state, which spares typing the keys that open the screen.
    terminal(1).state().basic.parameterScreen = true;
    const std::size_t before = terminal(1).commandsTaken().size();
    child<QPushButton>(page, "btnPrmEkr")->click();
    EXPECT_FALSE(terminal(1).state().basic.parameterScreen);
    // The first command after the click is the restart, and that is what takes the terminal out of
    // the parameter screen.
    EXPECT_EQ(terminal(1).commandsTaken()[before], cmd::kRestart);
    EXPECT_TRUE(recorder.messages.empty());
}

}  // namespace
}  // namespace zet
