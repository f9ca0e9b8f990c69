// The Andon pages driven offscreen on the demo line with an Andon terminal of their own: the controls of
// both variants, an output box with the question before the first change and the lamps it lights, a
// failed status read in the Seri variant, the serial-number search on its button, and the parameter
// block written and shown by the read-back dialog.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

#include "core/protocol/ProtocolCatalogue.h"
#include "gui/pages/parameters/Andon.h"
#include "gui/pages/parameters/AndonParametreOku.h"
#include "gui/shell/ClampingSpinBox.h"
#include "gui/shell/QtText.h"
#include "support/GuiTestSupport.h"

namespace zet {
namespace {

using test::child;
using test::trigger;

// Opens the two Andon pages on a simulated line that has an Andon terminal at a known address,
// works their controls and compares three places: the page's widgets, the recorded message boxes
// and the terminal's own state. Answers to questions are queued in the recorder before the click
// that asks them. The tests call the status tick themselves, so lamps change at a known point and
// not when a timer happens to fire. Pointing the page at an address where nobody answers produces
// the failed reads.
constexpr int kAndonAddress = 33;  // free on the demo line
constexpr int kNobody = 99;
// Nine characters, the length the serial-number search insists on.
const char* const kSerial = "A00000033";

// Adds the Andon terminal before a test builds its page and makes it the target address, so a new
// page starts out on it. The pointer to the terminal lets the tests see what really arrived there,
// apart from what the page claims.
class AndonPagesTest : public test::DemoLineGuiTest {
protected:
    AndonPagesTest() {
        sim::TerminalState s = sim::defaultTerminal(sim::Model::Andon, kAndonAddress, 115200);
        s.serialNumber = kSerial;
        andon_ = &line->add(std::move(s));
        g.targetAddress = kAndonAddress;
    }
    sim::TerminalState& andon() { return andon_->state(); }
    // Counts over the terminal's whole command log, so a test either takes a count beforehand and
    // compares, or expects 0 for a command that was never sent.
    long taken(std::uint8_t command) const {
        const auto& all = andon_->commandsTaken();
        return std::count(all.begin(), all.end(), command);
    }
    long identitiesRead() const { return taken(cmd::kReadIdentity); }
    // The lamp's state is a dynamic property of its label. A property that was never set reads as
    // false, so an untouched lamp counts as dark.
    static bool lit(const QWidget& page, int lamp) {
        return child<QLabel>(page, qPrintable(QStringLiteral("Shape%1").arg(lamp)))->property("lit").toBool();
    }
    static QCheckBox* box(const QWidget& page, int n) {
        return child<QCheckBox>(page, qPrintable(QStringLiteral("cxCheckBox%1").arg(n)));
    }

private:
    sim::SimTerminal* andon_ = nullptr;
};

TEST_F(AndonPagesTest, TheZetPageSwitchesAnOutputAfterItsQuestionAndShowsItsLamps) {
    TFAndon page(ctx);
    page.show();
    EXPECT_EQ(page.windowTitle(), "Andon");
    EXPECT_EQ(page.findChildren<QLabel*>(QRegularExpression("^Shape\\d+$")).size(), 160);
    // Seven boxes for each of 20 machines; the status lamps number 160, eight for each of the 20.
    EXPECT_EQ(page.findChildren<QCheckBox*>(QRegularExpression("^cxCheckBox\\d+$")).size(), 140);
    EXPECT_EQ(child<QSpinBox>(page, "spnAdres")->minimum(), 0);
    EXPECT_EQ(page.findChild<QTimer*>("Timer1")->interval(), 200);
    EXPECT_EQ(child<QLabel>(page, "lblhw")->text(), "ANDONZET1.0") << "the page identifies its terminal when it opens";

    // A no: the box goes back and nothing is sent.
    recorder.answers = {kAnswerNo};
    box(page, 10)->setChecked(true);
    EXPECT_FALSE(box(page, 10)->isChecked());
    // Empty, and not twenty zero bytes: no output image has reached the terminal at all.
    EXPECT_TRUE(andon().basic.andonOutputs.empty());
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text,
              "Çıkışlar ilk kez değiştiriliyor: burada işaretli olmayan bütün Andon çıkışları kapanacak.\r"
              "Devam Etmek İstediğinizden Emin Misiniz?");

