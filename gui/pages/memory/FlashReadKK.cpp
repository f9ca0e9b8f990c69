#include "gui/pages/memory/FlashReadKK.h"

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

const QSize kPageSize{580, 330};

}  // namespace

TFFlashReadKK::TFFlashReadKK(AppContext& ctx, QWidget* parent)
    : TerminalPage(ctx, "FFlashReadKK", UDil::sQcReadCaption, {{"aFlashOku", UDil::sQcReadAction}}, parent),
      chooseFile_(chooseTextSaveFile) {
    const ProjectGlobals& g = ctx_.g;

    auto* readBox = new QGroupBox(qtext(g, UDil::sQcReadBox), this);
    readBox->setObjectName("GBKKOku");
    auto* grid = new QGridLayout(readBox);
    grid->addWidget(namedLabel("lblDosya", qtext(g, UDil::sFileName), readBox), 0, 0);
    EditFileName_ = new QLineEdit(readBox);
    EditFileName_->setObjectName("EditFileName");
    grid->addWidget(EditFileName_, 0, 1);
    auto* btnOlustur = new QPushButton(qtext(g, UDil::sCreateFile), readBox);
    btnOlustur->setObjectName("btnOlustur");
    grid->addWidget(btnOlustur, 0, 2);
    QLabel* help = namedLabel("lblYardim", qtext(g, UDil::sQcReadHelp), readBox);
    help->setWordWrap(true);
    grid->addWidget(help, 1, 0, 1, 3);
    grid->addWidget(namedLabel("lblNot", qtext(g, UDil::sQcReadNote), readBox), 2, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    body()->addWidget(readBox);
    addProgressGroup("PrgBarSetupYukle");
    body()->addStretch(1);

    lockWhileRunning(EditFileName_);
    lockWhileRunning(btnOlustur);
    setCloseRefusedText(UDil::sWaitForOperationEnd);
    connect(btnOlustur, &QPushButton::clicked, this, &TFFlashReadKK::btnOlusturClick);
    connect(toolAction("aFlashOku"), &QAction::triggered, this, &TFFlashReadKK::flashRead);
    setDefaultAction(toolAction("aFlashOku"));
    resize(kPageSize);
}

void TFFlashReadKK::btnOlusturClick() {
    const QString file = chooseFile_(this, qtFileFilter(ctx_.g.text(UDil::sTextFileFilter)));
    // An empty result means the choice was cancelled, and the name already entered stays.
    if (!file.isEmpty()) EditFileName_->setText(file);
}

void TFFlashReadKK::flashRead() {
    const std::filesystem::path file = EditFileName_->text().trimmed().toStdString();
    // A failed version read leaves the status timer stopped until the page closes.
    runOnTerminal([&](UiHooks& ui) { return !readQcTable(ctx_.operation(ui), address(), file).versionReadFailed; });
}

}  // namespace zet
