// The DI condition and serial number pages driven offscreen on the demo line: the condition table from a
// HEX file into one terminal or the target list, with the file chosen for the page's run only and the
// status timer stopped while a load runs; serial numbers from a masked start over the list, the
// question before they pass 999, the numbers erased, and the close refused while a list is worked.

#include <QAction>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include "core/protocol/ProtocolCatalogue.h"
#include "core/shell/CodePage1254.h"
#include "core/shell/UDil.h"
#include "core/shell/WizardRunner.h"
#include "gui/pages/memory/DICondition.h"
#include "gui/pages/memory/ZETSerialNo.h"
#include "gui/shell/QtText.h"
#include "gui/shell/ScanGrid.h"
#include "support/GuiTestSupport.h"

namespace zet {
namespace {

using test::child;
using test::trigger;

// 16 bytes (1..16) at 0xF200, the start of the condition table.
constexpr const char* kConditionHex = ":10F200000102030405060708090A0B0C0D0E0F1076\r\n:00000001FF\r\n";
// The same record with its checksum off by one.
constexpr const char* kDamagedHex = ":10F200000102030405060708090A0B0C0D0E0F1077\r\n:00000001FF\r\n";
// Stands at the settings entry the condition page takes its first file name from, so a test can
// tell whether choosing another file altered the setting.
constexpr const char* kSettingsBios = "/home/teknisyen/bios/zet50.zet";

// Each test gets its own folder holding a good and a damaged HEX file. The helpers look past the
// pages into the simulated terminals, so a test can compare what a page reports with what a
// terminal really took and stored.
class DiSerialPagesTest : public test::DemoLineGuiTest {
protected:
    // The two path members are initialised before this body runs, and the folder they build on
    // belongs to the base class, which is constructed earlier still. That is why the files can be
    // written here.
    DiSerialPagesTest() {
        test::writeFileBytes(conditionFile, kConditionHex);
        test::writeFileBytes(damagedFile, kDamagedHex);
        // The place in the list matters: the second entry is the one read back through
        // kSettingsBiosFile.
        g.SettingsList = {"ZETTools", kSettingsBios, "", "", "", ""};
    }

    // Counts how often a terminal took one command since the demo line was set up. Nothing resets
    // the record between the cases of a test, so callers either compare with an earlier count or
    // expect the total over all cases. The address has to be on the demo line, as the result of
    // find is used at once.
    long taken(int address, std::uint8_t command) {
        const auto& commands = line->find(address)->commandsTaken();
        return std::count(commands.begin(), commands.end(), command);
    }
    // Hands out the terminal's live table and not a copy, so a test can also clear it between two
    // loads.
    std::vector<std::uint8_t>& tableOf(int address) { return line->find(address)->state().memory.diConditions; }
    // The log is kept in code page 1254, while the literals here are UTF-8. Without the conversion
    // a search for Turkish letters such as the ü in "Yüklendi" would fail.
    std::string logText() const { return utf8FromCp1254(test::readFileBytes(g.home.operationLog())); }

