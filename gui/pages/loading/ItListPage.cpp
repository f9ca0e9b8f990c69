#include "gui/pages/loading/ItListPage.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "core/pages/common/ListReport.h"
#include "core/pages/common/TimeLeft.h"
#include "core/shell/UDil.h"
#include "core/shell/WizardRunner.h"
#include "gui/shell/FileBox.h"
#include "gui/shell/LVLKUyari.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"

namespace zet {

namespace {

const QSize kPageSize{560, 250};

}  // namespace

ItListPage::ItListPage(AppContext& ctx, ItListKind kind, const char* formName, const TextPair& caption,
                       std::initializer_list<PageAction> actions, QWidget* parent)
    : OperationPage(ctx.g, ctx.line, parent), ctx_(ctx), kind_(kind),
      runUi_(ui(), WindowTurnUi::StopSeen::AtOnce, [this] { atListTurn(); }),
      run_(ctx.operation(runUi_), *this) {
    setObjectName(formName);
    ProjectGlobals& g = ctx_.g;
    g.receiveMode = kReceiveFramed;
    setWindowTitle(qtext(g, caption));

    QAction* aGeri = addToolAction("aGeri", qtext(g, UDil::sBack));
    for (const PageAction& a : actions) {
        QAction* action = addToolAction(a.name, qtext(g, a.text));
        switch (a.role) {
        case ActionRole::StartsList:
            connect(action, &QAction::triggered, this, &ItListPage::startList);
            setDefaultAction(action);
            break;
        case ActionRole::StopsList:
            setStopAction(action);
            // Cancel is there from the start; while idle it has nothing to stop.
            action->setEnabled(true);
            stopAction_ = action;
            break;
        case ActionRole::SingleTerminal: action->setEnabled(false); break;
        }
    }
    addToolSeparator();
    QAction* acik = addToolAction("acik", qtext(g, UDil::sClose));
    connect(aGeri, &QAction::triggered, this, [this] { leaveWith(kWizardPage2); });
    connect(acik, &QAction::triggered, this, [this] { leaveWith(kWizardLeave); });

    auto* workBox = new QGroupBox(qtext(g, UDil::sOperations), this);
    workBox->setObjectName("GBIslem");
    auto* workColumn = new QVBoxLayout(workBox);
    lblITIslem_ = namedLabel("lblITIslem", QString(), workBox);
    PrgBarProcess_ = new QProgressBar(workBox);
    PrgBarProcess_->setObjectName("PrgBarProcess");
    PrgBarProcess_->setRange(0, 100);
    PrgBarProcess_->setValue(0);
    workColumn->addWidget(lblITIslem_);
    workColumn->addWidget(PrgBarProcess_);
    body()->addWidget(workBox);

    auto* listBox = new QGroupBox(qtext(g, UDil::sTargetList), this);
    listBox->setObjectName("GBList");
    auto* listGrid = new QGridLayout(listBox);
    listGrid->addWidget(
        namedLabel("lblListe", qs(addressListLabel(g.targetList.addresses, kItListPerLine)).replace("\r\n", "\n"), listBox),
        0, 0, 1, 2);
    zetAdr_ = namedLabel("zetAdr", QString(), listBox);
    listGrid->addWidget(zetAdr_, 1, 0);
    lblSira_ = namedLabel("lblSira", QString(), listBox);
    listGrid->addWidget(lblSira_, 1, 1);
    lblKalan_ = namedLabel("lblKalan", QString(), listBox);
    listGrid->addWidget(lblKalan_, 1, 2);
    listGrid->setColumnStretch(2, 1);
    body()->addWidget(listBox);
    body()->addStretch(1);

    bindProgress(PrgBarProcess_);
    bindStatus(lblITIslem_);
    setCloseRefusedText(kind == ItListKind::ItLoad ? UDil::sCancelLoadFirst : UDil::sWaitForOperationEnd);
    resize(kPageSize);
}

// Shows the bare number; the first terminalStarted of a run replaces it with the position text.
void ItListPage::showAddress(int address) { zetAdr_->setText(QString::number(address)); }

// Called by the run on the line's thread: the labels are the window's.
void ItListPage::terminalStarted(std::size_t index, std::size_t count, int address) {
    const QString place = listPlaceText(ctx_.g, index, count);
    const auto left = listLeft_.terminalStarted(index, count);
    const QString leftText = left ? qs(timeLeftText(*left, ctx_.g.text(UDil::sTimeLeft))) : QString();
    inWindow([&] {
        zetAdr_->setText(QString::number(address));
        lblSira_->setText(place);
        lblKalan_->setText(leftText);
    });
}

void ItListPage::startList() {
    ItLoadOptions options;
    if (!prepareList(options)) return;
    bool ran = false;
    runOperation([&](UiHooks&) { ran = run_.run(kind_, ctx_.g.targetList.addresses, options); });
    atListTurn();
    // A Cancel leaves it disabled until the next list; otherwise it stays as it was.
    if (stopAction_) stopAction_->setEnabled(!ui().stopRequested());
    if (ran) InfoDialog(QString(), qs(run_.summary()).replace("\r\n", "\r"));
}

}  // namespace zet
