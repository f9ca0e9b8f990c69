#include "gui/pages/hwtest/MemoryTestPage.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "core/shell/UDil.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"

namespace zet {

namespace {

const QSize kPageSize{560, 320};

}  // namespace

MemoryTestPage::MemoryTestPage(AppContext& ctx, const char* formName, const TextPair& caption,
                               const TextPair& groupCaption, const TextPair& note,
                               std::initializer_list<ToolAction> actions, QWidget* parent)
    : TerminalPage(ctx, formName, caption, actions, parent) {
    const ProjectGlobals& g = ctx_.g;
    auto* box = new QGroupBox(qtext(g, groupCaption), this);
    box->setObjectName("GBTest");
    group_ = new QVBoxLayout(box);
    QLabel* description = namedLabel("lblAciklama", qtext(g, note), box);
    description->setWordWrap(true);
    group_->addWidget(description);
    body()->addWidget(box);
    lblTus_ = namedLabel("lblTus", QString(), this);
    body()->addWidget(lblTus_);
    lblRapor_ = namedLabel("lblRapor", QString(), this);
    lblRapor_->setWordWrap(true);
    lblRapor_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body()->addWidget(lblRapor_);
    body()->addStretch(1);
    bindStatus(lblTus_);
    setStopAction(toolAction("aDur"));
    setDefaultAction(toolAction("aBasla"));
    setCloseRefusedText(UDil::sWaitForOperationEnd);
    resize(kPageSize);
}

void MemoryTestPage::runTest(const std::function<MemoryTestOutcome(UiHooks&)>& test) {
    MemoryTestOutcome outcome;
    runOnTerminal([&](UiHooks& ui) {
        outcome = test(ui);
        return true;
    });
    lblTus_->clear();
    // A test that did not run leaves the report line of an earlier run in place.
    if (!outcome.ran) return;
    // An empty reportFile selects the error text, so the label shows either a path or the reason
    // there is none.
    const std::string where = outcome.reportFile.empty() ? outcome.reportError : outcome.reportFile.string();
    lblRapor_->setText(qtext(ctx_.g, UDil::sReportSavedTo) + qs(where));
}

}  // namespace zet
