// The parameter setting page and its three dialogs, driven through their controls against simulated
// terminals: the poll, the field checks, "Parametre Ayarla" over the target list with its report,
// and how each dialog composes its parameter from the controls, embedded and standalone.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "gui/catalog/BuiltPages.h"
#include "gui/pages/network/ComPort.h"
#include "gui/pages/network/ZETList.h"
#include "gui/pages/parameters/Parametre2.h"
#include "gui/pages/parameters/Parametre3.h"
#include "gui/pages/parameters/Parametre4.h"
#include "gui/pages/parameters/SetParametre.h"
#include "gui/shell/mainZETTools.h"
#include "core/shell/CodePage1254.h"
#include "core/shell/WizardRunner.h"
#include "support/GuiTestSupport.h"

namespace zet {
namespace {

using test::child;
using test::ModalScript;
using test::trigger;

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

class ParameterPage : public test::GuiTest {
protected:
    // Points the pages at the simulated line. A test that wants another port changes the number
    // before it calls open().
    ParameterPage() { g.comPortNumber = kSimulatedCom; }

    // The software version decides what a terminal gives: 5.41 all four parameters, 5.30 the first
    // two, 5.10 none. The four stored values differ from each other, so a mix-up of parameters
    // shows in a comparison.
    sim::SimTerminal& add(std::uint8_t address, const std::string& hw, const std::string& sw) {
        sim::TerminalState t = sim::defaultTerminal(sim::Model::Zet50, address, 115200);
        t.hardwareIdentity = sim::identityText("KEYZET", hw);
        t.softwareIdentity = sim::identityText("BIOS", sw);
        t.basic.parameters = {1111, 22, 3333, 4};
        return line.add(t);
    }
    // As one array, so that a single comparison also shows that the parameters not meant to change
    // have kept their values.
    static std::array<int, 4> parametersOf(const sim::SimTerminal& t) {
        const auto& p = t.state().basic.parameters;
        return {p.p1, p.p2, p.p3, p.p4};
    }
    // The page as the runner shows it, page 3 of its wizard.
    TFSetParametre& open() {
        // The new page is built before the assignment destroys the old one. Tests that open pages
        // in a loop therefore reset page_ at the end of each round, so that two pages never exist
        // together.
        page_ = std::make_unique<TFSetParametre>(ctx);
        page_->setState(kWizardPage3);
        page_->show();
        return *page_;
    }
    // Sets the whole text in one step, so the field's check runs once for it and not for each
    // digit. A message about the value has been recorded by the time this returns.
    void type(TFSetParametre& page, const char* field, const char* text) { child<QLineEdit>(page, field)->setText(text); }
    // The log file is kept in code page 1254; it is converted so that it can be searched with the
    // UTF-8 literals of this source.
    std::string log() { return utf8FromCp1254(test::readFileBytes(g.home.operationLog())); }
    // Counts on the terminals' side. The difference between two calls shows whether anything
    // reached them in between.
    int requests(std::initializer_list<const sim::SimTerminal*> terminals) {
        int n = 0;
        for (const auto* t : terminals) n += t->requestsHeard();
        return n;
    }