    // Machine 2, Andon Function 3: the terminal lights its lamp and machine 2's buzzer.
    recorder.answers = {kAnswerYes};
    // The earlier no did not use the question up, so this change asks again and needs an answer of
    // its own.
    box(page, 10)->setChecked(true);
    EXPECT_TRUE(box(page, 10)->isChecked());
    // One byte per machine. Box 10 is the third of machine 2's boxes 8 to 14, which makes it bit 2
    // of byte 1, 0b100.
    std::vector<std::uint8_t> expected(20, 0);
    expected[1] = 0b100;
    EXPECT_EQ(andon().basic.andonOutputs, expected);
    // The lamps follow what the terminal reports on a tick, not the box that was ticked.
    page.Timer1Timer();
    EXPECT_EQ(child<QLineEdit>(page, "txtStatus")->text(), "Single - Tamam");
    EXPECT_TRUE(lit(page, 10));
    EXPECT_TRUE(lit(page, 31));
    EXPECT_FALSE(lit(page, 11));

    // Lamps go out when the terminal stops answering.
    child<QSpinBox>(page, "spnAdres")->setValue(kNobody);
    // The failed read clears the lamps on this page; the Seri page keeps them in the same
    // situation.
    page.Timer1Timer();
    EXPECT_FALSE(lit(page, 10));
    // Two in total: the question answered no and the one answered yes.
    EXPECT_EQ(recorder.messages.size(), 2u) << "the later change asked nothing";
}

TEST_F(AndonPagesTest, VersionsSitWithTheAddressAndReadingTheBlockWithTheParameters) {
    TFAndon page(ctx);
    const auto* address = child<QWidget>(page, "GBZETAdres");
    EXPECT_EQ(child<QLabel>(page, "lblhw")->parentWidget(), address);
    EXPECT_EQ(child<QLabel>(page, "lblSw")->parentWidget(), address);
    QStringList tools;
    for (const QAction* a : child<QToolBar>(page, "ToolBar1")->actions())
        if (!a->isSeparator()) tools << a->objectName();
    // aPrmOku is missing from this list because its button sits in the parameter group, as checked
    // below.
    EXPECT_EQ(tools, (QStringList{"aGeri", "aDur", "acik"}));
    const auto* read = child<QAction>(page, "aPrmOku");
    const auto* group = child<QWidget>(page, "GBAndonParameters");
    const auto buttons = group->findChildren<QToolButton*>();
    // The button is recognised by the action it carries, so its own name does not matter.
    EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(), [&](const QToolButton* b) { return b->defaultAction() == read; }));
}

TEST_F(AndonPagesTest, TheTickCounterOfEachKindOutlivesItsPage) {
    {
        TFAndon first(ctx);
        // These 15 ticks and the first 5 of the later page make 20, which still reads no identity;
        // the next one does. A counter that began again with the page would not get there after 6.
        for (int n = 0; n < 15; ++n) first.Timer1Timer();
    }
    {
        // If the two kinds shared a counter, these ticks would move the 21st to another place and
        // the check below would fail.
        TFAndonSeri other(ctx);  // counts on its own
        for (int n = 0; n < 15; ++n) other.Timer1Timer();
    }
    TFAndon again(ctx);
    // Opening a page reads the identity too, so the count is taken after that.
    const long opened = identitiesRead();
    for (int n = 0; n < 5; ++n) again.Timer1Timer();
    EXPECT_EQ(identitiesRead(), opened);
    again.Timer1Timer();  // the 21st tick of the kind
    EXPECT_EQ(identitiesRead(), opened + 1);
}

