// The scan pages when the port's device goes away mid-scan (the simulated line's adapter pulled out):
// the page goes back to idle, says why once in the message dialog, and the next Start, with the
// adapter back, scans again. Virtual clock.

#include <QAction>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>

#include "gui/pages/network/NetScan2.h"
#include "gui/pages/network/NetScanDevreyeAlma2.h"
#include "gui/shell/PageCatalog.h"
#include "gui/shell/QtText.h"
#include "sim/Scenario.h"
#include "support/GuiTestSupport.h"

namespace zet {
namespace {

using test::child;
using test::trigger;

const char* const kLostText = "COM 1 (sim:line): Port Bağlantısı Koptu (Aygıt Çıkarıldı mı?)";

class LostLinePageTest : public ::testing::Test {
protected:
    LostLinePageTest() {
        core.useOpener(opener);
        g.portMap.set(1, sim::kSimulatedDevice);
        g.comPortNumber = 1;
    }
    ~LostLinePageTest() override {
        test::closeLinesOn(lineWorker, core.port, core.channels);
        EXPECT_EQ(lineThreadViolations(), lineViolationsBefore_) << "a serial line was used off the line's thread";
    }

    // Pulls the adapter between two addresses, once, when the grid shows a row for `address`. The
    // check waits for the next message round: when a row is inserted its cells are not filled yet.
    void pullWhenRowAppears(QTableWidget& grid, int address) {
        QObject::connect(grid.model(), &QAbstractItemModel::rowsInserted, &grid,
                         [this, &grid, address](const QModelIndex&, int first, int) {
                             QTimer::singleShot(0, &grid, [this, &grid, address, first] {
                                 if (pulled_ || !grid.item(first, 0) ||
                                     grid.item(first, 0)->data(Qt::DisplayRole).toInt() != address)
                                     return;
                                 pulled_ = true;
                                 line->pullAdapter();
                             });
                         });
    }

    // The page is idle again: Start usable, Stop not, and the label says the scan was stopped.
    template <class Page>
    void expectIdleAfterAFailure(Page& page) {
        EXPECT_FALSE(page.operationRunning());
        EXPECT_TRUE(child<QAction>(page, "aBasla")->isEnabled());
        EXPECT_FALSE(child<QAction>(page, "aDur")->isEnabled());
        EXPECT_TRUE(child<QAction>(page, "acik")->isEnabled());
        EXPECT_EQ(child<QLabel>(page, "lblIslem")->text(), QString::fromUtf8("Tarama işlemi Sonlandırıldı"));
    }

    test::TempDir dir;
    VirtualClock clock;
    AppCore core{DataHome::inFolder(dir.path()), clock};
    std::unique_ptr<sim::SimLine> line = sim::demoLine();
    sim::SimOpener opener{*line, clock};
    ProjectGlobals& g = core.g;
    ZETListMemory listMemory;
    LineWorker lineWorker;
    AppContext ctx = contextOf(core, listMemory, lineWorker);
    test::MessageRecorder recorder;
    ScopedMessageSink sink{recorder};
    std::uint64_t lineViolationsBefore_ = lineThreadViolations();
    bool pulled_ = false;
};

TEST_F(LostLinePageTest, DetailedPageSaysWhyOnceAndScansAgainWhenTheAdapterIsBack) {
    TFNetScan2 page(ctx);
    page.show();
    auto* grid = child<QTableWidget>(page, "v1");
    pullWhenRowAppears(*grid, 3);
    trigger(page, "aBasla");

    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(recorder.messages[0].text, QString::fromUtf8(kLostText));
    expectIdleAfterAFailure(page);
    EXPECT_FALSE(page.running());
    EXPECT_EQ(grid->rowCount(), 3) << "the rows found so far stay";
    EXPECT_TRUE(child<QAction>(page, "aKaydet")->isEnabled());

    recorder.messages.clear();
    line->plugAdapter();
    trigger(page, "aBasla");
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(child<QLabel>(page, "lblIslem")->text(), QString::fromUtf8("Tarama İşlemi Bitti"));
    EXPECT_GT(grid->rowCount(), 5);
}

TEST_F(LostLinePageTest, DetailedPageSaysWhenThePortDoesNotOpen) {
    line->pullAdapter();
    TFNetScan2 page(ctx);
    page.show();
    trigger(page, "aBasla");
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].kind, MessageKind::Error);
    EXPECT_TRUE(recorder.messages[0].text.startsWith(QString::fromUtf8("COM 1[1]Açılamadı: ")))
        << recorder.messages[0].text.toStdString();
    expectIdleAfterAFailure(page);
    EXPECT_EQ(child<QTableWidget>(page, "v1")->rowCount(), 0);
}

TEST_F(LostLinePageTest, CommissioningPageSaysWhyOnceAndScansAgainWhenTheAdapterIsBack) {
    TFNetScanDevreyeAlma2 page(ctx);
    page.show();
    auto* grid = child<QTableWidget>(page, "v1");
    pullWhenRowAppears(*grid, 2);
    trigger(page, "aBasla");

    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(recorder.messages[0].text, QString::fromUtf8(kLostText));
    expectIdleAfterAFailure(page);
    EXPECT_EQ(grid->rowCount(), 2);

    recorder.messages.clear();
    line->plugAdapter();
    trigger(page, "aBasla");
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(child<QLabel>(page, "lblIslem")->text(), QString::fromUtf8("Tarama İşlemi Bitti"));
    EXPECT_GT(grid->rowCount(), 5);
}

}  // namespace
}  // namespace zet
