// The FIFO records page driven offscreen on the demo line (terminal 6: five records in the fixed
// layout, the third damaged): the state labels, the grid's texts and row colours with selection, the
// read by range, the delete with its question and the delete-all with its log line.

#include <QAction>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include "core/shell/CodePage1254.h"
#include "gui/pages/memory/FIFORecords.h"
#include "support/GuiTestSupport.h"

namespace zet {
namespace {

using test::child;
using test::trigger;

// Used both as the address the page talks to and as the one looked up on the simulated line, so
// both sides of a check concern the same terminal.
constexpr int kFixedTerminal = 6;

// The target address is set in the constructor, before a test body builds its page, so a page
// finds terminal 6 selected from the start.
class FifoRecordsPageTest : public test::DemoLineGuiTest {
protected:
    FifoRecordsPageTest() { g.targetAddress = kFixedTerminal; }

    // Counts the records in the simulated terminal's own memory, not on the page, so a delete is
    // confirmed where it should have happened and not just in a label.
    std::size_t recordsOn(int address) { return line->find(address)->state().memory.fifoCount(); }
    // Looks the column up by its name, so the tests don't depend on column positions. A cell
    // without an item gives an empty string, which fails a comparison instead of dereferencing
    // null.
    static QString cell(QTableWidget& grid, int row, const char* column) {
        const QTableWidgetItem* item = grid.item(row, TFFIFORecords::columnOf(column));
        return item ? item->text() : QString();
    }
    // Collects the record numbers from top to bottom, so one comparison checks count, order and
    // content. Text that isn't a number comes out as 0.
    static std::vector<int> numbers(QTableWidget& grid) {
        std::vector<int> out;
        for (int r = 0; r < grid.rowCount(); ++r) out.push_back(cell(grid, r, "v1RecNo").toInt());
        return out;
    }
    // Both limits must be set before the click, because the click runs the read and the tests look
    // at the grid as soon as this returns.
    void read(TFFIFORecords& page, int first, int last) {
        child<QSpinBox>(page, "spnBas")->setValue(first);
        child<QSpinBox>(page, "spnSon")->setValue(last);
        child<QPushButton>(page, "btnKayitOku")->click();
    }
};

// The colour of the background at the cell's right end, and whether its text shows in `text`.
struct CellPaint {
    QColor background;
    bool textInColour;
};
// The text counts as found at the first pixel that equals the colour exactly. Blended pixels at
// the edges of letters don't match, so at least one pixel of the text has to be in the pure
// colour.
CellPaint paintOf(const QImage& image, const QRect& rect, const QColor& text) {
    // Samples 3 pixels inside the right edge at mid-height, where a short, left-placed text
    // doesn't reach. In a cell with left 0 and width 120, right() is 119 and the sample is at x =
    // 116.
    CellPaint p{image.pixelColor(rect.right() - 3, rect.center().y()), false};
    for (int y = rect.top(); y <= rect.bottom() && !p.textInColour; ++y)
        for (int x = rect.left(); x <= rect.right() && !p.textInColour; ++x) p.textInColour = image.pixelColor(x, y) == text;
    return p;
}

TEST_F(FifoRecordsPageTest, ShowsTheStateAndEveryRecordInNavyOrRedAndSelectedCellsInverted) {
    TFFIFORecords page(ctx);
    EXPECT_EQ(page.windowTitle(), "FIFO Kayıtları");
    EXPECT_EQ(child<QLabel>(page, "lblSequence")->text(), "-----");
    // Calls the timer's handler directly, so the status is read now and the test needn't wait for
    // the interval. Until then the labels hold dashes.
    page.Timer1Timer();
    EXPECT_EQ(child<QLabel>(page, "lblSequence")->text(), "5");
    EXPECT_EQ(child<QLabel>(page, "lblIndex")->text(), "0");
    EXPECT_NE(child<QLabel>(page, "lblZETTime")->text(), "-----");
    EXPECT_EQ(child<QLabel>(page, "lnlNumOfRec")->text(), "5");

    // The range 0 to 0 stands for the whole memory: five rows are expected, not none.
    read(page, 0, 0);
    auto& grid = *child<QTableWidget>(page, "GrdRecList");
    // An ASSERT, because the checks below index rows up to 4 and make no sense on a shorter grid.
    ASSERT_EQ(numbers(grid), (std::vector<int>{1, 2, 3, 4, 5}));
    QStringList headers;
    for (int c = 0; c < grid.columnCount(); ++c) headers << grid.horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers.join(','), "No,Error,Tag,Index,Time,DataStr1,DataStr2,DataInt1,DataInt2,DataInt3,DataInt4");
    EXPECT_EQ(cell(grid, 0, "v1Error"), "Ok");
    EXPECT_EQ(cell(grid, 0, "v1Time"), "15.12.2026 07:58:12");
    EXPECT_EQ(cell(grid, 0, "v1DataStr1"), "Operatör Ayşe");
    EXPECT_EQ(cell(grid, 0, "v1DataInt1"), "1.520") << "thousands separated, no decimals";
    EXPECT_EQ(cell(grid, 0, "v1DataInt2"), "0");
    // Grid rows count from 0 and records from 1, so row 2 is the damaged record 3.
    EXPECT_EQ(cell(grid, 2, "v1Error"), "Error");
    EXPECT_EQ(grid.selectionMode(), QAbstractItemView::ExtendedSelection);

