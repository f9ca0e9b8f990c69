#include "gui/pages/memory/ZETSerialNo.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>

#include "core/shell/UDil.h"
#include "core/shell/WizardRunner.h"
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
    : ListLoaderPage(ctx.g, ctx.line, parent), ctx_(ctx), runUi_(ui()), run_(ctx.operation(runUi_), *this) {
    ProjectGlobals& g = ctx_.g;
    const std::vector<QAction*> actions =
        addPageToolBar("FZETSerialNo", UDil::sSerialNoCaption,
                       {{"aSeriNoYukle", UDil::sSerialNoAssignList},
                        {"aListeyiSil", UDil::sSerialNoClearList},
                        {"aIptal", UDil::sLoaderCancel}});
    // The page keeps the shared flags as the loaders leave them: retry on its own, nothing aborted.
    g.autoRetry = 1;
    g.abortFlag = 0;
    connect(actions[0], &QAction::triggered, this, &TFZETSerialNo::aSeriNoYukleExecute);
    setDefaultAction(actions[0]);
    connect(actions[1], &QAction::triggered, this, &TFZETSerialNo::aListeyiSilExecute);
    QAction* aIptal = actions[2];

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

    addListColumn(kSerialListPerLine);
    body()->addStretch(1);

    offerCancel(aIptal);
    lockWhileRunning(EditSerialNo_);
    setCloseRefusedText(UDil::sWaitForOperationEnd);
    resize(kPageSize);
}

// The run opens the port for its list; the page lets it go once the list is done.
void TFZETSerialNo::runList(const std::function<bool()>& list) {
    if (operationRunning()) return;
    bool ran = false;
    runOperation([&](UiHooks&) { ran = list(); });
    offerCancelAgain();
    line().run([this] { ctx_.port.ClosePort(); });
    showReport(ran, run_.report());
}

void TFZETSerialNo::aSeriNoYukleExecute() {
    const std::string start = EditSerialNo_->text().toStdString();
    runList([&] { return run_.assign(ctx_.g.targetList.addresses, start); });
}

void TFZETSerialNo::aListeyiSilExecute() {
    runList([&] { return run_.clear(ctx_.g.targetList.addresses); });
}

}  // namespace zet
