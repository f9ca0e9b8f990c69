// The memory test pages offscreen on the demo line's 5.0 terminal 5: their texts in both languages,
// the data-loss question (No sends nothing), a pass that clears lblTus and shows the report, the close
// refused while a test runs, the full FRAM test's two messages, and the full flash test that keeps the
// flash in a file and writes it back when stopped after its erase.

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "core/shell/UDil.h"
#include "gui/pages/hwtest/TestFRAM.h"
#include "gui/pages/hwtest/TestFlash.h"
#include "gui/pages/hwtest/TestFullFlash.h"
#include "gui/pages/hwtest/TestNVRAM.h"
#include "gui/shell/QtText.h"
#include "support/GuiTestSupport.h"

namespace zet {
namespace {

using test::child;
using test::trigger;

constexpr std::uint8_t kZet50 = 5;

// Fixture for the pages on the simulated line. The target address is set in the constructor,
// before a test makes its page, and memory() returns a reference into the simulated terminal, so a
// test can prepare the contents and afterwards read what the page really left there.
class MemoryTestPagesTest : public test::DemoLineGuiTest {
protected:
    MemoryTestPagesTest() { g.targetAddress = kZet50; }
    // Dereferenced without a check: the demo line must carry a terminal at this address.
    sim::SimTerminal& terminal() { return *line->find(kZet50); }
    sim::MemoryState& memory() { return terminal().state().memory; }
    // The text of the question as the recorder sees it: the warning and the request to confirm,
    // joined by a bare carriage return. Both come from the text table, so the result follows the
    // language set at the time of the call.
    QString question() const { return qtext(g, UDil::sDataLossWarning) + "\r" + qtext(g, UDil::sConfirmContinue); }
    static QString label(const QWidget& page, const char* name) { return child<QLabel>(page, name)->text(); }
    static bool enabled(const QWidget& page, const char* action) { return child<QAction>(page, action)->isEnabled(); }
};

TEST_F(MemoryTestPagesTest, EachPageShowsItsTextsInBothLanguages) {
    struct Page {
        // A factory instead of a page, because the pages have different types and must be built
        // anew after the language is set.
        std::function<std::unique_ptr<QWidget>(AppContext&)> make;
        QString caption, group, noteTr, noteEn;
    };
    const Page pages[] = {
        {[](AppContext& c) { return std::make_unique<TFTestFlash>(c); }, "Flash / EEPROM Test", "Flash / EEprom Test",
         "Flash belleğe bilgi yazılarak test edilmesidir.", "It writes and reads the Flash or EEPROM for test"},
        {[](AppContext& c) { return std::make_unique<TFTestFullFlash>(c); }, "Flash Full Test", "Flash / EEprom Test",
         "Flash belleğindeki bütün alanların silinip yeniden yazılmasıyla test edilir.",
         "It writes and reads entire of the Flash for test"},
        {[](AppContext& c) { return std::make_unique<TFTestNVRAM>(c); }, "NVRAM Test", "NVRAM Test",
         "NVRAM alanına bilgi yazılır ve yazılan bilgi okunarak test edilir", "It writes and reads the NVRAM for test."},
        {[](AppContext& c) { return std::make_unique<TFTestFRAM>(c); }, "FRAM Test", "FRAM Test",
         "FRAM alanına bilgi yazılır ve yazılan bilgi okunarak test edilir", "It writes and reads the FRAM for test."},
    };
    for (const std::uint8_t language : {0, 1}) {
        // Set before the page is made, so a fresh page is checked in each language.
        g.languageIndex = language;
        for (const Page& p : pages) {
            const auto page = p.make(ctx);
            EXPECT_EQ(page->windowTitle(), p.caption);
            EXPECT_EQ(child<QGroupBox>(*page, "GBTest")->title(), p.group);
            EXPECT_EQ(label(*page, "lblAciklama"), language == 0 ? p.noteTr : p.noteEn);
            EXPECT_EQ(child<QAction>(*page, "aBasla")->text(), "Test");
            EXPECT_EQ(child<QAction>(*page, "aDur")->text(), language == 0 ? "Dur" : "Stop");
            EXPECT_EQ(child<QAction>(*page, "aGeri")->text(), language == 0 ? "Geri" : "Back");
            // The spaces around the caption are part of the expected text.
            EXPECT_EQ(child<QAction>(*page, "acik")->text(), language == 0 ? "   Çık   " : "  Close  ");
            EXPECT_FALSE(enabled(*page, "aDur")) << "Stop only while a test runs";
            EXPECT_EQ(child<QTimer>(*page, "Timer1")->interval(), 300);
            EXPECT_EQ(child<QSpinBox>(*page, "spnAdres")->minimum(), 1);
            EXPECT_EQ(child<QSpinBox>(*page, "spnAdres")->maximum(), 255);
            EXPECT_EQ(label(*page, "lblTus"), "");
        }
    }
    // The loop ends with language 1; back to 0, because the captions checked below are the Turkish
    // ones.
    g.languageIndex = 0;
    TFTestFRAM fram(ctx);
    EXPECT_EQ(child<QAction>(fram, "aFullTest")->text(), "Full Test");
    TFTestFullFlash full(ctx);
    EXPECT_EQ(child<QCheckBox>(full, "chkyedek")->text(), "Flash Değerlerini Sakla");
    EXPECT_FALSE(child<QCheckBox>(full, "chkyedek")->isChecked());
    EXPECT_FALSE(child<QLineEdit>(full, "edtYedekDosya")->isEnabled()) << "a file only for a kept flash";
    EXPECT_EQ(child<QProgressBar>(full, "PrgBarFlash")->value(), 0);
    EXPECT_EQ(label(full, "lblPrgBar"), "");
}

TEST_F(MemoryTestPagesTest, NoSendsNothingAndYesPassesAndShowsTheReport) {
    TFTestNVRAM page(ctx);
    // The simulated terminal logs the commands it takes. An unchanged count after the first click
    // proves that nothing reached it, whatever the page shows.
    const std::size_t before = terminal().commandsTaken().size();
    trigger(page, "aBasla");
    EXPECT_EQ(recorder.texts(), std::vector<QString>{question()});
    EXPECT_EQ(terminal().commandsTaken().size(), before);
    EXPECT_EQ(label(page, "lblRapor"), "");

    // Cleared so that the texts of the second run can be compared on their own. The first run had
    // no answer prepared, and the page treated the question as declined.
    recorder.messages.clear();
    recorder.answers = {kAnswerYes};
    trigger(page, "aBasla");
    EXPECT_EQ(recorder.texts(), (std::vector<QString>{question(), "Test İşlemi Bitti"}));
    EXPECT_EQ(recorder.messages.back().kind, MessageKind::Info);
    EXPECT_EQ(recorder.messages.back().title, "");
    // The test writes to this memory, so finding 1 to 8 here means that the page put the old
    // contents back.
    EXPECT_EQ(memory().nvram, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8})) << "the NVRAM got its bytes back";
    EXPECT_EQ(label(page, "lblTus"), "");
    const QString report = label(page, "lblRapor");
    ASSERT_TRUE(report.startsWith("Test Raporu: ")) << report.toStdString();
    // "Test Raporu: " is 13 characters long, so mid(13) leaves the path of the report file, which
    // must exist on disk.
    EXPECT_TRUE(std::filesystem::exists(report.mid(13).toStdString()));
    EXPECT_TRUE(page.statusTimerActive());
}

