// The sector erase and password pages driven offscreen on the demo line: the erase with its status
// timer stopped while it runs and left stopped after a failed version read, the close refused meanwhile;
// the password typed masked twice, a mismatch that sends nothing, the list's report, the fields emptied
// afterwards and no password in the log.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include "core/protocol/ProtocolCatalogue.h"
#include "core/shell/CodePage1254.h"
#include "core/shell/WizardRunner.h"
#include "gui/pages/memory/FlashDeleteSector.h"
#include "gui/pages/memory/FlashPassword.h"
#include "gui/shell/QtText.h"
#include "support/GuiTestSupport.h"

namespace zet {
namespace {

using test::child;
using test::trigger;

// Runs the sector erase and password pages against simulated terminals and checks the messages,
// the commands each terminal took, its memory and the operation log. Triggering an action returns
// only when the whole operation is over, so the tests look inside a running one from a progress
// bar signal or a zero timer. Addresses and lists are set in g before a page is built, because the
// page reads them then.
class SectorPasswordPagesTest : public test::DemoLineGuiTest {
protected:
    const std::vector<std::uint8_t>& takenBy(int address) { return line->find(address)->commandsTaken(); }
    // Hands out the flash by reference, so a test can fill sectors beforehand and look at the same
    // memory afterwards.
    sim::LazyMemory& flashOf(int address) { return line->find(address)->state().memory.flash; }
    // Reads the file anew at each call and converts it from code page 1254, so its Turkish letters
    // compare with the UTF-8 literals here.
    std::string logText() const { return utf8FromCp1254(test::readFileBytes(g.home.operationLog())); }
};

// One erase attempt and its expected outcome. The address and speed go into g before the page is
// built, first and last into its spin boxes, and exactly one message of the given kind and text
// must follow.
struct EraseCase {
    const char* name;
    int address;
    int baudIndex;
    int first, last;
    MessageKind kind;
    const char* message;
    bool pollingAfter;  // the status timer runs again afterwards
};

TEST_F(SectorPasswordPagesTest, SektorSilErasesOrShowsWhyNotAndPollsAgainUnlessTheVersionReadFailed) {
    const EraseCase cases[] = {
        {"a 5.0", 5, kBaudIndex115200, 5, 6, MessageKind::Info, "Sektörler silindi", true},
        {"a 2.1 at its 19,200", 7, 1, 5, 6, MessageKind::Error, "Tanımsız Komut", true},
        {"a range upside down", 5, kBaudIndex115200, 7, 5, MessageKind::Error, "Hatalı sektör no girişi", true},
        {"nobody", 99, kBaudIndex115200, 5, 6, MessageKind::Info, "Bağlantı Kopuk", false},
    };
    // Sectors are 128 bytes here, so this fills sectors 5 to 7, bytes 640 to 1023. The value only
    // has to differ from 0xFF, which an erased byte holds.
    std::fill(flashOf(5).begin() + 5 * 128, flashOf(5).begin() + 8 * 128, std::uint8_t{0x11});
    for (const EraseCase& c : cases) {
        recorder.messages.clear();
        g.targetAddress = c.address;
        g.baudIndex = c.baudIndex;
        // A new page for each case, so a status timer left stopped by one cannot affect the next.
        TFFlashDeleteSector page(ctx);
        EXPECT_EQ(page.windowTitle(), "Sector Sil");
        EXPECT_EQ(child<QSpinBox>(page, "spnAdres")->value(), c.address);
        EXPECT_TRUE(page.statusTimerActive());
        auto* start = child<QSpinBox>(page, "spnStartSektorAdr");
        auto* end = child<QSpinBox>(page, "spnEndSektorAdr");
        EXPECT_EQ(start->minimum(), 1) << "sector 0 is the password's";
        EXPECT_EQ(end->maximum(), 4095);
        start->setValue(c.first);
        end->setValue(c.last);
        trigger(page, "aSektorSil");
        ASSERT_EQ(recorder.messages.size(), 1u) << c.name;
        EXPECT_EQ(recorder.messages[0].kind, c.kind) << c.name;
        EXPECT_EQ(recorder.messages[0].text, QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(page.statusTimerActive(), c.pollingAfter) << c.name;
        EXPECT_EQ(child<QProgressBar>(page, "PrgBarSetupYukle")->value(), 0) << c.name;
        EXPECT_TRUE(child<QAction>(page, "aSektorSil")->isEnabled()) << c.name;
        page.close();
    }
    const auto& flash = flashOf(5);
    // The last sector is included: 5 to 6 clears bytes 640 to 895, and byte 896, the first of
    // sector 7, keeps its 0x11.
    EXPECT_TRUE(std::all_of(flash.begin() + 5 * 128, flash.begin() + 7 * 128, [](std::uint8_t b) { return b == 0xFF; }));
    EXPECT_EQ(flash[7 * 128], 0x11) << "sector 7 was not in the range";
    // Terminal 5 appears in two cases but took one erase command, so the upside-down range was
    // refused before anything was erased.
    EXPECT_EQ(std::count(takenBy(5).begin(), takenBy(5).end(), cmd::kEraseFlashSectors), 1);
    // The 2.1 terminal never got the command; its error message came without an erase being tried.
    EXPECT_EQ(std::count(takenBy(7).begin(), takenBy(7).end(), cmd::kEraseFlashSectors), 0);
}

TEST_F(SectorPasswordPagesTest, TheEraseRunsWithTheTimerStoppedAndThePageStaysOpenMeanwhile) {
    g.targetAddress = 5;
    TFFlashDeleteSector page(ctx);
    page.show();
    child<QSpinBox>(page, "spnStartSektorAdr")->setValue(100);
    child<QSpinBox>(page, "spnEndSektorAdr")->setValue(103);
    bool checked = false;
    // The slot runs inside the erase, at the first progress value other than 0. The flag is set
    // before the close and the second click, so progress signals that follow do not repeat them.
    QObject::connect(child<QProgressBar>(page, "PrgBarSetupYukle"), &QProgressBar::valueChanged, &page, [&](int value) {
        if (checked || value == 0) return;
        checked = true;
        EXPECT_FALSE(page.statusTimerActive());
        EXPECT_FALSE(child<QAction>(page, "aSektorSil")->isEnabled());
        EXPECT_FALSE(child<QAction>(page, "acik")->isEnabled());
        EXPECT_FALSE(child<QSpinBox>(page, "spnAdres")->isEnabled());
        EXPECT_FALSE(child<QSpinBox>(page, "spnEndSektorAdr")->isEnabled());
        page.close();                  // refused while it erases
        trigger(page, "aSektorSil");   // a second click starts nothing
    });
    trigger(page, "aSektorSil");
    // Without this the test could pass with the checks in the slot never run.
    EXPECT_TRUE(checked);
    // The order counts: the refused close is reported during the erase, the result after it. A
    // second erase started by the inner click would show up here or in the command count below.
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[0].text, QString::fromUtf8("İşlem Bitmeden Sayfa Kapatılamaz"));
    EXPECT_EQ(recorder.messages[1].text, QString::fromUtf8("Sektörler silindi"));
    EXPECT_TRUE(page.isVisible());
    // Four sectors, 100 to 103, go out as a single command with a range.
    EXPECT_EQ(std::count(takenBy(5).begin(), takenBy(5).end(), cmd::kEraseFlashSectors), 1);
    EXPECT_TRUE(page.statusTimerActive());
    EXPECT_NE(logText().find("Baş Sektor:100 Son Sektor:103"), std::string::npos);
    // Going back is possible again once the erase is over.
    trigger(page, "aGeri");
    EXPECT_EQ(page.state(), kWizardPage1);
}

TEST_F(SectorPasswordPagesTest, ThePasswordIsTypedMaskedTwiceAndMustMatch) {
    // The page joins the list with dashes, so 5 and 6 show as "5-6".
    g.targetList.addresses = {5, 6};
    TFFlashPassword page(ctx);
    EXPECT_EQ(page.windowTitle(), QString::fromUtf8("ZET Şifresini Değiştir"));
    EXPECT_EQ(child<QLabel>(page, "lblListe")->text(), "5-6");
    EXPECT_EQ(child<QLabel>(page, "zetAdr")->text(), "");
    auto* password = child<QLineEdit>(page, "txtPassword");
    auto* again = child<QLineEdit>(page, "txtPasswordAgain");
    for (QLineEdit* field : {password, again}) {
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
        // Sent as key strokes, so the field's input rules apply as they do to a user. The a, the
        // dash and the space are dropped, which leaves 123456789, and the ninth digit no longer
        // fits.
        QTest::keyClicks(field, "12a3-4 56789");
        EXPECT_EQ(field->text(), "12345678") << "digits only, at most 8";
        field->clear();
    }
    QTest::keyClicks(password, "1234");
    // The same digits in another order, so comparing only the length or the set of digits would
    // not catch it.
    QTest::keyClicks(again, "1243");
    trigger(page, "aListeDegistir");
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(recorder.messages[0].text, QString::fromUtf8("Girilen Şifreler Aynı Değil. Hiçbir ZETye Gönderilmedi."));
    // The list is wholly empty, so neither opening the page nor the refused action sent this
    // terminal a command.
    EXPECT_TRUE(takenBy(5).empty()) << "nothing sent";
    EXPECT_EQ(logText(), "");
}

TEST_F(SectorPasswordPagesTest, ListeDegistirWritesEveryTerminalReportsAndForgetsThePassword) {
    // Not in ascending order, with the terminal that fails in the middle: the report must keep
    // this order, and the work must go on to 6 after 7 has failed.
    g.targetList.addresses = {5, 7, 6};
    // Turns packet dumps on. Without them the log would hold no packet bytes, and finding no
    // password in it would show little.
    g.packetLogging = 1;
    TFFlashPassword page(ctx);
    page.show();
    QTest::keyClicks(child<QLineEdit>(page, "txtPassword"), "97531");
    QTest::keyClicks(child<QLineEdit>(page, "txtPasswordAgain"), "97531");
    bool checked = false;
    // Runs at the list's first turn of the window.
    QTimer::singleShot(0, &page, [&] {
        checked = true;
        EXPECT_TRUE(page.operationRunning());
        EXPECT_FALSE(child<QAction>(page, "aListeDegistir")->isEnabled());
        EXPECT_FALSE(child<QAction>(page, "aGeri")->isEnabled());
        EXPECT_FALSE(child<QLineEdit>(page, "txtPassword")->isEnabled());
        // Refused while the list is worked; this brings the first of the two messages checked
        // below.
        page.close();
    });
    trigger(page, "aListeDegistir");
    EXPECT_TRUE(checked);
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[0].text, QString::fromUtf8("İşlem Bitmeden Sayfa Kapatılamaz"));
    EXPECT_EQ(recorder.messages[1].title, "");
    // One entry for each terminal, ended by a carriage return alone, with the result padded to 20
    // characters: "Tamam" gets 15 spaces, "Bağlantı Kopuk" gets 6.
    EXPECT_EQ(recorder.messages[1].text, QString::fromUtf8("ZET 5-----Tamam               \r"
                                                           "ZET 7-----Bağlantı Kopuk      \r"
                                                           "ZET 6-----Tamam               \r"))
        << "7 talks at 19,200 bit/s only";
    EXPECT_TRUE(page.isVisible());
    EXPECT_EQ(line->find(5)->state().memory.terminalPassword(), "97531");
    EXPECT_EQ(line->find(6)->state().memory.terminalPassword(), "97531");
    // Keeps the last address worked.
    EXPECT_EQ(child<QLabel>(page, "zetAdr")->text(), "6");
    EXPECT_EQ(child<QLineEdit>(page, "txtPassword")->text(), "");
    EXPECT_EQ(child<QLineEdit>(page, "txtPasswordAgain")->text(), "");
    EXPECT_FALSE(port.isOpen()) << "open only while the list is worked";
    const std::string log = logText();
    EXPECT_NE(log.find("PC  to ZET 5:"), std::string::npos) << "packets were dumped";
    EXPECT_EQ(log.find("97531"), std::string::npos);
    // The password's characters as decimal codes, 9 being 57 and 1 being 49, joined by dashes. It
    // must not appear in this form either, which the search for the plain text would miss.
    EXPECT_EQ(log.find("57-55-53-51-49"), std::string::npos) << log;

    trigger(page, "aGeri");
    // This page goes back to the second wizard page, whereas the erase page goes back to the
    // first.
    EXPECT_EQ(page.state(), kWizardPage2);
}

TEST_F(SectorPasswordPagesTest, TheListShowsTwentyAddressesALine) {
    for (std::uint8_t a = 1; a <= 21; ++a) g.targetList.addresses.push_back(a);
    TFFlashPassword page(ctx);
    const QStringList lines = child<QLabel>(page, "lblListe")->text().split('\n');
    ASSERT_EQ(lines.size(), 2);
    // Twenty addresses have 19 dashes between them; the twentieth follows the last address before
    // the break, as in "19-20-", then "21" on the next line.
    EXPECT_EQ(lines[0].count('-'), 20);
    EXPECT_EQ(lines[1], "21");
}

}  // namespace
}  // namespace zet
