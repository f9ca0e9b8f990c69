#pragma once
// TFAndonParametreOku ("Andon ZET Parametreleri"): the Andon terminal's parameter block as read back,
// each value in a bold label beside its caption; every label shows "-1" until a read succeeds.

#include <array>

#include <QDialog>

#include "core/pages/parameters/AndonConfig.h"
#include "gui/shell/AppContext.h"

class QLabel;

namespace zet {

class TFAndonParametreOku : public QDialog {
    Q_OBJECT
public:
    explicit TFAndonParametreOku(AppContext& ctx, QWidget* parent = nullptr);

    // Reads the block from the target terminal; a failure shows its result text and leaves "-1".
    // Called on either thread: the read runs on the line's, the labels are filled on the window's.
    void load(UiHooks& ui);

private:
    void show(const AndonParameters& p);

    AppContext& ctx_;
    std::array<QLabel*, kAndonFunctions> melodi_{};
    std::array<QLabel*, kAndonFunctions> TimeOut_{};
    QLabel* MelodiCalma_;
    QLabel* YanSon_;
};

}  // namespace zet
