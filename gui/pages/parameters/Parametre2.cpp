/*
 * Edits one stored number through a speed box and five radio pairs. The number kept by the base
 * class is what counts: showControls unpacks it into the controls and only then connects them,
 * controlsChanged packs the controls back into it, and applyToTerminal sends its low byte to the
 * terminal at ctx_.g.targetAddress. readFromTerminal fills it from that same terminal. The table
 * pairs_, filled in the constructor, drives grouping, showing and packing alike, so it must be
 * complete before a value is shown.
 */
#include "gui/pages/parameters/Parametre2.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/shell/LVLKUyari.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"
#include "gui/shell/WrappedLabel.h"
#include "core/pages/parameters/ParameterBits.h"
#include "core/pages/parameters/ParameterDialogs.h"
#include "core/shell/UDil.h"

namespace zet {

namespace {

// The position in this list is the speed code that parameter2Speed yields and withParameter2Speed
// takes, so reordering the items would store another speed for the same text.
constexpr const char* kSpeedItems[] = {"    9600 bps", "  19200 bps", "  57600 bps", "115200 bps"};
constexpr int kHelpWidth = 420;

QLabel* helpLabel(const QString& text, QWidget* parent) {
    auto* label = plainLabel(text, parent);
    wrapAtFixedWidth(*label, kHelpWidth);
    return label;
}

}  // namespace

TFParametre2::TFParametre2(AppContext& ctx, ParameterDialogMode mode, std::int32_t value, QWidget* parent)
    : ParameterDialog(ctx, mode, value, "FParametre2", qtext(ctx.g, UDil::sParameter2Title), "lblprm2",
                      &UDil::sParameter2NotSaved, parent) {
    const ProjectGlobals& g = ctx_.g;
    const auto radio = [&g](QWidget* parent, const char* name, const TextPair& text) {
        auto* r = new QRadioButton(qtext(g, text), parent);
        r->setObjectName(name);
        return r;
    };

    auto* serial = new QGroupBox(QStringLiteral("RS232"), this);
    serial->setObjectName("GBRS232");
    auto* serialGrid = new QGridLayout(serial);
    cmbPort2_ = new QComboBox(serial);
    cmbPort2_->setObjectName("cmbPort2");
    for (const char* item : kSpeedItems) cmbPort2_->addItem(item);
    serialGrid->addWidget(cmbPort2_, 0, 0, 1, 2, Qt::AlignLeft);
    serialGrid->addWidget(helpLabel(qtext(g, UDil::sPort2Help), serial), 1, 0, 1, 2);
    QRadioButton* cooked = radio(serial, "RadioCooked", UDil::sCookedMode);
    QRadioButton* raw = radio(serial, "RadioRaw", UDil::sRawMode);
    serialGrid->addWidget(cooked, 2, 0);
    serialGrid->addWidget(raw, 2, 1);
    serialGrid->addWidget(helpLabel(qtext(g, UDil::sCookedHelp) + "\n" + qtext(g, UDil::sRawHelp), serial), 3, 0, 1, 2);
    QRadioButton* serialRead = radio(serial, "RadioRS232zetRead", UDil::sSendWithRead);
    QRadioButton* serialInput = radio(serial, "RadioRS232zetInput", UDil::sSendWithInput);
    serialGrid->addWidget(serialRead, 4, 0);
    serialGrid->addWidget(serialInput, 4, 1);

    auto* ps2 = new QGroupBox(QStringLiteral("PS2"), this);
    ps2->setObjectName("GBPS2");
    auto* ps2Grid = new QGridLayout(ps2);
    QRadioButton* keyboard = radio(ps2, "RadioKlavyeVar", UDil::sKeyboardInUse);
    QRadioButton* noKeyboard = radio(ps2, "RadioKlavyeYok", UDil::sNoKeyboard);
    QRadioButton* ps2Read = radio(ps2, "RadioPS2zetRead", UDil::sSendWithRead);
    QRadioButton* ps2Input = radio(ps2, "RadioPS2zetInput", UDil::sSendWithInput);
    ps2Grid->addWidget(noKeyboard, 0, 0);
    ps2Grid->addWidget(keyboard, 0, 1);
    ps2Grid->addWidget(ps2Read, 1, 0);
    ps2Grid->addWidget(ps2Input, 1, 1);

    auto* input = new QGroupBox(this);
    input->setObjectName("GBGiris");
    auto* inputGrid = new QGridLayout(input);
    QRadioButton* waitEnter = radio(input, "RadioGirisBekle", UDil::sWaitForEnter);
    QRadioButton* atOnce = radio(input, "RadioGirisBekleme", UDil::sSendAtOnce);
    inputGrid->addWidget(waitEnter, 0, 0);
    inputGrid->addWidget(atOnce, 0, 1);
    inputGrid->addWidget(helpLabel(qtext(g, UDil::sInputHelp), input), 1, 0, 1, 2);

    body()->addWidget(serial);
    body()->addWidget(ps2);
    body()->addWidget(input);

    // In each entry the first button stands for a clear bit and the second for a set one: choosing
    // raw sets kParameter2RawBit, choosing cooked clears it. Swapping two buttons would invert
    // both the display and the stored bit.
    pairs_ = {BitPair{kParameter2KeyboardBit, noKeyboard, keyboard}, BitPair{kParameter2RawBit, cooked, raw},
              BitPair{kParameter2SendAtOnceBit, waitEnter, atOnce}, BitPair{kParameter2SerialInputBit, serialRead, serialInput},
              BitPair{kParameter2Ps2InputBit, ps2Read, ps2Input}};
    for (const BitPair& pair : pairs_) {
        // Radio buttons exclude each other across their whole parent, and the serial and PS2 boxes
        // each hold two pairs. Without a group per pair, choosing raw would also uncheck the
        // serial read or input choice.
        auto* group = new QButtonGroup(this);
        group->addButton(pair.clear);
        group->addButton(pair.set);
    }
}

bool TFParametre2::Execute(AppContext& ctx, std::int32_t& value, ParameterDialogMode mode) {
    TFParametre2 dialog(ctx, mode, value);
    return runDialog(dialog, value);
}

// Returns the exchange's code, where 0 is success. On any other code the held value stays as it
// was.
std::uint8_t TFParametre2::readFromTerminal() {
    std::int32_t read = 0;
    const auto address = static_cast<std::uint8_t>(ctx_.g.targetAddress);
    const std::uint8_t code = onLine([&] { return readParameter2ForDialog(ctx_.port, address, read); });
    if (code == 0) setValue(read);
    return code;
}

void TFParametre2::showControls() {
    const auto v = static_cast<std::uint32_t>(value());
    cmbPort2_->setCurrentIndex(parameter2Speed(v));
    // Only the button to be checked is touched; its group unchecks the partner.
    for (const BitPair& pair : pairs_) (bitOf(v, pair.bit) ? pair.set : pair.clear)->setChecked(true);
    // Connected after the controls show the value, so that showing it changes nothing.
    connect(cmbPort2_, &QComboBox::currentIndexChanged, this, &TFParametre2::controlsChanged);
    // Switching a pair toggles both of its buttons, so the handler runs twice. It rebuilds the
    // value from the controls each time, so the second run arrives at the same number.
    for (const BitPair& pair : pairs_)
        for (QRadioButton* r : {pair.clear, pair.set}) connect(r, &QRadioButton::toggled, this, &TFParametre2::controlsChanged);
}

// Starts from the present value instead of 0, so that bits no control stands for are passed along,
// then lays the speed and the five bits over it.
void TFParametre2::controlsChanged() {
    std::uint32_t v = withParameter2Speed(static_cast<std::uint32_t>(value()), cmbPort2_->currentIndex());
    for (const BitPair& pair : pairs_) v = withBit(v, pair.bit, pair.set->isChecked());
    setValue(static_cast<std::int32_t>(v));
}

void TFParametre2::applyToTerminal() {
    const auto address = static_cast<std::uint8_t>(ctx_.g.targetAddress);
    // Only the low eight bits are sent: a value of 300 would go out as 44.
    const auto written = static_cast<std::uint8_t>(value());
    const std::uint8_t code = onLine([&] { return applyParameter2(ctx_.port, address, written); });
    // Leaving here skips markApplied, so a failed write is not recorded as applied and the dialog
    // stays as the user set it.
    if (code != 0) {
        ErrorDialog(qs(ResultText(ctx_.g, code)));
        return;
    }
    markApplied();
    InfoDialog(qtext(ctx_.g, UDil::sInformation), qtext(ctx_.g, UDil::sParameter2Saved));
}

}  // namespace zet
