// The target list page driven through its controls: the radio rule, the fields, the hand-built
// list, Next, Back and Close, and what it remembers for the next visit.

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "gui/pages/network/ZETList.h"
#include "core/shell/WizardRunner.h"
#include "support/GuiTestSupport.h"

namespace zet {
namespace {

using test::child;
using test::trigger;
using Addresses = std::vector<std::uint8_t>;

// Returns the row texts from top to bottom exactly as shown, including the spaces that pad a
// number to three characters.
QStringList items(const QListWidget& list) {
    QStringList out;
    for (int i = 0; i < list.count(); ++i) out << list.item(i)->text();
    return out;
}

class ZETListPage : public test::GuiTest {
protected:
    // The page as the runner shows it: page 2 of a list wizard.
    TFZETList& open() {
        page_ = std::make_unique<TFZETList>(ctx);
        page_->setState(kWizardPage2);
        page_->show();
        return *page_;
    }
    void closePage() { page_.reset(); }
    void enter(TFZETList& page, const char* spin, const QString& typed) {
        auto* box = child<QSpinBox>(page, spin);
        box->selectAll();
        QTest::keyClicks(box, typed);
        box->interpretText();  // as leaving the field does (Return would be Next)
    }
    void addToList(TFZETList& page, std::initializer_list<int> addresses) {
        child<QRadioButton>(page, "RadioList")->click();
        for (const int a : addresses) {
            child<QSpinBox>(page, "spnAdres")->setValue(a);
            child<QPushButton>(page, "btnAddList")->click();
        }
    }
    std::unique_ptr<TFZETList> page_;
};

TEST_F(ZETListPage, CaptionsItsControlsInTheLanguage) {
    struct Case {
        // 0 selects the Turkish captions, 1 the English ones.
        std::uint8_t language;
        const char *title, *group, *one, *scan, *listLabel, *add, *close;
    };
    for (const Case& c : std::vector<Case>{
             {0, "ZET Listesini Oluştur", "İşlem Yapılacak ZET Listesi Oluşturma", "Tek ZET",
              "Ağ Tara ile Bulunan ZET Listesi", "Test Edilecek ZET listesi", "Ekle", "   Çık   "},
             {1, "Create ZET List", "Create ZET List to Process", "One ZET", "The List found by ZET Scan",
              "The ZET List", "Add", "  Close  "}}) {
        // Set before the page is built, so a fresh page is checked for each language. The spaces
        // around the close caption are part of the expected text.
        setLanguage(c.language);
        TFZETList& page = open();
        EXPECT_EQ(page.windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(child<QGroupBox>(page, "GBTestListesi")->title(), QString::fromUtf8(c.group));
        EXPECT_EQ(child<QRadioButton>(page, "RadioOne")->text(), QString::fromUtf8(c.one));
        EXPECT_EQ(child<QRadioButton>(page, "radioNetScan")->text(), QString::fromUtf8(c.scan));
        EXPECT_EQ(child<QLabel>(page, "lblListe")->text(), QString::fromUtf8(c.listLabel));
        EXPECT_EQ(child<QPushButton>(page, "btnAddList")->text(), QString::fromUtf8(c.add));
        EXPECT_EQ(child<QAction>(page, "acik")->text(), QString::fromUtf8(c.close));
    }
}

TEST_F(ZETListPage, EnablesOnlyTheFieldsOfTheChosenWay) {
    struct Case {
        const char* radio;
        bool one, range, list;
    };
    TFZETList& page = open();
    EXPECT_TRUE(child<QRadioButton>(page, "RadioOne")->isChecked()) << "every visit starts with one address";
    // RadioOne comes last because it is already checked on opening; by then another button is
    // checked, so clicking it is a real change that has to enable spnOne again.
    for (const Case& c : std::vector<Case>{{"RadioInterval", false, true, false},
                                           {"radioNetScan", false, false, false},
                                           {"RadioList", false, false, true},
                                           {"RadioOne", true, false, false}}) {
        child<QRadioButton>(page, c.radio)->click();
        EXPECT_EQ(child<QSpinBox>(page, "spnOne")->isEnabled(), c.one) << c.radio;
        EXPECT_EQ(child<QSpinBox>(page, "spnStartAdr")->isEnabled(), c.range) << c.radio;
        EXPECT_EQ(child<QSpinBox>(page, "spnEndAdr")->isEnabled(), c.range) << c.radio;
        // The four controls of the hand-built list are switched together, so one flag covers them.
        for (const char* name : {"spnAdres", "btnAddList", "btnRemoveItem", "lstZETTest"})
            EXPECT_EQ(child<QWidget>(page, name)->isEnabled(), c.list) << c.radio << " " << name;
    }
}

TEST_F(ZETListPage, StoresTypedFieldValuesAtOnceClampedTo255) {
    TFZETList& page = open();
    enter(page, "spnOne", "300");
    // The two range boxes are disabled until this button is chosen and would not take the keys
    // typed next.
    child<QRadioButton>(page, "RadioInterval")->click();
    enter(page, "spnStartAdr", "12");
    enter(page, "spnEndAdr", "999");
    EXPECT_EQ(child<QSpinBox>(page, "spnOne")->value(), 255);
    // The memory is read while the page is still open and Next was never chosen, so Return alone
    // must have stored the values: 300 and 999 became 255, and 12 stayed 12.
    EXPECT_EQ(listMemory.lastSingleAddress, 255);
    EXPECT_EQ(listMemory.lastRangeStart, 12);
    EXPECT_EQ(listMemory.lastRangeEnd, 255);
}

TEST_F(ZETListPage, TakesAValueStillBeingTypedWhenNextIsChosen) {
    TFZETList& page = open();
    auto* one = child<QSpinBox>(page, "spnOne");
    one->selectAll();
    QTest::keyClicks(one, "700");  // no Enter: the toolbar takes no focus
    // Neither Return nor a change of focus has committed the text at this point, so Next has to
    // take the value out of the box itself. The 700 still arrives as 255.
    trigger(page, "aileri");
    EXPECT_EQ(g.targetList.addresses, Addresses{255});
}

TEST_F(ZETListPage, KeepsTheHandBuiltListSortedWithoutDuplicates) {
    TFZETList& page = open();
    addToList(page, {200, 7, 42, 7});
    // The second 7 adds no row. Padding to three characters makes the order of the texts agree
    // with the order of the numbers: "  7", " 42", "200".
    EXPECT_EQ(items(*child<QListWidget>(page, "lstZETTest")), (QStringList{"  7", " 42", "200"}));
    EXPECT_TRUE(recorder.messages.empty()) << "a duplicate is refused silently";
}

TEST_F(ZETListPage, RemovesTheSelectedOrDoubleClickedEntryAndAsksForASelectionOtherwise) {
    TFZETList& page = open();
    addToList(page, {1, 2, 3});
    auto* list = child<QListWidget>(page, "lstZETTest");
    // Drops any selection that adding the entries may have left, so the click on the remove button
    // finds nothing chosen.
    list->clearSelection();
    child<QPushButton>(page, "btnRemoveItem")->click();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(recorder.messages[0].text, QString::fromUtf8("ZET Listesinden Seçim Yapınız"));

    // Rows count from 0, so this selects the entry "  2".
    list->setCurrentRow(1);
    child<QPushButton>(page, "btnRemoveItem")->click();
    EXPECT_EQ(items(*list), (QStringList{"  1", "  3"}));
    // The signal is emitted directly, which avoids working out where the row lies on screen. The
    // item passed is the one to be removed, so it must not be used afterwards.
    emit list->itemDoubleClicked(list->item(0));
    EXPECT_EQ(items(*list), (QStringList{"  3"}));
}

TEST_F(ZETListPage, RefusesA256thAddressWithAWarning) {
    HandBuiltList full;
    // Fills the list with 1 to 255, which leaves 0 as the one address that is not a duplicate. A
    // duplicate would be refused silently, so the warning can only come from the list being full.
    for (int a = 1; a <= 255; ++a) full.add(a);
    // Has to happen before open(), because the page takes its remembered list when it opens.
    full.rememberIn(listMemory.handMadeList);
    TFZETList& page = open();
    addToList(page, {0});
    EXPECT_EQ(child<QListWidget>(page, "lstZETTest")->count(), 255);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].kind, MessageKind::Warning);
}

// A range 0..255 names one address more than the list holds: the list is cut to 0..254, and the
// page says so in the hand-built list's words before it moves on.
TEST_F(ZETListPage, NextWarnsThatARangeOfAll256IsCutTo255) {
    TFZETList& page = open();
    child<QRadioButton>(page, "RadioInterval")->click();
    enter(page, "spnStartAdr", "0");
    enter(page, "spnEndAdr", "255");
    trigger(page, "aileri");
    // The warning does not hold the page back here, unlike the warnings for an empty scan or an
    // empty hand-built list, which leave it on page 2.
    EXPECT_EQ(page.state(), kWizardPage3);
    ASSERT_EQ(g.targetList.addresses.size(), 255u);
    EXPECT_EQ(g.targetList.addresses.back(), 254);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(recorder.messages[0].text, QString::fromUtf8("ZET Listesi En Fazla 255 Adres Alabilir"));
}

TEST_F(ZETListPage, NextBuildsTheTargetListAndMovesToPageThree) {
    // Address 0 is marked as found as well, yet the scan case expects 3, 17 and 200 without it.
    g.scanResult[0] = 1;
    for (const int a : {200, 3, 17}) g.scanResult[static_cast<std::size_t>(a)] = 1;
    struct Case {
        const char* name;
        std::function<void(TFZETList&)> choose;
        Addresses expected;
    };
    const std::vector<Case> cases = {
        {"one address", [this](TFZETList& p) { enter(p, "spnOne", "42"); }, {42}},
        {"range 250..255",
         [this](TFZETList& p) {
             // The upper end belongs to the range. 255 is also the largest value of an address
             // byte, so a byte-sized loop counter would wrap to 0 instead of passing the end.
             child<QRadioButton>(p, "RadioInterval")->click();
             enter(p, "spnStartAdr", "250");
             enter(p, "spnEndAdr", "255");
         },
         {250, 251, 252, 253, 254, 255}},
        {"range 5..3 is empty and still moves on",
         [this](TFZETList& p) {
             // A start above the end yields no addresses. That is accepted without a warning, in
             // contrast to an empty hand-built list.
             child<QRadioButton>(p, "RadioInterval")->click();
             enter(p, "spnStartAdr", "5");
             enter(p, "spnEndAdr", "3");
         },
         {}},
        {"the scan's finds", [](TFZETList& p) { child<QRadioButton>(p, "radioNetScan")->click(); }, {3, 17, 200}},
        {"the hand-built list", [this](TFZETList& p) { addToList(p, {200, 7, 42}); }, {7, 42, 200}},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh page that starts on RadioOne, so a choice made in one case does
        // not carry over to the next.
        TFZETList& page = open();
        c.choose(page);
        trigger(page, "aileri");
        EXPECT_EQ(page.state(), kWizardPage3) << c.name;
        EXPECT_EQ(g.targetList.addresses, c.expected) << c.name;
    }
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(ZETListPage, NextWarnsInTurkishAndStaysWhenThereIsNothingToList) {
    struct Case {
        const char* radio;
        const char* warning;
    };
    // Both languages run through the same expected texts: the warnings stay Turkish even when the
    // captions are English.
    for (const std::uint8_t language : {0, 1}) {
        setLanguage(language);
        for (const Case& c : std::vector<Case>{{"radioNetScan", "Önce, ZETler İçin Ağ Taraması Yapınız."},
                                               {"RadioList", "Test Edilecek ZET listesi Boş"}}) {
            // The recorder gathers messages across the rounds, and the check below expects exactly
            // one.
            recorder.messages.clear();
            // A marker value: finding 99 afterwards proves that a refused Next left the earlier
            // target list alone.
            g.targetList.addresses = {99};
            TFZETList& page = open();
            child<QRadioButton>(page, c.radio)->click();
            trigger(page, "aileri");
            EXPECT_EQ(page.state(), kWizardPage2) << c.radio;
            EXPECT_TRUE(page.isVisible()) << c.radio;
            EXPECT_EQ(g.targetList.addresses, Addresses{99}) << c.radio;
            ASSERT_EQ(recorder.messages.size(), 1u) << c.radio;
            EXPECT_EQ(recorder.messages[0].text, QString::fromUtf8(c.warning)) << c.radio;
        }
    }
}

TEST_F(ZETListPage, BackAndCloseLeaveWithTheirStates) {
    TFZETList& back = open();
    trigger(back, "aGeri");
    EXPECT_EQ(back.state(), kWizardPage1);
    // Destroys the page behind the first reference, which is why its state is checked before this
    // line.
    TFZETList& close = open();
    trigger(close, "acik");
    EXPECT_EQ(close.state(), kWizardLeave);
}

TEST_F(ZETListPage, ShowsItsFieldsAndListAgainOnTheNextVisitHoweverItClosed) {
    TFZETList& first = open();
    enter(first, "spnOne", "9");
    child<QRadioButton>(first, "RadioInterval")->click();
    enter(first, "spnStartAdr", "4");
    enter(first, "spnEndAdr", "8");
    addToList(first, {200, 7, 42});
    first.close();  // the close box
    EXPECT_EQ(first.state(), kWizardLeave) << "the close box acts as Close";
    EXPECT_FALSE(first.isVisible());

    TFZETList& second = open();
    EXPECT_TRUE(child<QRadioButton>(second, "RadioOne")->isChecked());
    EXPECT_EQ(child<QSpinBox>(second, "spnOne")->value(), 9);
    EXPECT_EQ(child<QSpinBox>(second, "spnStartAdr")->value(), 4);
    EXPECT_EQ(child<QSpinBox>(second, "spnEndAdr")->value(), 8);
    EXPECT_EQ(items(*child<QListWidget>(second, "lstZETTest")), (QStringList{"  7", " 42", "200"}));
}

TEST_F(ZETListPage, ForgetsAHandBuiltListHoldingAddressZero) {
    TFZETList& first = open();
    // Zero is a valid entry during the visit and is listed like any other. It matters only for
    // what is remembered.
    addToList(first, {0, 5});
    EXPECT_EQ(items(*child<QListWidget>(first, "lstZETTest")), (QStringList{"  0", "  5"}));
    trigger(first, "acik");
    // The whole list is forgotten, the 5 included, not just the zero. A list without a zero does
    // return, as the test before this one shows.
    EXPECT_EQ(child<QListWidget>(open(), "lstZETTest")->count(), 0);
}

}  // namespace
}  // namespace zet
