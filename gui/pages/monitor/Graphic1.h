#pragma once
// TFGraphic1: page 2 of "Sayaç Grafik". Chooses the sampling period, the counters to draw and the kind of
// value (the counter itself or its change over a period). Every change goes straight into the settings
// the chart page reads; they stay for the program's run.

#include <array>

#include "core/pages/monitor/CounterGraph.h"
#include "gui/shell/AppContext.h"
#include "gui/shell/WizardPage.h"

class QCheckBox;
class QRadioButton;
class QSpinBox;

namespace zet {

class TFGraphic1 : public WizardPage {
    Q_OBJECT
public:
    explicit TFGraphic1(AppContext& ctx, QWidget* parent = nullptr);

private:
    QWidget* periodGroup();
    QWidget* countersGroup();
    QWidget* kindGroup();
    void chkCntrClick(std::size_t counter, bool checked);
    void aileriExecute();

    AppContext& ctx_;
    CounterGraphSettings& settings_;
    QSpinBox* spnPeriod_ = nullptr;
    std::array<QCheckBox*, kGraphCounters> chkCntr_{};
    QRadioButton* radioMoment_ = nullptr;
    QRadioButton* RadioDifference_ = nullptr;
};

}  // namespace zet
