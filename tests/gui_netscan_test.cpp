// The two scan pages driven through their controls on the demo line (virtual clock): the grid's
// rows and display rules, the toolbar's enabling, Stop before the next address, the refused close,
// the packet-logging key and Save.

#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "gui/pages/network/NetScan2.h"
#include "gui/pages/network/NetScanDevreyeAlma2.h"
#include "gui/catalog/BuiltPages.h"
#include "gui/shell/QtText.h"
#include "gui/shell/mainZETTools.h"
#include "core/shell/CodePage1254.h"
#include "sim/Scenario.h"
#include "support/GuiTestSupport.h"

namespace zet {
namespace {

using test::child;
using test::trigger;

// Runs the two scan pages against a simulated line: a click on the start action carries the whole
// scan through before the click returns, and the tests then read the grid, the labels and the
// shared globals. Whatever has to happen during a scan is hung on the grid's rowsInserted signal
// through whenRowAppears. The page under test is built from ctx, which ties together the core, the
// list memory and the line worker, so a change made through g is seen by the page. Message boxes
// go to the recorder instead of the screen.
class ScanPageTest : public ::testing::Test {
protected:
    ScanPageTest() {
        // The opener has to be in place before a page opens its port, because that is what leads
        // the core to the simulated line.
        core.useOpener(opener);
        // The default locale is process-wide. Turkish grouping is needed for expected texts such
        // as "115.200", and the destructor sets the C locale again so that later tests don't
        // inherit it.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        // Port 1 is the one mapped here, and comPortNumber selects it. A test that sets
        // comPortNumber to 3 therefore picks a port this fixture has not mapped.
        g.portMap.set(1, sim::kSimulatedDevice);
        g.comPortNumber = 1;
    }
    ~ScanPageTest() override {
        QLocale::setDefault(QLocale::c());
        // Done in the destructor body, while the worker, the port and the channels still exist. It
        // also comes before the violation check, so the closing itself is covered by that check.
        test::closeLinesOn(lineWorker, port, channels);
        // The counter is not tied to one fixture, so it is compared with the value taken at
        // construction instead of with zero.
        EXPECT_EQ(lineThreadViolations(), lineViolationsBefore_) << "a serial line was used off the line's thread";
    }

    // Row of the grid whose address cell is `address`, or -1.
    static int rowOf(const QTableWidget& grid, int address) {
        // Compares the cell as a number, not as displayed text, and returns the first match, so an
        // address listed twice gives its upper row.
        for (int r = 0; r < grid.rowCount(); ++r)
            if (grid.item(r, 0)->data(Qt::DisplayRole).toInt() == address) return r;
        // Callers check for -1 before they use the row, or expect -1 to show that an address is
        // not listed.
        return -1;
    }
    // Runs `action` as a click between two addresses, once the grid shows a row for `address`. The
    // check waits for the next message round: when a row is inserted its cells are not filled yet.
    void whenRowAppears(QTableWidget& grid, int address, std::function<void()> action) {
        // The grid is the context object, so the connection ends with it. Until then it stays
        // active, and a second row for the same address would run the action again.
        QObject::connect(grid.model(), &QAbstractItemModel::rowsInserted, &grid,
                         [&grid, address, action = std::move(action)](const QModelIndex&, int first, int) {
                             // The timer callback takes its own copy of the action and of the row
                             // number, so it needs nothing from the signal handler after that has
                             // returned.
                             QTimer::singleShot(0, &grid, [&grid, address, first, action] {
                                 // A cell that is still missing gives a null item, so it is tested
                                 // before its data is read.
                                 if (grid.item(first, 0) && grid.item(first, 0)->data(Qt::DisplayRole).toInt() == address)
                                     action();
                             });
                         });
    }
    // Only composes the path. The file appears when a page saves to it, which is what lets the
    // cancelled save be checked by the file's absence.
    std::string savedFile() const { return (std::filesystem::path(dir.path()) / "list.txt").string(); }

