// The message dialog (its layout on screen, its buttons and keys, the four entry points and the
// sink they go through) and the About box.

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "gui/shell/LVLKHakkinda.h"
#include "gui/shell/LVLKUyari.h"
#include "core/shell/AboutText.h"
#include "support/GuiTestSupport.h"

namespace zet {
namespace {

using test::child;
using test::ModalScript;

// Asked for at run time because the limits tested below depend on the screen the tests run on. It
// needs a running QGuiApplication.
QSize screenSize() { return QGuiApplication::primaryScreen()->size(); }

// What a prepared dialog would show, copied out as plain values so that it outlives the dialog.
struct Shown {
    QString title;
    QString label;
    QString yes;
    QString no;
    bool noVisible;
};

// Prepares the dialog without showing it. isVisible() would then be false for both buttons, so the
// No button is judged by isHidden(), which tells whether it was hidden on purpose.
Shown prepared(std::uint8_t language, MessageButtons buttons, const QString& title, const QString& text) {
    TFuyari dialog(language);
    dialog.prepare(buttons, title, text);
    return {dialog.windowTitle(), child<QLabel>(dialog, "lblMesaj")->text(), child<QPushButton>(dialog, "btnEvet")->text(),
            child<QPushButton>(dialog, "btnHayir")->text(), !child<QPushButton>(dialog, "btnHayir")->isHidden()};
}

TEST(TFuyari, ShowsTheButtonsOfItsFormInEachLanguage) {
    struct Case {
        std::uint8_t language;
        MessageButtons buttons;
        const char* yes;
        const char* no;
        bool noVisible;
    };
    // With the single button the No button is hidden but still carries its caption in the current
    // language, so its text is checked in these rows too.
    const std::vector<Case> cases = {
        {0, MessageButtons::YesNo, "Evet", "Hayır", true},
        {1, MessageButtons::YesNo, "Yes", "No", true},
        {0, MessageButtons::Ok, "Tamam", "Hayır", false},
        {1, MessageButtons::Ok, "OK", "No", false},  // "OK", not the result text "Ok"
    };
    for (const Case& c : cases) {
        const Shown s = prepared(c.language, c.buttons, "t", "x");
        EXPECT_EQ(s.yes, QString::fromUtf8(c.yes));
        EXPECT_EQ(s.no, QString::fromUtf8(c.no));
        EXPECT_EQ(s.noVisible, c.noVisible) << c.yes;
    }
}

TEST(TFuyari, ShowsAOneLineMessageOnTheSecondLineAndKeepsInnerBreaks) {
    // A text without a line break gets one put in front, which moves it to the second line.
    EXPECT_EQ(prepared(0, MessageButtons::Ok, "Hata", "COM 3[1]Açılamadı").label, QString::fromUtf8("\nCOM 3[1]Açılamadı"));
    EXPECT_EQ(prepared(0, MessageButtons::Ok, "", "a\rb").label, "a\nb");
    // A CR LF pair becomes one break and not two, and the break at the end is kept. As the text
    // already has breaks, none is added in front.
    EXPECT_EQ(prepared(0, MessageButtons::Ok, "", "a\r\nb\r\n").label, "a\nb\n");
    EXPECT_EQ(prepared(0, MessageButtons::Ok, "Bilgi", "x").title, "Bilgi");
}

TEST(TFuyari, CentresTheSingleButtonAndPutsTheYesNoPairRight) {
    TFuyari info(0);
    info.prepare(MessageButtons::Ok, "", "x");
    const QPushButton* ok = child<QPushButton>(info, "btnEvet");
    // The position is mapped to the dialog, since x() alone is relative to the button's parent.
    // The integer division rounds down when the space left over is odd.
    EXPECT_EQ(ok->mapTo(&info, QPoint(0, 0)).x(), (info.width() - ok->width()) / 2);

    TFuyari question(0);
    question.prepare(MessageButtons::YesNo, "", "x");
    const QFrame* panel = child<QFrame>(question, "pnlButon");
    // QRect::right() is x + width - 1, so adding 1 gives the real edge. The panel ends 14 pixels
    // before the edge of the dialog.
    EXPECT_EQ(panel->geometry().right() + 1, question.width() - 14);
    EXPECT_LT(child<QPushButton>(question, "btnEvet")->x(), child<QPushButton>(question, "btnHayir")->x());
}

TEST(TFuyari, StaysWithinTheScreen) {
    TFuyari wide(0);
    // One long word without a place to break it, so the dialog cannot get narrower by wrapping at
    // spaces.
    wide.prepare(MessageButtons::Ok, "", QString(1000, 'W'));
    EXPECT_EQ(wide.width(), screenSize().width() - 30);

    QString lines;
    for (int i = 0; i < 500; ++i) lines += "ZET 1-----Tamam\r";
    TFuyari tall(0);
    tall.prepare(MessageButtons::Ok, "", lines);
    // Here the limit is on the label and not on the dialog: 90 pixels of the screen height are
    // left for the rest.
    EXPECT_EQ(child<QLabel>(tall, "lblMesaj")->height(), screenSize().height() - 90);
}

// The dialog on screen, answered by a key or a button.
TEST(TFuyari, AnswersTheQuestionAsTheUserDoes) {
    struct Case {
        const char* name;
        std::function<void(QWidget&)> act;
        int expected;
    };
    // Makes a step that presses the named button. The name is captured as a pointer, which is fine
    // for the string literals passed here.
    const auto click = [](const char* button) {
        return [button](QWidget& w) { child<QPushButton>(w, button)->click(); };
    };
    const std::vector<Case> cases = {
        {"Evet", click("btnEvet"), kAnswerYes},
        {"Hayır", click("btnHayir"), kAnswerNo},
        {"Escape", [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Escape); }, kAnswerNo},
        {"close box", [](QWidget& w) { w.close(); }, kAnswerNo},
    };
    for (const Case& c : cases) {
        // Set up before the question is asked, because ConfirmYesNo() returns after the dialog has
        // been answered.
        ModalScript script({[&](QWidget& w) {
            EXPECT_NE(qobject_cast<TFuyari*>(&w), nullptr) << c.name;
            c.act(w);
        }});
        // Leaving by Escape or by the close box counts as No, so a question that was merely
        // dismissed confirms nothing.
        EXPECT_EQ(ConfirmYesNo("Onay", "x"), c.expected) << c.name;
        EXPECT_EQ(script.stepsRun(), 1) << c.name;
    }
}

// A notice has no visible No button, yet Escape must still close it; otherwise the call would not
// return.
TEST(TFuyari, EscapeClosesTheNoticeToo) {
    ModalScript script({[](QWidget& w) { QTest::keyClick(&w, Qt::Key_Escape); }});
    ErrorDialog("x");
    EXPECT_EQ(script.stepsRun(), 1);
}

// With this fixture the messages go to the recorder and no dialog opens, unlike in the tests
// above, which answer the real one.
class MessageEntryPoints : public test::GuiTest {};

TEST_F(MessageEntryPoints, GoThroughTheSinkWithTheirTitles) {
    struct Case {
        std::uint8_t language;
        std::function<void()> call;
        MessageKind kind;
        const char* title;
    };
    // The calls are wrapped in functions so that they run after the language of their row is set.
    // The warning and error titles follow the language, while InfoDialog and ConfirmYesNo pass on
    // the caller's title: "Bilgi" stays Turkish in language 1.
    const std::vector<Case> cases = {
        {0, [] { WarningDialog("w"); }, MessageKind::Warning, "Uyarı"},
        {1, [] { WarningDialog("w"); }, MessageKind::Warning, "Warning"},
        {0, [] { ErrorDialog("e"); }, MessageKind::Error, "Hata"},
        {1, [] { ErrorDialog("e"); }, MessageKind::Error, "Error"},
        {1, [] { InfoDialog("Bilgi", "i"); }, MessageKind::Info, "Bilgi"},
        {0, [] { ConfirmYesNo("", "q"); }, MessageKind::Question, ""},
    };
    for (const Case& c : cases) {
        recorder.messages.clear();
        setLanguage(c.language);
        c.call();
        // Fatal on failure, because the message is read by index below.
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0].kind, c.kind);
        EXPECT_EQ(recorder.messages[0].title, QString::fromUtf8(c.title));
    }
}