TEST_F(MemoryTestPagesTest, ThePageRefusesToCloseWhileATestRuns) {
    TFTestFRAM page(ctx);
    page.show();
    recorder.answers = {kAnswerYes};
    bool tried = false;
    recorder.whileShown = [&] {
        // The refused close shows a message of its own, which calls this hook again. The flag is
        // set before close() is tried, so the inner call returns at once instead of trying to
        // close without end.
        if (tried) return;
        tried = true;
        EXPECT_TRUE(page.operationRunning());
        EXPECT_TRUE(enabled(page, "aDur"));
        EXPECT_FALSE(enabled(page, "aBasla"));
        EXPECT_FALSE(enabled(page, "aFullTest"));
        EXPECT_FALSE(page.close());
    };
    trigger(page, "aBasla");
    // The refusal stands between the question and the final message because the hook ran while the
    // question was still up: the page already counts as running at that point.
    EXPECT_EQ(recorder.texts(), (std::vector<QString>{question(), "İşlem Bitmeden Sayfa Kapatılamaz", "Test İşlemi Bitti"}));
    EXPECT_TRUE(page.isVisible());
    EXPECT_TRUE(enabled(page, "aBasla"));
    EXPECT_FALSE(enabled(page, "aDur"));
}

TEST_F(MemoryTestPagesTest, TheFullFramTestAsksAboutTheItfAndWaitsForThePowerCycle) {
    TFTestFRAM page(ctx);
    // One answer is enough. The first text is the question to confirm; the two that follow are
    // messages.
    recorder.answers = {kAnswerYes};
    trigger(page, "aFullTest");
    EXPECT_EQ(recorder.texts(), (std::vector<QString>{"ZET'de ITF yüklü ise önce ITF'yi silin",
                                                      "ZET Cihazını Kapatıp 30 sn sonra açarak devam edin!",
                                                      "Test İşlemi Bitti"}));
    EXPECT_EQ(recorder.messages[1].kind, MessageKind::Plain) << "the toolkit's standard message box";
    EXPECT_EQ(recorder.messages[2].title, " ");
    // Checked from byte 128 to the end; the first 128 bytes are left out of the claim.
    EXPECT_TRUE(std::all_of(memory().fram.begin() + 128, memory().fram.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(MemoryTestPagesTest, AKeptFlashGoesToItsFileAndBackWhenStoppedAfterTheErase) {
    // Gives 300 bytes a recognisable pattern, the low byte of the index: 4096 gives 0, 4351 gives
    // 255 and 4352 starts again at 0. An erased flash that was not written back would not match
    // it.
    for (std::size_t i = 4096; i < 4096 + 300; ++i) memory().flash[i] = static_cast<std::uint8_t>(i);
    const std::vector<std::uint8_t> before(memory().flash.begin(), memory().flash.end());
    TFTestFullFlash page(ctx);
    // Ticking the box is what enables the file field, which is disabled on a fresh page.
    child<QCheckBox>(page, "chkyedek")->setChecked(true);
    ASSERT_TRUE(child<QLineEdit>(page, "edtYedekDosya")->isEnabled());
    const std::filesystem::path file = dir.path() / "zet5.bin";
    child<QLineEdit>(page, "edtYedekDosya")->setText(QString::fromStdString(file.string()));
    recorder.answers = {kAnswerYes};
    // Stop as soon as the page says it erases: the check runs whenever the test lets events through.
    QTimer stopper;
    // An interval of 0 fires whenever the event loop has nothing else to do, so the label is
    // looked at often enough to catch the erase phase.
    stopper.setInterval(0);
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        if (label(page, "lblPrgBar") == "Flash Alanı Siliniyor") trigger(page, "aDur");
    });
    stopper.start();
    // Returns when the whole run is over, including the write-back after the stop; the timer above
    // fires inside this call.
    trigger(page, "aBasla");
    stopper.stop();

    EXPECT_EQ(recorder.texts(), std::vector<QString>{question()}) << "a stop says nothing more";
    // Compared inside EXPECT_TRUE, so a mismatch does not print both copies of the flash. Since
    // the stop comes after the erase has begun, equality means the contents were written back.
    EXPECT_TRUE(std::vector<std::uint8_t>(memory().flash.begin(), memory().flash.end()) == before);
    // 524288 bytes are 512 KiB: the file holds far more than the 300 bytes set above.
    EXPECT_EQ(std::filesystem::file_size(file), 524288u);
    EXPECT_EQ(label(page, "lblPrgBar"), "Flash'a Eski Değerleri Yükleniyor.");
    EXPECT_FALSE(label(page, "lblRapor").isEmpty());
    EXPECT_TRUE(child<QCheckBox>(page, "chkyedek")->isEnabled());
}

}  // namespace
}  // namespace zet
