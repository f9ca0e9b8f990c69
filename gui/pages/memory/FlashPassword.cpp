#include "gui/pages/memory/FlashPassword.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

#include "core/shell/UDil.h"
#include "core/shell/WizardRunner.h"
#include "gui/shell/LVLKUyari.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"

namespace zet {

namespace {

const QSize kPageSize{560, 330};
constexpr int kPasswordWidth = 120;

// A masked field that takes up to 8 digits.
QLineEdit* passwordField(const char* name, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setEchoMode(QLineEdit::Password);
    // The limit exists twice, here from kPasswordMaxDigits and below as the 8 in the pattern.
    // Change both together, or the smaller one decides. The pattern also keeps out anything but
    // digits, while its lower bound of 0 lets the field be emptied.
    field->setMaxLength(static_cast<int>(kPasswordMaxDigits));
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,8}")), field));
    field->setFixedWidth(kPasswordWidth);
    return field;
}

// The password leaves the page's memory with the list: the std::string is overwritten before it goes.
void wipe(std::string& text) {
    // The fill must come first: it covers the current length, and after clear() that length is 0,
    // so nothing would be overwritten.
    std::fill(text.begin(), text.end(), '\0');
    text.clear();
}

}  // namespace

TFFlashPassword::TFFlashPassword(AppContext& ctx, QWidget* parent)
    : ListLoaderPage(ctx.g, ctx.line, parent), ctx_(ctx), run_(ctx.operation(ui()), *this) {
    ProjectGlobals& g = ctx_.g;
    QAction* aListeDegistir =
        addPageToolBar("FFlashPassword", UDil::sChangePasswordCaption, {{"aListeDegistir", UDil::sChangeAllList}})[0];
    connect(aListeDegistir, &QAction::triggered, this, &TFFlashPassword::aListeDegistirExecute);
    setDefaultAction(aListeDegistir);

    auto* passwordBox = new QGroupBox(qtext(g, UDil::sZetPassword), this);
    passwordBox->setObjectName("GBSifre");
    auto* grid = new QGridLayout(passwordBox);
    txtPassword_ = passwordField("txtPassword", passwordBox);
    txtPasswordAgain_ = passwordField("txtPasswordAgain", passwordBox);
    grid->addWidget(namedLabel("lblSifre", qtext(g, UDil::sEnterNewPassword), passwordBox), 0, 0);
    grid->addWidget(txtPassword_, 0, 1);
    grid->addWidget(namedLabel("lblSifreTekrar", qtext(g, UDil::sEnterPasswordAgain), passwordBox), 1, 0);
    grid->addWidget(txtPasswordAgain_, 1, 1);
    grid->setColumnStretch(2, 1);
    grid->addWidget(namedLabel("lblSifre1", qtext(g, UDil::sPasswordHelp1), passwordBox), 2, 0, 1, 3);
    grid->addWidget(namedLabel("lblSifre2", qtext(g, UDil::sPasswordHelp2), passwordBox), 3, 0, 1, 3);
    grid->addWidget(namedLabel("lblSifre3", qtext(g, UDil::sPasswordHelp3), passwordBox), 4, 0, 1, 3);
    body()->addWidget(passwordBox);

    addListGrid(kPasswordListPerLine, 1, false);
    body()->addStretch(1);

    lockWhileRunning(txtPassword_);
    lockWhileRunning(txtPasswordAgain_);
    setCloseRefusedText(UDil::sWaitForOperationEnd);
    resize(kPageSize);
}

void TFFlashPassword::aListeDegistirExecute() {
    if (operationRunning()) return;
    std::string password = txtPassword_->text().toStdString();
    std::string again = txtPasswordAgain_->text().toStdString();
    const std::string problem = passwordEntryProblem(ctx_.g, password, again);
    wipe(again);
    if (!problem.empty()) {
        wipe(password);
        ErrorDialog(qs(problem));
        return;
    }
    bool ran = false;
    runOperation([&](UiHooks&) { ran = run_.run(ctx_.g.targetList.addresses, password); });
    wipe(password);
    // Typed anew for another list: the page keeps no password once it was sent.
    txtPassword_->clear();
    txtPasswordAgain_->clear();
    showReport(ran, run_.report());
}

}  // namespace zet
