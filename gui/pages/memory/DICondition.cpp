#include "gui/pages/memory/DICondition.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/pages/common/ListReport.h"
#include "core/shell/UDil.h"
#include "core/shell/WizardRunner.h"
#include "gui/shell/FileBox.h"
#include "gui/shell/LVLKUyari.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"
#include "gui/shell/ScanGrid.h"

namespace zet {

namespace {

const QSize kPageSize{600, 400};

}  // namespace

TFDICondition::TFDICondition(AppContext& ctx, QWidget* parent)
    : TerminalPage(ctx, "FDICondition", UDil::sDiConditionCaption,
                   {{"aYukle", UDil::sDiLoadOne}, {"aYukleAll", UDil::sDiLoadList}, {"aIptal", UDil::sLoaderCancel}},
                   parent),
      loader_(ctx.port, ctx.g, ui(), *this),
      chooseFile_(chooseOpenFile) {
    const ProjectGlobals& g = ctx_.g;
    setBackState(kWizardPage2);

    const FileBox file = makeFileBox(g, qs(settingsLine(g, kSettingsBiosFile)), this);
    editFileName_ = file.editFileName;
    lblDosyaBilgi_ = file.lblDosyaBilgi;
    QPushButton* btnAc = file.btnAc;
    body()->addWidget(file.box);

    auto* listBox = namedBox("GBList", qtext(g, UDil::sTargetList), this);
    auto* listColumn = new QVBoxLayout(listBox);
    const QString list = qs(addressListLabel(g.targetList.addresses, kDiConditionListPerLine)).replace("\r\n", "\n");
    listColumn->addWidget(namedLabel("lblListe", list, listBox));
    auto* workRow = new QHBoxLayout;
    zetAdr_ = namedLabel("zetAdr", QString(), listBox);
    workRow->addWidget(zetAdr_);
    lblSira_ = namedLabel("lblSira", QString(), listBox);
    workRow->addWidget(lblSira_, 1);
    listColumn->addLayout(workRow);
    body()->addWidget(listBox);

    auto* workBox = namedBox("GBIslem", qtext(g, UDil::sOperation), this);
    auto* workColumn = new QVBoxLayout(workBox);
    lblPrgBar_ = namedLabel("lblPrgBar", QString(), workBox);
    PrgBarSetupYukle_ = namedProgressBar("PrgBarSetupYukle", workBox);
    workColumn->addWidget(lblPrgBar_);
    workColumn->addWidget(PrgBarSetupYukle_);
    body()->addWidget(workBox);
    body()->addStretch(1);

    bindProgress(PrgBarSetupYukle_);
    bindStatus(lblPrgBar_);
    setStopAction(toolAction("aIptal"));
    setCloseRefusedText(UDil::sWaitForOperationEnd);
    lockWhileRunning(editFileName_);
    lockWhileRunning(btnAc);
    connect(btnAc, &QPushButton::clicked, this, &TFDICondition::btnAcClick);
    connect(editFileName_, &QLineEdit::textChanged, this, &TFDICondition::showFile);
    connect(toolAction("aYukle"), &QAction::triggered, this, &TFDICondition::aYukleExecute);
    connect(toolAction("aYukleAll"), &QAction::triggered, this, &TFDICondition::aYukleAllExecute);
    showFile();
    resize(kPageSize);
}

// The chosen file serves this page only: the settings keep the BIOS file the loaders use.
void TFDICondition::btnAcClick() {
    const QString file = chooseFile_(this, qtFileFilter(ctx_.g.text(UDil::sDiConditionFileFilter)));
    if (!file.isEmpty()) editFileName_->setText(file);
}

// The file as it is now: its path, size and date, so the technician sees which table goes out.
void TFDICondition::showFile() { lblDosyaBilgi_->setText(fileFacts(ctx_.g, editFileName_->text())); }

QString TFDICondition::namedFile() {
    const QString file = editFileName_->text().trimmed();
    if (file.isEmpty()) WarningDialog(displayLines(qtext(ctx_.g, UDil::sSelectBiosFile)));
    return file;
}

// A new address is asked for its version numbers at once, as the terminal's first word on this page.
void TFDICondition::addressChanged() {
    const std::uint8_t at = address();
    line().run([this, at] {
        std::uint16_t hardware = 0, software = 0;
        ctx_.port.ReadVersionNumbers(at, hardware, software);
    });
}

// The address edit follows the list; the terminal is not asked anything for it. Called by the list on
// the line's thread: the widgets are the window's.
void TFDICondition::terminalStarted(std::size_t index, std::size_t count, int address) {
    inWindow([&] {
        if (auto* spnAdres = findChild<QSpinBox*>(QStringLiteral("spnAdres"))) {
            const QSignalBlocker quiet(spnAdres);
            spnAdres->setValue(address);
        }
        zetAdr_->setText(QString::number(address));
        lblSira_->setText(listPlaceText(ctx_.g, index, count));
    });
}

void TFDICondition::aYukleExecute() {
    if (operationRunning()) return;
    const QString file = namedFile();
    if (file.isEmpty()) return;
    showFile();
    runOnTerminal([&](UiHooks&) {
        loader_.loadTarget(file.toStdString());
        return true;
    });
}

void TFDICondition::aYukleAllExecute() {
    if (operationRunning()) return;
    const QString file = namedFile();
    if (file.isEmpty()) return;
    showFile();
    bool ran = false;
    runOnTerminal([&](UiHooks&) {
        ran = loader_.runList(file.toStdString(), ctx_.g.targetList.addresses);
        return true;
    });
    if (ran) InfoDialog(QString(), qs(loader_.report()).replace("\r\n", "\r"));
}

}  // namespace zet
