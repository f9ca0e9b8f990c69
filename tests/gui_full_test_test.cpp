// The full test and keypad test pages offscreen on the demo line: the twelve step boxes ticked at the
// start, a run of the ticked steps with their labels and the report's place, a failed step staying bold,
// the close refused while a run goes on, and the keypad page's prompt.

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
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
    // Every test talks to terminal 5 unless it overwrites this. The tests for terminals 7 and 1 do
    // so before they build their page.
    FullTestPageTest() { g.targetAddress = 5; }
    // Sets all twelve boxes rather than only clearing some, so the outcome doesn't depend on what
    // was ticked before. With {2, 3, 7} those three end up ticked and the other nine clear; a
    // number outside 1 to 12 in the list has no effect.
    static void untickAllBut(const QWidget& page, std::initializer_list<int> keep) {
        for (int n = 1; n <= 12; ++n)
            child<QCheckBox>(page, ("chk" + std::to_string(n)).c_str())
                ->setChecked(std::find(keep.begin(), keep.end(), n) != keep.end());
    }
    // The result label of step n, the partner of the box chk<n>. The tests rely on it being empty
    // for a step that has not run, "Tamam" for one that passed and another text for one that
    // failed.
    static QLabel* label(const QWidget& page, int n) { return child<QLabel>(page, ("lbl" + std::to_string(n)).c_str()); }
};

// Reads the WindowText role of the label's own palette, the role a QLabel draws its text with, so
// a test can compare the exact colour without rendering the page.
QColor textColour(const QWidget& page, const char* name) {
    return child<QLabel>(page, name)->palette().color(QPalette::WindowText);
}

TEST_F(FullTestPageTest, OpensWithEveryStepTickedAndItsCaptions) {
    TFFullTest page(ctx);
    EXPECT_EQ(page.windowTitle(), "ZET 5.0  Full Test ");
    // In step order but counted from 0, while the steps count from 1: captions[1], "NVRAM",
    // belongs to step 2. The result line uses the same pair in "Adım 2 NVRAM".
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
    const std::pair<const char*, const char*> texts[] = {
        {"lblgpsl", "ZETye Gönderilen Paket Sayısı"}, {"lblapsl", "Alınan Paket Sayısı"},
        {"lblhpsl", "Hatalı Paket Sayısı"}, {"lbldosya", "Bios Dosyası"}};
    for (const auto& [name, text] : texts) EXPECT_EQ(child<QLabel>(page, name)->text(), QString::fromUtf8(text)) << name;
    EXPECT_EQ(child<QGroupBox>(page, "GBAdimlar")->title(), "Test Durumu");
    EXPECT_EQ(child<QGroupBox>(page, "GBHaberlesme")->title(), "Haberleşme Durumu");
    EXPECT_EQ(child<QPushButton>(page, "btnDosyaAc")->text(), "Aç");
    EXPECT_EQ(child<QAction>(page, "aGeri")->text(), "Geri");
}

TEST_F(FullTestPageTest, EnglishCaptions) {
    // Has to come before the page is built, as the captions are read straight afterwards and
    // nothing asks the page to translate itself again.
    g.languageIndex = 1;
    TFFullTest page(ctx);
    EXPECT_EQ(child<QLabel>(page, "lblgpsl")->text(), "The Number of Packets sent to ZET");
    EXPECT_EQ(child<QLabel>(page, "lblapsl")->text(), "Received Packets Number");
    EXPECT_EQ(child<QLabel>(page, "lblhpsl")->text(), "Damaged Packets Number");
    EXPECT_EQ(child<QGroupBox>(page, "GBAdimlar")->title(), "Test Steps");
    EXPECT_EQ(child<QGroupBox>(page, "GBHaberlesme")->title(), "Communication");
    EXPECT_EQ(child<QPushButton>(page, "btnDosyaAc")->text(), "Open");
    EXPECT_EQ(child<QLabel>(page, "lbldosya")->text(), "Bios File");
}

