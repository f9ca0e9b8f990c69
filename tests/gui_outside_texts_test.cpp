// Texts from terminals in the window: every label shows its text as plain text (a text that looks like
// HTML is no markup), and the grids, the version labels and the message dialog show a terminal's
// control characters escaped, on the demo line with terminal 1 made hostile.

#include <QLabel>
#include <QMessageBox>
#include <QTableWidget>

#include "gui/pages/memory/FlashRead.h"
#include "gui/pages/network/NetScanDevreyeAlma2.h"
#include "gui/shell/LVLKUyari.h"
#include "gui/render/RenderPages.h"
#include "gui/shell/ScanGrid.h"
#include "support/GuiTestSupport.h"

namespace zet {
namespace {

using test::child;
using test::trigger;

class OutsideTextsInTheWindow : public test::DemoLineGuiTest {
protected:
    OutsideTextsInTheWindow() {
        // Code page 1254 bytes as the terminal keeps them: 0x81 is one of its undefined bytes (a C1
        // control), 0x80 is "€".
        sim::TerminalState& t = line->find(1)->state();
        t.softwareIdentity = "BIOS    5.41 \x1B[2J\r\n\x7F";
        t.serialNumber = "<b>K</b>\x81";
        t.itVersion = "<img src=x>\a\x80       ";
        g.targetAddress = 1;
    }
    static int rowOf(const QTableWidget& grid, int address) {
        for (int r = 0; r < grid.rowCount(); ++r)
            if (grid.item(r, 0)->data(Qt::DisplayRole).toInt() == address) return r;
        return -1;
    }
};

TEST_F(OutsideTextsInTheWindow, TheCommissioningGridShowsTheTerminalsTextsEscaped) {
    TFNetScanDevreyeAlma2 page(ctx);
    page.show();
    trigger(page, "aBasla");
    const auto* grid = child<QTableWidget>(page, "v1");
    const int row = rowOf(*grid, 1);
    ASSERT_GE(row, 0);
    EXPECT_EQ(scanCellText(*grid, row, TFNetScanDevreyeAlma2::v1sw), "BIOS    5.41 \\x1B[2J\\r\\n\\x7F");
    EXPECT_EQ(scanCellText(*grid, row, TFNetScanDevreyeAlma2::v1SeriNo), "<b>K</b>\\u0081");
    EXPECT_EQ(scanCellText(*grid, row, TFNetScanDevreyeAlma2::v1it), QString::fromUtf8("<img src=x>\\x07€       "));
}

TEST_F(OutsideTextsInTheWindow, TheVersionLabelsShowTheIdentityEscapedAsPlainText) {
    TFFlashRead page(ctx);
    page.Timer1Timer();
    const auto* software = child<QLabel>(page, "lblSw");
    EXPECT_EQ(software->text(), "BIOS    5.41 \\x1B[2J\\r\\n\\x7F");
    EXPECT_EQ(software->textFormat(), Qt::PlainText);
}

TEST_F(OutsideTextsInTheWindow, TheMessageDialogKeepsItsLinesAndEscapesTheRest) {
    TFuyari dialog(0);
    dialog.prepare(MessageButtons::Ok, QString(), QString::fromUtf8("Seri No: <b>K</b>\x1B[2J\u009B\rTekrar"));
    const auto* text = child<QLabel>(dialog, "lblMesaj");
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    EXPECT_EQ(text->text(), QString::fromUtf8("Seri No: <b>K</b>\\x1B[2J\\u009B\nTekrar"));
}

TEST(OutsideTextsEveryWindow, EveryLabelShowsPlainText) {
    int labels = 0;
    const WindowVisitor check = [&labels](QWidget& window, const QString& name, QString&) {
        for (const QLabel* label : window.findChildren<QLabel*>()) {
            ++labels;
            EXPECT_EQ(label->textFormat(), Qt::PlainText)
                << name.toStdString() << ": " << label->objectName().toStdString() << " \"" << label->text().toStdString()
                << "\"";
        }
        return true;
    };
    QString error;
    EXPECT_TRUE(VisitPages(0, check, error)) << error.toStdString();
    EXPECT_GT(labels, 200);
}

}  // namespace
}  // namespace zet
