#pragma once
// TFTestMembran: page 2 of "Membran Test". The terminal's display asks for every key of its keypad in
// turn; the page shows which key is asked for and the last wrong key, until the last key came or Stop.

#include "core/pages/hwtest/KeypadTest.h"
#include "gui/shell/TerminalPage.h"

class QLabel;

namespace zet {

class TFTestMembran : public TerminalPage {
    Q_OBJECT
public:
    explicit TFTestMembran(AppContext& ctx, QWidget* parent = nullptr);

    const KeypadTestOutcome& lastOutcome() const { return end_; }

private:
    class PromptLabels;

    void aBaslaExecute();

    QLabel* lblTus_ = nullptr;
    QLabel* lblKeyError_ = nullptr;
    KeypadTestOutcome end_;
};

}  // namespace zet
