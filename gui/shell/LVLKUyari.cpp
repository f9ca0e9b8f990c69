/*
 * Routes the program's messages to a replaceable sink and supplies the dialog that the default
 * sink shows. The free functions add a title where one is fixed and call the current sink;
 * DialogSink then builds a TFuyari, calls prepare() to fill and size it, and runs it or leaves it
 * open. The answer travels back as the dialog's result code. The current sink and the message
 * language are plain globals without a lock, shared by all of these calls.
 */
#include "gui/shell/LVLKUyari.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"
#include "core/shell/LVLKDil.h"

namespace zet {

namespace {

// Shows each message in the dialog, modally.
class DialogSink final : public MessageSink {
public:
    int show(MessageKind kind, const QString& title, const QString& text) override {
        if (kind == MessageKind::Plain) {
            QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(),
                            outsideMessage(text.toStdString()), QMessageBox::Ok);
            // The box is told to take the text as plain, so markup in a message is shown and not
            // interpreted. The `title` argument plays no part for this kind.
            box.setObjectName("PlainMessageBox");
            box.setTextFormat(Qt::PlainText);
            return box.exec();
        }
        TFuyari dialog(MessageLanguage());
        // Only a question gets two buttons; Info, Warning and Error look alike apart from their
        // title.
        dialog.prepare(kind == MessageKind::Question ? MessageButtons::YesNo : MessageButtons::Ok, title, text);
        return dialog.exec();
    }
    void notice(QWidget& owner, MessageKind, const QString& title, const QString& text) override {
        // A child of its owner, so that it takes input over a modal page; it frees itself when closed.
        auto* dialog = new TFuyari(MessageLanguage(), &owner);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->prepare(MessageButtons::Ok, title, text);
        dialog->show();
    }
};

DialogSink dialogSink;
MessageSink* currentSink = &dialogSink;
std::uint8_t messageLanguage = 0;

QString title(const TextPair& pair) { return qtext(messageLanguage, pair); }

}  // namespace

// Guards must end in the reverse order of their making, since each puts back the sink it found.
// The sink is held by address and must outlive its guard.
ScopedMessageSink::ScopedMessageSink(MessageSink& sink) : previous_(currentSink) { currentSink = &sink; }
ScopedMessageSink::~ScopedMessageSink() { currentSink = previous_; }

void SetMessageLanguage(std::uint8_t languageIndex) { messageLanguage = languageIndex; }
std::uint8_t MessageLanguage() { return messageLanguage; }

int ConfirmYesNo(const QString& title, const QString& text) {
    // Whatever is not a yes counts as no, so the kAnswerCancel of the close box reaches the caller
    // as kAnswerNo.
    return currentSink->show(MessageKind::Question, title, text) == kAnswerYes ? kAnswerYes : kAnswerNo;
}
void InfoDialog(const QString& title, const QString& text) { currentSink->show(MessageKind::Info, title, text); }
void WarningDialog(const QString& text) { currentSink->show(MessageKind::Warning, title(LVLKDil::sWarning), text); }
void ErrorDialog(const QString& text) { currentSink->show(MessageKind::Error, title(LVLKDil::sError), text); }
void WarningNotice(QWidget& owner, const QString& text) {
    currentSink->notice(owner, MessageKind::Warning, title(LVLKDil::sWarning), text);
}
void PlainMessageBox(const QString& text) { currentSink->show(MessageKind::Plain, QString(), text); }

using namespace message_layout;

