/*
 * Edits a filter setting held as one number: counters in the lowest five bits, plus a mode and a
 * time. The base class keeps the number; showControls spreads it over the controls and connects
 * them, and each edit then changes just its own part through base(), which supplies 0 while the
 * number is still negative, meaning undetermined. Time edits go through applyFilterTime, which
 * also decides what is displayed and whether to warn. applyToTerminal sends the low 16 bits to the
 * terminal at ctx_.g.targetAddress.
 */
#include "gui/pages/parameters/Parametre3.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <limits>

#include "gui/shell/LVLKUyari.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"
#include "core/pages/parameters/ParameterBits.h"
#include "core/pages/parameters/ParameterDialogs.h"
#include "core/shell/UDil.h"

namespace zet {

namespace {
// The position is also the counter's bit number in the value, so this order must match
// UDil::sCounters and the bits.
constexpr const char* kCounterNames[] = {"chkCntr1", "chkCntr2", "chkCntr3", "chkCntr4", "chkCntr5"};
// The position is the mode number given to withFilterMode and returned by filterModeIndex.
constexpr const char* kModeNames[] = {"FilitreSabit", "FilitreDegisken", "FiltreLow"};
constexpr int kTimeFieldWidth = 90;
}  // namespace

TFParametre3::TFParametre3(AppContext& ctx, ParameterDialogMode mode, std::int32_t value, QWidget* parent)
    : ParameterDialog(ctx, mode, value, "FParametre3", qtext(ctx.g, UDil::sParameter3Title), "lblprm3",
                      &UDil::sParameter3NotSaved, parent) {
    const ProjectGlobals& g = ctx_.g;

    auto* counters = new QGroupBox(qtext(g, UDil::sFilterCounters), this);
    counters->setObjectName("GBSayaclar");
    auto* counterRow = new QHBoxLayout(counters);
    for (std::size_t i = 0; i < chkCntr_.size(); ++i) {
        chkCntr_[i] = new QCheckBox(qtext(g, UDil::sCounters[i]), counters);
        chkCntr_[i]->setObjectName(kCounterNames[i]);
        counterRow->addWidget(chkCntr_[i]);
    }

    auto* time = new QGroupBox(qtext(g, UDil::sFilterTimeMs), this);
    time->setObjectName("GBFilitreSuresi");
    auto* timeGrid = new QGridLayout(time);
    eFilitre_ = new QLineEdit(time);
    eFilitre_->setObjectName("eFilitre");
    // Lets in digits and the empty text, so no sign or separator can be typed. It sets no limit on
    // length; eFilitreChange deals with numbers that are too long.
    eFilitre_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), eFilitre_));
    eFilitre_->setFixedWidth(kTimeFieldWidth);
    auto* lblFilter1 = plainLabel(qtext(g, UDil::sFilterTime), time);
    lblFilter1->setObjectName("lblFilter1");
    lblSure_ = plainLabel(time);
    lblSure_->setObjectName("lblSure");
    auto* lblFilitreAciklama = plainLabel(qtext(g, UDil::sFilterTimeHint), time);
    lblFilitreAciklama->setObjectName("lblFilitreAciklama");
    lblFilitreAciklama->setWordWrap(true);
    timeGrid->addWidget(eFilitre_, 0, 0);
    timeGrid->addWidget(lblFilter1, 0, 1, Qt::AlignRight);
    timeGrid->addWidget(lblSure_, 0, 2);
    timeGrid->addWidget(lblFilitreAciklama, 1, 0, 1, 3);
    timeGrid->setColumnStretch(2, 1);

    auto* modeBox = new QGroupBox(this);
    modeBox->setObjectName("GBFiltreModu");
    auto* modeColumn = new QVBoxLayout(modeBox);
    auto* modeGroup = new QButtonGroup(this);
    for (std::size_t i = 0; i < modes_.size(); ++i) {
        modes_[i] = new QRadioButton(qtext(g, UDil::sFilterModes[i]), modeBox);
        modes_[i]->setObjectName(kModeNames[i]);
        modeGroup->addButton(modes_[i], static_cast<int>(i));
        modeColumn->addWidget(modes_[i]);
    }
    // Matches the value 0 that base() assumes while nothing has been read: the first mode is then
    // what an edit of a counter or the time keeps.
    modes_[0]->setChecked(true);

    body()->addWidget(counters);
    body()->addWidget(time);
    body()->addWidget(modeBox);
}

