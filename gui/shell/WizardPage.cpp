#include "gui/shell/WizardPage.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QToolBar>
#include <QVBoxLayout>

namespace zet {

namespace {
constexpr int kBodyMargin = 8;
}

WizardPage::WizardPage(QWidget* parent) : QDialog(parent), toolBar_(new QToolBar(this)), body_(new QVBoxLayout) {
    toolBar_->setObjectName("ToolBar1");
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    body_->setContentsMargins(kBodyMargin, kBodyMargin, kBodyMargin, kBodyMargin);
    layout->addLayout(body_);
}

int WizardPage::runModal(int state) {
    state_ = state;
    exec();
    return state_;
}

QAction* WizardPage::addToolAction(const char* objectName, const QString& caption) {
    auto* action = new QAction(caption, this);
    action->setObjectName(objectName);
    toolBar_->addAction(action);
    if (qstrcmp(objectName, "acik") == 0) closeAction_ = action;
    return action;
}

void WizardPage::addToolSeparator() { toolBar_->addSeparator(); }

void WizardPage::lockActions() {
    for (QAbstractSpinBox* spin : findChildren<QAbstractSpinBox*>()) spin->interpretText();
    for (QAction* action : findChildren<QAction*>()) action->setEnabled(false);
}

void WizardPage::leaveWith(int nextState) {
    lockActions();
    state_ = nextState;
    accept();
}

void WizardPage::done(int result) {
    if (!closed_) {
        closed_ = true;
        pageClosing();
    }
    QDialog::done(result);
}

void WizardPage::closeEvent(QCloseEvent* event) {
    if (closed_ || !closeAction_) {
        QDialog::closeEvent(event);
        return;
    }
    // As a click on Çık: the page leaves the wizard (state 0) and closes itself; a disabled Çık (the
    // page is busy) keeps it open.
    if (closeAction_->isEnabled()) closeAction_->trigger();
    event->setAccepted(closed_);
}

// Escape does not close a page: only its buttons and the close box do.
void WizardPage::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace zet
