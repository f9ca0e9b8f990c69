#pragma once
// TFSetParametre: page 3 of the "Set Parametre" wizard. Polls the terminal at the target address for
// its versions and four parameters, and writes the typed parameters to every terminal of the target
// list, with a report of each terminal's result.

#include <array>

#include "core/pages/parameters/SetParametre.h"

#include "gui/shell/AppContext.h"
#include "gui/shell/OperationPage.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;

namespace zet {

class ClampingSpinBox;

class TFSetParametre : public OperationPage {
    Q_OBJECT
public:
    // Opens the command port (a failure is shown; the page stays) and reads the current terminal.
    explicit TFSetParametre(AppContext& ctx, QWidget* parent = nullptr);

protected:
    void pageClosing() override;

private:
    // Reads the parameters of the target terminal on the line's thread and shows them.
    void GetPrmValues();
    void showValues(const ParameterValues& values);
    void Timer1Timer();
    void spnAdresChange(int value);
    void checkField(int index);
    void openDialog(int index);
    void aSetAllExecute();
    // The address the polls go to: the spin box shows it, and an address it cannot show (0) becomes 1.
    void pollAddressFromSpin();

    AppContext& ctx_;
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