    // The declaration order matters from here on: core takes dir and clock, opener takes line and
    // clock, and ctx takes core, listMemory and lineWorker. Destruction runs in reverse, so each
    // of them outlives what was built on it.
    test::TempDir dir;
    VirtualClock clock;
    AppCore core{DataHome::inFolder(dir.path()), clock};
    std::unique_ptr<sim::SimLine> line = sim::demoLine();
    sim::SimOpener opener{*line, clock};
    // This and the next two are references into core, so tests and pages work on the same state.
    ProjectGlobals& g = core.g;
    ZET& port = core.port;
    ZET50LowLevel& channels = core.channels;
    ZETListMemory listMemory;
    LineWorker lineWorker;
    AppContext ctx = contextOf(core, listMemory, lineWorker);
    test::MessageRecorder recorder;
    // Declared after the recorder, so it goes first and no message can reach a recorder that is
    // already destroyed.
    ScopedMessageSink sink{recorder};
    // Taken while the fixture is being built, before a page exists, as the base for the comparison
    // in the destructor.
    std::uint64_t lineViolationsBefore_ = lineThreadViolations();
};

// The page is neither shown nor started, so these values are what construction alone leaves
// behind.
TEST_F(ScanPageTest, DetailedPageStartsIdleWithItsTexts) {
    TFNetScan2 page(ctx);
    EXPECT_EQ(page.windowTitle(), QString::fromUtf8("ZET Ağ Tara Detaylı"));
    EXPECT_TRUE(child<QAction>(page, "aBasla")->isEnabled());
    EXPECT_TRUE(child<QAction>(page, "acik")->isEnabled());
    EXPECT_FALSE(child<QAction>(page, "aDur")->isEnabled());
    EXPECT_FALSE(child<QAction>(page, "aKaydet")->isEnabled());
    EXPECT_EQ(child<QAction>(page, "aBasla")->text(), "Test");
    EXPECT_EQ(child<QLabel>(page, "lblCom")->text(), "COM 1");
    EXPECT_EQ(child<QLabel>(page, "lblIslem")->text(), QString::fromUtf8("İşlem"));
    EXPECT_EQ(child<QLabel>(page, "lbl3")->text(), "57.600 bps");
    // isVisibleTo asks whether the bar would show if the page did. Plain isVisible would be false
    // for every child here, because the page is never shown.
    EXPECT_FALSE(child<QProgressBar>(page, "PrgBarProcess")->isVisibleTo(&page));
    const auto* grid = child<QTableWidget>(page, "v1");
    ASSERT_EQ(grid->columnCount(), TFNetScan2::kColumnCount);
    EXPECT_EQ(grid->horizontalHeaderItem(TFNetScan2::v1Hiz)->text(), "Hiz(bps)");
    EXPECT_EQ(grid->horizontalHeaderItem(TFNetScan2::v1Durumu)->text(), "ZET Durumu");
    EXPECT_NE(page.findChild<QMenu*>("PopupMenu1"), nullptr);
}

TEST_F(ScanPageTest, DetailedScanOfTheDemoLineFillsTheGrid) {
    TFNetScan2 page(ctx);
    page.show();
    auto* grid = child<QTableWidget>(page, "v1");
    // Filled in during the scan. It stays empty if address 3 never gets a row or no bar has moved
    // by then, and the pattern check after the scan then fails.
    QString barWhileRunning;
    whenRowAppears(*grid, 3, [&] {
        // The pattern wants digits directly after PrgBar, which leaves out PrgBarProcess.
        for (const QProgressBar* bar : page.findChildren<QProgressBar*>(QRegularExpression("^PrgBar\\d+$")))
            if (bar->value() > 0) barWhileRunning = bar->format();
    });
    trigger(page, "aBasla");
    // format() returns the raw template, so %p% is still the placeholder that Qt replaces with the
    // percentage. A text such as "%p%  1:05 kaldı" matches.
    EXPECT_TRUE(QRegularExpression("^%p%  \\d+:\\d\\d kaldı$").match(barWhileRunning).hasMatch()) << barWhileRunning.toStdString();
    const auto rateBars = page.findChildren<QProgressBar*>(QRegularExpression("^PrgBar\\d+$"));
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(rateBars.isEmpty());
    for (const QProgressBar* bar : rateBars) EXPECT_EQ(bar->value(), 100) << bar->objectName().toStdString();
    // The total is taken from the page's own rows, so the check doesn't depend on how many devices
    // the demo line holds.
    EXPECT_EQ(child<QLabel>(page, "lblZET")->text(),
              QString::fromUtf8("ZET Sayısı:0   Toplam: ") + QString::number(page.rows().size()));
    ASSERT_EQ(static_cast<std::size_t>(grid->rowCount()), page.rows().size());
    const int fast = rowOf(*grid, 1);
    const int slow = rowOf(*grid, 7);
    const int conflict = rowOf(*grid, 20);
    const int setup = rowOf(*grid, 12);
    // rowOf gives -1 for a missing address. The assertions end the test here, before a cell of row
    // -1 is read.
    ASSERT_GE(fast, 0);
    ASSERT_GE(slow, 0);
    ASSERT_GE(conflict, 0);
    ASSERT_GE(setup, 0);
    EXPECT_EQ(scanCellText(*grid, fast, TFNetScan2::v1Hiz), "115.200");
    EXPECT_EQ(scanCellText(*grid, fast, TFNetScan2::v1Durumu), QString::fromUtf8("Çalışıyor"));
    EXPECT_EQ(scanCellText(*grid, slow, TFNetScan2::v1Hiz), "19.200");
    EXPECT_EQ(scanCellText(*grid, slow, TFNetScan2::v1SeriNo), "Bilinmiyor");
    EXPECT_EQ(scanCellText(*grid, slow, TFNetScan2::v1Prm1), "----");
    EXPECT_EQ(scanCellText(*grid, conflict, TFNetScan2::v1Durumu), QString::fromUtf8("Adres Çakışması"));
    EXPECT_EQ(scanCellText(*grid, setup, TFNetScan2::v1Durumu), "Setup Modunda");
    // The colour rule applies to one cell, not to the row: at 19.200 the rate cell is red while
    // the address cell of the same row stays navy.
    EXPECT_EQ(scanCellColorAt(*grid, slow, TFNetScan2::v1Hiz), QColor(Qt::red));
    EXPECT_EQ(scanCellColorAt(*grid, fast, TFNetScan2::v1Hiz), QColor(0, 0, 128));
    EXPECT_EQ(scanCellColorAt(*grid, slow, TFNetScan2::v1Adres), QColor(0, 0, 128));

    EXPECT_EQ(child<QLabel>(page, "lblIslem")->text(), QString::fromUtf8("Tarama İşlemi Bitti"));
    EXPECT_TRUE(child<QLabel>(page, "lbl0")->font().bold());
    EXPECT_FALSE(child<QLabel>(page, "lbl1")->font().bold());
    EXPECT_TRUE(child<QAction>(page, "aBasla")->isEnabled());
    EXPECT_TRUE(child<QAction>(page, "aKaydet")->isEnabled());
    EXPECT_FALSE(child<QAction>(page, "aDur")->isEnabled());
    EXPECT_FALSE(page.running());
    EXPECT_EQ(g.scanResult[0], 1);
    EXPECT_EQ(g.scanResult[7], 1);
    EXPECT_EQ(g.scanResult[8], 0);
    // A completed scan reports through the status label alone, without a message box.
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(ScanPageTest, IntegersFollowTheLocale) {
    // The locale is passed in, so the default set by the fixture plays no part: the same 115200 is
    // grouped with a comma for the United States and with a point for Turkey.
    EXPECT_EQ(scanIntegerText(115200, QLocale(QLocale::English, QLocale::UnitedStates)), "115,200");
    EXPECT_EQ(scanIntegerText(115200, QLocale(QLocale::Turkish, QLocale::Turkey)), "115.200");
    // -1 marks a value that is not known and becomes dashes instead of a negative number.
    EXPECT_EQ(scanIntegerText(-1, QLocale(QLocale::Turkish, QLocale::Turkey)), "----");
}

// The rate is compared as a number: its text changes with the locale, the rule does not.
TEST_F(ScanPageTest, BaudCellIsRedUnlessTheRateIs115200InEveryLocale) {
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::Turkish, QLocale::Turkey)}) {
        SCOPED_TRACE(locale.name().toStdString());
        // Replaces the fixture's locale for this round. The fixture's destructor resets the
        // default after the last one.
        QLocale::setDefault(locale);
        // A new parent and grid in each round keep the row numbers at 0 and 1.
        QWidget parent;
        QTableWidget* grid = makeScanGrid(&parent, scanIdentityColumns(g));
        // The order fixes the rows used below: 115200 lands in row 0 and 19200 in row 1.
        for (const qlonglong baud : {115200, 19200})
            appendScanRow(*grid, {1, "hw", "sw", "it", "", "", baud});
        EXPECT_EQ(scanCellColorAt(*grid, 0, TFNetScan2::v1Hiz), QColor(0, 0, 128));
        EXPECT_EQ(scanCellColorAt(*grid, 1, TFNetScan2::v1Hiz), QColor(Qt::red));
    }
}

