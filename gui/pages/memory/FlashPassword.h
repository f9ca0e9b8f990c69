#pragma once
// TFFlashPassword: page 3 of "ZET Şifre". Writes a new password into every terminal of the target
// list. The password is typed twice, masked; both must be the same before anything is sent. The port
// is open only while the list is worked; the report comes at the end.

#include "core/pages/memory/FlashPassword.h"
#include "gui/shell/AppContext.h"
#include "gui/shell/ListLoaderPage.h"
#include "gui/shell/OperationPage.h"

class QLineEdit;

namespace zet {

class TFFlashPassword : public ListLoaderPage<OperationPage> {
    Q_OBJECT
public:
    explicit TFFlashPassword(AppContext& ctx, QWidget* parent = nullptr);

private:
    void aListeDegistirExecute();

    AppContext& ctx_;
    FlashPasswordRun run_;
    QLineEdit* txtPassword_;
    QLineEdit* txtPasswordAgain_;
};

}  // namespace zet
