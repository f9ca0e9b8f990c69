// The detailed scan's popup menu driven offscreen on the demo line (virtual clock): what it offers
// for each kind of row, an action from the menu to the rescanned row, the input boxes' checks and the
// refusal while a scan runs.

#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <QTableWidget>
#include <QTimer>

#include "gui/pages/network/NetScan2.h"
#include "gui/shell/QtText.h"
#include "sim/Scenario.h"
#include "sim/state/BiosImage.h"
#include "support/GuiTestSupport.h"

namespace zet {
namespace {

using test::child;
using test::trigger;

class ScanActionsPageTest : public test::DemoLineGuiTest {
protected:
    ScanActionsPageTest() {
        page.show();
        page.setTextAsker([this](QWidget*, const QString& title, const QString& prompt, const QString& initial) {
            asked.push_back(title + "|" + prompt + "|" + initial);
            std::optional<QString> answer;
            if (!typed.empty()) {
                answer = typed.front();
                typed.pop_front();
            }
            return answer;
        });
        page.setOpenFileChooser([this](QWidget*) { return chosenFile; });
    }
    // Lists the terminals at `addresses` at 115,200 bit/s, as the scan would.
    void listTerminals(std::initializer_list<int> addresses) {
        g.baudIndex = kBaudIndex115200;
        ASSERT_EQ(lineWorker.call([&] { return port.PreparePort(); }), 0);
        for (int a : addresses) page.scanSingleAddress(a);
    }
    int rowOf(int address) const {
        for (std::size_t r = 0; r < page.rows().size(); ++r)
            if (page.rows()[r].address == address) return static_cast<int>(r);
        return -1;
    }
    void select(int address) {
        const int row = rowOf(address);
        ASSERT_GE(row, 0) << address;
        page.grid()->selectRow(row);
        page.preparePopupMenu();
    }
    bool enabled(const char* item) { return child<QAction>(page, item)->isEnabled(); }

    // Built together with the fixture, before a test's body runs, so whatever a test changes in g
    // reaches a page that already exists.
    TFNetScan2 page{ctx};
    std::deque<QString> typed;
    std::vector<QString> asked;
    QString chosenFile;
};

TEST_F(ScanActionsPageTest, PopupOffersWhatEachRowTakes) {
    listTerminals({1, 9, 12});
    // p1 stands for the items PMPrm1 and PMPrm2, p3 for PMPrm3 and PMPrm4, bios for PMBiosYukle
    // and qc for PMHataKodu.
    struct Case { int address; bool p1, p3, bios, qc; };
    // 1 runs 5.41, 9 runs 5.20 (no parameters), 12 is in setup mode (BIOS only).
    const Case cases[] = {{1, true, true, true, true}, {9, false, false, true, true}, {12, false, false, true, false}};
    for (const Case& c : cases) {
        select(c.address);
        EXPECT_EQ(enabled("PMPrm1"), c.p1) << c.address;
        EXPECT_EQ(enabled("PMPrm2"), c.p1) << c.address;
        EXPECT_EQ(enabled("PMPrm3"), c.p3) << c.address;
        EXPECT_EQ(enabled("PMPrm4"), c.p3) << c.address;
        EXPECT_EQ(enabled("PMBiosYukle"), c.bios) << c.address;
        EXPECT_EQ(enabled("PMHataKodu"), c.qc) << c.address;
        // These two do not depend on the row: they are expected for all three terminals, the one
        // in setup mode included.
        EXPECT_TRUE(enabled("SetRealTimeClock"));
        EXPECT_TRUE(enabled("ITYkle1"));
    }
    EXPECT_EQ(child<QAction>(page, "PMPrm1")->text(), QString::fromUtf8("Parametre#1 Değiştir"));
    EXPECT_EQ(child<QAction>(page, "PMBiosYukle")->text(), QString::fromUtf8("KeyZET Bios Yükle"));
    // No last file yet: the items say so and are disabled.
    EXPECT_EQ(child<QAction>(page, "PSMBiosEnson")->text(), QString::fromUtf8("En Son Yüklenen Dosya"));
    EXPECT_FALSE(enabled("PSMBiosEnson"));
    EXPECT_FALSE(enabled("PSMITEnson"));
    EXPECT_FALSE(enabled("PSMEnSon"));
}

TEST_F(ScanActionsPageTest, BiosFromTheMenuReachesTheRescannedRow) {
    listTerminals({1, 12});
    // The & in the name matters: Qt takes a single & in an action's text as a shortcut mark, so
    // the menu has to show "new && better.zet" while the settings keep the plain path.
    const auto file = dir.path() / "new & better.zet";
    // The image carries version 5.60, which the rescanned row must show afterwards; that ties the
    // row to the upload.
    const auto bytes = sim::biosFileBytes(sim::makeBiosImage50("5.60"), sim::kBiosLayout50);
    test::writeFileBytes(file, std::string(bytes.begin(), bytes.end()));
    chosenFile = qs(file.string());
    // Answers the generation question with 50, in keeping with the 5.0 layout the file was built
    // with.
    typed = {QStringLiteral("50")};
    select(12);
    trigger(page, "PSMBiosDosyaSec");

    EXPECT_TRUE(recorder.messages.empty()) << recorder.messages.front().text.toStdString();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], QString::fromUtf8("ZET Donanım Versiyon|ZET 5.0 için 50 ZET 2.1 için 21 Giriniz|50"));
    const int row = rowOf(12);
    ASSERT_EQ(row, 1) << "the old row went, the rescan added the new one at the end";
    EXPECT_EQ(page.rows()[1].softwareIdentity, "BIOS    5.60        ");
    EXPECT_EQ(page.rows()[1].state, "Çalışıyor");
    EXPECT_EQ(child<QLabel>(page, "lblIslem")->text(), QString::fromUtf8("Bios Yüklemesi Tamamlandı"));
    EXPECT_FALSE(page.processBar()->isVisibleTo(&page));
    EXPECT_TRUE(page.grid()->isEnabled());
    EXPECT_FALSE(page.running());
    // The file is the last BIOS file now: in the settings and in the menu at once.
    EXPECT_EQ(g.SettingsList.at(kSettingsBiosFile), file.string());
    EXPECT_TRUE(enabled("PSMBiosEnson"));
    EXPECT_EQ(child<QAction>(page, "PSMBiosEnson")->text(), qs(file.string()).replace("&", "&&"));
    // Reads the settings file from disk, since the map in memory alone would not show that the
    // name was saved.
    EXPECT_NE(test::readFileBytes(g.home.settingsFile()).find("new & better.zet"), std::string::npos);
}