    // Destroyed before the members of the base fixture, so the page is gone while the objects it
    // works with still exist. References from open() end with a reset or the next open().
    std::unique_ptr<TFSetParametre> page_;
};

// From the main window's action through the communication and target list pages to the report.
TEST_F(ParameterPage, WizardWritesTheTargetListAndReportsEachTerminal) {
    sim::SimTerminal& ext = add(1, "5.0", "5.41");
    sim::SimTerminal& basic = add(2, "5.0", "5.30");
    TFMain main(ctx, BuiltPages(ctx));
    main.show();
    ASSERT_TRUE(main.action("aSetParametre")->isEnabled());
    // Each step handles one modal page in turn: communication, target list, parameters. The script
    // has to exist before the action is triggered, because that call comes back only after the
    // last page has closed.
    ModalScript script({[](QWidget& w) { trigger(w, "aileri"); },
                        [](QWidget& w) {
                            child<QRadioButton>(w, "RadioInterval")->click();
                            child<QSpinBox>(w, "spnStartAdr")->setValue(1);
                            // The range goes one past the two simulated terminals, so that the
                            // report also gets a line for an address that does not answer.
                            child<QSpinBox>(w, "spnEndAdr")->setValue(3);
                            trigger(w, "aileri");
                        },
                        [this](QWidget& w) {
                            // The list was made on the page before. The values below it are those
                            // of terminal 1, the first of the list.
                            EXPECT_EQ(child<QLabel>(w, "lblListe")->text(), "1-2-3");
                            EXPECT_EQ(child<QLabel>(w, "lblprm1Val")->text(), "1111");
                            EXPECT_EQ(child<QLabel>(w, "lblprm4Val")->text(), "4");
                            // The poll fills the status and the versions.
                            EXPECT_TRUE(QTest::qWaitFor([&w] { return child<QLineEdit>(w, "txtStatus")->text().endsWith("Tamam"); }, 3000))
                                << child<QLineEdit>(w, "txtStatus")->text().toStdString();
                            EXPECT_EQ(child<QLabel>(w, "lblhw")->text(), "KEYZET  5.0");
                            EXPECT_EQ(child<QLabel>(w, "lblSw")->text(), "BIOS    5.41");
                            // Fields 3 and 4 stay empty, which means keep the old value: the
                            // terminals must still hold 3333 and 4 afterwards.
                            child<QLineEdit>(w, "ePrm1")->setText("500");
                            child<QLineEdit>(w, "ePrm2")->setText("7");
                            child<QPushButton>(w, "Button2")->click();
                            // The run is over and its report shown when click() returns, so the
                            // page can be closed straight away.
                            EXPECT_TRUE(recorder.messages.size() == 1u);
                            trigger(w, "acik");
                        }});
    main.action("aSetParametre")->trigger();
    EXPECT_EQ(script.stepsRun(), 3);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].kind, MessageKind::Info);
    // One line for each address in list order, with the result filled up to 20 characters: "Tamam"
    // gets 15 spaces and "Bağlantı Kopuk" gets 6. The dead address does not end the run.
    EXPECT_EQ(recorder.messages[0].text, u("ZET 1-----Tamam               \r\n"
                                           "ZET 2-----Tamam               \r\n"
                                           "ZET 3-----Bağlantı Kopuk      \r\n"));
    EXPECT_EQ(parametersOf(ext), (std::array<int, 4>{500, 7, 3333, 4}));
    EXPECT_EQ(parametersOf(basic), (std::array<int, 4>{500, 7, 3333, 4}));
    const std::string lines = log();
    // The terminal with all four parameters is written by a command with its own log text. The
    // address that did not answer is logged too, under the plain one.
    EXPECT_NE(lines.find("Set Parametre4      Adres:  1"), std::string::npos);
    EXPECT_NE(lines.find("Set Parametre       Adres:  3"), std::string::npos);
    EXPECT_FALSE(port.isOpen()) << "the page closes its port";
}

TEST_F(ParameterPage, CaptionsItsControlsInTheLanguage) {
    struct Case {
        std::uint8_t language;
        const char *title, *button, *group, *meaning3, *keep;
    };
    for (const Case& c : std::vector<Case>{
             {0, "ZET Parametrelerini Ayarla", "Parametre Ayarla", "Parametre Değerleri", "Dijital Filitre",
              "ZET Parametresinin eski değerini koruması için boş bırakınız."},
             {1, "Set ZET Parameters", "Set Parameters", "Parameter Values", "Digital Filters",
              "Enter Space to keep the old of parameter value"}}) {
        // The language has to be set before the page is built, hence a new page for each case.
        setLanguage(c.language);
        TFSetParametre& page = open();
        EXPECT_EQ(page.windowTitle(), u(c.title));
        EXPECT_EQ(child<QPushButton>(page, "Button2")->text(), u(c.button));
        EXPECT_EQ(child<QGroupBox>(page, "GBParametreler")->title(), u(c.group));
        EXPECT_EQ(child<QLabel>(page, "lblAciklama3")->text(), u(c.meaning3));
        EXPECT_EQ(child<QLabel>(page, "lblAciklama")->text(), u(c.keep));
        page_.reset();
    }
}

