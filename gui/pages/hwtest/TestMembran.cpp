#include "gui/pages/hwtest/TestMembran.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "core/shell/UDil.h"
#include "gui/shell/WindowTurnUi.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"
#include "gui/shell/WrappedLabel.h"

namespace zet {

namespace {

// The status polling of this page.
constexpr int kKeypadTickMs = 200;
// Each help text on two lines.
constexpr int kHelpWidth = 360;

}  // namespace

// The run's view on the page: the key asked for, the last wrong key and the status of each poll. The
// run calls it on the line's thread; the labels are the window's.
class TFTestMembran::PromptLabels final : public KeypadTestView {
public:
    explicit PromptLabels(TFTestMembran& page) : page_(page) {}
    void prompt(const std::string& text) override {
        inWindow([&] { page_.lblTus_->setText(qs(text)); });
    }
    void keyError(const std::string& text) override {
        inWindow([&] { page_.lblKeyError_->setText(qs(text)); });
    }
    void status(std::uint8_t result) override {
        const std::string text = ResultText(page_.ctx_.g, result);
        inWindow([&] { page_.showStatus(text); });
    }
    void versions(const VersionLabels& labels) override {
        inWindow([&] { page_.showVersions(labels); });
    }

private:
    TFTestMembran& page_;
};

TFTestMembran::TFTestMembran(AppContext& ctx, QWidget* parent)
    : TerminalPage(ctx, "FTestMembran", UDil::sKeypadTestCaption, {{"aBasla", UDil::sTest}, {"aDur", UDil::sStop}},
                   parent, StatusPolling{kKeypadTickMs, 1}) {
    const ProjectGlobals& g = ctx_.g;
    auto* box = new QGroupBox(qtext(g, UDil::sMembraneTest), this);
    box->setObjectName("GBMembran");
    auto* column = new QVBoxLayout(box);
    lblTus_ = namedLabel("lblTus", QString(), box);
    QFont big = lblTus_->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    lblTus_->setFont(big);
    lblKeyError_ = namedLabel("lblKeyError", QString(), box);
    QLabel* help1 = namedLabel("lblmembran1", qtext(g, UDil::sKeypadHelp1), box);
    QLabel* help2 = namedLabel("lblmembran2", qtext(g, UDil::sKeypadHelp2), box);
    wrapAtFixedWidth(*help1, kHelpWidth);
    wrapAtFixedWidth(*help2, kHelpWidth);
    column->addWidget(lblTus_);
    column->addWidget(lblKeyError_);
    column->addWidget(help1);
    column->addWidget(help2);
    body()->addWidget(box);
    body()->addStretch(1);

    setStopAction(toolAction("aDur"));
    setCloseRefusedText(UDil::sWaitForOperationEnd);
    connect(toolAction("aBasla"), &QAction::triggered, this, &TFTestMembran::aBaslaExecute);
    setDefaultAction(toolAction("aBasla"));
}

void TFTestMembran::aBaslaExecute() {
    PromptLabels view(*this);
    const std::uint8_t at = address();
    runOnTerminal([&](UiHooks& ui) {
        // Stop is taken at the run's turn for the window, once a poll: the poll that follows a prompt
        // still refreshes the version labels.
        WindowTurnUi turns(ui, WindowTurnUi::StopSeen::AtTurns);
        end_ = runKeypadTest(ctx_.operation(turns), at, ctx_.keypadTest, view);
        return true;
    });
    lblTus_->clear();
    lblKeyError_->clear();
}

}  // namespace zet
