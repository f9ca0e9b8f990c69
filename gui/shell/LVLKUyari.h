#pragma once
// The message dialog: every question, notice, warning and error of the program goes through its four
// entry points, which hand it to the current message sink. The sink normally shows TFuyari; tests
// swap in a recorder.

#include <QDialog>

#include <cstdint>

#include "core/shell/MessageLayout.h"
#include "core/shell/UiHooks.h"

class QFrame;
class QLabel;
class QPushButton;

namespace zet {

// The dialog's third answer, for a dialog that shows "Vazgeç" (or is closed by its close box).
constexpr int kAnswerCancel = 2;

// Plain is the toolkit's standard message box rather than the dialog form, for the notices that the
// pages show that way.
enum class MessageKind { Question, Info, Warning, Error, Plain };

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Shows one message. For a question returns kAnswerYes, kAnswerNo or kAnswerCancel; the answer
    // to the other kinds is not used.
    virtual int show(MessageKind kind, const QString& title, const QString& text) = 0;
    // Shows a notice over `owner` without waiting for it to be closed: for what is said while a job
    // runs, which must not wait on the user.
    virtual void notice(QWidget& owner, MessageKind kind, const QString& title, const QString& text) = 0;
};

// Puts `sink` in place for the life of this object, then restores the one before.
class ScopedMessageSink {
public:
    explicit ScopedMessageSink(MessageSink& sink);
    ~ScopedMessageSink();
    ScopedMessageSink(const ScopedMessageSink&) = delete;
    ScopedMessageSink& operator=(const ScopedMessageSink&) = delete;

private:
    MessageSink* previous_;
};

// The language of the dialog's own texts (buttons, "Uyarı", "Hata"); set once at start-up, to the
// program's language index.
void SetMessageLanguage(std::uint8_t languageIndex);
std::uint8_t MessageLanguage();

// "Evet" and "Hayır"; kAnswerYes or kAnswerNo (also No for Escape).
int ConfirmYesNo(const QString& title, const QString& text);
// One "Tamam" button.
void InfoDialog(const QString& title, const QString& text);
// InfoDialog titled "Uyarı" / "Warning".
void WarningDialog(const QString& text);
// InfoDialog titled "Hata" / "Error".
void ErrorDialog(const QString& text);
// WarningDialog over `owner`, left open while the program goes on (the dialog is not modal).
void WarningNotice(QWidget& owner, const QString& text);
// The toolkit's standard message box: one OK button, captioned with the program's name.
void PlainMessageBox(const QString& text);

// The dialog form: sized to its text, one centred button or a yes/no pair.
class TFuyari : public QDialog {
    Q_OBJECT
public:
    explicit TFuyari(std::uint8_t languageIndex, QWidget* parent = nullptr);

    // Sets the buttons up, then the caption, the text and the layout. The screen size is the one
    // the dialog will be shown on.
    void prepare(MessageButtons buttons, const QString& title, const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    std::uint8_t languageIndex_;
    QLabel* lblBosluk_;
    QLabel* lblMesaj_;
    QFrame* pnlButon_;
    QPushButton* btnEvet_;
    QPushButton* btnHayir_;
    QPushButton* btnVazgec_;
};

}  // namespace zet
