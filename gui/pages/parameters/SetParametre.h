#pragma once
// TFSetParametre: page 3 of the "Set Parametre" wizard. Polls the terminal at the target address for
// its versions and four parameters, and writes the typed parameters to every terminal of the target
// list, with a report of each terminal's result.

#include <array>

#include "gui/shell/AppContext.h"
#include "gui/shell/WizardPage.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;

namespace zet {

class ClampingSpinBox;

class TFSetParametre : public WizardPage {
    Q_OBJECT
public:
    // Opens the command port (a failure is shown; the page stays) and reads the current terminal.
    explicit TFSetParametre(AppContext& ctx, QWidget* parent = nullptr);
    static void Show(AppContext& ctx, int& state);

    // The page cannot close while "Parametre Ayarla" runs.
    void done(int result) override;

protected:
    void pageClosing() override;

private:
    void GetPrmValues();
    void Timer1Timer();
    void spnAdresChange(int value);
    void checkField(int index);
    void openDialog(int index);
    void aSetAllExecute();
    void setRunning(bool running);

    AppContext& ctx_;
    bool running_ = false;
    QAction* aSetAll_;
    QAction* aGeri_;
    QAction* acik_;
    QTimer* Timer1_;
    ClampingSpinBox* spnAdres_;
    QLineEdit* txtStatus_;
    QLabel* lblhw_;
    QLabel* lblSw_;
    std::array<QLabel*, 4> lblprmVal_{};
    std::array<QLineEdit*, 4> ePrm_{};
    QGroupBox* GBZETAdres_;
    QGroupBox* GBParametreler_;
};

}  // namespace zet