TEST_F(ScanPageTest, StopEndsTheScanBeforeTheNextAddressAndCloseIsRefusedMeanwhile) {
    TFNetScan2 page(ctx);
    page.show();
    auto* grid = child<QTableWidget>(page, "v1");
    // Starts as true so that the check after the scan fails if the callback never ran.
    bool enabledWhileRunning = true;
    whenRowAppears(*grid, 3, [&] {
        // Joined with "or", so a single action left enabled is enough to fail the test.
        enabledWhileRunning = child<QAction>(page, "aBasla")->isEnabled() || child<QAction>(page, "acik")->isEnabled() ||
                              child<QAction>(page, "aKaydet")->isEnabled();
        // Close is tried before Stop is pressed, so the refusal is tested while the scan is still
        // under way with no stop asked for.
        page.close();
        trigger(page, "aDur");
    });
    trigger(page, "aBasla");
    EXPECT_FALSE(enabledWhileRunning);
    // Exactly one message: the refusal of the close. Stop itself says nothing.
    ASSERT_EQ(recorder.texts(), std::vector<QString>{QString::fromUtf8("Önce ZET Tarama İşlemini Durdurunuz")});
    EXPECT_EQ(recorder.messages[0].kind, MessageKind::Warning);
    EXPECT_TRUE(page.isVisible());
    ASSERT_GT(grid->rowCount(), 0);
    // Stop was pressed at the row for address 3, and that row is still the last one, so address 4
    // was not added.
    EXPECT_EQ(grid->item(grid->rowCount() - 1, 0)->data(Qt::DisplayRole).toInt(), 3);
    EXPECT_EQ(g.scanResult[4], 0);
    EXPECT_EQ(child<QLabel>(page, "lblIslem")->text(), QString::fromUtf8("Tarama işlemi Sonlandırıldı"));
    EXPECT_EQ(child<QLabel>(page, "lblZET")->text(), QString::fromUtf8("ZET Sayısı:3   Toplam: 3"));
    EXPECT_TRUE(child<QAction>(page, "acik")->isEnabled());
    EXPECT_EQ(g.baudIndex, kBaudIndex115200);
    // The same call that was refused during the scan now closes the page, because nothing runs any
    // more.
    page.close();
    EXPECT_FALSE(page.isVisible());
}