TEST_F(ParameterPage, ShowsWhatEachFamilyGivesAndDotsForTheRest) {
    add(1, "5.0", "5.41");
    add(2, "5.0", "5.30");
    add(3, "5.0", "5.10");
    struct Case {
        int address;
        const char* values[4];
    };
    TFSetParametre& page = open();
    // The order matters: 3 follows 2 so that old values have to give way to dots, and 1 comes
    // after the silent address so that dots have to give way to values. Neighbours differ, as a
    // spin box signals nothing when its value stays the same.
    for (const Case& c : std::vector<Case>{{2, {"1111", "22", "...", "..."}},
                                           {3, {"...", "...", "...", "..."}},
                                           {9, {"...", "...", "...", "..."}},
                                           {1, {"1111", "22", "3333", "4"}}}) {
        child<QSpinBox>(page, "spnAdres")->setValue(c.address);
        EXPECT_EQ(g.targetAddress, c.address);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(child<QLabel>(page, ("lblprm" + std::to_string(i + 1) + "Val").c_str())->text(), c.values[i])
                << c.address << " parameter " << i + 1;
    }
}

TEST_F(ParameterPage, ReportsAPortThatDoesNotOpenAndStaysOpen) {
    // Replaces the constructor's port with one that leads to no simulated line, before the page
    // tries to open it.
    g.comPortNumber = kUnmappedCom;
    TFSetParametre& page = open();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].kind, MessageKind::Error);
    EXPECT_TRUE(recorder.messages[0].text.startsWith("COM 3[")) << recorder.messages[0].text.toStdString();
    EXPECT_TRUE(recorder.messages[0].text.endsWith(u("Açılamadı")));
    // The user must still be able to go back or close, so a port that fails to open does not end
    // the page.
    EXPECT_TRUE(page.isVisible());
}

TEST_F(ParameterPage, AFieldOutOfRangeIsToldAtOnceAndStopsTheRunBeforeAnythingIsSent) {
    const sim::SimTerminal& ext = add(1, "5.0", "5.41");
    const sim::SimTerminal& basic = add(2, "5.0", "5.30");
    g.targetList.addresses = {1, 2};
    struct Case {
        const char* field;
        const char* text;
        const char* message;
    };
    // 65536 and 256 are one more than 16 and 8 bits can hold. The last text has 20 digits, too
    // many for a 64-bit integer, so it is refused as no number at all and gets the other message.
    for (const Case& c : std::vector<Case>{{"ePrm1", "65536", "Girilen Değer Büyük"},
                                           {"ePrm2", "256", "Girilen Değer Büyük"},
                                           {"ePrm3", "70000", "Girilen Değer Büyük"},
                                           {"ePrm4", "300", "Girilen Değer Büyük"},
                                           {"ePrm1", "99999999999999999999", "Hatalı Giriş"}}) {
        TFSetParametre& page = open();
        // The other three fields get a valid 1. If the run did not stop at the bad field, these
        // would reach the terminals and show in the comparison after the loop.
        for (const char* field : {"ePrm1", "ePrm2", "ePrm3", "ePrm4"}) type(page, field, "1");
        recorder.messages.clear();
        type(page, c.field, c.text);
        ASSERT_EQ(recorder.texts(), std::vector<QString>{u(c.message)}) << c.field << " " << c.text;
        EXPECT_EQ(child<QLineEdit>(page, c.field)->text(), c.text) << "the text stays as typed";

        recorder.messages.clear();
        // Taken after the page has opened, since opening already reads from a terminal.
        const int before = requests({&ext, &basic});
        child<QPushButton>(page, "Button2")->click();
        // The click checks the fields again and repeats the message. A second entry here would be
        // the report of a run that should not have started.
        EXPECT_EQ(recorder.texts(), std::vector<QString>{u(c.message)}) << "no report";
        EXPECT_EQ(requests({&ext, &basic}), before) << c.field << " " << c.text;
        EXPECT_TRUE(child<QAction>(page, "aSetAll")->isEnabled()) << "the page is usable again";
        page_.reset();
    }
    EXPECT_EQ(parametersOf(ext), (std::array<int, 4>{1111, 22, 3333, 4}));
    // No write was even attempted in any of the cases, as an attempt leaves a log line also when
    // the terminal does not answer.
    EXPECT_EQ(log().find("Set Parametre"), std::string::npos);
}

