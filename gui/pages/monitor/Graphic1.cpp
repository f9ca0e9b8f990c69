#include "gui/pages/monitor/Graphic1.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/shell/UDil.h"
#include "core/shell/WizardRunner.h"
#include "gui/shell/LVLKUyari.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"

namespace zet {

namespace {

constexpr int kPeriodWidth = 90;

QString name(const char* stem, std::size_t n) { return QString::fromLatin1(stem) + QString::number(n); }

}  // namespace

TFGraphic1::TFGraphic1(AppContext& ctx, QWidget* parent)
    : WizardPage(parent), ctx_(ctx), settings_(ctx.counterGraph) {
    setObjectName("FGraphic1");
    const ProjectGlobals& g = ctx_.g;
    setWindowTitle(qtext(g, UDil::sGraphCaption));

    QAction* aGeri = addToolAction("aGeri", qtext(g, UDil::sBack));
    QAction* aileri = addToolAction("aileri", qtext(g, UDil::sNext));
    addToolSeparator();
    QAction* acik = addToolAction("acik", qtext(g, UDil::sClose));
    connect(aGeri, &QAction::triggered, this, [this] { leaveWith(kWizardPage1); });
    connect(aileri, &QAction::triggered, this, &TFGraphic1::aileriExecute);
    setDefaultAction(aileri);
    connect(acik, &QAction::triggered, this, [this] { leaveWith(kWizardLeave); });

    // A mask from before that names more than the five counters is taken as all five.
    settings_.counterMask = counterMaskAtSetUp(settings_.counterMask);
    body()->addWidget(periodGroup());
    body()->addWidget(countersGroup());
    body()->addWidget(kindGroup());
    body()->addStretch(1);
}

QWidget* TFGraphic1::periodGroup() {
    const ProjectGlobals& g = ctx_.g;
    auto* box = namedBox("GBPeriod", qtext(g, UDil::sGraphPeriodGroup), this);
    auto* row = new QHBoxLayout(box);
    spnPeriod_ = new QSpinBox(box);
    spnPeriod_->setObjectName("spnPeriod");
    spnPeriod_->setRange(kGraphShortestPeriodMs, kGraphLongestPeriodMs);
    spnPeriod_->setSingleStep(kGraphPeriodStepMs);
    // setValue limits a stored period to the range set above. valueChanged is not connected yet,
    // so only the read-back below brings the limited value into the settings.
    spnPeriod_->setValue(settings_.periodMs);
    spnPeriod_->setFixedWidth(kPeriodWidth);
    // The spin edit shows the period kept from the last opening (500 ms at first) and the page takes it.
    settings_.periodMs = spnPeriod_->value();
    row->addWidget(spnPeriod_);
    row->addWidget(namedLabel("lblPeriod", qtext(g, UDil::sGraphPeriodLabel), box), 1);
    connect(spnPeriod_, &QSpinBox::valueChanged, this, [this](int ms) { settings_.periodMs = ms; });
    return box;
}

QWidget* TFGraphic1::countersGroup() {
    const ProjectGlobals& g = ctx_.g;
    auto* box = namedBox("GBCounters", qtext(g, UDil::sGraphCountersGroup), this);
    auto* row = new QHBoxLayout(box);
    for (std::size_t counter = 1; counter <= kGraphCounters; ++counter) {
        auto* check = new QCheckBox(qtext(g, UDil::sCounters[counter - 1]), box);
        check->setObjectName(name("chkCntr", counter));
        check->setChecked(counterDrawn(settings_.counterMask, counter));
        row->addWidget(check);
        chkCntr_[counter - 1] = check;
        connect(check, &QCheckBox::toggled, this, [this, counter](bool checked) { chkCntrClick(counter, checked); });
    }
    row->addStretch(1);
    return box;
}

QWidget* TFGraphic1::kindGroup() {
    const ProjectGlobals& g = ctx_.g;
    auto* box = namedBox("GBKind", qtext(g, UDil::sGraphKindGroup), this);
    auto* column = new QVBoxLayout(box);
    radioMoment_ = new QRadioButton(qtext(g, UDil::sGraphInstant), box);
    radioMoment_->setObjectName("radioMoment");
    RadioDifference_ = new QRadioButton(qtext(g, UDil::sGraphDifference), box);
    RadioDifference_->setObjectName("RadioDifference");
    const bool difference = graphKindOf(settings_.kind) == GraphKind::Difference;
    radioMoment_->setChecked(!difference);
    RadioDifference_->setChecked(difference);
    column->addWidget(radioMoment_);
    column->addWidget(RadioDifference_);
    // Switching the choice makes both buttons emit toggled, one with false and one with true. Only
    // the one switched on writes the kind, so the order of the two signals does not matter.
    connect(radioMoment_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) settings_.kind = static_cast<int>(GraphKind::Instant);
    });
    connect(RadioDifference_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) settings_.kind = static_cast<int>(GraphKind::Difference);
    });
    return box;
}

void TFGraphic1::chkCntrClick(std::size_t counter, bool checked) {
    // Counters are numbered from 1 but their bits from 0: counter 3 has bit 1 << 2 = 4. Ticking it
    // turns a mask of 3 into 7, and clearing it turns 7 back into 3; the other bits stay.
    const int bit = 1 << (counter - 1);
    settings_.counterMask = checked ? settings_.counterMask | bit : settings_.counterMask & ~bit;
}

// Taking the typed text makes the spin box emit valueChanged if the number differs, and that
// handler stores it. This has to happen before leaveWith, or the chart page would read the old
// period. With no counter chosen, the warning is shown and the page stays open.
void TFGraphic1::aileriExecute() {
    // A period typed but not yet taken counts.
    spnPeriod_->interpretText();
    if (drawnCounterCount(settings_.counterMask) == 0) {
        WarningDialog(qtext(ctx_.g, UDil::sGraphNoCounter));
        return;
    }
    leaveWith(kWizardPage3);
}

}  // namespace zet