TEST_F(ScanActionsPageTest, InputBoxesRefuseBadValuesAndWriteGoodOnesIntoTheRow) {
    listTerminals({1});
    select(1);
    // One answer for each of the four triggers, in order: 70000 is refused, 1234 goes into
    // parameter 1, 300 is refused, and " 7 " loses its spaces and goes into parameter 4. A refusal
    // must not ask again, or the later answers would go to the wrong item.
    typed = {QStringLiteral("70000"), QStringLiteral("1234"), QStringLiteral("300"), QStringLiteral(" 7 ")};
    trigger(page, "PMPrm1");
    trigger(page, "PMPrm1");
    trigger(page, "PMPrm4");
    trigger(page, "PMPrm4");
    EXPECT_EQ(recorder.texts(), (std::vector<QString>{QString::fromUtf8("Hatalı Paramere Değeri"),
                                                      QString::fromUtf8("Girilen Değer Büyük")}));
    // Index 0 is parameter 1 and index 3 is parameter 4. Both the page's row and the terminal are
    // checked, so a value that is only displayed fails.
    EXPECT_EQ(page.rows()[0].parameters[0], 1234);
    EXPECT_EQ(page.rows()[0].parameters[3], 7);
    EXPECT_EQ(asked[0], QString::fromUtf8("Parametere|Parametre 1 in Değerini Giriniz|"));
    EXPECT_EQ(line->find(1)->state().basic.parameters.p1, 1234);
    EXPECT_EQ(line->find(1)->state().basic.parameters.p4, 7);

    // A generation other than 50 or 21 is refused before anything is sent.
    listTerminals({12});
    select(12);
    // This file is never created here, so the message below has to come from the typed 60 and not
    // from the file's contents.
    chosenFile = qs((dir.path() / "any.zet").string());
    typed = {QStringLiteral("60")};
    // Taken after the listing and the selection, whose packets must not count.
    const int sent = g.sentCount;
    trigger(page, "PSMBiosDosyaSec");
    EXPECT_EQ(recorder.texts().back(), QString::fromUtf8("Hatalı değer girişi"));
    EXPECT_EQ(g.sentCount, sent);
}