bool TFParametre3::Execute(AppContext& ctx, std::int32_t& value, ParameterDialogMode mode) {
    TFParametre3 dialog(ctx, mode, value);
    return runDialog(dialog, value);
}

std::uint8_t TFParametre3::readFromTerminal() {
    // Starts as undetermined. It reaches setValue only when the code is 0, so a failed read leaves
    // the held value alone.
    std::int32_t read = -1;
    const auto address = static_cast<std::uint8_t>(ctx_.g.targetAddress);
    const std::uint8_t code = onLine([&] { return readParameter3ForDialog(ctx_.port, address, read); });
    if (code == 0) setValue(read);
    return code;
}

void TFParametre3::showControls() {
    // A negative value leaves the controls as the constructor set them, but they are still
    // connected below, so the user can compose a value from nothing.
    if (value() >= 0) {
        const auto v = static_cast<std::uint32_t>(value());
        // Bit i belongs to counter i: a value whose low five bits are 00101 checks the first and
        // third boxes.
        for (std::size_t i = 0; i < chkCntr_.size(); ++i) chkCntr_[i]->setChecked(bitOf(v, static_cast<int>(i)));
        // The time as stored: typing it would turn whole seconds up to 6 s into 25 ms steps.
        eFilitre_->setText(QString::number(filterTimeMs(v)));
        lblSure_->setText(qs(filterTimeShown(v)));
        modes_[static_cast<std::size_t>(filterModeIndex(v))]->setChecked(true);
    }
    // Connected after the controls show the value, so that showing it changes nothing.
    for (std::size_t i = 0; i < chkCntr_.size(); ++i)
        connect(chkCntr_[i], &QCheckBox::clicked, this, [this, i](bool checked) { counterClicked(static_cast<int>(i), checked); });
    // A click is reported by the chosen button alone, so one change of mode gives one call;
    // toggled would also report the button being left.
    for (std::size_t i = 0; i < modes_.size(); ++i)
        connect(modes_[i], &QRadioButton::clicked, this, [this, i] { modeClicked(static_cast<int>(i)); });
    // This signal also fires when the program sets the text, unlike clicked above, so connecting
    // it before setText would run the stored time through applyFilterTime again.
    connect(eFilitre_, &QLineEdit::textChanged, this, &TFParametre3::eFilitreChange);
}

// With an undetermined value, checking the second counter starts from 0 and sets bit 1, which
// gives 2. From then on the value is determined and later edits build on it.
void TFParametre3::counterClicked(int counter, bool checked) {
    setValue(static_cast<std::int32_t>(withBit(base(), counter, checked)));
}

void TFParametre3::modeClicked(int mode) { setValue(static_cast<std::int32_t>(withFilterMode(base(), mode))); }

// Runs with every keystroke, so the value follows the text as it grows. Emptying the field leaves
// the former time in the value and in lblSure_.
void TFParametre3::eFilitreChange(const QString& text) {
    bool isNumber = false;
    long long ms = text.toLongLong(&isNumber);
    // A run of digits too long for a number is a time beyond any limit.
    static const QRegularExpression digits("[0-9]+");
    // Twenty nines overflow toLongLong, but the match covers all 20 characters, so the time
    // becomes the largest long long and takes the ordinary out-of-range path. The test for empty
    // text is needed because a failed match has length 0, which equals the size of an empty text.
    if (!isNumber && digits.match(text).capturedLength() == text.size() && !text.isEmpty()) {
        ms = std::numeric_limits<long long>::max();
        isNumber = true;
    }
    if (!isNumber) return;
    const FilterTimeChange change = applyFilterTime(base(), ms);
    // The value and its display are updated before the warning opens, so both already agree while
    // the message is on screen.
    setValue(static_cast<std::int32_t>(change.value));
    lblSure_->setText(qs(change.shown));
    if (change.outOfRange) WarningDialog(qtext(ctx_.g, UDil::sValueOutOfRange));
}

void TFParametre3::applyToTerminal() {
    const auto address = static_cast<std::uint8_t>(ctx_.g.targetAddress);
    // The parameter travels as 16 bits; anything above them is dropped, so 65537 would be sent as
    // 1.
    const auto written = static_cast<std::uint16_t>(value());
    const std::uint8_t code = onLine([&] { return applyParameter3(ctx_.port, address, written); });
    // A failed write reports its reason and returns before markApplied, so the edit still counts
    // as not applied.
    if (code != 0) {
        ErrorDialog(qs(ResultText(ctx_.g, code)));
        return;
    }
    markApplied();
}

}  // namespace zet