    const std::filesystem::path conditionFile = dir.path() / "kosul.hex";
    const std::filesystem::path damagedFile = dir.path() / "bozuk.hex";
};

// True when the table starts with the data of the good file: entry 0 holds 1, entry 1 holds 2, up
// to entry 15 with 16. A zeroed table fails at its first entry. The table needs at least 16
// entries.
bool holdsConditionBytes(const std::vector<std::uint8_t>& table) {
    for (std::size_t i = 0; i < 16; ++i)
        if (table[i] != i + 1) return false;
    return true;
}

TEST_F(DiSerialPagesTest, TheConditionPageShowsItsControlsAndTheList) {
    g.targetList.addresses = {5, 6, 7};
    // Set before the page is built, because the constructor takes the address for spnAdres from
    // it.
    g.targetAddress = 5;
    TFDICondition page(ctx);
    EXPECT_EQ(page.windowTitle(), QString::fromUtf8("DI Condition Yükle"));
    EXPECT_EQ(child<QLineEdit>(page, "editFileName")->text(), kSettingsBios) << "starts from the BIOS file";
    EXPECT_EQ(child<QPushButton>(page, "btnAc")->text(), QString::fromUtf8("Aç"));
    EXPECT_EQ(child<QLabel>(page, "lblListe")->text(), "5-6-7");
    EXPECT_EQ(child<QLabel>(page, "zetAdr")->text(), "");
    EXPECT_EQ(child<QSpinBox>(page, "spnAdres")->value(), 5);
    // The first element spells out std::pair so that the type of the list can be deduced; the bare
    // braces after it convert to that type.
    for (auto [name, text] : {std::pair{"aYukle", "Yükle"}, {"aYukleAll", "Listeyi Yükle"}, {"aIptal", "Iptal"}})
        EXPECT_EQ(child<QAction>(page, name)->text(), QString::fromUtf8(text)) << name;
    EXPECT_FALSE(child<QAction>(page, "aIptal")->isEnabled()) << "only while a list runs";
    EXPECT_TRUE(page.statusTimerActive());

    // A new address is asked for its version numbers at once.
    const long before = taken(6, cmd::kReadIdentity);
    child<QSpinBox>(page, "spnAdres")->setValue(6);
    // The spin box writes through to the shared target address, so the rest of the program follows
    // the change.
    EXPECT_EQ(g.targetAddress, 6);
    EXPECT_EQ(taken(6, cmd::kReadIdentity), before + 1);

    trigger(page, "aGeri");
    EXPECT_EQ(page.state(), kWizardPage2) << "back to the target list";
}

TEST_F(DiSerialPagesTest, AChosenFileServesThePageOnlyAndShowsItsSizeAndDate) {
    TFDICondition page(ctx);
    // Stands in for the file dialog: it is handed the filter the page would show, and the path it
    // returns counts as the user's choice.
    page.setFileChooser([&](QWidget*, const QString& filter) {
        // The description as it is, then the pattern the dialog lists: *.zet.
        EXPECT_EQ(filter, QString::fromUtf8("ZET Bios Dosyası (*.Hex) (*.zet);;Tüm Dosyalar (*.*)"));
        return qs(conditionFile.string());
    });
    child<QPushButton>(page, "btnAc")->click();
    EXPECT_EQ(child<QLineEdit>(page, "editFileName")->text(), qs(conditionFile.string()));
    const QString info = child<QLabel>(page, "lblDosyaBilgi")->text();
    EXPECT_TRUE(info.startsWith(qs(conditionFile.string()))) << info.toStdString();
    // 58 is the size of the good file: the data record has 43 characters, the end record 11, and
    // each is followed by two for its line end, so 45 + 13.
    EXPECT_TRUE(info.contains(QStringLiteral("  58 bayt  "))) << info.toStdString();
    // The choice lives in the edit field only; the setting still names the BIOS file it held
    // before.
    EXPECT_EQ(g.SettingsList.at(kSettingsBiosFile), kSettingsBios);

    // An empty path is what a cancelled dialog gives back. The page must then keep the earlier
    // file and not clear the field.
    page.setFileChooser([](QWidget*, const QString&) { return QString(); });
    child<QPushButton>(page, "btnAc")->click();
    EXPECT_EQ(child<QLineEdit>(page, "editFileName")->text(), qs(conditionFile.string())) << "cancelled: kept";
}

TEST_F(DiSerialPagesTest, TheOpenDialogListsThePatternsAfterTheBar) {
    struct Case {
        // A reference is enough here, since the filter texts are globals that outlive the cases.
        const TextPair& filter;
        std::uint8_t language;
        QStringList listed;
    };
    // The expected pattern is the part after the bar, not the one in the description. For the
    // interpreter table that means *.itf, though the description says *.ITF, a difference that
    // matters on a file system that tells case apart.
    const Case cases[] = {
        {UDil::sDiConditionFileFilter, 0, {"*.zet"}},
        {UDil::sDiConditionFileFilter, 1, {"*.zet"}},
        {UDil::sItFileFilter, 1, {"*.itf"}},  // "Interpreter Table File(*.ITF)|*.itf"
        {UDil::sBiosFileFilter, 0, {"*.zet"}},
    };
    for (const Case& c : cases) {
        // Picks which text of the pair g.text returns, so it has to be set before the filter is
        // built.
        g.languageIndex = c.language;
        QFileDialog dialog;
        // Only Qt's own dialog has a QFileSystemModel among its children; with a native one the
        // lookup below would find nothing.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setNameFilter(qtFileFilter(g.text(c.filter)));
        const auto* model = dialog.findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        // The model's name filters decide which files are listed, so this checks the effect of the
        // filter and not just its wording.
        EXPECT_EQ(model->nameFilters(), c.listed) << g.text(c.filter);
    }
}

TEST_F(DiSerialPagesTest, WithoutAFileNeitherLoadSendsAnything) {
    g.targetList.addresses = {5, 6};
    g.targetAddress = 5;
    TFDICondition page(ctx);
    // The constructor has already filled the field from the settings, so it must be emptied to
    // reach the case without a file.
    child<QLineEdit>(page, "editFileName")->clear();
    for (const char* action : {"aYukle", "aYukleAll"}) {
        recorder.messages.clear();
        trigger(page, action);
        ASSERT_EQ(recorder.messages.size(), 1u) << action;
        EXPECT_EQ(recorder.messages[0].kind, MessageKind::Warning) << action;
        EXPECT_EQ(recorder.messages[0].text, QString::fromUtf8("Bios Dosyası Bölümünden\nZET Bios Dosyasını Seçiniz."))
            << action;
    }
    // Counts cannot be negative, so a sum of zero proves that neither terminal took a block.
    EXPECT_EQ(taken(5, cmd::kWriteDiConditionBlock) + taken(6, cmd::kWriteDiConditionBlock), 0);
    EXPECT_EQ(logText(), "");
}

// One load into a single terminal with its expected outcome. The message and the status are
// separate because a successful load shows no message but still sets the status label.
struct LoadCase {
    const char* name;
    int address;
    const char* file;  // in the test's folder
    const char* message;  // none when empty
    const char* status;   // lblPrgBar afterwards
    bool loaded;
};

TEST_F(DiSerialPagesTest, YukleLoadsTheTargetOrShowsWhyNot) {
    const LoadCase cases[] = {
        {"a 5.0", 5, "kosul.hex", "", "Yüklendi", true},
        {"a damaged file", 6, "bozuk.hex", "Dosya Açılamadı", "Hata Oluştu", false},
        {"a file that is not there", 6, "yok.hex", "Dosya Açılamadı", "Hata Oluştu", false},
        {"a KeyZET 4.0", 4, "kosul.hex", "ZET Versiyonu Uyumlu Değil", "Hata Oluştu", false},
        {"a 2.1 at its 19,200", 7, "kosul.hex", "Bağlantı Kopuk", "Hata Oluştu", false},
    };
    // The cases share one demo line and one log, while each gets a page of its own. What the
    // terminals took therefore adds up and is checked after the loop.
    for (const LoadCase& c : cases) {
        recorder.messages.clear();
        // Has to come before the page is constructed, which reads its target from here.
        g.targetAddress = c.address;
        TFDICondition page(ctx);
        child<QLineEdit>(page, "editFileName")->setText(qs((dir.path() / c.file).string()));
        trigger(page, "aYukle");
        // An empty message in the table means that success is silent: no dialog at all, just the
        // status label.
        if (*c.message == '\0') {
            EXPECT_TRUE(recorder.messages.empty()) << c.name;
        } else {
            // A damaged file has its reason shown first; the failure is the result text alone, in the
            // message dialog without caption.
            const bool damaged = std::string(c.file) == "bozuk.hex";
            // Only the damaged file gives two messages, the parser's reason and then the result. A
            // missing file or an unsuitable terminal gives the result alone.
            ASSERT_EQ(recorder.messages.size(), damaged ? 2u : 1u) << c.name;
            if (damaged) {
                EXPECT_EQ(recorder.messages[0].kind, MessageKind::Error) << c.name;
                EXPECT_EQ(recorder.messages[0].text, QString::fromUtf8("Hex dosyası, satır 1: sağlama toplamı tutmuyor"));
            }
            const test::RecordedMessage& failure = recorder.messages.back();
            EXPECT_EQ(failure.kind, MessageKind::Info) << c.name;
            EXPECT_EQ(failure.title, "") << c.name;
            EXPECT_EQ(failure.text, QString::fromUtf8(c.message)) << c.name << ": " << failure.text.toStdString();
        }
        EXPECT_EQ(child<QLabel>(page, "lblPrgBar")->text(), QString::fromUtf8(c.status)) << c.name;
        // The bar goes back to zero after a failure as well as after a success, so its value says
        // nothing about the outcome; the label does.
        EXPECT_EQ(child<QProgressBar>(page, "PrgBarSetupYukle")->value(), 0) << c.name;
        EXPECT_EQ(holdsConditionBytes(tableOf(c.address)), c.loaded) << c.name;
        // The timer was stopped for the load and must be running again on each path out of it,
        // failures included.
        EXPECT_TRUE(page.statusTimerActive()) << c.name;
        EXPECT_TRUE(child<QAction>(page, "aYukle")->isEnabled()) << c.name;
        page.close();
    }
    EXPECT_EQ(taken(5, cmd::kWriteDiConditionBlock), 1) << "16 bytes: one block";
    EXPECT_EQ(tableOf(5)[64], 0) << "the block after is not written";
    // Address 6 was used with the damaged and the missing file. Both are turned down before a
    // block goes out, so a bad file cannot leave a table half written.
    EXPECT_EQ(taken(6, cmd::kWriteDiConditionBlock), 0);
    const std::string log = logText();
    EXPECT_NE(log.find("BIOS Yüklendi"), std::string::npos) << log;
    EXPECT_NE(log.find(conditionFile.string()), std::string::npos) << log;
}

// The checks run inside the progress bar's signal, which is emitted in the middle of the load.
// That makes it possible to look at the page and click on it while the load is still on the stack.
TEST_F(DiSerialPagesTest, TheLoadRunsWithTheTimerStoppedAndThePageStaysOpenMeanwhile) {
    g.targetAddress = 5;
    TFDICondition page(ctx);
    // The page has to be visible first, or the check at the end that it stayed open would mean
    // nothing.
    page.show();
    child<QLineEdit>(page, "editFileName")->setText(qs(conditionFile.string()));
    bool checked = false;
    QObject::connect(child<QProgressBar>(page, "PrgBarSetupYukle"), &QProgressBar::valueChanged, &page, [&](int value) {
        // Acts on the first value above zero only. The flag is set before the checks, so anything
        // they cause that moves the bar again does not repeat them.
        if (checked || value == 0) return;
        checked = true;
        EXPECT_FALSE(page.statusTimerActive());
        for (const char* name : {"aYukle", "aYukleAll", "aGeri", "acik"})
            EXPECT_FALSE(child<QAction>(page, name)->isEnabled()) << name;
        EXPECT_FALSE(child<QSpinBox>(page, "spnAdres")->isEnabled());
        EXPECT_FALSE(child<QLineEdit>(page, "editFileName")->isEnabled());
        EXPECT_FALSE(child<QPushButton>(page, "btnAc")->isEnabled());
        page.close();            // refused while it loads
        trigger(page, "aYukle");  // a second click starts nothing
    });
    trigger(page, "aYukle");
    // Without this the test would pass even if the bar had not moved and none of the checks above
    // had run.
    EXPECT_TRUE(checked);
    // The single message is the refused close. The second click added neither a message nor, as
    // the count below shows, a second block.
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, QString::fromUtf8("İşlem Bitmeden Sayfa Kapatılamaz"));
    EXPECT_TRUE(page.isVisible());
    EXPECT_EQ(taken(5, cmd::kWriteDiConditionBlock), 1);
    EXPECT_TRUE(page.statusTimerActive());
    EXPECT_TRUE(child<QAction>(page, "aYukle")->isEnabled());
}

// A run over the list with its whole report: one entry per terminal in list order, each ended by a
// carriage return.
struct ListCase {
    const char* name;
    const char* file;
    const char* report;
};

TEST_F(DiSerialPagesTest, YukleAllLoadsEveryTerminalOfTheListAndReports) {
    const ListCase cases[] = {
        {"a good file", "kosul.hex", "ZET 5-----Tamam\rZET 7-----Bağlantı Kopuk\rZET 6-----Tamam\r"},
        {"a damaged file", "bozuk.hex",
         "ZET 5-----Dosya Açılamadı\rZET 7-----Bağlantı Kopuk\rZET 6-----Dosya Açılamadı\r"},
    };
    // The terminal that cannot be reached stands in the middle, so the run has to go on past a
    // failure to get to 6. The order 5, 7, 6 also shows that the list is not sorted.
    g.targetList.addresses = {5, 7, 6};
    for (const ListCase& c : cases) {
        recorder.messages.clear();
        // The good case leaves 1 to 16 in both tables. Without clearing them the damaged case
        // would find those bytes and look as if it had loaded.
        std::fill(tableOf(5).begin(), tableOf(5).end(), std::uint8_t{0});
        std::fill(tableOf(6).begin(), tableOf(6).end(), std::uint8_t{0});
        // Starting from 5 makes sure that the 6 seen in the spin box afterwards comes from
        // following the list.
        g.targetAddress = 5;
        TFDICondition page(ctx);
        child<QLineEdit>(page, "editFileName")->setText(qs((dir.path() / c.file).string()));
        trigger(page, "aYukleAll");
        const bool good = std::string(c.file) == "kosul.hex";
        // A damaged file's reason comes once, before the first terminal.
        ASSERT_EQ(recorder.messages.size(), good ? 1u : 2u) << c.name;
        if (!good) {
            EXPECT_EQ(recorder.messages[0].text, QString::fromUtf8("Hex dosyası, satır 1: sağlama toplamı tutmuyor"));
        }
        const test::RecordedMessage& report = recorder.messages.back();
        EXPECT_EQ(report.kind, MessageKind::Info) << c.name;
        EXPECT_EQ(report.title, "") << c.name;
        EXPECT_EQ(report.text, QString::fromUtf8(c.report)) << c.name;
        // With the damaged file the tables must still be as cleared above, for both terminals that
        // could be reached.
        EXPECT_EQ(holdsConditionBytes(tableOf(5)), good) << c.name;
        EXPECT_EQ(holdsConditionBytes(tableOf(6)), good) << c.name;
        EXPECT_EQ(child<QLabel>(page, "zetAdr")->text(), "6") << c.name;
        // The position counts terminals worked, not successes: 3 of 3 although 7 failed.
        EXPECT_EQ(child<QLabel>(page, "lblSira")->text(), "3 / 3") << c.name;
        EXPECT_EQ(child<QSpinBox>(page, "spnAdres")->value(), 6) << "follows the list: " << c.name;
        EXPECT_TRUE(page.statusTimerActive()) << c.name;
        page.close();
    }
    // Two lists ran, each reading the version of 6 once. A change of the spin box by hand asks for
    // the version as well, so a higher count would mean that following the list had set off that
    // question too.
    EXPECT_EQ(taken(6, cmd::kReadIdentity), 2) << "one version read a list, none for following the list";
}

TEST_F(DiSerialPagesTest, YukleAllRefusesAFileThatCannotBeReadAndCancelEndsTheList) {
    g.targetList.addresses = {5, 6};
    g.targetAddress = 5;
    TFDICondition page(ctx);
    page.show();
    child<QLineEdit>(page, "editFileName")->setText(qs((dir.path() / "yok.hex").string()));
    trigger(page, "aYukleAll");
    // A missing file stops the run before the first terminal: one error and no report. A damaged
    // file is treated differently, as there the list is run and each terminal gets its line.
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(recorder.messages[0].text,
              QString::fromUtf8("Dosya Açılamadı: ") + qs((dir.path() / "yok.hex").string()) + ": böyle bir dosya yok");

    recorder.messages.clear();
    child<QLineEdit>(page, "editFileName")->setText(qs(conditionFile.string()));
    bool cancelled = false;
    QObject::connect(child<QProgressBar>(page, "PrgBarSetupYukle"), &QProgressBar::valueChanged, &page, [&](int value) {
        // Cancels at the first sign of progress, which is while terminal 5 is being loaded. The
        // flag keeps later steps of the bar from cancelling again.
        if (cancelled || value == 0) return;
        cancelled = true;
        EXPECT_TRUE(child<QAction>(page, "aIptal")->isEnabled());
        trigger(page, "aIptal");
    });
    trigger(page, "aYukleAll");
    ASSERT_EQ(recorder.messages.size(), 1u);
    // The report keeps the line of the terminal that was finished and ends with the cancel text; 6
    // was not begun and has no line.
    EXPECT_EQ(recorder.messages[0].text, QString::fromUtf8("ZET 5-----Tamam\rİşlem İptal Edildi"));
    EXPECT_TRUE(holdsConditionBytes(tableOf(5))) << "the terminal in hand is finished";
    EXPECT_EQ(taken(6, cmd::kWriteDiConditionBlock), 0);
    EXPECT_FALSE(child<QAction>(page, "aIptal")->isEnabled());
}

TEST_F(DiSerialPagesTest, TheSerialPageStartsWithTheFactoryGroupAndTakesDigitsOnly) {
    g.targetList.addresses = {5, 6};
    // Both values are the opposite of what the page sets when it opens, so the checks below show
    // that the constructor changed them.
    g.autoRetry = 0;
    g.abortFlag = 1;
    TFZETSerialNo page(ctx);
    EXPECT_EQ(page.windowTitle(), "ZET Serial No");
    EXPECT_EQ(g.autoRetry, 1);
    EXPECT_EQ(g.abortFlag, 0);
    EXPECT_EQ(child<QLabel>(page, "lblListe")->text(), "5-6");
    EXPECT_EQ(child<QLabel>(page, "zetAdr")->text(), "");
    EXPECT_EQ(child<QLabel>(page, "lblSeriNo")->text(), QString::fromUtf8("Verilen ZET Seri No ile Başla :"));
    for (auto [name, text] : {std::pair{"aSeriNoYukle", "Listedekilere Yükle"}, {"aListeyiSil", "Listedekileri Sil"}})
        EXPECT_EQ(child<QAction>(page, name)->text(), QString::fromUtf8(text)) << name;
    EXPECT_TRUE(child<QAction>(page, "aIptal")->isEnabled()) << "there from the start";
    trigger(page, "aIptal");  // nothing to stop
    // A cancel with no list running must not leave the flag raised, or it could be taken for a
    // cancel of the next list.
    EXPECT_EQ(g.abortFlag, 0);
    auto* field = child<QLineEdit>(page, "EditSerialNo");
    // displayText shows the mask with its open places. Only the leading 50 is filled in, and seven
    // digits are left to type.
    EXPECT_EQ(field->displayText(), "50-__-__-___");
    field->clear();
    // Typing goes in at the cursor, so it is put at the first place of the mask; the 50 has to be
    // typed again after clearing.
    field->setCursorPosition(0);
    // The nine digits among these keys are 5 0 1 2 3 4 5 6 7. They fill the mask in that order,
    // whatever is typed between them.
    QTest::keyClicks(field, "5a0-1 2x34567");
    EXPECT_EQ(field->text(), "50-12-34-567") << "letters and blanks are not taken";
    QTest::keyClicks(field, "8");
    EXPECT_EQ(field->text(), "50-12-34-567") << "no room for a tenth digit";

    trigger(page, "aGeri");
    EXPECT_EQ(page.state(), kWizardPage2);
}

TEST_F(DiSerialPagesTest, AStartNotTypedToItsEndIsInvalidAndSendsNothing) {
    g.targetList.addresses = {5, 6};
    TFZETSerialNo page(ctx);
    auto* field = child<QLineEdit>(page, "EditSerialNo");
    // A full number has nine digits. These inputs have none, two, six and eight, so the last is a
    // single digit short and must still be refused.
    for (const char* typed : {"", "50", "501234", "50123400"}) {
        recorder.messages.clear();
        // The same page serves all inputs, so what the one before left in the field has to go
        // first.
        field->clear();
        field->setCursorPosition(0);
        QTest::keyClicks(field, typed);
        trigger(page, "aSeriNoYukle");
        ASSERT_EQ(recorder.messages.size(), 1u) << typed;
        EXPECT_EQ(recorder.messages[0].kind, MessageKind::Plain) << typed;
        EXPECT_EQ(recorder.messages[0].text, QString::fromUtf8("Geçersiz ZET Seri No")) << typed;
    }
    recorder.messages.clear();
    // A page whose field was not touched, as the loop above replaced the text each time. Its
    // prefilled 50 alone must not pass as a start.
    TFZETSerialNo fresh(ctx);
    trigger(fresh, "aSeriNoYukle");
    ASSERT_EQ(recorder.messages.size(), 1u) << "the start as the page opens";
    EXPECT_EQ(recorder.messages[0].text, QString::fromUtf8("Geçersiz ZET Seri No"));
    EXPECT_EQ(taken(5, cmd::kWriteSerialNumber) + taken(6, cmd::kWriteSerialNumber), 0);
    EXPECT_EQ(logText(), "");
}

// The last three digits go up by one for each terminal, keeping their leading zeros. From 008 that
// gives 008 to terminal 5, 009 to terminal 7 and 010 to terminal 6.
TEST_F(DiSerialPagesTest, SeriNoYukleNumbersTheListAndReports) {
    g.targetList.addresses = {5, 7, 6};
    TFZETSerialNo page(ctx);
    page.show();
    child<QLineEdit>(page, "EditSerialNo")->setText("50-12-34-008");
    bool checked = false;
    // Runs at the list's first turn of the window.
    QTimer::singleShot(0, &page, [&] {
        checked = true;
        EXPECT_TRUE(page.operationRunning());
        for (const char* name : {"aSeriNoYukle", "aListeyiSil", "aGeri", "acik"})
            EXPECT_FALSE(child<QAction>(page, name)->isEnabled()) << name;
        EXPECT_TRUE(child<QAction>(page, "aIptal")->isEnabled());
        EXPECT_FALSE(child<QLineEdit>(page, "EditSerialNo")->isEnabled());
        // The refusal is the first of the two messages expected below; the report of the list is
        // the second.
        page.close();                   // refused while the list is worked
        trigger(page, "aSeriNoYukle");   // a second click starts nothing
    });
    // Returns only when the list is done. The timer set above can fire during this call because
    // the page lets events through while it works.
    trigger(page, "aSeriNoYukle");
    EXPECT_TRUE(checked);
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[0].text, QString::fromUtf8("İşlem Bitmeden Sayfa Kapatılamaz"));
    EXPECT_EQ(recorder.messages[1].title, "");
    EXPECT_EQ(recorder.messages[1].text, QString::fromUtf8("501234008ZET 5-----Tamam\r"
                                                           "501234009ZET 7-----Bağlantı Kopuk\r"
                                                           "501234010ZET 6-----Tamam\r"))
        << "7 uses its number up";
    EXPECT_TRUE(page.isVisible());
    EXPECT_EQ(line->find(5)->state().serialNumber, "501234008");
    // The failure of 7 does not hand 009 on to the next terminal, so the numbers in the terminals
    // match those in the report.
    EXPECT_EQ(line->find(6)->state().serialNumber, "501234010");
    // Still one write, although the action was triggered a second time during the run.
    EXPECT_EQ(taken(5, cmd::kWriteSerialNumber), 1);
    EXPECT_EQ(child<QLabel>(page, "zetAdr")->text(), "6");
    EXPECT_EQ(child<QLabel>(page, "lblSira")->text(), "3 / 3");
    EXPECT_TRUE(child<QAction>(page, "aIptal")->isEnabled()) << "not cancelled: as it was";
    EXPECT_FALSE(port.isOpen()) << "open only while the list is worked";
    const std::string log = logText();
    EXPECT_NE(log.find("ZET Seri No Yükleme"), std::string::npos) << log;
    EXPECT_NE(log.find("501234010"), std::string::npos) << log;
}

