// The DI graph page offscreen: it opens the record file named in the settings, fills its controls from
// the file, draws the chosen terminal and inputs, reports broken files in its caption, and prints a
// PDF whose labels are text.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPrinter>
#include <QTest>
#include <QWheelEvent>

#include <cstdio>
#include <fstream>

#include "core/formats/DifRecord.h"
#include "gui/pages/monitor/DIGraphic.h"
#include "gui/pages/monitor/DiChart.h"
#include "paint/DiGraphPaint.h"
#include "support/GuiTestSupport.h"

namespace zet {
namespace {

using test::child;
using test::trigger;

// A DateTimeValue counts in days, so the milliseconds are divided by the 86,400,000 in a day: 1500
// ms adds about 0.0000174. The date is a fixed, valid one, so the result of encodeDateTime can be
// dereferenced without a check.
DateTimeValue momentAt(int ms) {
    return *encodeDateTime(2026, 12, 16, 10, 0, 0, 0) + static_cast<double>(ms) / 86400000.0;
}

// The page reads the record file's name from the settings while it is built, so a test calls
// writeRecording and storeRecordFile first and creates the page after them. Only the Open action
// loads a file into a page that already stands.
class DiGraphicTest : public test::GuiTest {
protected:
    // Terminals 7 and 70; terminal 7's DI1 high for 1.5 s, then low, its counter 1 rising by 3.
    std::string writeRecording(const std::string& name = "DI.dif", bool closed = true) {
        const std::string path = (dir.path() / name).string();
        std::ofstream out(path, std::ios::binary);
        // Port 3 and the addresses 7 and 70 come back on the page as "COM:3" and as the two
        // entries of cmbZETList.
        out << difHeaderLine(3, {7, 70}) << kDifLineEnd;
        // The number after the flag is the input mask: 1 is DI1 alone, 31 is all five inputs. The
        // list behind it holds the five counters.
        out << difDataLine(momentAt(0), {{7, true, 1, {5, 0, 0, 0, 0}}, {70, true, 31, {}}}) << kDifLineEnd;
        // Counter 1 goes from 5 to 8 here and stays at 8 on the next line, so the whole recording
        // has a single counter mark, with increment 3.
        out << difDataLine(momentAt(1500), {{7, true, 0, {8, 0, 0, 0, 0}}, {70, false, 0, {}}}) << kDifLineEnd;
        // Mask 2 is DI2 alone, so DI1 is still low and its low state lasts from 1.5 s to 4 s.
        out << difDataLine(momentAt(4000), {{7, true, 2, {8, 0, 0, 0, 0}}, {70, true, 0, {}}}) << kDifLineEnd;
        // 100 cycles in 2500 ms, which the page shows as 2.5 s and 25 ms a cycle. Leaving the line
        // out makes a file whose header and data are whole but which was never finished.
        if (closed) out << difClosingLine(100, 2500) << kDifLineEnd;
        return path;
    }
    void storeRecordFile(const std::string& path) { setSettingsLine(g, kSettingsRecordFile, path); }
};

TEST_F(DiGraphicTest, OpensTheStoredFileAndDrawsItsFirstTerminal) {
    const std::string path = writeRecording();
    storeRecordFile(path);
    TFDIGraphic page(ctx);
    EXPECT_EQ(page.windowTitle(), QString::fromStdString(path));
    EXPECT_EQ(child<QLabel>(page, "lblBilgi")->text(), "COM:3");
    auto* zets = child<QComboBox>(page, "cmbZETList");
    ASSERT_EQ(zets->count(), 2);
    EXPECT_EQ(zets->itemText(1), "70");
    EXPECT_EQ(zets->currentIndex(), 0);
    auto* inputs = child<QListWidget>(page, "ChkDI");
    ASSERT_EQ(inputs->count(), 5);
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(inputs->item(n)->text(), QStringLiteral("DI%1").arg(n + 1));
        EXPECT_EQ(inputs->item(n)->checkState(), Qt::Checked);
    }
    auto* units = child<QComboBox>(page, "cmbBirim");
    ASSERT_EQ(units->count(), 7);
    EXPECT_EQ(units->itemText(0), "Milisaniye");
    EXPECT_EQ(units->itemText(1), "Saniye");
    EXPECT_EQ(units->currentIndex(), 0);
    EXPECT_EQ(child<QLabel>(page, "lblBirim")->text(), "Birim:");
    EXPECT_EQ(child<QLabel>(page, "lblPeriod")->text(), "Çevrim Sayısı: 100 @ 2.5sn  [ 25ms ]");
    EXPECT_EQ(child<QCheckBox>(page, "chkZet21")->text(), "ZET 2.1");
    EXPECT_EQ(child<QCheckBox>(page, "chksayac")->text(), "Sayac");
    EXPECT_EQ(child<QAction>(page, "aFileOpen")->text(), "Aç");
    EXPECT_EQ(child<QAction>(page, "aPrint")->text(), "Print");
    EXPECT_EQ(child<QAction>(page, "acik")->text(), "   Çık   ");
    auto* chart = child<DiChart>(page, "Chart1");
    ASSERT_NE(page.graph(), nullptr);
    // The same pointer, not an equal copy: the chart draws the graph that the page holds, so
    // checks on page.graph() also speak for what is drawn.
    EXPECT_EQ(chart->graph(), page.graph());
    // One trace for each ticked input, and all five are ticked at the start.
    EXPECT_EQ(page.graph()->traces.size(), 5u);
    EXPECT_EQ(page.graph()->lanes.axisMax(), 5 * 150 - 10);
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(DiGraphicTest, CaptionSaysWhenTheFileCannotBeOpenedOrIsBroken) {
    {
        // Each page lives in its own block, so it is gone before the settings change and the next
        // page reads them.
        TFDIGraphic page(ctx);
        EXPECT_EQ(page.windowTitle(), "Dosya Açılamadı") << "no name stored";
    }
    storeRecordFile((dir.path() / "missing.dif").string());
    {
        TFDIGraphic page(ctx);
        EXPECT_EQ(page.windowTitle(), "Dosya Açılamadı");
    }
    const std::string broken = (dir.path() / "broken.dif").string();
    // Unlike the header in odd.dif further down, this one has no blank field between "COM:3#" and
    // the first tab, and there is no closing line either. The terminal list stays empty, while a
    // file that lacks only its closing line keeps its terminals.
    std::ofstream(broken, std::ios::binary) << "COM:3#\t7#\r\n";
    storeRecordFile(broken);
    {
        TFDIGraphic page(ctx);
        EXPECT_EQ(page.windowTitle(), "Bozuk Dosya");
        EXPECT_EQ(child<QComboBox>(page, "cmbZETList")->count(), 0);
    }
    // The language is switched before the page is built; the broken file is still the stored one,
    // so the same caption appears in English.
    setLanguage(1);
    TFDIGraphic english(ctx);
    EXPECT_EQ(english.windowTitle(), "Corrupted File");
    EXPECT_EQ(child<QCheckBox>(english, "chksayac")->text(), "Counters") << "English of our own";
}

TEST_F(DiGraphicTest, AFileWithoutItsClosingLineIsCorruptedAndStillDrawn) {
    storeRecordFile(writeRecording("unfinished.dif", false));
    TFDIGraphic page(ctx);
    EXPECT_EQ(page.windowTitle(), "Bozuk Dosya");
    EXPECT_EQ(child<QComboBox>(page, "cmbZETList")->count(), 2);
    // The cycle count and time stand in the closing line, so without it there is nothing to show
    // here.
    EXPECT_EQ(child<QLabel>(page, "lblPeriod")->text(), "");
    ASSERT_NE(page.graph(), nullptr);
    // Three data lines give four points, because the fall at 1.5 s takes two: high at 0, high at
    // 1.5 s, low at 1.5 s, low at 4 s.
    EXPECT_EQ(wavePoints(*page.graph(), page.graph()->traces[0]).size(), 4u) << "the data lines are all drawn";
}

TEST_F(DiGraphicTest, DurationLabelsStandAtTheChangesThatEndTheirStates) {
    storeRecordFile(writeRecording());
    TFDIGraphic page(ctx);
    const DiGraph& graph = *page.graph();
    const DiTrace& di1 = graph.traces[0];
    // Built for a fixed rectangle without the chart widget, and the expected positions are taken
    // from the same geometry, so no pixel numbers are written down. This g hides the fixture's
    // member g for the rest of the test.
    const DiChartGeometry g = diChartGeometry(graph, fitAll(graph), QRectF(0, 0, 1000, 600));
    const auto placed = placedDurationLabels(g, graph, di1, 0, QFontMetricsF(QFont()));
    // DI1: high at 0, low at 1.5 s, still low on the last line at 4 s.
    const DifTime t0 = graph.times[0];
    ASSERT_EQ(placed.size(), 3u);
    const struct {
        DifTime t;
        int level;
        // A duration stands where its state ends, at the level of the state that ended. The unit
        // is still milliseconds, so the comma parts the thousands: 1500 - 0 gives "1,500" at the
        // high level, 4000 - 1500 gives "2,500" at the low one. The first label only names the
        // input and its starting state.
        const char* text;
    } expected[] = {{t0, di1.high, "DI1 H"}, {t0 + 1500, di1.high, "1,500"}, {t0 + 4000, di1.low, "2,500"}};
    for (std::size_t i = 0; i < placed.size(); ++i) {
        EXPECT_DOUBLE_EQ(placed[i].point.x(), g.xOf(expected[i].t)) << i;
        EXPECT_DOUBLE_EQ(placed[i].point.y(), g.yOf(expected[i].level)) << i;
        EXPECT_EQ(placed[i].text, expected[i].text) << i;
    }
}

TEST_F(DiGraphicTest, OpenStoresTheChosenFileInTheSettings) {
    // Built before any file is stored, so the caption and graph checked below can only come from
    // the Open action.
    TFDIGraphic page(ctx);
    const std::string path = writeRecording("chosen.dif");
    QString filter;
    // Takes the place of the file dialog, which would wait for a user. It keeps the filter it is
    // given and answers with the path at once.
    page.setFileChooser([&](QWidget*, const QString& f) {
        filter = f;
        return QString::fromStdString(path);
    });
    trigger(page, "aFileOpen");
    EXPECT_EQ(filter, "Dijital Diriş Dosyası(*.dif);;Tüm Dosyalar (*.*)");
    EXPECT_EQ(settingsLine(g, kSettingsRecordFile), path);
    EXPECT_EQ(page.windowTitle(), QString::fromStdString(path));
    ASSERT_NE(page.graph(), nullptr);
}

TEST_F(DiGraphicTest, OptionsRedrawTheSelectedInputsAndTerminal) {
    storeRecordFile(writeRecording());
    TFDIGraphic page(ctx);
    auto* inputs = child<QListWidget>(page, "ChkDI");
    // A change of check state made in code still signals the list's change, so the graph is
    // rebuilt without any further call.
    inputs->item(1)->setCheckState(Qt::Unchecked);
    inputs->item(3)->setCheckState(Qt::Unchecked);
    inputs->item(4)->setCheckState(Qt::Unchecked);
    ASSERT_EQ(page.graph()->traces.size(), 2u);
    // DI1 and DI3 are left, so the second trace is input 3: traces are packed by position, and
    // input keeps the number counted from 1.
    EXPECT_EQ(page.graph()->traces[1].input, 3);
    EXPECT_EQ(page.graph()->traces[1].low, 120);
    // The counter marks are always there; "Sayac" shows their increments.
    ASSERT_EQ(page.graph()->traces[0].marks.size(), 1u);
    EXPECT_FALSE(page.graph()->counterLabels);
    child<QCheckBox>(page, "chksayac")->setChecked(true);
    ASSERT_EQ(page.graph()->traces[0].marks.size(), 1u);
    // 8 - 5 from the second data line. The mark was there before the box was ticked; only its
    // label is switched.
    EXPECT_EQ(page.graph()->traces[0].marks[0].increment, 3);
    EXPECT_TRUE(page.graph()->counterLabels);

    auto* zets = child<QComboBox>(page, "cmbZETList");
    zets->setCurrentIndex(1);
    // Qt emits activated only when a user picks an entry, so setCurrentIndex alone would not reach
    // the page and the signal is sent by hand.
    emit zets->activated(1);
    EXPECT_TRUE(page.graph()->traces[0].firstHigh) << "terminal 70's inputs 31";
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(DiGraphicTest, AnAddressThatIsNotANumberIsRefused) {
    const std::string path = (dir.path() / "odd.dif").string();
    // The header lists 7 and X, and a closing line follows with no data between them. X is kept in
    // the list as it stands; the error comes when it is chosen, not when the file is read.
    std::ofstream(path, std::ios::binary) << "COM:3#                  \t7#\tX#\t\r\nCevrim:1#10ms\r\n";
    storeRecordFile(path);
    TFDIGraphic page(ctx);
    auto* zets = child<QComboBox>(page, "cmbZETList");
    zets->setCurrentIndex(1);
    emit zets->activated(1);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "ZET Adres Yükleme Hatası!");

    // Index -1 is Qt's "nothing selected", which gets a message of its own, different from the one
    // for a bad address.
    zets->setCurrentIndex(-1);
    emit zets->activated(-1);
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[1].text, "ZET Adresini Listeden Seçiniz!");
}

TEST_F(DiGraphicTest, TheChartPaintsAndShowsTheTimeBetweenItsCursors) {
    storeRecordFile(writeRecording());
    TFDIGraphic page(ctx);
    auto* chart = child<DiChart>(page, "Chart1");
    page.show();
    // RGB32 has no transparency, so a pixel can be compared directly with a plain colour.
    const QImage image = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The DI1 wave is red somewhere.
    bool red = false;
    for (int y = 0; y < image.height() && !red; ++y)
        for (int x = 0; x < image.width() && !red; ++x) red = image.pixelColor(x, y) == QColor(Qt::red);
    EXPECT_TRUE(red);
    const DifTime start = page.graph()->first;
    // The cursors take times, not pixels. DifTime counts milliseconds, so 1500 apart reads as
    // 1.500 s.
    chart->setCursor(1, start);
    chart->setCursor(2, start + 1500);
    EXPECT_EQ(child<QLabel>(page, "lblCursors")->text(), "İmleçler arası: Δt = 1.500 s");
    const DiView before = chart->view();
    // The factor 0.5 narrows the view around the start, so that aFitAll has something to undo.
    chart->setView(zoomed(before, start, 0.5));
    EXPECT_LT(chart->view().span(), before.span());
    trigger(page, "aFitAll");
    EXPECT_EQ(chart->view().span(), before.span());
}

TEST_F(DiGraphicTest, TheMouseZoomsPansAndPlacesTheCursors) {
    storeRecordFile(writeRecording());
    TFDIGraphic page(ctx);
    page.show();
    auto* chart = child<DiChart>(page, "Chart1");
    const DiView fitted = chart->view();
    const QPoint middle = chart->rect().center();
    // An angle of 120 is one notch of an ordinary mouse wheel. The event carries both the chart's
    // own and the global position, and sendEvent delivers it before returning, so the view can be
    // checked straight away.
    QWheelEvent wheel(QPointF(middle), QPointF(chart->mapToGlobal(middle)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(chart, &wheel);
    EXPECT_LT(chart->view().span(), fitted.span()) << "the wheel zooms in";
    const DiView zoomedIn = chart->view();
    QTest::mousePress(chart, Qt::LeftButton, {}, middle);
    QTest::mouseMove(chart, middle + QPoint(100, 0));
    QTest::mouseRelease(chart, Qt::LeftButton, {}, middle + QPoint(100, 0));
    EXPECT_LT(chart->view().from, zoomedIn.from) << "dragging right shows earlier times";
    EXPECT_EQ(chart->view().span(), zoomedIn.span());
    // The left button both drags and places a cursor, so a release after a move must not count as
    // a click.
    EXPECT_FALSE(chart->cursors().first) << "a drag places no cursor";
    QTest::mouseClick(chart, Qt::LeftButton, {}, middle);
    // The left click places the first cursor and the right click the second. The second click is
    // 50 pixels further right, hence at a later time.
    QTest::mouseClick(chart, Qt::RightButton, {}, middle + QPoint(50, 0));
    ASSERT_TRUE(chart->cursors().first && chart->cursors().second);
    EXPECT_GT(*chart->cursors().second, *chart->cursors().first);
    QTest::mouseDClick(chart, Qt::LeftButton, {}, middle);
    EXPECT_EQ(chart->view().span(), fitted.span()) << "a double click shows everything";
}

TEST_F(DiGraphicTest, PrintsAPdfWhoseLabelsAreText) {
    const std::string path = writeRecording();
    storeRecordFile(path);
    TFDIGraphic page(ctx);
    // Entry 1 is seconds, so the durations print as 1.5 and 2.5 and not as the 1,500 and 2,500 of
    // the default unit.
    child<QComboBox>(page, "cmbBirim")->setCurrentIndex(1);
    // Without this the counter marks carry no increments, and the S3 looked for below would be
    // missing.
    child<QCheckBox>(page, "chksayac")->setChecked(true);
    const std::string pdf = (dir.path() / "graph.pdf").string();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    ASSERT_TRUE(page.printTo(printer));
    // The final "-" sends the text to standard output, where the pipe picks it up. The quotes keep
    // a path with spaces in one piece. Labels drawn as shapes or as a picture would leave nothing
    // to extract.
    const std::string command = "pdftotext -layout '" + pdf + "' -";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    ASSERT_EQ(::pclose(pipe), 0) << "pdftotext (poppler-utils) must be installed";
    // The time stops after the first digit of the seconds, so the last digit is left open.
    for (const char* expected : {"DI.dif", "ZET 7", "DI1 H", "1.5", "2.5", "S3", "16/12/26 10:00:0", "DI5"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in:\n" << text;
}


TEST_F(DiGraphicTest, PrintingToAFileThatIsNoRegularFileIsRefusedWithAMessageAndLeavesItAsItWas) {
    const std::string path = writeRecording();
    storeRecordFile(path);
    TFDIGraphic page(ctx);
    // The targets get a directory of their own, apart from the record file that the page has open.
    test::TempDir targets;
    for (const test::SpecialTarget& target : test::makeSpecialTargets(targets.path())) {
        // Cleared for each target, so that the count of one below belongs to this refusal alone.
        recorder.messages.clear();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(target.path.string()));
        EXPECT_FALSE(page.printTo(printer)) << target.kind;
        ASSERT_EQ(recorder.messages.size(), 1u) << target.kind;
        EXPECT_EQ(recorder.messages[0].text.toStdString(), "cannot write " + target.path.string() + ": " + target.problem)
            << target.kind;
        std::string what;
        // A refusal with the right message is not enough: the target is looked at again to see
        // that nothing was written to it or put in its place, and what says how it differs.
        EXPECT_TRUE(test::specialTargetIntact(target, what)) << target.kind << ": " << what;
    }
}

}  // namespace
}  // namespace zet
