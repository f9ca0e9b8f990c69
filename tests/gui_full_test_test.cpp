// The full test and keypad test pages offscreen on the demo line: the twelve step boxes ticked at the
// start, a run of the ticked steps with their labels and the report's place, a failed step staying bold,
// the close refused while a run goes on, and the keypad page's prompt.

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "gui/pages/hwtest/FullTest.h"
#include "gui/pages/hwtest/TestMembran.h"
#include "gui/shell/QtText.h"
#include "support/GuiTestSupport.h"

namespace zet {
namespace {

using test::child;
using test::trigger;

class FullTestPageTest : public test::DemoLineGuiTest {
protected:
    FullTestPageTest() { g.targetAddress = 5; }
    static void untickAllBut(const QWidget& page, std::initializer_list<int> keep) {
        for (int n = 1; n <= 12; ++n)
            child<QCheckBox>(page, ("chk" + std::to_string(n)).c_str())
                ->setChecked(std::find(keep.begin(), keep.end(), n) != keep.end());
    }
    static QLabel* label(const QWidget& page, int n) { return child<QLabel>(page, ("lbl" + std::to_string(n)).c_str()); }
};

TEST_F(FullTestPageTest, OpensWithEveryStepTickedAndItsCaptions) {
    TFFullTest page(ctx);
    EXPECT_EQ(page.windowTitle(), "ZET 5.0  Full Test ");
    const char* captions[] = {"KeyZET Bios Yükle", "NVRAM", "FRAM", "FLASH", "Set Şifre", "Parametreleri Sıfırla",
                              "Reset FIFO", "RS232", "PS/2", "DO", "DI", "Membran"};
    for (int n = 1; n <= 12; ++n) {
        auto* box = child<QCheckBox>(page, ("chk" + std::to_string(n)).c_str());
        EXPECT_TRUE(box->isChecked()) << n;
        EXPECT_EQ(box->text(), QString::fromUtf8(captions[n - 1])) << n;
        EXPECT_EQ(label(page, n)->text(), "") << n;
    }
    EXPECT_EQ(child<QTimer>(page, "Timer1")->interval(), 50);
    EXPECT_FALSE(child<QWidget>(page, "PrgBarSetupYukle")->isVisible());
    EXPECT_FALSE(child<QAction>(page, "aDur")->isEnabled());
}

TEST_F(FullTestPageTest, RunsTheTickedStepsAndShowsWhereTheReportWent) {
    TFFullTest page(ctx);
    page.setSeed(3);
    untickAllBut(page, {2, 3, 7});
    trigger(page, "aBasla");
    EXPECT_TRUE(page.lastOutcome().passed);
    for (const int n : {2, 3, 7}) {
        EXPECT_EQ(label(page, n)->text(), "Tamam") << n;
        EXPECT_FALSE(label(page, n)->font().bold()) << n;
    }
    EXPECT_EQ(label(page, 4)->text(), "") << "unticked";
    EXPECT_TRUE(child<QLabel>(page, "lblRapor")->text().startsWith("Test raporu: "));
    EXPECT_TRUE(child<QLabel>(page, "lblRapor")->text().endsWith(".txt"));
    EXPECT_TRUE(page.statusTimerActive());
}

TEST_F(FullTestPageTest, AFailedStepStaysBoldAndTheRunEndsThere) {
    g.targetAddress = 7;  // a 2.1: no NVRAM
    TFFullTest page(ctx);
    untickAllBut(page, {2, 3});
    trigger(page, "aBasla");
    EXPECT_EQ(page.lastOutcome().failedStep, 2);
    EXPECT_TRUE(label(page, 2)->font().bold());
    EXPECT_NE(label(page, 2)->text(), "Tamam");
    EXPECT_EQ(label(page, 3)->text(), "") << "step 3 never ran";
    EXPECT_EQ(recorder.messages.size(), 1u) << "the terminal's answer is shown";
}

TEST_F(FullTestPageTest, TheCloseIsRefusedWhileARunGoesOn) {
    TFFullTest page(ctx);
    untickAllBut(page, {2});
    bool closedWhileRunning = true;
    recorder.whileShown = nullptr;
    // The step lets the window handle its input: a close arrives meanwhile.
    QTimer::singleShot(0, &page, [&] { closedWhileRunning = page.close(); });
    trigger(page, "aBasla");
    QApplication::processEvents();
    EXPECT_FALSE(closedWhileRunning);
    EXPECT_EQ(recorder.texts(), std::vector<QString>{"İşlem Bitmeden Sayfa Kapatılamaz"});
}

TEST_F(FullTestPageTest, TheKeypadPageShowsTheKeyAskedForUntilStop) {
    g.targetAddress = 1;
    TFTestMembran page(ctx);
    EXPECT_EQ(page.windowTitle(), "ZET Tuş Takımı Test");
    EXPECT_EQ(child<QTimer>(page, "Timer1")->interval(), 200);
    QString shownPrompt;
    // The terminal at 1 has nobody at its keypad: Stop after the first prompt.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &page, [&] {
        shownPrompt = child<QLabel>(page, "lblTus")->text();
        if (!shownPrompt.isEmpty()) page.requestStop();
    });
    watch.start(0);
    trigger(page, "aBasla");
    watch.stop();
    EXPECT_EQ(shownPrompt, "ZET Tuş TakımındanF1Tuşuna Basınız");
    EXPECT_EQ(page.lastEnd(), KeypadTestEnd::Stopped);
    EXPECT_EQ(child<QLabel>(page, "lblTus")->text(), "") << "cleared after the run";
}

}  // namespace
}  // namespace zet
