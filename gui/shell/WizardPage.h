#pragma once
// What every wizard page shares: a toolbar of actions on top, the wizard state its buttons set,
// and the close rules. A button leaves the page with a new state; the window's close box acts as the
// page's own Çık (the toolbar action "acik"), so the wizard ends: it is refused when Çık is disabled.

#include <QDialog>
#include <QPointer>

class QToolBar;
class QVBoxLayout;

namespace zet {

class WizardPage : public QDialog {
    Q_OBJECT
public:
    // Shows the page modally, starting from `state`; returns the state its buttons left.
    int runModal(int state);

    int state() const { return state_; }
    // The state the page starts from when it is shown without runModal (tests, pictures).
    void setState(int state) { state_ = state; }

    // Every way of closing ends here; runs pageClosing once.
    void done(int result) override;
    // True once the page has closed (or is closing): its timers must not start again.
    bool pageClosed() const { return closed_; }

protected:
    explicit WizardPage(QWidget* parent = nullptr);

    // A toolbar button, named as the action (aileri, aGeri, acik, ...). The one named "acik" is the
    // page's close action: the close box triggers it.
    QAction* addToolAction(const char* objectName, const QString& caption);
    void addToolSeparator();
    // The page's controls go here, below the toolbar.
    QVBoxLayout* body() const { return body_; }

    // The page's default action (İleri, or the page's Start): Return triggers it. Every page's keys:
    // Tab reaches the toolbar's buttons too, Return on a focused button presses it and elsewhere
    // triggers the default action when it is enabled, Esc triggers Çık when it is enabled.
    void setDefaultAction(QAction* action) { defaultAction_ = action; }

    // Takes what is typed into spin boxes as their values, then disables every action of the page,
    // so a second click cannot start anything while the page finishes.
    void lockActions();
    // Sets the next state and closes the page.
    void leaveWith(int nextState);

    // Runs once, on every way the page closes.
    virtual void pageClosing() {}

    void keyPressEvent(QKeyEvent* event) override;
    // The close box: the page's close action when it is enabled, else refused.
    void closeEvent(QCloseEvent* event) override;

private:
    void showEvent(QShowEvent* event) override;

    QPointer<QAction> closeAction_;
    QPointer<QAction> defaultAction_;
    int state_ = 0;
    bool closed_ = false;
    QToolBar* toolBar_;
    QVBoxLayout* body_;
};

}  // namespace zet
