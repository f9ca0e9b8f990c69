// The network test page driven offscreen on the demo line (virtual clock, passes run by the test):
// the grid after a pass, the counters' display, the OSD column, Reset, recording from the toolbar, the
// channel after Back and Close, and a close asked for in the middle of a pass.

#include <QAction>
#include <QCheckBox>
#include <QLocale>
#include <QTableWidget>
#include <QTimer>

#include "core/shell/CodePage1254.h"
#include "core/shell/WizardRunner.h"
#include "gui/pages/network/NetTestDevreyeAlma2.h"
#include "gui/shell/QtText.h"
#include "gui/shell/ScanGrid.h"
#include "sim/Scenario.h"
#include "support/GuiTestSupport.h"

namespace zet {
namespace {

using test::child;
using test::trigger;
using Page = TFNetTestDevreyeAlma2;

// Steps the network test page by hand: passes() calls runPass and then moves the virtual clock, so
// no real time goes by and each test decides how many passes have happened. The grid has one row
// per target address in list order, and the tests read it through cell(). Toolbar actions are
// triggered between passes, or queued so that they arrive in the middle of one.
class NetworkTestPageTest : public test::DemoLineGuiTest {
protected:
    // Row 0 is address 1, row 1 is address 2 and row 2 is address 99, which gives no answer on the
    // demo line and supplies the loss figures.
    NetworkTestPageTest() { g.targetList.addresses = {1, 2, 99}; }

