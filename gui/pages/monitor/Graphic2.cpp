#include "gui/pages/monitor/Graphic2.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QColor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QPen>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QValueAxis>
#include <QVBoxLayout>

#include "core/shell/UDil.h"
#include "core/shell/WizardRunner.h"
#include "gui/shell/ClampingSpinBox.h"
#include "gui/shell/InputLamps.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"

namespace zet {

namespace {

constexpr int kNumberWidth = 100;
constexpr int kScaleWidth = 70;
constexpr int kLineWidth = 2;
const QSize kChartMinimum{560, 360};
// The plot area is dark so that the yellow and white lines stand out as well as the others.
const QColor kPlotBackground{32, 32, 32};
const QColor kGridLine{80, 80, 80};
// The empty chart's axes: the window's width and a small value range.
constexpr double kEmptyTop = 10;
// The value axis leaves this share of the values' span free above and below the lines.
constexpr double kValueMargin = 0.05;

QString name(const char* stem, std::size_t n) { return QString::fromLatin1(stem) + QString::number(n); }

// An axis range [low, high] that never collapses to a point.
std::pair<double, double> openRange(double low, double high) {
    // Equal ends, as with a single point or a counter that did not change, are moved one apart
    // each way: 7 and 7 become 6 and 8.
    if (low < high) return {low, high};
    return {low - 1, high + 1};
}

}  // namespace

TFGraphic2::TFGraphic2(AppContext& ctx, QWidget* parent)
    : TerminalPage(ctx, "FGraphic2", UDil::sGraphCaption, {}, parent, StatusPolling{kGraphPollMs, 1, MessageKind::Plain}),
      graph_(ctx.counterGraph, kGraphFirstWindow),
      GraphicPeriod_(new QTimer(this)) {
    // Back leads to the set-up page, not to the communication page.
    QAction* aGeri = toolAction("aGeri");
    disconnect(aGeri, &QAction::triggered, this, nullptr);
    connect(aGeri, &QAction::triggered, this, [this] { leaveWith(kWizardPage2); });

    auto* row = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(inputsGroup());
    auto* scaleRow = new QHBoxLayout;
    scaleRow->addWidget(namedLabel("lblScale", qtext(ctx_.g, UDil::sGraphSampleCount), this));
    spnScale_ = new ClampingSpinBox(kGraphSmallestWindow, kGraphLargestWindow, kGraphFirstWindow, this);
    spnScale_->setObjectName("spnScale");
    spnScale_->setFixedWidth(kScaleWidth);
    scaleRow->addWidget(spnScale_);
    scaleRow->addStretch(1);
    left->addLayout(scaleRow);
    auto* btnYenile = new QPushButton(qtext(ctx_.g, UDil::sGraphRefresh), this);
    btnYenile->setObjectName("btnYenile");
    left->addWidget(btnYenile);
    chkShowValue_ = new QCheckBox(qtext(ctx_.g, showValueCaption(false)), this);
    chkShowValue_->setObjectName("chkShowValue");
    left->addWidget(chkShowValue_);
    left->addStretch(1);
    row->addLayout(left);
    row->addWidget(chartView(), 1);
    body()->addLayout(row, 1);
    connect(btnYenile, &QPushButton::clicked, this, &TFGraphic2::btnYenileClick);
    connect(chkShowValue_, &QCheckBox::toggled, this, &TFGraphic2::chkShowValueClick);

    GraphicPeriod_->setObjectName("GraphicPeriod");
    GraphicPeriod_->setInterval(ctx_.counterGraph.periodMs);
    connect(GraphicPeriod_, &QTimer::timeout, this, &TFGraphic2::GraphicPeriodTimer);

    // The chart starts from the terminal at the target address, with an empty window.
    addressChanged();
}

QWidget* TFGraphic2::inputsGroup() {
    const ProjectGlobals& g = ctx_.g;
    auto* box = new QGroupBox(qtext(g, UDil::sDigitalInputs), this);
    box->setObjectName("GBDijitalGirisler");
    auto* grid = new QGridLayout(box);

    QGridLayout* lampRow = makeInputLampRow(box, lamps_);
    grid->addLayout(lampRow, 0, 0, 1, 2);
    for (std::size_t counter = 1; counter <= kGraphCounters; ++counter) {
        // Row 0 holds the lamps across both columns, so counter n sits in row n.
        const int row = static_cast<int>(counter);
        // The Latin-1 bytes are a temporary that lives until the end of this statement, so the
        // pointer is good only during the call.
        grid->addWidget(namedLabel(name("lblCntr", counter).toLatin1().constData(),
                                   qtext(g, UDil::sCounters[counter - 1]), box),
                        row, 0);
        auto* field = new QLineEdit(box);
        field->setObjectName(name("txtCntr", counter));
        field->setReadOnly(true);
        field->setFixedWidth(kNumberWidth);
        grid->addWidget(field, row, 1);
        txtCntr_[counter - 1] = field;
    }
    return box;
}

QWidget* TFGraphic2::chartView() {
    const ProjectGlobals& g = ctx_.g;
    chart_ = new QChart;
    chart_->setPlotAreaBackgroundBrush(kPlotBackground);
    chart_->setPlotAreaBackgroundVisible(true);
    chart_->legend()->setAlignment(Qt::AlignRight);
    axisX_ = new QValueAxis(chart_);
    axisX_->setObjectName("AxisX");
    axisX_->setLabelFormat(QStringLiteral("%.0f"));
    axisY_ = new QValueAxis(chart_);
    axisY_->setObjectName("AxisY");
    axisY_->setLabelFormat(QStringLiteral("%.0f"));
    for (QValueAxis* axis : {axisX_, axisY_}) axis->setGridLineColor(kGridLine);
    chart_->addAxis(axisX_, Qt::AlignBottom);
    chart_->addAxis(axisY_, Qt::AlignLeft);

    const int mask = graph_.mask();
    for (std::size_t counter = 1; counter <= kGraphCounters; ++counter) {
        auto* series = new QLineSeries(chart_);
        series->setObjectName(name("Series", counter));
        series->setName(qtext(g, UDil::sCounters[counter - 1]));
        const std::string_view colour = seriesColourName(graph_.kind(), counter);
        // A string_view need not end in a null character, so its length is passed along with the
        // data.
        QPen pen(QColor(QString::fromLatin1(colour.data(), static_cast<qsizetype>(colour.size()))));
        pen.setWidth(kLineWidth);
        series->setPen(pen);
        series->setPointLabelsColor(pen.color());
        series->setPointLabelsFormat(QStringLiteral("@yPoint"));
        chart_->addSeries(series);
        // An axis can be attached only when both it and the series already belong to the chart,
        // which is why addAxis and addSeries come first. The legend markers looked up below also
        // exist only after addSeries.
        series->attachAxis(axisX_);
        series->attachAxis(axisY_);
        // A counter that is not drawn has no line and no place in the legend.
        const bool drawn = counterDrawn(mask, counter);
        series->setVisible(drawn);
        for (QLegendMarker* marker : chart_->legend()->markers(series)) marker->setVisible(drawn);
        series_[counter - 1] = series;
    }
    chart_->legend()->setVisible(legendShown(mask));

    // The view takes ownership of the chart, and the chart owns its axes and series. The raw
    // pointers kept in chart_, axisX_, axisY_ and series_ are therefore valid as long as this view
    // lives.
    auto* view = new QChartView(chart_, this);
    view->setObjectName("Chart1");
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(kChartMinimum);
    return view;
}

bool TFGraphic2::periodTimerActive() const { return GraphicPeriod_->isActive(); }

void TFGraphic2::pageClosing() {
    // The chart's data goes with the page; nothing is sampled after it closed.
    GraphicPeriod_->stop();
    TerminalPage::pageClosing();
}

void TFGraphic2::addressChanged() {
    const std::uint8_t at = address();
    const int window = spnScale_->value();
    const auto [versions, lines] = line().call([this, at, window] {
        const VersionLabels found = graph_.changeAddress(ctx_.port, at, window);
        return std::pair{found, linesNow()};
    });
    showVersions(versions);
    showLines(lines);
}

void TFGraphic2::btnYenileClick() {
    spnScale_->interpretText();
    const int window = spnScale_->value();
    showLines(line().call([this, window] {
        graph_.refresh(window);
        return linesNow();
    }));
}

// Labels are switched on only for counters that are drawn; the caption follows the state of the
// box.
void TFGraphic2::chkShowValueClick(bool checked) {
    for (std::size_t counter = 1; counter <= kGraphCounters; ++counter)
        series_[counter - 1]->setPointLabelsVisible(checked && counterDrawn(graph_.mask(), counter));
    chkShowValue_->setText(qtext(ctx_.g, showValueCaption(checked)));
}

void TFGraphic2::statusTick() {
    const std::uint8_t at = address();
    // The poll is one job on the line's thread; the window shows what it found.
    showPoll(line().call([this, at] { return graph_.poll(ctx_.port, at); }));
}

// After a failed poll only the status text changes: lamps, numbers and lines keep their last
// contents, and the sampling timer stays off until a later poll sets startsSampling. Starting a
// timer that already runs begins its interval anew.
void TFGraphic2::showPoll(const CounterGraph::Poll& poll) {
    showStatus(poll.statusText);
    if (!poll.ok) {
        GraphicPeriod_->stop();
        return;
    }
    if (poll.startsSampling) GraphicPeriod_->start();
    for (std::size_t n = 0; n < kMonitorInputs; ++n) paintLamp(lamps_[n], poll.lamps[n]);
    for (std::size_t n = 0; n < kGraphCounters; ++n) txtCntr_[n]->setText(QString::number(poll.counters[n]));
}

void TFGraphic2::GraphicPeriodTimer() {
    // The graph lives on the line's thread, with the polls: the period adds its points there, in turn
    // with them, and the window draws the lines it hands back.
    const std::optional<Lines> lines = line().call([this]() -> std::optional<Lines> {
        if (!graph_.periodTick()) return std::nullopt;
        return linesNow();
    });
    if (lines) showLines(*lines);
}

TFGraphic2::Lines TFGraphic2::linesNow() const {
    Lines lines;
    for (std::size_t counter = 1; counter <= kGraphCounters; ++counter) {
        const std::deque<GraphPoint>& drawn = graph_.line(counter);
        lines.points[counter - 1].assign(drawn.begin(), drawn.end());
    }
    lines.bounds = graph_.bounds();
    lines.windowSize = graph_.windowSize();
    return lines;
}

void TFGraphic2::showLines(const Lines& lines) {
    for (std::size_t counter = 1; counter <= kGraphCounters; ++counter) {
        QList<QPointF> points;
        for (const GraphPoint& p : lines.points[counter - 1]) points.append(QPointF(p.x, static_cast<double>(p.y)));
        series_[counter - 1]->replace(points);
    }
    const std::optional<GraphBounds>& box = lines.bounds;
    if (!box) {
        axisX_->setRange(0, lines.windowSize);
        axisY_->setRange(0, kEmptyTop);
        return;
    }
    const auto [left, right] = openRange(box->minX, box->maxX);
    axisX_->setRange(left, right);
    const double span = static_cast<double>(box->maxY - box->minY);
    const auto [bottom, top] =
        openRange(static_cast<double>(box->minY) - span * kValueMargin, static_cast<double>(box->maxY) + span * kValueMargin);
    axisY_->setRange(bottom, top);
    // Round ends and steps, so that the grid lines stand at numbers a technician reads at a glance.
    axisX_->applyNiceNumbers();
    axisY_->applyNiceNumbers();
}

}  // namespace zet