TEST_F(FullTestPageTest, GeriHasNoWorkOnThisPage) {
    TFFullTest page(ctx);
    // A state other than 0 makes the two actions distinguishable: aGeri must leave the 2 alone,
    // while acik closes the page and puts the state back to 0.
    page.setState(2);
    page.show();
    trigger(page, "aGeri");
    EXPECT_TRUE(page.isVisible()) << "the page is left with Çık";
    EXPECT_EQ(page.state(), 2);
    trigger(page, "acik");
    EXPECT_FALSE(page.isVisible());
    EXPECT_EQ(page.state(), 0);
}

TEST_F(FullTestPageTest, TheStatusTimerRunsBetweenTheStepsSoThePacketFiguresMove) {
    TFFullTest page(ctx);
    page.setSeed(3);
    untickAllBut(page, {2, 3, 7});
    bool timerRanDuringTheRun = false;
    std::vector<QString> sentFigures;
    QTimer watch;
    // The trigger of aBasla returns only when the run is over, so the run can be observed only
    // from events handled in between. The check on operationRunning drops the ticks that fall
    // outside the run, which would otherwise add figures from before it.
    QObject::connect(&watch, &QTimer::timeout, &page, [&] {
        if (!page.operationRunning()) return;
        // Once true, the flag stays true: the status timer need not be active at every look, one
        // sighting during the run is enough.
        timerRanDuringTheRun = timerRanDuringTheRun || page.statusTimerActive();
        sentFigures.push_back(child<QLabel>(page, "lblGpS")->text());
    });
    // An interval of 0 fires whenever the event loop has nothing else waiting, so the watch looks
    // as often as the run lets the window handle events.
    watch.start(0);
    trigger(page, "aBasla");
    watch.stop();
    EXPECT_TRUE(page.lastOutcome().passed);
    EXPECT_TRUE(timerRanDuringTheRun);
    // An assertion that ends the test, because front() and back() on an empty vector are
    // undefined. Two samples are also the least that can show a change.
    ASSERT_GE(sentFigures.size(), 2u);
    EXPECT_NE(sentFigures.front(), sentFigures.back()) << "the figures follow the run";
}

TEST_F(FullTestPageTest, AStoppedRunSaysWhereItStoppedAndIsNeverPassed) {
    TFFullTest page(ctx);
    page.setSeed(3);
    // Two steps, so that the stop has one to let finish and one to prevent.
    untickAllBut(page, {2, 3});
    // Dur while step 2 runs: step 2 still passes, step 3 never starts.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &page, [&] {
        if (label(page, 2)->text() == "Test ediliyor...") page.requestStop();
    });
    watch.start(0);
    trigger(page, "aBasla");
    watch.stop();
    EXPECT_EQ(page.lastOutcome().verdict, FullTestVerdict::Stopped);
    EXPECT_EQ(label(page, 2)->text(), "Tamam");
    EXPECT_EQ(label(page, 3)->text(), "");
    // The step named is the last one that ran, 2, and not step 3, which was still to come.
    EXPECT_EQ(child<QLabel>(page, "lblSonuc")->text(), "Test Durduruldu: Adım 2 NVRAM");
    EXPECT_EQ(textColour(page, "lblSonuc"), QColor(0xb3, 0x6b, 0x00)) << "amber";
    const std::string report = test::readFileBytes(page.lastOutcome().reportFile);
    EXPECT_NE(report.find("STOPPED at step 2 NVRAM"), std::string::npos) << report;
    // The search covers the whole report, so the entry for step 2 must not contain this word
    // either, although that step did pass.
    EXPECT_EQ(report.find("PASSED"), std::string::npos) << report;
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
    EXPECT_EQ(child<QLabel>(page, "lblSonuc")->text(), "Test Geçti");
    EXPECT_EQ(textColour(page, "lblSonuc"), QColor(0x1a, 0x7f, 0x37)) << "green";
    // Measured against the page's own font, so the check holds for any default size: with a 10
    // point page font the result has to be larger than 15 points.
    EXPECT_GT(child<QLabel>(page, "lblSonuc")->font().pointSizeF(), page.font().pointSizeF() * 1.5) << "large";
    // A passed step keeps the page's normal text colour; a failed one turns red and bold, as the
    // next test checks.
    EXPECT_EQ(label(page, 2)->palette().color(QPalette::WindowText), page.palette().color(QPalette::WindowText));
    EXPECT_TRUE(child<QLabel>(page, "lblRapor")->text().startsWith("Test raporu: "));
    EXPECT_TRUE(child<QLabel>(page, "lblRapor")->text().endsWith(".txt"));
    EXPECT_TRUE(page.statusTimerActive());
}

