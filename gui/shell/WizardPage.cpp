#include "gui/shell/WizardPage.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QToolBar>
#include <QToolButton>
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
    // The flag is set before pageClosing runs, so a done call made from inside it does not run it
    // again. It is never reset, so a second showing of the same object skips pageClosing.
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

void WizardPage::keyPressEvent(QKeyEvent* event) {
    const auto triggerIfEnabled = [](QAction* action) {
        if (action && action->isEnabled()) action->trigger();
    };
    switch (event->key()) {
    case Qt::Key_Escape:
        // Esc is Çık; the dialog's own reject (a close with the state unchanged) is never taken.
        triggerIfEnabled(closeAction_);
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (event->modifiers() & ~Qt::KeypadModifier) break;
        // A focused push button takes Return itself; a focused tool button is pressed as Space would.
        if (auto* button = qobject_cast<QToolButton*>(focusWidget()); button && button->isEnabled())
            button->click();
        else
            triggerIfEnabled(defaultAction_);
        event->accept();
        return;
    default: break;
    }
    QDialog::keyPressEvent(event);
}

void WizardPage::showEvent(QShowEvent* event) {
    // The toolkit keeps toolbar buttons out of the Tab chain; on a page they are its actions.
    for (QToolButton* button : findChildren<QToolButton*>()) {
        if (button->objectName() == QLatin1String("qt_toolbar_ext_button")) continue;
        if (button->focusPolicy() == Qt::NoFocus) button->setFocusPolicy(Qt::TabFocus);
    }
    // The page opens in its first field, not on a toolbar button.
    if (!focusWidget()) {
        for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
            if (toolBar_->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() ||
                !w->isVisibleTo(this))
                continue;
            w->setFocus(Qt::TabFocusReason);
            break;
        }
    }
    QDialog::showEvent(event);
}

}  // namespace zet