TEST_F(AndonPagesTest, TheSeriPageKeepsItsLampsThroughAFailedStatusRead) {
    // The simulated terminal has to report its lamps in the layout this page reads; the fixture's
    // terminal starts with the other one.
    andon().basic.andonLayout = sim::AndonLampLayout::MachineBytes;
    TFAndonSeri page(ctx);
    page.show();
    EXPECT_EQ(page.findChildren<QLabel*>(QRegularExpression("^Shape\\d+$")).size(), 168);
    // Eight boxes per machine here, against seven on the other page, so box 9 is already the first
    // of machine 2. There are eight more lamps than boxes, and box 9 lights lamp 17.
    EXPECT_EQ(page.findChildren<QCheckBox*>(QRegularExpression("^cxCheckBox\\d+$")).size(), 160);
    EXPECT_EQ(page.findChild<QTimer*>("Timer1")->interval(), 8);

    recorder.answers = {kAnswerYes};
    box(page, 9)->setChecked(true);  // bit 0 of byte 1: machine 2
    EXPECT_EQ(page.outputImage()[1], 0x01);
    page.Timer1Timer();
    EXPECT_TRUE(lit(page, 17));
    EXPECT_TRUE(lit(page, 1)) << "the buzzer byte";

    child<QSpinBox>(page, "spnAdres")->setValue(kNobody);
    page.Timer1Timer();
    EXPECT_EQ(child<QLineEdit>(page, "txtStatus")->text(), qs(ResultText(g, kResultNoAnswer)));
    // The status text changes to the error while the lamps keep their last known state.
    EXPECT_TRUE(lit(page, 17)) << "a failed status read draws nothing";
}

TEST_F(AndonPagesTest, ANewAddressIsAskedForWarnedAboutAndPutsTheLampsOut) {
    // A second Andon terminal, so that the new address 34 is taken when the page checks it.
    line->add(sim::defaultTerminal(sim::Model::Andon, 34, 115200));
    TFAndon page(ctx);
    page.show();
    recorder.answers = {kAnswerYes};
    box(page, 10)->setChecked(true);
    // Lights the lamps first; otherwise their going out further down would prove nothing.
    page.Timer1Timer();
    ASSERT_TRUE(lit(page, 10));
    // Drops the first-change question, so the counts below cover the address change alone.
    recorder.messages.clear();

    // Address 34 answers already: the question says so; a no sends nothing.
    child<QSpinBox>(page, "AndonAdres")->setValue(34);
    recorder.answers = {kAnswerNo};
    child<QPushButton>(page, "btnSetAdres")->click();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "ZET Adresi 33 olan AndonZET'in adresi 34 yapılacak.\r"
                                         "Dikkat: 34 adresinde cevap veren bir ZET var; iki ZET aynı adreste kalır.\r"
                                         "Devam Etmek İstediğinizden Emin Misiniz?");
    EXPECT_EQ(andon().address, kAndonAddress);
    EXPECT_TRUE(lit(page, 10));

    // A yes to a free address: the terminal moves and its lamps go out at once.
    child<QSpinBox>(page, "AndonAdres")->setValue(60);
    recorder.answers = {kAnswerYes};
    child<QPushButton>(page, "btnSetAdres")->click();
    EXPECT_EQ(andon().address, 60);
    // No terminal answers at 60, so the question comes without its warning line.
    EXPECT_EQ(recorder.messages.back().text.indexOf("Dikkat"), -1);
    EXPECT_FALSE(lit(page, 10));
    EXPECT_FALSE(lit(page, 31));
    // The status polling goes on after the change of address.
    EXPECT_TRUE(page.statusTimerActive());
    EXPECT_EQ(child<QLabel>(page, "lblAdresSonuc")->text(), "Adres ayarlandı; 60 adresinde okunan: ANDONZET1.0");

    // The terminal is at 60 now; a random draw from there is asked for, not read back.
    child<QSpinBox>(page, "spnAdres")->setValue(60);
    recorder.answers = {kAnswerYes};
    // 9 is the upper end of the range the terminal draws from. The drawn number is unknown to the
    // page, which is why it points to the network scan.
    child<QSpinBox>(page, "AndonAdres")->setValue(9);
    child<QPushButton>(page, "btnSetAdresRandom")->click();
    EXPECT_EQ(child<QLabel>(page, "lblAdresSonuc")->text(),
              "Rastgele adres istendi (1..9); yeni adresi ağ taraması bulur");
}