TEST_F(ScanPageTest, SaveWritesTheListAndSaysSo) {
    TFNetScan2 page(ctx);
    page.show();
    QString offeredFilter;
    // Stands in for the file dialog, which would otherwise wait for a user. It keeps the filter it
    // was offered and returns a path in the temporary folder.
    page.setSaveFileChooser([&](QWidget*, const QString& filter) {
        offeredFilter = filter;
        return QString::fromStdString(savedFile());
    });
    trigger(page, "aBasla");
    trigger(page, "aKaydet");
    EXPECT_EQ(offeredFilter, QString::fromUtf8("Metin Belgeleri (*.txt);;Tüm Dosyalar (*.*)"));
    // Compares bytes, so a wrong encoding fails as well as a wrong text: the expected list is
    // converted from UTF-8 to code page 1254 first. The layout is not pinned here, since
    // scanListText supplies it.
    EXPECT_EQ(test::readFileBytes(savedFile()), cp1254FromUtf8(scanListText(g, page.rows())));
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].title, QString::fromUtf8("Ağ Tara"));
    EXPECT_EQ(recorder.messages[0].text, QString::fromUtf8("ZET Listesi Dosyaya Kaydedildi"));
}

TEST_F(ScanPageTest, SaveCancelledWritesNothing) {
    TFNetScan2 page(ctx);
    // A null string is what the chooser returns when the user cancels.
    page.setSaveFileChooser([](QWidget*, const QString&) { return QString(); });
    page.show();
    // Save is disabled until a scan has produced a list, so the scan has to come first.
    trigger(page, "aBasla");
    trigger(page, "aKaydet");
    EXPECT_FALSE(std::filesystem::exists(savedFile()));
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(ScanPageTest, TheKeySSwitchesPacketLoggingOn) {
    TFNetScan2 page(ctx);
    page.show();
    QTest::keyClick(&page, Qt::Key_S);
    EXPECT_EQ(g.packetLogging, 1);
    // The caption names the operation log where it really is.
    const QString saving = "  Saving Packets " + QString::fromStdString(g.home.operationLog().string());
    EXPECT_EQ(child<QGroupBox>(page, "GBIslem")->title(), saving);
    EXPECT_TRUE(saving.endsWith("/ZETTools.log")) << saving.toStdString();
    // The second press goes to the grid and with Shift, so the key must work from a child control
    // and as a capital too. The caption is appended again, not replaced, which is why the title
    // then holds the text twice.
    QTest::keyClick(child<QTableWidget>(page, "v1"), Qt::Key_S, Qt::ShiftModifier);
    EXPECT_EQ(child<QGroupBox>(page, "GBIslem")->title(), saving + saving);
}

TEST_F(ScanPageTest, SingleAddressRescanAddsTheRowWithTheRunFlagSetMeanwhile) {
    TFNetScan2 page(ctx);
    page.show();
    // scanSingleAddress is called directly, without the start action, so the test opens the port
    // itself. It does so through lineWorker because use of the line from another thread would be
    // counted and fail the fixture's destructor check. 0 means the port opened.
    ASSERT_EQ(lineWorker.call([&] { return port.OpenPort(1, kBaudIndex115200); }), 0);
    bool runningMeanwhile = false;
    whenRowAppears(*page.grid(), 5, [] {});
    // Connected without the zero timer: only the run flag is read, not the cells, and it has to be
    // read while the rescan is still inside its call.
    QObject::connect(page.grid()->model(), &QAbstractItemModel::rowsInserted, &page,
                     [&] { runningMeanwhile = page.running(); });
    page.scanSingleAddress(5);
    ASSERT_EQ(page.rows().size(), 1u);
    EXPECT_EQ(page.rows()[0].address, 5);
    EXPECT_TRUE(runningMeanwhile);
    EXPECT_FALSE(page.running());
    page.grid()->selectRow(0);
    EXPECT_EQ(page.selectedRow(), 0);
}

TEST_F(ScanPageTest, CommissioningScanListsSetupModeAndTheSilentNoisyAddress) {
    TFNetScanDevreyeAlma2 page(ctx);
    EXPECT_EQ(page.windowTitle(), QString::fromUtf8("ZET Ağ Tara"));
    EXPECT_EQ(child<QLabel>(page, "lblCom")->text(), "COM1");
    page.show();
    page.setSaveFileChooser([this](QWidget*, const QString&) { return QString::fromStdString(savedFile()); });
    trigger(page, "aBasla");
    const auto* grid = child<QTableWidget>(page, "v1");
    ASSERT_EQ(grid->columnCount(), TFNetScanDevreyeAlma2::kColumnCount);
    EXPECT_EQ(grid->horizontalHeaderItem(TFNetScanDevreyeAlma2::v1Durumu)->text(), "Durum Orvix");
    const int setup = rowOf(*grid, 12);
    const int noisy = rowOf(*grid, 41);
    ASSERT_GE(setup, 0);
    ASSERT_GE(noisy, 0);
    // In setup mode the status cell stays empty and the detail cell carries the explanation. Only
    // the beginning of that text is pinned.
    EXPECT_EQ(scanCellText(*grid, setup, TFNetScanDevreyeAlma2::v1Durumu), "");
    EXPECT_TRUE(scanCellText(*grid, setup, TFNetScanDevreyeAlma2::v1Detay).startsWith(QString::fromUtf8("ZET Parametre Ekrananında")));
    // Address 41 gives no usable answer, yet it is listed: the status says the connection is
    // broken, the detail says the line is noisy.
    EXPECT_EQ(scanCellText(*grid, noisy, TFNetScanDevreyeAlma2::v1Durumu), QString::fromUtf8("ZET Bağlantısı Kopuk !"));
    EXPECT_EQ(scanCellText(*grid, noisy, TFNetScanDevreyeAlma2::v1Detay), QString::fromUtf8("Hat Gürültülü, "));
    EXPECT_EQ(scanCellText(*grid, noisy, TFNetScanDevreyeAlma2::v1Hiz), "115.200");
    // Address 7, which the detailed page finds at 19.200, is not listed by this page.
    EXPECT_EQ(rowOf(*grid, 7), -1);
    EXPECT_EQ(child<QLabel>(page, "lblIslem")->text(), QString::fromUtf8("Tarama İşlemi Bitti"));
    EXPECT_EQ(child<QProgressBar>(page, "PrgBar4")->value(), 100);
    EXPECT_TRUE(child<QLabel>(page, "lbl4")->font().bold());
    trigger(page, "aKaydet");
    // As on the detailed page, the saved bytes are compared with the list text in code page 1254,
    // here built by commissionListText.
    EXPECT_EQ(test::readFileBytes(savedFile()), cp1254FromUtf8(commissionListText(g, page.rows())));
    EXPECT_EQ(recorder.texts(), std::vector<QString>{QString::fromUtf8("ZET Listesi Dosyaya Kaydedildi")});
}

TEST_F(ScanPageTest, CommissioningStopEndsBeforeTheNextAddress) {
    TFNetScanDevreyeAlma2 page(ctx);
    page.show();
    auto* grid = child<QTableWidget>(page, "v1");
    // The close is tried first and refused, then Stop ends the scan, so exactly two rows remain.
    whenRowAppears(*grid, 2, [&] {
        page.close();
        trigger(page, "aDur");
    });
    trigger(page, "aBasla");
    EXPECT_EQ(recorder.texts(), std::vector<QString>{QString::fromUtf8("Önce ZET Tarama İşlemini Durdurunuz")});
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(g.scanResult[3], 0);
    EXPECT_EQ(child<QLabel>(page, "lblIslem")->text(), QString::fromUtf8("Tarama işlemi Sonlandırıldı"));
}

TEST_F(ScanPageTest, CommissioningShowsAChannelThatDoesNotOpenOnce) {
    g.comPortNumber = 3;
    TFNetScanDevreyeAlma2 page(ctx);
    page.show();
    trigger(page, "aBasla");
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].kind, MessageKind::Error);
    // The expected text is asked from the channels afterwards, so the test follows their wording
    // instead of repeating it. One message for the whole scan shows that the failure is not
    // repeated for every address.
    EXPECT_EQ(recorder.messages[0].text, qs(channels.ChannelOpenFailure()));
    EXPECT_EQ(child<QTableWidget>(page, "v1")->rowCount(), 0);
    // A failed opening must not leave an address marked as found. The index runs over the
    // addresses from 1, so entry 0 is not looked at.
    for (int a = 1; a <= 255; ++a) EXPECT_EQ(g.scanResult[static_cast<std::size_t>(a)], 0);
    EXPECT_TRUE(child<QAction>(page, "aBasla")->isEnabled());
}

TEST_F(ScanPageTest, TheNetworkScanActionIsOfferedOnceItsPagesExist) {
    // The main window gets the real page catalogue, so the action depends on what BuiltPages
    // registers.
    TFMain main(ctx, BuiltPages(ctx));
    EXPECT_TRUE(main.action("aAgTara")->isEnabled());
}

}  // namespace
}  // namespace zet
