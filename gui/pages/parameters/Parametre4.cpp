/*
 * Offers the counter modes as radio buttons with descriptions and hands the chosen number back to
 * the caller. The dialog is embedded only and overrides neither the reading nor the writing of a
 * terminal. showControls reduces the starting value to a valid mode and stores it, and after that
 * each click stores the button's id.
 */
#include "gui/pages/parameters/Parametre4.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"
#include "gui/shell/WrappedLabel.h"
#include "core/shell/UDil.h"

namespace zet {

namespace {
// Two columns of nine modes, each a button and its description.
constexpr int kModesPerColumn = 9;
constexpr int kDescriptionWidth = 400;
}  // namespace

TFParametre4::TFParametre4(AppContext& ctx, std::int32_t value, QWidget* parent)
    : ParameterDialog(ctx, ParameterDialogMode::Embedded, value, "FParametre4", qtext(ctx.g, UDil::sParameter4Title),
                      "lblprm4", nullptr, parent) {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    auto* group = new QButtonGroup(this);
    for (int mode = 0; mode < kCounterModeCount; ++mode) {
        auto* button = new QRadioButton(QStringLiteral("Mode %1").arg(mode), this);
        button->setObjectName(QStringLiteral("RadioMode%1").arg(mode));
        group->addButton(button, mode);  // the id is the mode: the button's tag
        QString text = qtext(ctx_.g, UDil::sCounterModes[mode]);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        auto* description = plainLabel(text, this);
        description->setObjectName(QStringLiteral("lblMod%1").arg(mode));
        wrapAtFixedWidth(*description, kDescriptionWidth);
        description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Modes run down the first column pair and then the second: mode 13 lands in row 4, with
        // its button in column 2 and its description in column 3.
        const int row = mode % kModesPerColumn;
        const int column = 2 * (mode / kModesPerColumn);
        grid->addWidget(button, row, column, Qt::AlignTop);
        grid->addWidget(description, row, column + 1, Qt::AlignTop);
        modes_[static_cast<std::size_t>(mode)] = button;
    }
    body()->addLayout(grid);
    // Emitted for user clicks only, so checking a button in showControls does not come back
    // through here.
    connect(group, &QButtonGroup::idClicked, this, [this](int mode) { setValue(mode); });
}

bool TFParametre4::Execute(AppContext& ctx, std::int32_t& value) {
    TFParametre4 dialog(ctx, value);
    return runDialog(dialog, value);
}

void TFParametre4::showControls() {
    // A negative value counts as 0. The resulting mode is also an index into modes_, so it must
    // stay below kCounterModeCount.
    const int mode = counterModeOf(static_cast<std::uint32_t>(std::max(value(), 0)));
    // Stored back so that applying without a click returns the mode that is shown, not the raw
    // starting value.
    setValue(mode);
    modes_[static_cast<std::size_t>(mode)]->setChecked(true);
}

}  // namespace zet