    QString cell(const Page& page, int row, int column) const { return scanCellText(*page.grid(), row, column); }
    void passes(Page& page, int count) {
        for (int i = 0; i < count; ++i) {
            page.runPass();
            // Time moves only here, after the pass: two passes take 400 ms of virtual time.
            clock.advance(std::chrono::milliseconds(200));
        }
    }
};

TEST_F(NetworkTestPageTest, APassFillsTheGridAndASilentAddressShowsItsLosses) {
    Page page(ctx, nullptr, false);
    EXPECT_EQ(page.windowTitle(), QString::fromUtf8("ZET Ağ Test"));
    EXPECT_EQ(child<QAction>(page, "aTemizle")->text(), QString::fromUtf8("Sıfırla"));
    ASSERT_EQ(page.grid()->rowCount(), 3);
    ASSERT_EQ(page.grid()->columnCount(), Page::kColumnCount);
    EXPECT_EQ(page.grid()->horizontalHeaderItem(Page::v1Receive)->text(), QString::fromUtf8("Alınan Paket Sayısı"));
    // The counter columns follow one another, so the first one plus 4 is the fifth.
    EXPECT_EQ(page.grid()->horizontalHeaderItem(Page::v1Cntr1 + 4)->text(), QString::fromUtf8("Sayaç5"));
    // The starting value has no decimals. After a pass the same cell shows "0.00".
    EXPECT_EQ(cell(page, 0, Page::v1Percentage), "0");
    EXPECT_TRUE(page.grid()->isColumnHidden(Page::v1osdVer));

    page.tick1Second();
    passes(page, 2);
    EXPECT_EQ(cell(page, 0, Page::v1Durumu), QString::fromUtf8("ZET Bağlantısı Çalışıyor."));
    EXPECT_EQ(cell(page, 0, Page::v1Percentage), "0.00");
    EXPECT_EQ(cell(page, 1, Page::v1Cntr1), "120") << "terminal 2 starts at 120";
    EXPECT_EQ(cell(page, 1, Page::v1DIN1), "OFF");
    EXPECT_EQ(cell(page, 2, Page::v1Durumu), QString::fromUtf8("ZET Bağlantısı Kopuk !"));
    EXPECT_EQ(cell(page, 2, Page::v1Percentage), "100.00");
    // The first pass costs 3 x 3 = 9 failed attempts, the second one poll of 3, together 12.
    EXPECT_EQ(cell(page, 2, Page::v1Error), "12") << "three requests of three attempts, then one poll";
    EXPECT_EQ(cell(page, 2, Page::v1Cntr1), "") << "never reported";
    EXPECT_TRUE(recorder.messages.empty());

    // Reset: the statistics start again with the next pass.
    trigger(page, "aTemizle");
    passes(page, 1);
    // Counting starts from zero again, and one pass now adds only a single poll's 3 attempts.
    // Without the reset the cell would show 15.
    EXPECT_EQ(cell(page, 2, Page::v1Error), "3");
}

TEST_F(NetworkTestPageTest, CountersShowAsPlainNumbers) {
    // Set in the simulated terminal before the page reads it. Seven digits are enough for two
    // separators to show if the value were grouped.
    line->find(2)->state().basic.counters[0] = 1234567;
    Page page(ctx, nullptr, false);
    passes(page, 1);
    EXPECT_EQ(cell(page, 1, Page::v1Cntr1), "1234567") << "no thousands separators, whatever the locale";
}

TEST_F(NetworkTestPageTest, BackLeavesTheChannelOpenAndCloseClosesIt) {
    ChannelStatisticsSummary summary;
    ChannelAddressStatistics perAddress;
    // Uses the statistics call as a probe for an open channel, and makes it on the line's thread
    // as for other line access.
    const auto channelOpen = [&] {
        return lineWorker.call([&] { return core.channels.ChannelStatistics(g.comPortNumber, summary, perAddress); });
    };
    {
        // The inner block destroys the page before the probe, so the result is what remains after
        // the page is gone.
        Page page(ctx, nullptr, false);
        page.show();
        passes(page, 1);
        trigger(page, "aGeri");
        EXPECT_EQ(page.state(), kWizardPage2);
    }
    EXPECT_TRUE(channelOpen()) << "Back leaves the channel open";
    {
        // This page starts on the channel that the first one left open, and still closes it on
        // leaving.
        Page page(ctx, nullptr, false);
        page.show();
        passes(page, 1);
        trigger(page, "acik");
        EXPECT_EQ(page.state(), kWizardLeave);
    }
    EXPECT_FALSE(channelOpen()) << "Close closes it";
}

TEST_F(NetworkTestPageTest, OsdTestShowsItsColumnAndDrivesTheScreens) {
    Page page(ctx, nullptr, false);
    passes(page, 1);
    child<QCheckBox>(page, "ChkOsd")->setChecked(true);
    EXPECT_FALSE(page.grid()->isColumnHidden(Page::v1osdVer));
    passes(page, 3);
    EXPECT_EQ(page.test().osdState(1).counter, 1) << "the redraw after the check counts once";
    EXPECT_EQ(page.test().osdState(1).markerColumn, 3);
    child<QCheckBox>(page, "ChkOsd")->setChecked(false);
    // One more pass runs before the column is checked. It must be hidden again and its cells
    // emptied, not just covered.
    passes(page, 1);
    EXPECT_TRUE(page.grid()->isColumnHidden(Page::v1osdVer));
    EXPECT_EQ(cell(page, 0, Page::v1osdVer), "");
}

TEST_F(NetworkTestPageTest, SaveRecordsUntilStoppedAndAFileThatCannotBeMadeIsSaid) {
    Page page(ctx, nullptr, false);
    const auto file = dir.path() / "percent.txt";
    RecordChoice choice{1, qs(file.string())};
    // The asker captures choice by reference, so changing choice.file further down changes the
    // next answer without setting a new asker.
    page.setRecordAsker([&](QWidget*) { return std::optional(choice); });
    trigger(page, "aKaydet");
    EXPECT_TRUE(page.recording());
    EXPECT_EQ(child<QAction>(page, "aKaydet")->text(), QString::fromUtf8("Kaydı Durdur"));
    // Twelve steps of 250 ms make 3 seconds of virtual time, enough for the two data lines
    // required below at one line a second.
    for (int i = 0; i < 12; ++i) {
        page.runPass();
        clock.advance(std::chrono::milliseconds(250));
    }
    trigger(page, "aKaydet");
    EXPECT_FALSE(page.recording());
    EXPECT_EQ(child<QAction>(page, "aKaydet")->text(), "Kaydet");
    const std::string text = utf8FromCp1254(test::readFileBytes(file));
    // rfind with position 0 can match only at the start, so this tests that the file begins with
    // the two header lines.
    EXPECT_EQ(text.rfind("Hata Yüzdesi\r\nTarih      Saat      ZET  1  ZET  2  ZET 99  \r\n", 0), 0u) << text;
    std::size_t lines = 0;
    // Moving on by 2 skips the line end just counted. Otherwise find would return the same
    // position for ever.
    for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    EXPECT_GE(lines, 2u + 2) << "header and a line a second";

    // The folder "missing" was never created, so the file cannot be made there.
    choice.file = qs((dir.path() / "missing" / "x.txt").string());
    trigger(page, "aKaydet");
    EXPECT_FALSE(page.recording());
    EXPECT_EQ(recorder.texts(), (std::vector<QString>{QString::fromUtf8("Dosya Oluşturulamadı.")}));
}

TEST_F(NetworkTestPageTest, CloseDuringAPassWaitsForTheCurrentTerminalThenCloses) {
    Page page(ctx, nullptr, false);
    page.show();
    // Queued before the pass starts, so the close arrives when the pass first lets the window
    // handle its events.
    QTimer::singleShot(0, &page, [&] { trigger(page, "acik"); });
    page.runPass();
    // Unlike the scan pages, this page refuses nothing: by the time runPass returns it has closed.
    EXPECT_FALSE(page.isVisible());
    EXPECT_EQ(page.state(), kWizardLeave);
    EXPECT_EQ(cell(page, 0, Page::v1Durumu), QString::fromUtf8("ZET Bağlantısı Çalışıyor."));
    EXPECT_EQ(cell(page, 1, Page::v1Durumu), "") << "the pass ended before the next terminal";
}

}  // namespace
}  // namespace zet