TEST_F(ParameterPage, ASecondClickCannotStartASecondRun) {
    add(1, "5.0", "5.41");
    add(2, "5.0", "5.41");
    g.targetList.addresses = {1, 2};
    TFSetParametre& page = open();
    type(page, "ePrm4", "5");
    auto* button = child<QPushButton>(page, "Button2");
    int tries = 0;
    // Tries each way to start another run or to leave the page: the button, its action, Back,
    // Close and the close box. All of them must be without effect while the first run lasts.
    const auto clickAgain = [&] {
        ++tries;
        button->click();
        trigger(page, "aSetAll");
        trigger(page, "aGeri");
        trigger(page, "acik");
        page.close();
        // Nothing else that talks to a terminal can be used meanwhile.
        for (const char* name : {"spnAdres", "btnPrm2", "ePrm1"})
            EXPECT_FALSE(child<QWidget>(page, name)->isEnabled()) << name;
    };
    // While the run lets the window process events between terminals, and while the report is shown.
    QTimer::singleShot(0, &page, clickAgain);
    // The second moment to try: the recorder calls this while the report is up, when the terminals
    // are done but the run has not yet returned.
    recorder.whileShown = clickAgain;
    const int sentBefore = g.sentCount;
    button->click();
    // The function refers to local variables of this test, while the recorder belongs to the
    // fixture and lives longer.
    recorder.whileShown = nullptr;
    // Shows that both moments really came. Without this the test would also pass if no second
    // click had ever been tried.
    EXPECT_EQ(tries, 2);
    ASSERT_EQ(recorder.messages.size(), 1u) << "one report";
    EXPECT_EQ(recorder.messages[0].text.count("ZET "), 2);
    // Two terminals, each identified and written once: four requests.
    EXPECT_EQ(g.sentCount - sentBefore, 4);
    // Back, Close and the close box were refused, not put off: the page is still open in its own
    // state after the run.
    EXPECT_TRUE(page.isVisible());
    EXPECT_EQ(page.state(), kWizardPage3);
    for (const char* name : {"aSetAll", "aGeri", "acik"}) EXPECT_TRUE(child<QAction>(page, name)->isEnabled()) << name;
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(ParameterPage, BackAndCloseSetTheWizardStateAndTheCloseBoxActsAsClose) {
    struct Case {
        const char* how;
        int state;
    };
    // The empty string stands for the window's close box, which has no action to trigger and must
    // give the same state as "acik".
    for (const Case& c : std::vector<Case>{{"aGeri", kWizardPage2}, {"acik", kWizardLeave}, {"", kWizardLeave}}) {
        TFSetParametre& page = open();
        if (*c.how)
            trigger(page, c.how);
        else
            page.close();
        EXPECT_FALSE(page.isVisible()) << c.how;
        EXPECT_EQ(page.state(), c.state) << c.how;
        EXPECT_FALSE(port.isOpen()) << c.how;
        page_.reset();
    }
}

// The dialogs from the page's ellipsis buttons hand their value back to the field when applied.
TEST_F(ParameterPage, ParameterThreeDialogShowsTheStoredFilterAndHandsTheNewValueBack) {
    TFSetParametre& page = open();
    // The low five bits (0x1F) tick the five boxes, the two above them are 0 for the fixed filter,
    // bit 7 is 0 for seconds, and the high byte 0x0A is the time: 10 s, shown as 10000 ms.
    type(page, "ePrm3", "2591");  // 0x0A1F
    ModalScript script({[](QWidget& w) {
        EXPECT_EQ(w.windowTitle(), "Parametre 3 ");
        for (const char* box : {"chkCntr1", "chkCntr2", "chkCntr3", "chkCntr4", "chkCntr5"})
            EXPECT_TRUE(child<QCheckBox>(w, box)->isChecked()) << box;
        EXPECT_TRUE(child<QRadioButton>(w, "FilitreSabit")->isChecked());
        EXPECT_EQ(child<QLineEdit>(w, "eFilitre")->text(), "10000");
        EXPECT_EQ(child<QLabel>(w, "lblSure")->text(), "10 sn");
        EXPECT_EQ(child<QLabel>(w, "lblprm3")->text(), "2591");
        child<QCheckBox>(w, "chkCntr5")->click();
        child<QRadioButton>(w, "FiltreLow")->click();
        // Box 5 is bit 0x10 and goes off; the low filter sets both bits of 0x60. 0x0A1F becomes
        // 0x0A6F, which is 2671, and the label follows at once, before Apply.
        EXPECT_EQ(child<QLabel>(w, "lblprm3")->text(), QString::number(0x0A1F - 0x10 + 0x60));
        trigger(w, "aUygula");
    }});
    child<QToolButton>(page, "btnPrm3")->click();
    EXPECT_EQ(script.stepsRun(), 1);
    EXPECT_EQ(child<QLineEdit>(page, "ePrm3")->text(), QString::number(0x0A1F - 0x10 + 0x60));
}

TEST_F(ParameterPage, ParameterThreeDialogConvertsTheFilterTime) {
    struct Case {
        const char* typed;
        std::int32_t value;
        const char* shown;
        bool refused;
    };
    // From 0x0A1F: the low byte 0x1F stays, bit 7 and the high byte follow the time.
    const std::vector<Case> cases = {{"24", 0x019F, "25 ms", false},     {"10", 0x019F, "25 ms", false},
                                     {"6375", 0xFF9F, "6375 ms", false}, {"6376", 0x061F, "6 sn", false},
                                     {"255000", 0xFF1F, "255 sn", false}, {"0", 0x001F, "", false},
                                     {"255001", 0x001F, "", true}};
    // Up to 6375 ms the high byte counts steps of 25 ms and bit 7 is set: 24 and 10 both give one
    // step, 0x019F. Above that it counts whole seconds with bit 7 clear, so 6376 gives 6 and
    // 0x061F. 255 is the largest count in both units; a longer time is refused and leaves the
    // count at 0.
    for (const Case& c : cases) {
        recorder.messages.clear();
        std::int32_t value = 0x0A1F;
        ModalScript script({[&c](QWidget& w) {
            child<QLineEdit>(w, "eFilitre")->setText(c.typed);
            EXPECT_EQ(child<QLabel>(w, "lblprm3")->text(), QString::number(c.value)) << c.typed;
            EXPECT_EQ(child<QLabel>(w, "lblSure")->text(), c.shown) << c.typed;
            trigger(w, "acik");
        }});
        // The label has already shown the new value, yet leaving without Apply returns false and
        // must not touch the caller's variable.
        EXPECT_FALSE(TFParametre3::Execute(ctx, value, ParameterDialogMode::Embedded)) << "closed without Apply";
        EXPECT_EQ(value, 0x0A1F);
        EXPECT_EQ(recorder.texts(), c.refused ? std::vector<QString>{u("Girilen Değer Büyük")} : std::vector<QString>{})
            << c.typed;
    }
}

TEST_F(ParameterPage, ParameterTwoDialogComposesItsValueFromTheControls) {
    struct Step {
        const char* control;
        int value;
    };
    // Bit 5 (32) is no control's and stays as it came.
    const std::vector<Step> steps = {{"cmbPort2", 32 + 192}, {"RadioKlavyeVar", 240},    {"RadioRaw", 248},
                                     {"RadioGirisBekleme", 252}, {"RadioRS232zetInput", 254}, {"RadioPS2zetInput", 255},
                                     {"RadioCooked", 247},       {"RadioKlavyeYok", 231}};
    // The steps build on each other. Index 3 of the box puts 3 in the top two bits, 192, which
    // makes 224; the next buttons add 16, 8, 4, 2 and 1 up to 255; the last two take 8 and 16 away
    // again and leave 231.
    std::int32_t value = 32;
    ModalScript script({[&steps](QWidget& w) {
        EXPECT_EQ(child<QComboBox>(w, "cmbPort2")->currentText(), "    9600 bps");
        EXPECT_TRUE(child<QRadioButton>(w, "RadioKlavyeYok")->isChecked());
        EXPECT_TRUE(child<QRadioButton>(w, "RadioRS232zetRead")->isChecked());
        EXPECT_EQ(child<QLabel>(w, "lblprm2")->text(), "32");
        for (const Step& s : steps) {
            // A combo box has no click; choosing an index stands for the user's choice.
            if (QString(s.control) == "cmbPort2")
                child<QComboBox>(w, s.control)->setCurrentIndex(3);
            else
                child<QRadioButton>(w, s.control)->click();
            EXPECT_EQ(child<QLabel>(w, "lblprm2")->text(), QString::number(s.value)) << s.control;
        }
        trigger(w, "aUygula");
    }});
    EXPECT_TRUE(TFParametre2::Execute(ctx, value, ParameterDialogMode::Embedded));
    EXPECT_EQ(value, 231);
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(ParameterPage, ParameterTwoDialogSetsItsControlsFromTheValue) {
    std::int32_t value = 0x80 | 0x08 | 0x02;  // 57600, raw, serial data through the input command
    ModalScript script({[](QWidget& w) {
        // The index is the top two bits: 0x80 shifted right by 6 is 2. Of the lower bits 8 and 2
        // are set, while 16, 4 and 1 are clear and select the opposite button of their pair.
        EXPECT_EQ(child<QComboBox>(w, "cmbPort2")->currentIndex(), 2);
        for (const char* on : {"RadioKlavyeYok", "RadioRaw", "RadioGirisBekle", "RadioRS232zetInput", "RadioPS2zetRead"})
            EXPECT_TRUE(child<QRadioButton>(w, on)->isChecked()) << on;
        trigger(w, "acik");
    }});
    EXPECT_FALSE(TFParametre2::Execute(ctx, value, ParameterDialogMode::Embedded));
    EXPECT_EQ(value, 0x8A);
}

TEST_F(ParameterPage, ParameterFourDialogShowsAModeAndHandsTheChosenOneBack) {
    TFSetParametre& page = open();
    // 200 fits in the parameter's byte, so the dialog has to cope with a number that has no
    // button.
    type(page, "ePrm4", "200");  // beyond the modes: shows mode 0
    recorder.messages.clear();
    ModalScript script({[](QWidget& w) {
        EXPECT_EQ(w.windowTitle(), "Parametre 4 ");
        EXPECT_TRUE(child<QRadioButton>(w, "RadioMode0")->isChecked());
        EXPECT_EQ(child<QLabel>(w, "lblprm4")->text(), "0");
        EXPECT_TRUE(child<QLabel>(w, "lblMod12")->text().startsWith("Muf Makinesi"));
        // The number of the mode is itself the parameter's value, with no bits to put together as
        // in parameters 2 and 3.
        child<QRadioButton>(w, "RadioMode12")->click();
        EXPECT_EQ(child<QLabel>(w, "lblprm4")->text(), "12");
        trigger(w, "aUygula");
    }});
    child<QToolButton>(page, "btnPrm4")->click();
    EXPECT_EQ(child<QLineEdit>(page, "ePrm4")->text(), "12");
}

TEST_F(ParameterPage, StandaloneParameterTwoWritesTheTerminalAndAsksBeforeLeavingUnwritten) {
    sim::SimTerminal& basic = add(4, "5.0", "5.30");
    // The caller's port, opened on the line's thread as a page opens it.
    ASSERT_EQ(lineWorker.call([this] { return port.OpenPort(kSimulatedCom, kBaudIndex115200); }), 0);
    // In standalone mode the dialog takes its terminal from here and its start value from that
    // terminal, not from `value`.
    g.targetAddress = 4;
    std::int32_t value = 0;
    // One answer for the one question expected, when the dialog is left before Apply.
    recorder.answers = {kAnswerNo};
    ModalScript script({[this](QWidget& w) {
        EXPECT_EQ(child<QLabel>(w, "lblprm2")->text(), "22") << "read from the terminal";
        child<QRadioButton>(w, "RadioKlavyeVar")->click();
        trigger(w, "acik");
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0].title, "Dikkat");
        EXPECT_EQ(recorder.messages[0].text, u("Parametre2 Değeri ZETye Kayıt Edilmedi.\rÇıkmak İstediğinizden Emin misiniz?"));
        EXPECT_TRUE(w.isVisible()) << "No stays";
        // Here Apply writes to the terminal and shows a notice instead of closing. The Close after
        // it must not ask again, which the total of two messages confirms.
        trigger(w, "aUygula");
        EXPECT_TRUE(w.isVisible()) << "the notice leaves the dialog open";
        trigger(w, "acik");
    }});
    // True although the dialog was left by Close: what counts is that the value was written
    // before.
    EXPECT_TRUE(TFParametre2::Execute(ctx, value, ParameterDialogMode::Standalone));
    EXPECT_EQ(value, 22 | 0x10);
    EXPECT_EQ(basic.state().basic.parameters.p2, 22 | 0x10);
    EXPECT_EQ(basic.state().basic.parameters.p1, 1111) << "parameter 1 sent back as read";
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[1].title, "Bilgi");
    EXPECT_EQ(recorder.messages[1].text, u("Parametre2  ZET ye Kayıt Edildi."));
    EXPECT_NE(log().find("Parametre 2:" + std::to_string(22 | 0x10)), std::string::npos);
}

