#pragma once
// TFRmtZET: page 2 of "Uzak Erişim". Mirrors the display of the terminal at the page's address every
// 50 ms and drives its keypad from a copy of it; "Parametre Ekranı" types the keys that open the
// terminal's parameter screen.

#include <array>

#include "core/pages/monitor/RemoteAccess.h"
#include "gui/shell/TerminalPage.h"

class QLabel;

namespace zet {

class TFRmtZET : public TerminalPage {
    Q_OBJECT
public:
    explicit TFRmtZET(AppContext& ctx, QWidget* parent = nullptr);

protected:
    void statusTick() override;
    void addressChanged() override;

private:
    void aPrmEkranExecute();
    void clearDisplay();

    RemoteScreen& screen_;  // the program's: its text and tick counter outlive the page
    std::array<QLabel*, kScreenLines> lines_{};
};

}  // namespace zet
