// The Modbus page driven offscreen on the demo line, whose terminal 4 carries a simulated meter (model
// 3, RTU address 1): the model's buttons, a reading answered and decoded in the transcript, an expert
// frame the meter refuses, one too long to send, the record file, and a channel that does not open.

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include "core/protocol/ModbusRtu.h"
#include "core/shell/CodePage1254.h"
#include "core/shell/UDil.h"
#include "gui/pages/monitor/Modbus.h"
#include "gui/shell/QtText.h"
#include "support/GuiTestSupport.h"

namespace zet {
namespace {

using test::child;
using test::trigger;

constexpr int kMeterTerminal = 4;

// Fixture for the Modbus page. The model lives in core.modbus, not in the page, so it is set here
// before a page is made and can be read back after the page changes it.
class ModbusPageTest : public test::DemoLineGuiTest {
protected:
    ModbusPageTest() {
        g.targetAddress = kMeterTerminal;
        core.modbus.model = 3;
    }
    // Polls as the page's timer does, until the transcript has an answer line (at most `polls`).
    void pollUntilAnswered(TFModbus& page, int polls = 6) {
        // Each turn moves the test clock on by one poll interval and calls the timer's handler
        // directly, so no real time passes. The loop stops at the first answer line in the whole
        // transcript, so it waits for a page's first answer only; if none comes it just returns,
        // and the caller's checks fail.
        for (int i = 0; i < polls && !page.transcript().contains(QStringLiteral("RTU->PC    :")); ++i) {
            clock.advance(std::chrono::milliseconds(kModbusPollMs));
            page.Timer1Timer();
        }
    }
    static QString lastLine(const TFModbus& page) { return page.transcript().split('\n').back(); }
};

TEST_F(ModbusPageTest, OpensOnTerminalOneAndOnModelZeroUntilAnotherIsChosen) {
    core.modbus.model = 0;  // the program's first opening
    {
        TFModbus page(ctx);
        // The fixture sets the target address to 4, so a 1 here shows that the page does not take
        // it over. That is why the other tests set sZET themselves before sending.
        EXPECT_EQ(child<QSpinBox>(page, "sZET")->value(), 1) << "whatever the target address";
        EXPECT_EQ(child<QComboBox>(page, "cRTU")->currentIndex(), 0);
        // The page is destroyed at the end of this block, so the next one can know the choice only
        // from the shared state.
        child<QComboBox>(page, "cRTU")->setCurrentIndex(4);
    }
    TFModbus again(ctx);
    EXPECT_EQ(child<QComboBox>(again, "cRTU")->currentIndex(), 4) << "the model chosen earlier in the run";
}

TEST_F(ModbusPageTest, AReadingIsSentThroughTheTerminalAndItsAnswerDecoded) {
    TFModbus page(ctx);
    page.show();
    child<QSpinBox>(page, "sZET")->setValue(kMeterTerminal);
    EXPECT_EQ(page.windowTitle(), "Modbus Test");
    EXPECT_TRUE(page.pollingActive());
    EXPECT_EQ(child<QComboBox>(page, "cRTU")->count(), 6);
    EXPECT_EQ(child<QComboBox>(page, "cRTU")->currentText(), "ENTES EPR 04S") << "the model is kept across openings";
    EXPECT_EQ(child<QPushButton>(page, "bRtuOzel")->text(), "Akım Trafo Oranı");
    EXPECT_FALSE(child<QGroupBox>(page, "gUzman")->isVisible());

    child<QPushButton>(page, "eAnlikGuc")->click();
    // Builds the expected frame apart from the page: model 3, the power reading, RTU address 1.
    // The transcript must show exactly these bytes in hex after the request prefix.
    const auto request = modbusReadingFrame(3, ModbusReading::Power, 1);
    EXPECT_EQ(page.transcript(), qs(kModbusRequestPrefix + modbusHex(*request)));
    pollUntilAnswered(page);
    // In Modbus RTU the answer starts with the address 01, the function 03 and the byte count 04,
    // so four data bytes, or two registers, follow.
    EXPECT_TRUE(lastLine(page).startsWith("RTU->PC    :010304")) << lastLine(page).toStdString();
    EXPECT_TRUE(lastLine(page).contains("[Değer (u)= ")) << lastLine(page).toStdString();
    // Nothing is left in the receive buffer once the answer has been taken.
    EXPECT_EQ(child<QLabel>(page, "StatusBar1")->text(), "Buf Uzunluk=0");
    EXPECT_EQ(child<QLineEdit>(page, "edurum")->text(), qs(ResultText(g, 0)));

    // Choosing another model takes effect at once: the button for model 3's extra reading
    // disappears and the shared model follows.
    child<QComboBox>(page, "cRTU")->setCurrentIndex(1);
    EXPECT_FALSE(child<QPushButton>(page, "bRtuOzel")->isVisible());
    EXPECT_EQ(core.modbus.model, 1);
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(ModbusPageTest, ExpertFramesAreSentWithTheirCrcOrRefusedWhenTooLong) {
    TFModbus page(ctx);
    page.show();
    child<QSpinBox>(page, "sZET")->setValue(kMeterTerminal);
    trigger(page, "aUzman");
    EXPECT_TRUE(child<QGroupBox>(page, "gUzman")->isVisible());
    EXPECT_FALSE(child<QPlainTextEdit>(page, "memo")->isReadOnly());

    // A register the meter does not have: its exception answer.
    child<QLineEdit>(page, "ePaket")->setText("0103FFFF0001");
    child<QPushButton>(page, "bRun")->click();
    pollUntilAnswered(page);
    // The frame asks address 01 with function 03 for one register at FFFF. The typed text has no
    // CRC; the page adds it. Exception code 2 is Modbus's illegal data address.
    EXPECT_TRUE(lastLine(page).endsWith("[Modbus Hata Kodu= 2]")) << lastLine(page).toStdString();

    // 124 hex digits make 62 bytes, more than the page accepts. The transcript is copied before
    // the click, so that the refusal can be shown to add nothing to it.
    child<QLineEdit>(page, "ePaket")->setText(QString(124, 'A'));
    const QString before = page.transcript();
    child<QPushButton>(page, "bRun")->click();
    EXPECT_EQ(recorder.texts(), std::vector<QString>{qtext(g, UDil::sModbusFrameTooLong)});
    EXPECT_EQ(page.transcript(), before) << "nothing was sent";

    trigger(page, "aUzman");
    EXPECT_FALSE(child<QGroupBox>(page, "gUzman")->isVisible());
    EXPECT_TRUE(child<QPlainTextEdit>(page, "memo")->isReadOnly());
}

TEST_F(ModbusPageTest, TheTranscriptIsAppendedToTheRecordFile) {
    TFModbus page(ctx);
    page.show();
    child<QSpinBox>(page, "sZET")->setValue(kMeterTerminal);
    child<QPushButton>(page, "eEnerjiSayac")->click();
    pollUntilAnswered(page);
    const auto file = dir.path() / "RTUKayit.txt";
    // Replaces the file dialog, which would otherwise wait for a user.
    page.setFileChooser([&](QWidget*) { return qs(file.string()); });
    trigger(page, "aKayit");
    // Saved twice on purpose: the second save must add to the file, not replace it.
    trigger(page, "aKayit");
    const std::string text = test::readFileBytes(file);
    // The file is in code page 1254: one byte a Turkish letter.
    const std::string transcript = cp1254FromUtf8(page.transcript().replace('\n', "\r\n").toStdString());
    // A save writes a date line, the transcript and a closing CR LF. The date line is 21
    // characters plus its line end, 23 bytes, so the file must hold 2 * (23 + transcript + 2)
    // bytes. Only the length of the date text counts here, not its value.
    EXPECT_EQ(text.size(), 2 * (std::string("05/03/2009/  14:02:33\r\n").size() + transcript.size() + 2)) << text;
    EXPECT_NE(text.find("\r\nPC->RTU    :"), std::string::npos);
}

TEST_F(ModbusPageTest, AChannelThatDoesNotOpenIsShownAndNothingPolls) {
    // Set before the page is made, because the page opens its channel while it is being built.
    g.comPortNumber = 3;  // not mapped
    TFModbus page(ctx);
    EXPECT_FALSE(page.pollingActive());
    // ASSERT, because the next line indexes the first message.
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_TRUE(recorder.messages[0].text.startsWith("COM3")) << recorder.messages[0].text.toStdString();
    // A request is still built and shown; its send fails.
    child<QPushButton>(page, "eAnlikGuc")->click();
    EXPECT_TRUE(page.transcript().startsWith("PC->RTU    :"));
    EXPECT_EQ(recorder.texts().back(), "ZET Haberleşme Hatası.");
    EXPECT_EQ(recorder.messages.back().kind, MessageKind::Plain);
}

// The page's texts given only in Turkish have English of our own.
TEST_F(ModbusPageTest, EnglishModeShowsEnglishTextsOfItsOwn) {
    // Set before the page is built, so its captions are chosen in English from the start.
    g.languageIndex = 1;
    TFModbus page(ctx);
    page.show();
    EXPECT_EQ(child<QAction>(page, "aKayit")->text(), "Save");
    EXPECT_EQ(child<QAction>(page, "aUzman")->text(), "Expert");
    child<QAction>(page, "aUzman")->trigger();
    EXPECT_EQ(child<QAction>(page, "aUzman")->text(), "Expert") << "the expert box opened";
    child<QAction>(page, "aUzman")->trigger();
    EXPECT_EQ(child<QAction>(page, "aUzman")->text(), "Simple");
    child<QSpinBox>(page, "sZET")->setValue(kMeterTerminal);
    child<QPushButton>(page, "eAnlikGuc")->click();
    pollUntilAnswered(page);
    EXPECT_EQ(child<QLabel>(page, "StatusBar1")->text(), "Buffer length=0");
}

}  // namespace
}  // namespace zet