TEST_F(AndonPagesTest, TheSerialSearchShowsItsProgressOnTheButton) {
    TFAndon page(ctx);
    page.show();
    child<QSpinBox>(page, "AndonAdres")->setValue(60);
    auto* search = child<QPushButton>(page, "btnsetAdresSeriNo");
    EXPECT_EQ(search->text(), "Seri No ile Yeni Adrese Ayarla");

    // Eight characters, one short: the page refuses it with a message.
    child<QLineEdit>(page, "txtSeriNo")->setText("A0000003");
    search->click();
    EXPECT_EQ(recorder.texts(), (std::vector<QString>{"Hatalı ZET Serino girişi...\r\nZET SeriNo 9 hane olmalı."}));

    child<QLineEdit>(page, "txtSeriNo")->setText(kSerial);
    search->click();
    EXPECT_EQ(recorder.texts().back(), "Adres Ayarlandı");
    EXPECT_EQ(recorder.messages.back().title, "Bilgi");
    // The caption stays at 33, the address where the serial number was found; the terminal itself
    // has moved to 60 by then.
    EXPECT_EQ(search->text(), "33 - Verilen Seri No ile Adres Ayarla");
    EXPECT_EQ(andon().address, 60);
    EXPECT_TRUE(page.statusTimerActive());
}

TEST_F(AndonPagesTest, TheParameterBlockIsWrittenAndShownByTheReadBackDialog) {
    TFAndon page(ctx);
    page.show();
    child<QSpinBox>(page, "TimeOut1")->setValue(45);
    child<QComboBox>(page, "melodi2")->setEditText("x");  // not a melody: the function's own number
    child<QComboBox>(page, "melodi3")->setCurrentIndex(0);
    // A number no byte holds is refused before anything is sent.
    child<QComboBox>(page, "melodi4")->setEditText("300");
    // One bad field holds back the whole block, including the valid values entered above.
    child<QPushButton>(page, "btnparametreAyarla")->click();
    EXPECT_EQ(recorder.texts(), (std::vector<QString>{"Hatalı değer girişi"}));
    EXPECT_EQ(taken(cmd::kWriteFram), 0) << "300 is not cut to a byte";
    // The refusal has been checked; from here an empty list means that the write raised no
    // message.
    recorder.messages.clear();
    child<QComboBox>(page, "melodi4")->setEditText("12");  // past the list: taken as typed
    child<QSpinBox>(page, "yansonsure")->setValue(250);
    child<QPushButton>(page, "btnparametreAyarla")->click();
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(child<QLabel>(page, "lblParametreSonuc")->text(),
              "Parametreler ayarlandı: melodiler, time-out'lar ve süreler (FRAM 100)");

    std::map<QString, QString> shown;
    // Takes the place of showing the dialog, which would wait for a user, and copies the label
    // texts out while the dialog exists.
    page.setDialogShower([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Andon ZET Parametreleri");
        for (const char* name : {"melodi1", "melodi2", "melodi3", "melodi4", "TimeOut1", "TimeOut2", "MelodiCalma", "YanSon"})
            shown[name] = child<QLabel>(dialog, name)->text();
    });
    trigger(page, "aPrmOku");
    // Melodi2 falls back to 2 after the "x", and melodi3 keeps the 0 of the list's first entry.
    // TimeOut1 and YanSon are the typed 45 and 250; the other numbers were not touched by the
    // test.
    EXPECT_EQ(shown, (std::map<QString, QString>{{"melodi1", "1"}, {"melodi2", "2"}, {"melodi3", "0"}, {"melodi4", "12"},
                                                 {"TimeOut1", "45"}, {"TimeOut2", "300"}, {"MelodiCalma", "1000"},
                                                 {"YanSon", "250"}}));

    // A terminal that does not answer: its result text, and every value stays "-1".
    child<QSpinBox>(page, "spnAdres")->setValue(kNobody);
    trigger(page, "aPrmOku");
    // The dialog opens even after the failed read, so its -1 values replace those of the first
    // reading in the map.
    EXPECT_EQ(shown["TimeOut1"], "-1");
    EXPECT_EQ(shown["YanSon"], "-1");
    EXPECT_EQ(recorder.messages.size(), 1u);
}

// The texts given only in Turkish have English of our own.
TEST_F(AndonPagesTest, EnglishModeShowsEnglishTextsOfItsOwn) {
    // Set before the page is built, because the page takes its texts while it is constructed.
    g.languageIndex = 1;
    TFAndon page(ctx);
    QStringList texts;
    for (const QLabel* label : page.findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains("Machine")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("Time Out(s)")) << texts.join('|').toStdString();
    // QStringList::contains compares whole strings, so a longer caption with this word inside
    // would not count.
    EXPECT_FALSE(texts.contains("Makine"));
}

}  // namespace
}  // namespace zet