TEST_F(DiSerialPagesTest, CancelEndsTheListAndStaysDisabledUntilTheNextList) {
    g.targetList.addresses = {5, 6};
    TFZETSerialNo page(ctx);
    child<QLineEdit>(page, "EditSerialNo")->setText("50-12-34-008");
    // The timer is due at once, so it fires the first time the list lets events through, which is
    // before terminal 5 is written.
    QTimer::singleShot(0, &page, [&] { trigger(page, "aIptal"); });
    trigger(page, "aSeriNoYukle");
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, QString::fromUtf8("İşlem İptal Edildi")) << "seen before the first terminal";
    EXPECT_EQ(taken(5, cmd::kWriteSerialNumber), 0);
    // After a cancelled list the action stays off, unlike after a list that ran to its end, where
    // it is left enabled.
    EXPECT_FALSE(child<QAction>(page, "aIptal")->isEnabled());

    // The state is taken from inside the second list, to show that the action comes back at the
    // start of a run and not just at its end.
    bool seen = false;
    QTimer::singleShot(0, &page, [&] { seen = child<QAction>(page, "aIptal")->isEnabled(); });
    trigger(page, "aListeyiSil");
    EXPECT_TRUE(seen) << "the next list enables it";
    EXPECT_TRUE(child<QAction>(page, "aIptal")->isEnabled());
}

