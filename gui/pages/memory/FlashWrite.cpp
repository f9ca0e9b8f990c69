#include "gui/pages/memory/FlashWrite.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/pages/memory/FlashTransfer.h"
#include "core/shell/UDil.h"
#include "gui/shell/ClampingSpinBox.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"
#include "gui/shell/ScanGrid.h"

namespace zet {

namespace {

const QSize kPageSize{580, 340};
constexpr int kAddressSpinWidth = 110;

}  // namespace

TFFlashWrite::TFFlashWrite(AppContext& ctx, QWidget* parent)
    : TerminalPage(ctx, "FFlashWrite", UDil::sFlashWriteCaption, {{"aFlashYaz", UDil::sWriteToFlash}}, parent),
      chooseFile_(chooseOpenFile) {
    const ProjectGlobals& g = ctx_.g;

    auto* writeBox = new QGroupBox(qtext(g, UDil::sWriteFileToMemory), this);
    writeBox->setObjectName("GBFlashYaz");
    auto* grid = new QGridLayout(writeBox);
    grid->addWidget(namedLabel("lblFlashBasAdres", qtext(g, UDil::sFlashStartAddress), writeBox), 0, 0);
    // The range of the flash; an EEPROM's smaller end is checked when the write starts.
    spnFlashAdrWrite_ = new ClampingSpinBox(static_cast<int>(kFirstWritableAddress), static_cast<int>(kFlashSize),
                                            static_cast<int>(kFirstWritableAddress), writeBox);
    spnFlashAdrWrite_->setObjectName("spnFlashAdrWrite");
    spnFlashAdrWrite_->setFixedWidth(kAddressSpinWidth);
    grid->addWidget(spnFlashAdrWrite_, 0, 1, Qt::AlignLeft);
    grid->addWidget(namedLabel("lblFlashDosya", qtext(g, UDil::sFileName), writeBox), 1, 0);
    EditFileName_ = new QLineEdit(writeBox);
    EditFileName_->setObjectName("EditFileName");
    grid->addWidget(EditFileName_, 1, 1);
    auto* btnOpen = new QPushButton(qtext(g, UDil::sOpen), writeBox);
    btnOpen->setObjectName("btnOpen");
    grid->addWidget(btnOpen, 1, 2);
    grid->addWidget(namedLabel("lblflash0", qtext(g, UDil::sEeprom21Note), writeBox), 2, 0, 1, 3);
    QLabel* lblFlash1 = namedLabel("lblFlash1", qtext(g, UDil::sFlash50Note), writeBox);
    lblFlash1->setWordWrap(true);
    grid->addWidget(lblFlash1, 3, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    body()->addWidget(writeBox);
    addProgressGroup("PrgBarSetupYukle");
    body()->addStretch(1);

    lockWhileRunning(spnFlashAdrWrite_);
    lockWhileRunning(EditFileName_);
    lockWhileRunning(btnOpen);
    setCloseRefusedText(UDil::sWaitForOperationEnd);
    connect(btnOpen, &QPushButton::clicked, this, &TFFlashWrite::btnOpenClick);
    connect(toolAction("aFlashYaz"), &QAction::triggered, this, &TFFlashWrite::aFlashYazExecute);
    setDefaultAction(toolAction("aFlashYaz"));
    resize(kPageSize);
}

void TFFlashWrite::btnOpenClick() {
    // The chooser gets the filter for flash source files, not the text filter alone. Only a
    // non-empty answer overwrites the field, so cancelling keeps a name typed by hand.
    const QString file = chooseFile_(this, qtFileFilter(ctx_.g.text(UDil::sFlashSourceFilter)));
    if (!file.isEmpty()) EditFileName_->setText(file);
}

void TFFlashWrite::aFlashYazExecute() {
    const FlashWriteRequest request{static_cast<std::uint32_t>(spnFlashAdrWrite_->value()),
                                    EditFileName_->text().trimmed().toStdString(), std::nullopt};
    // A failed version read leaves the status timer stopped until the page closes.
    runOnTerminal([&](UiHooks& ui) { return !writeFileToTerminal(ctx_.operation(ui), address(), request).versionReadFailed; });
}

}  // namespace zet
