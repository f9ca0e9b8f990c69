#pragma once
// What the three parameter dialogs share: the toolbar with "Uygula", "Çık" and the value label, the
// value being composed, the applied flag, and the close rule of standalone mode.
//
// Embedded: opened from a field of the parameter page; Apply hands the value back and closes.
// Standalone: opened for one terminal (the target address, on a port the caller opened); the dialog
// reads its start value from the terminal and Apply writes it there. Both exchanges run on the line's
// thread; the dialog stays live meanwhile, and Apply and closing wait until the exchange is done.

#include <QDialog>

#include <cstdint>
#include <functional>

#include "gui/shell/AppContext.h"
#include "core/shell/TextPair.h"

class QAction;
class QLabel;
class QVBoxLayout;

namespace zet {

enum class ParameterDialogMode { Embedded, Standalone };

class ParameterDialog : public QDialog {
    Q_OBJECT
public:
    bool applied() const { return applied_; }
    std::int32_t value() const { return value_; }
    // Puts the value into the controls and the label; the dialog functions do it before showing.
    void fillControls() {
        showControls();
        showValue();
    }

    // Every way of closing ends here: in standalone mode an unapplied value asks first, and only Yes closes.
    void done(int result) override;

protected:
    ParameterDialog(AppContext& ctx, ParameterDialogMode mode, std::int32_t value, const char* objectName,
                    const QString& caption, const char* valueLabelName, const TextPair* unappliedQuestion,
                    QWidget* parent);

    QVBoxLayout* body() const { return body_; }
    bool standalone() const { return mode_ == ParameterDialogMode::Standalone; }
    // Shows the value in the toolbar label ("Hata" while it is undetermined).
    void showValue();
    void setValue(std::int32_t value) {
        value_ = value;
        showValue();
    }
    // Apply in standalone mode: write the value to the terminal. Embedded Apply needs no override.
    virtual void applyToTerminal() {}
    // Runs `exchange` on the line's thread and returns its result code; meanwhile a second Apply or a
    // close does nothing.
    std::uint8_t onLine(const std::function<std::uint8_t()>& exchange);
    void markApplied() { applied_ = true; }

    // Runs a dialog the way every dialog function does: standalone `start` failures show the result
    // text and end without a value; otherwise the dialog is shown modally and its value comes back
    // when it was applied.
    static bool runDialog(ParameterDialog& dialog, std::int32_t& value);
    // Standalone start: reads the value from the terminal. Returns the result code (0 = ready).
    virtual std::uint8_t readFromTerminal() { return 0; }
    // Puts the value into the controls; runs once before the dialog is shown.
    virtual void showControls() = 0;

    AppContext& ctx_;
    QAction* aUygula_;
    QAction* acik_;

private:
    void aUygulaExecute();

    ParameterDialogMode mode_;
    std::int32_t value_;
    bool applied_ = false;
    bool exchanging_ = false;  // an exchange with the terminal runs on the line's thread
    const TextPair* unappliedQuestion_;
    QLabel* valueLabel_;
    QVBoxLayout* body_;
};

}  // namespace zet