TEST_F(ParameterPage, StandaloneParameterThreeReadsWhereItCanAndWritesItAlone) {
    sim::SimTerminal& ext = add(1, "5.0", "5.41");
    add(2, "5.0", "5.30");
    // The caller's port, opened on the line's thread as a page opens it.
    ASSERT_EQ(lineWorker.call([this] { return port.OpenPort(kSimulatedCom, kBaudIndex115200); }), 0);
    struct Case {
        int address;
        const char* shown;
    };
    // Terminal 2 has software 5.30, which does not give parameter 3, so the dialog opens with
    // "Hata" in place of a value. Terminal 1 can be read and written.
    for (const Case& c : std::vector<Case>{{2, "Hata"}, {1, "3333"}}) {
        g.targetAddress = c.address;
        std::int32_t value = 0;
        // Yes lets the dialog close for terminal 2, where nothing is applied. For terminal 1 the
        // answer is not asked for.
        recorder.answers = {kAnswerYes};
        ModalScript script({[&c](QWidget& w) {
            EXPECT_EQ(child<QLabel>(w, "lblprm3")->text(), c.shown);
            if (c.address == 1) {
                // Box 1 is the lowest bit. 3333 is odd, so the click clears it and 3332 is
                // written.
                child<QCheckBox>(w, "chkCntr1")->click();
                trigger(w, "aUygula");
            }
            trigger(w, "acik");
        }});
        const bool applied = TFParametre3::Execute(ctx, value, ParameterDialogMode::Standalone);
        EXPECT_EQ(applied, c.address == 1);
        // An empty list for terminal 1 also means that Apply shows no notice here, unlike the
        // standalone dialog of parameter 2.
        EXPECT_EQ(recorder.messages.empty(), c.address == 1) << "only the unapplied one asks";
        recorder.messages.clear();
    }
    // Parameters 1, 2 and 4 are unchanged: this write carries parameter 3 alone.
    EXPECT_EQ(parametersOf(ext), (std::array<int, 4>{1111, 22, 3333 ^ 1, 4}));
    EXPECT_NE(log().find("Set Parametre3"), std::string::npos);
}