TEST_F(ScanActionsPageTest, ActionsAreRefusedWhileTheScanRuns) {
    // The scan reaches terminal 1; the user opens the menu on its row and sets the clock.
    QObject::connect(page.grid()->model(), &QAbstractItemModel::rowsInserted, &page, [this] {
        // The zero timer puts the click off until the event loop's next turn, when the row
        // insertion that raised the signal has finished.
        QTimer::singleShot(0, &page, [this] {
            // asked doubles as a run-once flag here: "clicked" makes the timers of later rows do
            // nothing, and a timer that fires after the scan has ended does nothing either.
            if (!page.running() || !asked.empty()) return;
            asked.push_back("clicked");
            select(1);
            trigger(page, "SetRealTimeClock");
            // Stops the scan, but only after the refused click, which has to come while it still
            // runs.
            trigger(page, "aDur");
        });
    });
    trigger(page, "aBasla");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(recorder.texts(), (std::vector<QString>{QString::fromUtf8("İşlemi Tarama Bitince Yapınız")}));
    EXPECT_EQ(page.rows()[0].dateTime.find("..."), std::string::npos) << "the row is as the scan made it";
}

TEST_F(ScanActionsPageTest, FailedWritesAndClockSetsAreToldInThePlainMessageBox) {
    listTerminals({1});
    select(1);
    const ScanRow listed = page.rows()[0];
    line->find(1)->faults().lossRate = 1;  // terminal 1 stops answering
    typed = {QStringLiteral("1234"), QStringLiteral("7")};
    trigger(page, "PMPrm1");
    trigger(page, "PMPrm4");
    trigger(page, "SetRealTimeClock");
    ASSERT_EQ(recorder.messages.size(), 3u);
    for (const test::RecordedMessage& m : recorder.messages) {
        EXPECT_EQ(m.kind, MessageKind::Plain) << m.text.toStdString();
        EXPECT_EQ(m.text, QString::fromUtf8("Bağlantı Kopuk"));
    }
    EXPECT_EQ(page.rows()[0].parameters, listed.parameters) << "the row keeps what it showed";
    EXPECT_EQ(page.rows()[0].dateTime, listed.dateTime);
}

// A load whose file is refused sends nothing; the row goes all the same, the terminal gets its wait
// and is listed again.
TEST_F(ScanActionsPageTest, TheRowIsScannedAgainAfterALoadThatSentNothing) {
    chosenFile = qs((dir.path() / "missing.bin").string());
    for (const char* item : {"PSMBiosDosyaSec", "PSMITDosyaSec"}) {
        while (!page.rows().empty()) page.removeRow(0);
        listTerminals({1, 9});
        select(1);
        recorder.messages.clear();
        const Clock::time_point before = clock.now();
        trigger(page, item);
        EXPECT_EQ(recorder.messages.size(), 1u) << item << ": the refusal";
        ASSERT_EQ(page.rows().size(), 2u) << item;
        EXPECT_EQ(page.rows()[0].address, 9) << item << ": the old row went";
        EXPECT_EQ(page.rows()[1].address, 1) << item << ": the rescan added it again at the end";
        EXPECT_GE(clock.now() - before, std::chrono::seconds(4)) << item << ": the restart's wait";
        EXPECT_FALSE(page.running()) << item;
    }
}

TEST_F(ScanActionsPageTest, ANewQcFileIsTheLastQcItemAtOnce) {
    listTerminals({1});
    select(1);
    const auto file = dir.path() / "missing & gone.msj";
    chosenFile = qs(file.string());
    trigger(page, "PSMDosyaSec");
    EXPECT_EQ(recorder.texts(),
              (std::vector<QString>{QString::fromUtf8("Dosya Açılamadı: ") + qs(file.string()) + ": böyle bir dosya yok"}));
    EXPECT_EQ(g.SettingsList.at(kSettingsQcFile), file.string());
    EXPECT_TRUE(enabled("PSMEnSon"));
    EXPECT_EQ(child<QAction>(page, "PSMEnSon")->text(), qs(file.string()).replace("&", "&&"));
}

TEST_F(ScanActionsPageTest, ClockFromTheMenuUpdatesTheDateCell) {
    listTerminals({1});
    // Moves the wall clock to 08:00 on 2 January 2027 after the row was listed, so the action
    // itself has to bring the new date into the row.
    clock.setWall(std::chrono::sys_days{std::chrono::year{2027} / 1 / 2} + std::chrono::hours(8));
    select(1);
    trigger(page, "SetRealTimeClock");
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_NE(page.rows()[0].dateTime.find("2027"), std::string::npos) << page.rows()[0].dateTime;
    // The row's data and the grid's cell are separate texts; both have to follow.
    EXPECT_EQ(scanCellText(*page.grid(), 0, TFNetScan2::v1DateTime), qs(page.rows()[0].dateTime));
}

}  // namespace
}  // namespace zet
