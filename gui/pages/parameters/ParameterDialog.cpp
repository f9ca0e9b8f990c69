#include "gui/pages/parameters/ParameterDialog.h"

#include <QAction>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

#include "gui/shell/LVLKUyari.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"
#include "core/pages/parameters/SetParametre.h"
#include "core/shell/UDil.h"

namespace zet {

namespace {
constexpr int kBodyMargin = 8;
constexpr int kValueLabelWidth = 80;
}  // namespace

ParameterDialog::ParameterDialog(AppContext& ctx, ParameterDialogMode mode, std::int32_t value, const char* objectName,
                                 const QString& caption, const char* valueLabelName,
                                 const TextPair* unappliedQuestion, QWidget* parent)
    : QDialog(parent),
      ctx_(ctx),
      mode_(mode),
      value_(value),
      unappliedQuestion_(unappliedQuestion),
      valueLabel_(plainLabel(this)),
      body_(new QVBoxLayout) {
    setObjectName(objectName);
    setWindowTitle(caption);
    auto* bar = new QToolBar(this);
    bar->setObjectName("ToolBar1");
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    aUygula_ = new QAction(qtext(ctx_.g, UDil::sApply), this);
    aUygula_->setObjectName("aUygula");
    acik_ = new QAction(qtext(ctx_.g, UDil::sClose), this);
    acik_->setObjectName("acik");
    bar->addAction(aUygula_);
    bar->addSeparator();
    bar->addAction(acik_);
    bar->addSeparator();
    valueLabel_->setObjectName(valueLabelName);
    valueLabel_->setMinimumWidth(kValueLabelWidth);
    QFont bold = valueLabel_->font();
    bold.setBold(true);
    valueLabel_->setFont(bold);
    bar->addWidget(valueLabel_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    body_->setContentsMargins(kBodyMargin, kBodyMargin, kBodyMargin, kBodyMargin);
    layout->addLayout(body_);

    connect(aUygula_, &QAction::triggered, this, &ParameterDialog::aUygulaExecute);
    connect(acik_, &QAction::triggered, this, &QDialog::reject);
}

void ParameterDialog::showValue() {
    valueLabel_->setText(value_ < 0 ? qtext(ctx_.g, UDil::sParameterUnknown) : QString::number(value_));
}

std::uint8_t ParameterDialog::onLine(const std::function<std::uint8_t()>& exchange) {
    exchanging_ = true;
    const std::uint8_t code = ctx_.line.call(exchange);
    exchanging_ = false;
    return code;
}

void ParameterDialog::aUygulaExecute() {
    if (exchanging_) return;
    if (value_ < 0) return;  // nothing composed yet: there is no value to apply
    if (!standalone()) {
        markApplied();
        accept();
        return;
    }
    applyToTerminal();
}

void ParameterDialog::done(int result) {
    if (exchanging_) return;
    if (standalone() && !applied_ && unappliedQuestion_ &&
        ConfirmYesNo(qtext(ctx_.g, UDil::sAttention), qtext(ctx_.g, *unappliedQuestion_)) != kAnswerYes)
        return;
    QDialog::done(result);
}

bool ParameterDialog::runDialog(ParameterDialog& dialog, std::int32_t& value) {
    if (dialog.standalone()) {
        const std::uint8_t code = dialog.readFromTerminal();
        if (code != 0) {
            ErrorDialog(qs(ResultText(dialog.ctx_.g, code)));
            return false;
        }
    }
    dialog.fillControls();
    dialog.exec();
    // The result of exec() is not used, because a standalone dialog can be applied and then closed
    // through reject.
    if (dialog.applied()) value = dialog.value();
    return dialog.applied();
}

}  // namespace zet
