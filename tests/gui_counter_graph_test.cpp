// The counter graph pages offscreen on the demo line: the set-up page starts from the kept settings and
// writes every change into them, and refuses Next without a counter; the chart page polls terminal 1,
// starts its period with a good poll and stops it with a failed one, keeps each line to its window, shows
// and hides the value marks and the legend; the whole wizard runs from the communication page to the chart
// and back.

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include "core/shell/WizardRunner.h"
#include "gui/pages/monitor/Graphic1.h"
#include "gui/pages/monitor/Graphic2.h"
#include "gui/pages/network/ComPort.h"
#include "gui/catalog/BuiltPages.h"
#include "gui/shell/QtText.h"
#include "support/GuiTestSupport.h"

namespace zet {
namespace {

using test::child;
using test::trigger;

// The tests put these straight into ctx.counterGraph and compare them with its kind field, so both
// enum values are turned into int once here.
constexpr int kInstant = static_cast<int>(GraphKind::Instant);
constexpr int kDifference = static_cast<int>(GraphKind::Difference);

// The chart tests never wait for a real timer. They write a value into the simulated terminal and
// call the page's timer handlers themselves, so the number of polls and points is exact and the
// counts below can be checked to the last point.
class CounterGraphPageTest : public test::DemoLineGuiTest {
protected:
    // Address 1 is the terminal that terminal1() reaches, so the page polls the same state the
    // tests write. It has to be set before a page is built, because the chart page already reads
    // the terminal while it is constructed.
    CounterGraphPageTest() { g.targetAddress = 1; }
    // The reference leads into the simulated terminal itself, so a value written through it is
    // what the next poll reads.
    sim::BasicState& terminal1() { return line->find(1)->state().basic; }
    static QString text(const QWidget& page, const char* name) { return child<QLineEdit>(page, name)->text(); }
    static QChart* chart(const QWidget& page) { return child<QChartView>(page, "Chart1")->chart(); }
    // Finds the line by object name, since name() holds the translated caption. The miss is
    // reported with ADD_FAILURE because gtest's fatal assertions can't be used in a function that
    // returns a value.
    static QLineSeries* series(const QWidget& page, int n) {
        for (QAbstractSeries* s : chart(page)->series())
            if (s->objectName() == QString("Series%1").arg(n)) return qobject_cast<QLineSeries*>(s);
        ADD_FAILURE() << "no Series" << n;
        return nullptr;
    }
    // One poll and one sampling period, with counter 1 at `value`.
    void sample(TFGraphic2& page, std::int32_t value) {
        // The order matters: the poll must see the new value, and the period must come after the
        // poll, because it makes its point from what was polled last. With the two handlers
        // swapped each point would lag one value behind.
        terminal1().counters[0] = value;
        page.Timer1Timer();
        page.GraphicPeriodTimer();
    }
};

TEST_F(CounterGraphPageTest, TheSetUpPageStartsFromTheKeptSettingsAndWritesEveryChange) {
    // 40 is 0b101000. The page cuts it to 31, which is all five counters; masking with 31 instead
    // would give 8 and tick counter 4 alone. The corrected mask is written back while the page is
    // being built, before anything is clicked.
    ctx.counterGraph = {700, 40, kDifference};
    TFGraphic1 page(ctx);
    EXPECT_EQ(page.windowTitle(), "Sayaç Grafiği");
    EXPECT_EQ(ctx.counterGraph.counterMask, 31) << "a mask of 32 or more is cut to 31";
    for (const char* box : {"chkCntr1", "chkCntr2", "chkCntr3", "chkCntr4", "chkCntr5"})
        EXPECT_TRUE(child<QCheckBox>(page, box)->isChecked()) << box;
    EXPECT_EQ(child<QCheckBox>(page, "chkCntr3")->text(), "Sayaç 3");
    auto* spnPeriod = child<QSpinBox>(page, "spnPeriod");
    EXPECT_EQ(spnPeriod->value(), 700);
    EXPECT_EQ(spnPeriod->singleStep(), 100);
    EXPECT_TRUE(child<QRadioButton>(page, "RadioDifference")->isChecked());
    EXPECT_EQ(child<QRadioButton>(page, "radioMoment")->text(), "Anlık değeri izle");

    // Clearing counter 2 takes bit 1 out of 31 and leaves 0b11101. Next is not pressed before the
    // checks, so they hold only if each control writes to the settings at once.
    child<QCheckBox>(page, "chkCntr2")->click();
    child<QRadioButton>(page, "radioMoment")->click();
    spnPeriod->setValue(900);
    EXPECT_EQ(ctx.counterGraph.counterMask, 0b11101);
    EXPECT_EQ(ctx.counterGraph.kind, kInstant);
    EXPECT_EQ(ctx.counterGraph.periodMs, 900);
}

TEST_F(CounterGraphPageTest, NextWithoutACounterShowsTheMessageAndStays) {
    const std::pair<std::uint8_t, QString> languages[] = {{0, "En az bir adet sayaç değeri seçiniz"},
                                                          {1, "At least one counter must be selected"}};
    for (const auto& [language, message] : languages) {
        g.languageIndex = language;
        // Has to be done in each round: the click on chkCntr4 below is written into ctx, and with
        // that counter kept the second round's first Next would not be refused.
        ctx.counterGraph = {};
        recorder.messages.clear();
        TFGraphic1 page(ctx);
        // Gives the page a known place in the wizard, so a refused Next (still page 2) can be told
        // from an accepted one (page 3).
        page.setState(kWizardPage2);
        trigger(page, "aileri");
        ASSERT_EQ(recorder.texts(), (std::vector<QString>{message}));
        EXPECT_EQ(page.state(), kWizardPage2) << "the page stays";
        EXPECT_TRUE(child<QAction>(page, "aileri")->isEnabled());

        child<QCheckBox>(page, "chkCntr4")->click();
        trigger(page, "aileri");
        // Still the one message of the refused Next, so the accepted one said nothing.
        EXPECT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(page.state(), kWizardPage3);
    }
}

TEST_F(CounterGraphPageTest, TheChartPollsSamplesAndKeepsEachLineToItsWindow) {
    // Counters 1 and 2 at 500 ms, of the instant kind, so each point's height is the counter value
    // itself and not its change.
    ctx.counterGraph = {500, 0b00011, kInstant};
    TFGraphic2 page(ctx);
    EXPECT_EQ(page.windowTitle(), "Sayaç Grafiği");
    EXPECT_EQ(child<QTimer>(page, "Timer1")->interval(), 20);
    EXPECT_EQ(child<QTimer>(page, "GraphicPeriod")->interval(), 500);
    EXPECT_FALSE(page.periodTimerActive()) << "off until a poll succeeds";
    EXPECT_EQ(child<QSpinBox>(page, "spnScale")->value(), 20);
    EXPECT_EQ(child<QLabel>(page, "lblSw")->text(), "BIOS    5.41") << "the address change ran at the start";
    EXPECT_EQ(series(page, 1)->pen().color(), QColor(Qt::red));
    EXPECT_EQ(series(page, 2)->pen().color(), QColor(0, 128, 0));
    EXPECT_EQ(series(page, 2)->name(), "Sayaç 2");
    EXPECT_TRUE(series(page, 2)->isVisible());
    EXPECT_FALSE(series(page, 3)->isVisible());

    // 0x04 is bit 2, and inputs count from 1, so this lights DI3.
    terminal1().inputs = 0x04;
    sample(page, 100);
    EXPECT_TRUE(page.periodTimerActive());
    EXPECT_EQ(text(page, "txtCntr1"), "100");
    EXPECT_TRUE(child<QLabel>(page, "ShapeDI3")->property("lit").toBool());
    EXPECT_EQ(text(page, "txtStatus"), qs(ResultText(g, 0)));
    EXPECT_EQ(series(page, 1)->count(), 0) << "the first period only takes the starting values";

    // The count climbs with the points to 20, the value of spnScale, and stays there: min(21, 20)
    // is 20 on the last round.
    for (int point = 1; point <= 21; ++point) {
        sample(page, 100 + point);
        ASSERT_EQ(series(page, 1)->count(), std::min(point, 20)) << point;
    }
    // x is the running number of the point and is not renumbered when old points drop out: after
    // 21 points the line runs from x = 2 to x = 21.
    EXPECT_EQ(series(page, 1)->at(0), QPointF(2, 102)) << "the 21st point pushed out the first";
    EXPECT_EQ(series(page, 1)->at(19), QPointF(21, 121));
    // Counter 3 is not in the mask, so its line gets no points although the same polls ran.
    EXPECT_EQ(series(page, 3)->count(), 0);

    // The value marks.
    auto* chkShowValue = child<QCheckBox>(page, "chkShowValue");
    EXPECT_EQ(chkShowValue->text(), "Sayaç değerlerini göster");
    // The box's caption names what the next click will do, so it changes with each click. The
    // marks go on for the drawn lines only.
    chkShowValue->click();
    EXPECT_TRUE(series(page, 1)->pointLabelsVisible());
    EXPECT_FALSE(series(page, 3)->pointLabelsVisible());
    EXPECT_EQ(chkShowValue->text(), "Sayaç değerlerini gizle");
    chkShowValue->click();
    EXPECT_FALSE(series(page, 1)->pointLabelsVisible());
    EXPECT_EQ(chkShowValue->text(), "Sayaç değerlerini göster");

    // A smaller window after a refresh.
    child<QSpinBox>(page, "spnScale")->setValue(3);
    child<QPushButton>(page, "btnYenile")->click();
    EXPECT_EQ(series(page, 1)->count(), 0);
    // Six samples give more than three points even if the first only takes the starting values, so
    // the count of 3 comes from the new window.
    for (int point = 0; point <= 5; ++point) sample(page, point);
    EXPECT_EQ(series(page, 1)->count(), 3);

    // Nobody at 99: the period stops, the chart starts empty and the page's own captions stand.
    child<QSpinBox>(page, "spnAdres")->setValue(99);
    page.Timer1Timer();
    EXPECT_FALSE(page.periodTimerActive());
    EXPECT_EQ(text(page, "txtStatus"), qs(ResultText(g, kResultNoAnswer)));
    // These captions replace what terminal 1 had answered, such as the BIOS text checked at the
    // start.
    EXPECT_EQ(child<QLabel>(page, "lblhw")->text(), "ZET Donanım Versiyon");
    EXPECT_EQ(child<QLabel>(page, "lblSw")->text(), "ZET Yazılım Versiyon");
    EXPECT_EQ(series(page, 1)->count(), 0);
    // The failure goes to txtStatus alone. With a poll every 20 ms, a message box for each failed
    // one would keep coming back.
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(CounterGraphPageTest, AChartPortThatDoesNotOpenIsSaidInThePlainMessageBox) {
    g.comPortNumber = 7;  // no device on COM 7
    TFGraphic2 page(ctx);
    // Nothing is called on the page after it is built, so the constructor itself opens the port
    // and reports the failure.
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].kind, MessageKind::Plain);
    EXPECT_TRUE(recorder.messages[0].text.contains(QString::fromUtf8("Açılamadı"))) << recorder.messages[0].text.toStdString();
}

TEST_F(CounterGraphPageTest, TheLegendShowsOnlyWhenMoreThanOneCounterIsDrawn) {
    // One counter, two neighbours, and two that are apart (3 and 5): the legend depends on how
    // many bits are set, not on which.
    const std::pair<int, bool> rows[] = {{0b00010, false}, {0b00011, true}, {0b10100, true}};
    for (const auto& [mask, legend] : rows) {
        ctx.counterGraph = {500, mask, kDifference};
        TFGraphic2 page(ctx);
        EXPECT_EQ(chart(page)->legend()->isVisible(), legend) << mask;
        EXPECT_EQ(series(page, 3)->isVisible(), counterDrawn(mask, 3)) << mask;
    }
    ctx.counterGraph = {500, 0b00100, kDifference};
    TFGraphic2 page(ctx);
    EXPECT_EQ(series(page, 3)->pen().color(), QColor(Qt::blue)) << "the difference kind's third line";
}

// The wizard of "Sayaç Grafik": the communication page, the set-up page (Next refused without a counter),
// the chart, and back from the chart to the set-up page.
TEST_F(CounterGraphPageTest, TheWizardRunsFromTheCommunicationPageToTheChartAndBack) {
    // Empty settings make the set-up page open without a counter, which the second step needs for
    // its refused Next.
    ctx.counterGraph = {};
    // Each function drives one window, in the order the windows open. The script has to exist
    // before RunWizard is called, since that call goes through all the windows before it returns.
    test::ModalScript script({[](QWidget& w) { trigger(w, "aileri"); },
                              [this](QWidget& w) {
                                  trigger(w, "aileri");
                                  EXPECT_EQ(recorder.messages.size(), 1u);
                                  child<QCheckBox>(w, "chkCntr2")->click();
                                  trigger(w, "aileri");
                              },
                              [](QWidget& w) {
                                  auto* page = qobject_cast<TFGraphic2*>(&w);
                                  // Inside the lambda a failed ASSERT leaves only this step; the
                                  // checks after RunWizard still run.
                                  ASSERT_NE(page, nullptr);
                                  // Polling by hand makes sure the period is running, so the check
                                  // after aGeri has something to see stopped.
                                  page->Timer1Timer();
                                  EXPECT_TRUE(page->periodTimerActive());
                                  trigger(w, "aGeri");
                                  EXPECT_FALSE(page->periodTimerActive()) << "closing stops the sampling";
                              },
                              [](QWidget& w) {
                                  EXPECT_TRUE(child<QCheckBox>(w, "chkCntr2")->isChecked()) << "the settings stayed";
                                  trigger(w, "acik");
                              }});
    PageCatalog pages = BuiltPages(ctx);
    RunWizard(pages.at(PageId::ComPort), pages.at(PageId::Graphic1), pages.at(PageId::Graphic2));
    // TFGraphic1 is there twice because going back from the chart shows the set-up page again.
    EXPECT_EQ(script.windows(), (std::vector<QString>{"zet::TFComPort", "zet::TFGraphic1", "zet::TFGraphic2",
                                                      "zet::TFGraphic1"}));
    EXPECT_EQ(recorder.texts(), (std::vector<QString>{"En az bir adet sayaç değeri seçiniz"}));
    EXPECT_FALSE(port.isOpen()) << "the chart page closed its port";
}

}  // namespace
}  // namespace zet
