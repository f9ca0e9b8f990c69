#include "gui/pages/loading/ITLoad.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/shell/UDil.h"
#include "gui/shell/LVLKUyari.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"
#include "gui/shell/ScanGrid.h"

namespace zet {

TFITLoad::TFITLoad(AppContext& ctx, QWidget* parent)
    : ItListPage(ctx, ItListKind::ItLoad, "FITLoad", UDil::sItLoadCaption,
                 {{"aITYukleAll", UDil::sItLoad, ActionRole::StartsList},
                  {"aIptal", UDil::sLoaderCancel, ActionRole::StopsList}},
                 parent),
      chooseFile_(chooseOpenFile) {
    ProjectGlobals& g = ctx_.g;

    auto* fileBox = new QGroupBox(qtext(g, UDil::sItFile), this);
    fileBox->setObjectName("GBITBaslik");
    auto* fileRow = new QHBoxLayout(fileBox);
    fileRow->addWidget(namedLabel("lblFileName", qtext(g, UDil::sFileName), fileBox));
    EditFileName_ = new QLineEdit(qs(settingsLine(g, kSettingsItFile)), fileBox);
    EditFileName_->setObjectName("EditFileName");
    fileRow->addWidget(EditFileName_, 1);
    auto* btnAc = new QPushButton(qtext(g, UDil::sOpen), fileBox);
    btnAc->setObjectName("btnAc");
    fileRow->addWidget(btnAc);

    auto* firstValuesBox = new QGroupBox(qtext(g, UDil::sItFirstValues), this);
    firstValuesBox->setObjectName("GBFirstval");
    auto* firstValuesRow = new QHBoxLayout(firstValuesBox);
    radioFirstValueAl_ = new QRadioButton(qtext(g, UDil::sLoadFirstValues), firstValuesBox);
    radioFirstValueAl_->setObjectName("radioFirstValueAl");
    auto* radioFirstValueAlma = new QRadioButton(qtext(g, UDil::sNoFirstValues), firstValuesBox);
    radioFirstValueAlma->setObjectName("radioFirstValueAlma");
    radioFirstValueAlma->setChecked(true);
    firstValuesRow->addWidget(radioFirstValueAl_);
    firstValuesRow->addWidget(radioFirstValueAlma);
    firstValuesRow->addStretch(1);

    chkRetry_ = new QCheckBox(qtext(g, UDil::sAutoRetry), this);
    chkRetry_->setObjectName("chkRetry");
    chkRetry_->setChecked(true);

    body()->insertWidget(0, fileBox);
    body()->insertWidget(1, firstValuesBox);
    body()->insertWidget(2, chkRetry_);

    g.autoRetry = 1;
    g.abortFlag = 0;
    lockWhileRunning(EditFileName_);
    lockWhileRunning(btnAc);
    lockWhileRunning(radioFirstValueAl_);
    lockWhileRunning(radioFirstValueAlma);
    // The retry box stays usable: unticking it makes the next failed block ask. During a list the flag
    // is the list's, on the line's thread: it takes the box at the list's next turn.
    connect(chkRetry_, &QCheckBox::toggled, this, [this, &g](bool on) {
        if (operationRunning()) retryWanted_ = on ? 1 : 0;
        else g.autoRetry = on ? 1 : 0;
    });
    connect(btnAc, &QPushButton::clicked, this, &TFITLoad::btnAcClick);
    resize(560, 380);
    connect(radioFirstValueAl_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) radioFirstValueAlClick();
    });
}

void TFITLoad::btnAcClick() {
    const QString file = chooseFile_(this, qtFileFilter(ctx_.g.text(UDil::sItFileFilter)));
    if (file.isEmpty()) return;
    EditFileName_->setText(file);
    setSettingsLine(ctx_.g, kSettingsItFile, file.toStdString());
}

// The first values overwrite the variables the terminal holds: the technician is warned. The answer
// does not undo the choice.
void TFITLoad::radioFirstValueAlClick() {
    const ProjectGlobals& g = ctx_.g;
    ConfirmYesNo(QString(), qtext(g, UDil::sDataLossWarning) + QStringLiteral("\r") + qtext(g, UDil::sConfirmContinue));
}

void TFITLoad::atListTurn() {
    if (const int wanted = retryWanted_.exchange(-1); wanted >= 0) ctx_.g.autoRetry = static_cast<std::uint8_t>(wanted);
}

// Blanks around the name are cut, so a name of blanks only counts as none. On false the options
// are untouched and startList ends without a run.
bool TFITLoad::prepareList(ItLoadOptions& options) {
    const QString file = EditFileName_->text().trimmed();
    if (file.isEmpty()) {
        ErrorDialog(qtext(ctx_.g, UDil::sSelectItFile));
        return false;
    }
    options.file = file.toStdString();
    options.firstValues = radioFirstValueAl_->isChecked();
    return true;
}

}  // namespace zet
