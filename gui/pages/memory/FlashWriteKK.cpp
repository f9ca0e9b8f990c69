#include "gui/pages/memory/FlashWriteKK.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/pages/memory/QcTable.h"
#include "core/shell/UDil.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"
#include "gui/shell/ScanGrid.h"

namespace zet {

namespace {

const QSize kPageSize{580, 320};

}  // namespace

TFFlashWriteKK::TFFlashWriteKK(AppContext& ctx, QWidget* parent)
    : TerminalPage(ctx, "FFlashWriteKK", UDil::sQcWriteCaption, {{"aHataKoduYaz", UDil::sQcWriteAction}}, parent),
      chooseFile_(chooseOpenFile) {
    const ProjectGlobals& g = ctx_.g;

    auto* fileBox = new QGroupBox(qtext(g, UDil::sQcWriteBox), this);
    fileBox->setObjectName("GBKKDosya");
    auto* grid = new QGridLayout(fileBox);
    grid->addWidget(namedLabel("lblDosya", qtext(g, UDil::sFileName), fileBox), 0, 0);
    EditFileName_ = new QLineEdit(qs(settingsLine(g, kSettingsQcFile)), fileBox);
    EditFileName_->setObjectName("EditFileName");
    grid->addWidget(EditFileName_, 0, 1);
    auto* btnAc = new QPushButton(qtext(g, UDil::sOpen), fileBox);
    btnAc->setObjectName("btnAc");
    grid->addWidget(btnAc, 0, 2);
    grid->addWidget(namedLabel("lblYardim1", qtext(g, UDil::sQcWriteHelp1), fileBox), 1, 0, 1, 3);
    grid->addWidget(namedLabel("lblYardim2", qtext(g, UDil::sQcWriteHelp2), fileBox), 2, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    body()->addWidget(fileBox);
    addProgressGroup("PrgBarSetupYukle");
    body()->addStretch(1);

    lockWhileRunning(EditFileName_);
    lockWhileRunning(btnAc);
    setCloseRefusedText(UDil::sWaitForOperationEnd);
    connect(btnAc, &QPushButton::clicked, this, &TFFlashWriteKK::btnAcClick);
    connect(toolAction("aHataKoduYaz"), &QAction::triggered, this, &TFFlashWriteKK::zet21eeprom);
    setDefaultAction(toolAction("aHataKoduYaz"));
    resize(kPageSize);
}

void TFFlashWriteKK::btnAcClick() {
    const QString file = chooseFile_(this, qtFileFilter(ctx_.g.text(UDil::sQcFileFilter)));
    // A cancelled dialog leaves the edit and the stored settings line as they were.
    if (file.isEmpty()) return;
    EditFileName_->setText(file);
    setSettingsLine(ctx_.g, kSettingsQcFile, file.toStdString());
}

void TFFlashWriteKK::zet21eeprom() {
    const std::filesystem::path file = EditFileName_->text().trimmed().toStdString();
    runOnTerminal([&](UiHooks& ui) {
        writeQcTable(ctx_.operation(ui), address(), file, kQcWriteLogName);
        return true;
    });
}

}  // namespace zet