    const QColor navy(0, 0, 128), red(255, 0, 0), white(Qt::white);
    page.show();
    grid.selectRow(1);
    // Select without Clear adds to the selection made by selectRow, and Rows widens the single
    // index to its full row. Rows 1 and 2 are now selected, one good and one damaged.
    grid.selectionModel()->select(grid.model()->index(2, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid.resizeColumnsToContents();
    // Set after the automatic sizing, which would otherwise shrink the column to its text and
    // leave no plain background for paintOf to sample.
    grid.setColumnWidth(TFFIFORecords::columnOf("v1Error"), 120);
    QApplication::processEvents();
    // The viewport is grabbed and not the whole grid, because visualItemRect gives viewport
    // coordinates; with the headers in the picture the rectangles would be shifted.
    const QImage image = grid.viewport()->grab().toImage();
    struct Expect {
        int row;
        QColor background, text;
    };
    for (const Expect e : {Expect{0, white, navy}, Expect{1, navy, white}, Expect{2, red, white}, Expect{3, white, navy}}) {
        const QRect rect = grid.visualItemRect(grid.item(e.row, TFFIFORecords::columnOf("v1Error")));
        const CellPaint p = paintOf(image, rect, e.text);
        EXPECT_EQ(p.background, e.background) << "row " << e.row;
        EXPECT_TRUE(p.textInColour) << "row " << e.row;
    }
    const QRect errorCell = grid.visualItemRect(grid.item(4, TFFIFORecords::columnOf("v1Error")));
    EXPECT_FALSE(paintOf(image, errorCell, red).textInColour) << "a good row has no red";
}

TEST_F(FifoRecordsPageTest, ReadsTheRangeAskedForAndAnAddressChangeClearsTheGrid) {
    TFFIFORecords page(ctx);
    page.Timer1Timer();
    auto& grid = *child<QTableWidget>(page, "GrdRecList");
    read(page, 2, 4);
    EXPECT_EQ(numbers(grid), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(page.rows().size(), 3u);
    EXPECT_TRUE(page.statusTimerActive());
    read(page, 4, 2);
    EXPECT_EQ(grid.rowCount(), 0) << "first above last reads nothing and clears the grid";
    // Five records exist, so 4 and 5 arrive and the range then runs past the end. That ends the
    // read without a message box.
    read(page, 4, 9);
    EXPECT_EQ(numbers(grid), (std::vector<int>{4, 5})) << "the rows before the failing read stay";
    EXPECT_TRUE(recorder.messages.empty());
    child<QSpinBox>(page, "spnAdres")->setValue(10);
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_TRUE(page.rows().empty());
}

TEST_F(FifoRecordsPageTest, DeletesAfterItsQuestionAndRefusesMoreThanTheTotal) {
    TFFIFORecords page(ctx);
    page.Timer1Timer();
    auto* count = child<QSpinBox>(page, "SpnKayitSayisi");
    // The limit is far above the five records held, so the box accepts a 4 later on and the
    // refusal has to come from the page itself.
    EXPECT_EQ(count->maximum(), 5800);
    count->setValue(2);
    // Answers are queued before the click, since the question opens and is answered while the
    // click is still being handled.
    recorder.answers = {kAnswerNo};
    child<QPushButton>(page, "btnKayitSil")->click();
    EXPECT_EQ(recordsOn(kFixedTerminal), 5u);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].kind, MessageKind::Question);

    recorder.answers = {kAnswerYes};
    child<QPushButton>(page, "btnKayitSil")->click();
    EXPECT_EQ(recordsOn(kFixedTerminal), 3u);
    page.Timer1Timer();
    EXPECT_EQ(child<QLabel>(page, "lnlNumOfRec")->text(), "3");

    recorder.messages.clear();
    // Two of the five were deleted, so 4 is more than the 3 left. The single message expected
    // below shows that the refusal comes in place of the question.
    count->setValue(4);
    child<QPushButton>(page, "btnKayitSil")->click();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "Girilen Değer Büyük");
    EXPECT_EQ(recordsOn(kFixedTerminal), 3u);
}

TEST_F(FifoRecordsPageTest, FifoResetAsksWithThePageLockedThenDeletesEverythingAndLogs) {
    TFFIFORecords page(ctx);
    bool lockedWhileAsking = false;
    // Runs while the question is open. The lock has to be sampled here, since by the time trigger
    // returns the page is unlocked again; the flag starts false, so a question that isn't shown
    // fails the test too.
    recorder.whileShown = [&] {
        lockedWhileAsking = !child<QAction>(page, "aFIFOReset")->isEnabled() && !child<QAction>(page, "aGeri")->isEnabled() &&
                            !child<QAction>(page, "acik")->isEnabled() && !page.statusTimerActive();
    };
    recorder.answers = {kAnswerYes};
    trigger(page, "aFIFOReset");
    EXPECT_TRUE(lockedWhileAsking);
    EXPECT_EQ(recordsOn(kFixedTerminal), 0u);
    EXPECT_TRUE(child<QAction>(page, "aFIFOReset")->isEnabled());
    EXPECT_TRUE(page.statusTimerActive());
    // The log file is in code page 1254, so it is converted to UTF-8 before the UTF-8 line is
    // searched for in it.
    const std::string log = utf8FromCp1254(test::readFileBytes(g.home.operationLog()));
    EXPECT_NE(log.find(OperationLogLine(g, "FIFO Resetlendi", kFixedTerminal, 0, "")), std::string::npos) << log;
}

}  // namespace
}  // namespace zet
