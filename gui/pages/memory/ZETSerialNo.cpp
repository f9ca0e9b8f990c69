#include "gui/pages/memory/ZETSerialNo.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/pages/common/ListReport.h"
#include "core/shell/UDil.h"
#include "core/shell/WizardRunner.h"
#include "gui/shell/FileBox.h"
#include "gui/shell/LVLKUyari.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"

namespace zet {

namespace {

const QSize kPageSize{560, 200};
constexpr int kSerialWidth = 120;
constexpr int kRowMargin = 6;
// Digits only, in groups of 2, 2, 2 and 3. A start not typed to its end reads shorter than the full
// form (the blanks are left out), so the run refuses it as an invalid number.
constexpr const char* kSerialMask = "00-00-00-000;_";
// What the field holds when the page opens: the first group of the factory's numbers.
constexpr const char* kSerialStartText = "50-";

}  // namespace

TFZETSerialNo::TFZETSerialNo(AppContext& ctx, QWidget* parent)
    : OperationPage(ctx.g, ctx.line, parent), ctx_(ctx), runUi_(ui()), run_(ctx.port, ctx.g, runUi_, *this) {
    setObjectName("FZETSerialNo");
    ProjectGlobals& g = ctx_.g;
    g.receiveMode = kReceiveFramed;
    // The page keeps the shared flags as the loaders leave them: retry on its own, nothing aborted.
    g.autoRetry = 1;
    g.abortFlag = 0;
    setWindowTitle(qtext(g, UDil::sSerialNoCaption));

    QAction* aGeri = addToolAction("aGeri", qtext(g, UDil::sBack));
    QAction* aSeriNoYukle = addToolAction("aSeriNoYukle", qtext(g, UDil::sSerialNoAssignList));
    QAction* aListeyiSil = addToolAction("aListeyiSil", qtext(g, UDil::sSerialNoClearList));
    QAction* aIptal = addToolAction("aIptal", qtext(g, UDil::sLoaderCancel));
    addToolSeparator();
    QAction* acik = addToolAction("acik", qtext(g, UDil::sClose));
    connect(aGeri, &QAction::triggered, this, [this] { leaveWith(kWizardPage2); });
    connect(acik, &QAction::triggered, this, [this] { leaveWith(kWizardLeave); });
    connect(aSeriNoYukle, &QAction::triggered, this, &TFZETSerialNo::aSeriNoYukleExecute);
    connect(aListeyiSil, &QAction::triggered, this, &TFZETSerialNo::aListeyiSilExecute);

    auto* serialRow = new QHBoxLayout;
    serialRow->setContentsMargins(kRowMargin, kRowMargin, kRowMargin, kRowMargin);
    serialRow->addWidget(namedLabel("lblSeriNo", qtext(g, UDil::sSerialNoStartLabel), this));
    EditSerialNo_ = new QLineEdit(this);
    EditSerialNo_->setObjectName("EditSerialNo");
    EditSerialNo_->setInputMask(QString::fromLatin1(kSerialMask));
    EditSerialNo_->setText(QString::fromLatin1(kSerialStartText));
    EditSerialNo_->setFixedWidth(kSerialWidth);
    serialRow->addWidget(EditSerialNo_);
    serialRow->addStretch(1);
    body()->addLayout(serialRow);

    auto* listBox = new QGroupBox(qtext(g, UDil::sTargetList), this);
    listBox->setObjectName("GBList");
    auto* listColumn = new QVBoxLayout(listBox);
    const QString list = qs(addressListLabel(g.targetList.addresses, kSerialListPerLine)).replace("\r\n", "\n");
    listColumn->addWidget(namedLabel("lblListe", list, listBox));
    auto* workRow = new QHBoxLayout;
    zetAdr_ = namedLabel("zetAdr", QString(), listBox);
    workRow->addWidget(zetAdr_);
    lblSira_ = namedLabel("lblSira", QString(), listBox);
    workRow->addWidget(lblSira_, 1);
    listColumn->addLayout(workRow);
    body()->addWidget(listBox);
    body()->addStretch(1);

    setStopAction(aIptal);
    // Cancel is there from the start; while idle it has nothing to stop.
    aIptal->setEnabled(true);
    aIptal_ = aIptal;
    lockWhileRunning(EditSerialNo_);
    setCloseRefusedText(UDil::sWaitForOperationEnd);
    resize(kPageSize);
}

// Called by the run on the line's thread: the labels are the window's.
void TFZETSerialNo::terminalStarted(std::size_t index, std::size_t count, int address) {
    inWindow([&] {
        zetAdr_->setText(QString::number(address));
        lblSira_->setText(listPlaceText(ctx_.g, index, count));
    });
}

// The run opens the port for its list; the page lets it go once the list is done.
void TFZETSerialNo::aSeriNoYukleExecute() {
    if (operationRunning()) return;
    const std::string start = EditSerialNo_->text().toStdString();
    bool ran = false;
    runOperation([&](UiHooks&) { ran = run_.assign(ctx_.g.targetList.addresses, start); });
    // A Cancel leaves it disabled until the next list; otherwise it stays as it was.
    aIptal_->setEnabled(!ui().stopRequested());
    line().run([this] { ctx_.port.ClosePort(); });
    if (ran) InfoDialog(QString(), qs(run_.report()).replace("\r\n", "\r"));
}

void TFZETSerialNo::aListeyiSilExecute() {
    if (operationRunning()) return;
    bool ran = false;
    runOperation([&](UiHooks&) { ran = run_.clear(ctx_.g.targetList.addresses); });
    aIptal_->setEnabled(!ui().stopRequested());
    line().run([this] { ctx_.port.ClosePort(); });
    if (ran) InfoDialog(QString(), qs(run_.report()).replace("\r\n", "\r"));
}

}  // namespace zet