TEST_F(MessageEntryPoints, ConfirmYesNoTakesAnythingButYesAsNo) {
    // Handed out in this order, one to each question. The third, a cancel, comes back as No, so a
    // caller has just two results to deal with.
    recorder.answers = {kAnswerYes, kAnswerNo, kAnswerCancel};
    EXPECT_EQ(ConfirmYesNo("", "q"), kAnswerYes);
    EXPECT_EQ(ConfirmYesNo("", "q"), kAnswerNo);
    EXPECT_EQ(ConfirmYesNo("", "q"), kAnswerNo);
}

TEST(TFAbout, ShowsTheNameAndTheBuildVersionWithItsLabelsInEachLanguage) {
    const std::optional<std::string> version = ProgramFileVersion();
    ASSERT_TRUE(version);
    EXPECT_EQ(std::count(version->begin(), version->end(), '.'), 3) << "four numbers, as a file version has";
    struct Case {
        std::uint8_t language;
        const char* application;
        const char* adaptation;
        const char* fax;
    };
    for (const Case& c : std::vector<Case>{{0, "Uygulama", "Uyarlama", "Faks"}, {1, "Application", "Adaptation", "Fax"}}) {
        TFAbout about(c.language, version);
        // Expected alike for both languages: the title is not translated.
        EXPECT_EQ(about.windowTitle(), QString::fromUtf8("Hakkında ..."));
        EXPECT_EQ(child<QLabel>(about, "lblUygulama")->text(), c.application);
        EXPECT_EQ(child<QLabel>(about, "lblUyarlama")->text(), c.adaptation);
        EXPECT_EQ(child<QLabel>(about, "lblFax")->text(), c.fax);
        EXPECT_EQ(child<QLabel>(about, "lblUygulamaAdi")->text(), ": ZETTools");
        EXPECT_EQ(child<QLabel>(about, "lblModulAdi")->text(), ": ZETTools");
        // Compared with the function that makes the text, so the label follows the version of the
        // build without a number written here.
        EXPECT_EQ(child<QLabel>(about, "lblVersion")->text(), QString::fromStdString(AboutVersionText(version)));
    }
    // Without a version the label shows a dash in its place.
    TFAbout unknown(0, std::nullopt);
    EXPECT_EQ(child<QLabel>(unknown, "lblVersion")->text(), ": -");
}

TEST(TFAbout, ClosesOnEnterAndOnEscape) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        ModalScript script({[key](QWidget& w) {
            EXPECT_NE(qobject_cast<TFAbout*>(&w), nullptr);
            QTest::keyClick(&w, key);
        }});
        // Returns when the box has been closed, so the script above has to be in place first.
        ShowAbout(0);
        EXPECT_EQ(script.stepsRun(), 1);
    }
}

}  // namespace
}  // namespace zet