TEST_F(ParameterPage, StandaloneDialogsShowAFailedReadAndDoNotOpen) {
    // The caller's port, opened on the line's thread as a page opens it.
    ASSERT_EQ(lineWorker.call([this] { return port.OpenPort(kSimulatedCom, kBaudIndex115200); }), 0);
    g.targetAddress = 9;  // nobody answers
    ModalScript script({});
    std::int32_t value = 5;
    EXPECT_FALSE(TFParametre2::Execute(ctx, value, ParameterDialogMode::Standalone));
    EXPECT_FALSE(TFParametre3::Execute(ctx, value, ParameterDialogMode::Standalone));
    // A failed read leaves the caller's value as it was, so a false result never comes with a
    // changed number.
    EXPECT_EQ(value, 5);
    EXPECT_EQ(recorder.texts(), (std::vector<QString>{u("Bağlantı Kopuk"), u("Bağlantı Kopuk")}));
    EXPECT_EQ(script.stepsRun(), 0);
}

// The dialogs' titles, given only in Turkish, have English of our own.
TEST_F(ParameterPage, ParameterDialogsAreTitledInTheLanguage) {
    struct Case {
        std::uint8_t language;
        const char *two, *three, *four;
    };
    // The dialogs are only constructed, not run, so the title must already be set by the
    // constructor. The space at the end belongs to the expected text.
    for (const Case& c : {Case{0, "Parametre 2 ", "Parametre 3 ", "Parametre 4 "},
                          Case{1, "Parameter 2 ", "Parameter 3 ", "Parameter 4 "}}) {
        setLanguage(c.language);
        EXPECT_EQ(TFParametre2(ctx, ParameterDialogMode::Embedded, 0).windowTitle(), c.two);
        EXPECT_EQ(TFParametre3(ctx, ParameterDialogMode::Embedded, 0).windowTitle(), c.three);
        EXPECT_EQ(TFParametre4(ctx, 0).windowTitle(), c.four);
    }
}

}  // namespace
}  // namespace zet
