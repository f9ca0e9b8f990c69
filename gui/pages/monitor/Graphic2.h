#pragma once
// TFGraphic2: page 3 of "Sayaç Grafik". Polls one terminal every 20 ms (inputs and counters) and, once per
// sampling period, adds a point to the line of each counter chosen on the set-up page: its value, or its
// growth over the period. Each line keeps the last `spnScale` points.

#include <array>
#include <optional>
#include <vector>

#include "core/pages/monitor/CounterGraph.h"
#include "gui/shell/InputLamps.h"
#include "gui/shell/TerminalPage.h"

class QChart;
class QChartView;
class QCheckBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QPushButton;
class QSpinBox;
class QTimer;
class QValueAxis;

namespace zet {

class TFGraphic2 : public TerminalPage {
    Q_OBJECT
public:
    explicit TFGraphic2(AppContext& ctx, QWidget* parent = nullptr);

    // One sampling period, as `GraphicPeriod` runs it (the tests and the pictures call it instead of
    // waiting).
    void GraphicPeriodTimer();
    bool periodTimerActive() const;
    const CounterGraph& graph() const { return graph_; }

protected:
    void statusTick() override;
    void addressChanged() override;
    void pageClosing() override;

private:
    QWidget* inputsGroup();
    QWidget* chartView();
    void btnYenileClick();
    void chkShowValueClick(bool checked);
    // What the chart draws, copied out of the graph on the line's thread for the window to show.
    struct Lines {
        std::array<std::vector<GraphPoint>, kGraphCounters> points;
        std::optional<GraphBounds> bounds;
        int windowSize = 0;
    };
    Lines linesNow() const;
    void showPoll(const CounterGraph::Poll& poll);
    void showLines(const Lines& lines);

    // Polled and sampled on the line's thread only; its mask and kind are fixed when the page is built.
    CounterGraph graph_;
    QTimer* GraphicPeriod_;
    InputLampRow lamps_{};
    std::array<QLineEdit*, kGraphCounters> txtCntr_{};
    QSpinBox* spnScale_ = nullptr;
    QCheckBox* chkShowValue_ = nullptr;
    QChart* chart_ = nullptr;
    QValueAxis* axisX_ = nullptr;
    QValueAxis* axisY_ = nullptr;
    std::array<QLineSeries*, kGraphCounters> series_{};  // Series1 first
};

}  // namespace zet