TEST_F(FullTestPageTest, AFailedStepStaysBoldAndTheRunEndsThere) {
    g.targetAddress = 7;  // a 2.1: no NVRAM
    TFFullTest page(ctx);
    untickAllBut(page, {2, 3});
    trigger(page, "aBasla");
    // The step's number as shown on the page, counted from 1, not an index.
    EXPECT_EQ(page.lastOutcome().failedStep, 2);
    EXPECT_TRUE(label(page, 2)->font().bold());
    EXPECT_EQ(label(page, 2)->palette().color(QPalette::WindowText), QColor(0xc0, 0x00, 0x00)) << "red";
    // The wording of the failure is left open here; only the text of a pass is ruled out.
    EXPECT_NE(label(page, 2)->text(), "Tamam");
    EXPECT_EQ(child<QLabel>(page, "lblSonuc")->text(), "Test Başarısız: Adım 2 NVRAM");
    EXPECT_EQ(textColour(page, "lblSonuc"), QColor(0xc0, 0x00, 0x00)) << "red";
    EXPECT_EQ(label(page, 3)->text(), "") << "step 3 never ran";
    EXPECT_EQ(recorder.messages.size(), 1u) << "the terminal's answer is shown";
}

TEST_F(FullTestPageTest, TheCloseIsRefusedWhileARunGoesOn) {
    TFFullTest page(ctx);
    untickAllBut(page, {2});
    // Starts as true so that the test fails if the close below is never tried.
    bool closedWhileRunning = true;
    recorder.whileShown = nullptr;
    // The step lets the window handle its input: a close arrives meanwhile.
    QTimer::singleShot(0, &page, [&] { closedWhileRunning = page.close(); });
    trigger(page, "aBasla");
    // Delivers what is still waiting before the results are read. If the close had not come up
    // during the run, it would be tried here, with the run over and nothing left to refuse it.
    QApplication::processEvents();
    EXPECT_FALSE(closedWhileRunning);
    // Compares the whole list of messages, so a second notice would fail the test as well as a
    // missing one.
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
        // The label is empty until the first key is asked for; stopping on an empty text would end
        // the run before there was a prompt to check.
        if (!shownPrompt.isEmpty()) page.requestStop();
    });
    watch.start(0);
    trigger(page, "aBasla");
    watch.stop();
    // The prompt is the key's name set between two phrases with no spaces around it, and the
    // expected text keeps it so.
    EXPECT_EQ(shownPrompt, "ZET Tuş TakımındanF1Tuşuna Basınız");
    EXPECT_TRUE(page.lastOutcome().stopped);
    EXPECT_EQ(child<QLabel>(page, "lblTus")->text(), "") << "cleared after the run";
    // The expected text is taken from the simulated terminal's state, so the check follows a
    // change of the demo line's identity.
    EXPECT_EQ(child<QLabel>(page, "lblhw")->text(), qs(trimmedIdentity(line->find(1)->state().hardwareIdentity)))
        << "the run's status ticks refresh the version labels";
}

}  // namespace
}  // namespace zet