// The buttons are children of pnlButon_, which therefore has to be declared before them in the
// class; their positions are relative to that panel.
TFuyari::TFuyari(std::uint8_t languageIndex, QWidget* parent)
    : QDialog(parent),
      languageIndex_(languageIndex),
      lblBosluk_(plainLabel(this)),
      lblMesaj_(plainLabel(this)),
      pnlButon_(new QFrame(this)),
      btnEvet_(new QPushButton(pnlButon_)),
      btnHayir_(new QPushButton(pnlButon_)),
      btnVazgec_(new QPushButton(pnlButon_)) {
    setObjectName("FUyari");
    lblBosluk_->setObjectName("lblBosluk");
    lblMesaj_->setObjectName("lblMesaj");
    lblMesaj_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblMesaj_->setWordWrap(true);
    pnlButon_->setObjectName("pnlButon");
    btnEvet_->setObjectName("btnEvet");
    btnHayir_->setObjectName("btnHayir");
    btnVazgec_->setObjectName("btnVazgec");
    btnEvet_->setText(qtext(languageIndex_, LVLKDil::sYes));
    btnHayir_->setText(qtext(languageIndex_, LVLKDil::sNo));
    btnVazgec_->setText(qtext(languageIndex_, LVLKDil::sCancel));
    connect(btnEvet_, &QPushButton::clicked, this, [this] { done(kAnswerYes); });
    connect(btnHayir_, &QPushButton::clicked, this, [this] { done(kAnswerNo); });
    connect(btnVazgec_, &QPushButton::clicked, this, [this] { done(kAnswerCancel); });
    btnEvet_->setDefault(true);
    resize(kDesignClientWidth, kDesignClientHeight);
}

// Must run before the dialog is shown: the constructor leaves all three buttons unhidden and sets
// only a provisional size.
void TFuyari::prepare(MessageButtons buttons, const QString& title, const QString& text) {
    btnVazgec_->hide();
    if (buttons == MessageButtons::YesNo) {
        btnEvet_->setText(qtext(languageIndex_, LVLKDil::sYes));
        btnHayir_->show();
    } else {
        // The same button serves as OK, so its click still ends the dialog with kAnswerYes.
        btnEvet_->setText(qtext(languageIndex_, LVLKDil::sOk));
        btnHayir_->hide();
    }
    setWindowTitle(title);

    // A message may carry a terminal's or a file's text: whatever control it holds but a line break shows
    // escaped, and the label shows it as plain text.
    const std::string normalised = NormaliseMessageText(escapeControlsButLineBreaks(text.toStdString()));
    const QFontMetrics metrics(font());
    // Gives the layout the pixel size of a single line in the dialog's font, the one the label
    // inherits; measuring with another font would make the label too small or too large.
    const auto measure = [&metrics](const std::string& line) {
        return TextExtent{metrics.horizontalAdvance(qs(line)), metrics.height()};
    };
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const MessageGeometry g = LayoutMessage(normalised, buttons, measure, screen.width(), screen.height());

    setFixedSize(g.clientWidth, g.clientHeight);
    lblBosluk_->setGeometry(0, 0, g.clientWidth, kTopMargin);
    lblMesaj_->setGeometry(0, g.labelTop, g.clientWidth, g.labelHeight);
    lblMesaj_->setText(displayLines(qs(normalised)));
    pnlButon_->setGeometry(g.panelLeft, g.panelTop, g.panelWidth, kPanelHeight);
    pnlButon_->setFrameStyle(g.panelBevelled ? QFrame::Panel | QFrame::Raised : QFrame::NoFrame);
    btnEvet_->setGeometry(g.yesLeft, kButtonTop, kButtonWidth, kButtonHeight);
    btnHayir_->setGeometry(g.noLeft, kButtonTop, kButtonWidth, kButtonHeight);
    btnVazgec_->setGeometry(kCancelButtonLeft, kButtonTop, kButtonWidth, kButtonHeight);
    btnEvet_->setFocus();

    const QRect available = QGuiApplication::primaryScreen()->geometry();
    // Centres the client area, without the window frame, on the whole screen. On a 1920 by 1080
    // screen at the origin the centre is (959, 539), so a 400 by 150 client goes to (759, 464).
    move(available.center() - QPoint(g.clientWidth / 2, g.clientHeight / 2));
}

void TFuyari::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        // Handled here because QDialog would turn Escape into reject(), and so into kAnswerCancel.
        // prepare() hides Cancel, which makes the answer kAnswerNo. isHidden() asks about the
        // button itself, whether or not its window is on screen.
        done(btnVazgec_->isHidden() ? kAnswerNo : kAnswerCancel);
        return;
    }
    QDialog::keyPressEvent(event);
}

// The close box.
void TFuyari::reject() { done(kAnswerCancel); }

}  // namespace zet