// With two terminals and a start at 999 the second number no longer fits in three digits. The page
// asks before it sends anything, and on yes it goes on at 000 with the leading 501234 unchanged.
TEST_F(DiSerialPagesTest, NumbersPassing999AreAskedForFirst) {
    g.targetList.addresses = {5, 6};
    TFZETSerialNo page(ctx);
    child<QLineEdit>(page, "EditSerialNo")->setText("50-12-34-999");
    // No answer has been queued for the recorder, so the question is not confirmed and the list
    // must not start.
    trigger(page, "aSeriNoYukle");
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].kind, MessageKind::Question);
    EXPECT_TRUE(
        recorder.messages[0].text.startsWith(QString::fromUtf8("Sıra numaraları 999'dan sonra 000'dan devam edecek.")));
    EXPECT_EQ(taken(5, cmd::kWriteSerialNumber) + taken(6, cmd::kWriteSerialNumber), 0) << "answered no";

    recorder.messages.clear();
    // Queued before the action is triggered, because the question is answered while that call is
    // still running.
    recorder.answers = {kAnswerYes};
    trigger(page, "aSeriNoYukle");
    ASSERT_EQ(recorder.messages.size(), 2u);
    // The question is message 0 again, so the report is message 1.
    EXPECT_EQ(recorder.messages[1].text, QString::fromUtf8("501234999ZET 5-----Tamam\r501234000ZET 6-----Tamam\r"));
    EXPECT_EQ(line->find(6)->state().serialNumber, "501234000");
}

TEST_F(DiSerialPagesTest, ListeyiSilErasesTheNumbersAndReports) {
    g.targetList.addresses = {5, 6};
    // Gives the terminal a number of its own first, so that the erasing has something to remove.
    line->find(6)->state().serialNumber = "K50000006";
    TFZETSerialNo page(ctx);
    trigger(page, "aListeyiSil");
    // The only message is the report: erasing starts without asking first.
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].kind, MessageKind::Info);
    EXPECT_EQ(recorder.messages[0].text, QString::fromUtf8("ZET 5-----Tamam\rZET 6-----Tamam\r"));
    // An erased number is stored as blanks, not as an empty string, so code that tests for a
    // missing number has to expect blanks.
    EXPECT_EQ(line->find(6)->state().serialNumber, "         ");
    EXPECT_NE(logText().find("ZET Seri No Silme"), std::string::npos);
}

}  // namespace
}  // namespace zet
