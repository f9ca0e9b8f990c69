// The main window: its start values, actions, menus and toolbar, the tiled background, and the
// wizards it runs through the real communication and target list pages.

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

#include <set>

#include "gui/catalog/BuiltPages.h"
#include "gui/pages/network/ComPort.h"
#include "gui/pages/network/ZETList.h"
#include "gui/shell/LVLKHakkinda.h"
#include "gui/shell/MainActions.h"
#include "gui/shell/mainZETTools.h"
#include "core/shell/ProjectGlobals.h"
#include "support/GuiTestSupport.h"

namespace zet {
namespace {

using test::child;
using test::ModalScript;
using test::trigger;
using Addresses = std::vector<std::uint8_t>;

// What a page that is not built yet does in these tests: records that it was shown and with which
// target list, then leaves with the state it is given.
struct StandInPage {
    PageId id;
    int shows = 0;
    Addresses targetList{};
    int leaveWith = kWizardLeave;
};

// Fixture whose page catalog records what the window shows. The callbacks it hands out capture
// this and write into the two maps below, so a window made from them must not outlive the fixture;
// the tests keep it in a local variable, which is gone first.
class MainWindow : public test::GuiTest {
protected:
    std::unique_ptr<TFMain> make(PageCatalog pages) {
        auto main = std::make_unique<TFMain>(ctx, std::move(pages));
        main->show();
        return main;
    }
    // The built pages, counted, and a stand-in for every page not built and for each of `replaced`.
    PageCatalog pagesWithStandIns(const std::set<PageId>& replaced = {}) {
        PageCatalog pages = BuiltPages(ctx);
        for (const PageId id : replaced) pages.erase(id);
        for (auto& [id, show] : pages)
            show = [this, id = id, real = show](int& state) {
                // Counted before the real page runs, so the count is already right while that page
                // is still open.
                ++builtShows[id];
                real(state);
            };
        for (const ActionSpec& spec : MainActions())
            for (const PageId id : spec.pages)
                if (!pages.contains(id)) {
                    standIns[id] = StandInPage{.id = id};
                    pages[id] = [this, id](int& state) {
                        // Looked up when the page is shown, not when the catalog is built. A test
                        // can therefore change leaveWith after making the window, or even from a
                        // script step while the wizard is running.
                        StandInPage& p = standIns[id];
                        ++p.shows;
                        // A copy, so the list stays as the page saw it even if the shared list
                        // changes later.
                        p.targetList = g.targetList.addresses;
                        state = p.leaveWith;
                    };
                }
        return pages;
    }
    // Read with operator[], which inserts a zero for a page that was never shown, so a test can
    // expect 0 without checking for the key. Counts add up over the whole test unless it clears
    // the map.
    std::map<PageId, int> builtShows;
    std::map<PageId, StandInPage> standIns;
};

// Steps that drive the real pages.
ModalScript::Step comPortNext() {
    return [](QWidget& w) {
        EXPECT_NE(qobject_cast<TFComPort*>(&w), nullptr) << w.metaObject()->className();
        trigger(w, "aileri");
    };
}
// Chooses the interval mode and fills in both ends, then goes on to the next page. Both ends
// belong to the range: 3 and 5 give the target list 3, 4, 5.
ModalScript::Step zetListRange(int first, int last) {
    return [first, last](QWidget& w) {
        EXPECT_NE(qobject_cast<TFZETList*>(&w), nullptr) << w.metaObject()->className();
        child<QRadioButton>(w, "RadioInterval")->click();
        child<QSpinBox>(w, "spnStartAdr")->setValue(first);
        child<QSpinBox>(w, "spnEndAdr")->setValue(last);
        trigger(w, "aileri");
    };
}
ModalScript::Step pressClose() {
    return [](QWidget& w) { trigger(w, "acik"); };
}

TEST_F(MainWindow, SetsTheSharedStateToItsStartValuesAndLoadsTheSettings) {
    // Written before the window is made, because making it is what loads the settings. The text
    // holds six lines ended by CR LF, the last four of them empty, and the size of 6 checked below
    // shows that empty lines are kept and that the final line end adds no seventh.
    test::writeFileBytes(g.home.settingsFile(), "ZETTools\r\nC:\\bios.zet\r\n\r\n\r\n\r\n\r\n");
    // This and the next five assignments set values that differ from the start values, for example
    // 2 where 4 is expected. Without them the checks could pass on values that the window never
    // touched.
    g.baudIndex = 2;
    g.comPortNumber = 5;
    g.targetAddress = 9;
    g.receiveMode = 1;
    listMemory.lastSingleAddress = 7;
    listMemory.handMadeList[0] = 3;
    const auto main = make(BuiltPages(ctx));
    EXPECT_EQ(g.baudIndex, 4);
    EXPECT_EQ(g.comPortNumber, 1);
    EXPECT_EQ(g.targetAddress, 1);
    EXPECT_EQ(g.receiveMode, 0);
    EXPECT_EQ(listMemory.lastSingleAddress, 1);
    EXPECT_EQ(listMemory.lastRangeStart, 1);
    EXPECT_EQ(listMemory.lastRangeEnd, 1);
    EXPECT_EQ(listMemory.handMadeList, (std::array<std::uint8_t, 256>{}));
    ASSERT_EQ(g.SettingsList.size(), 6u);
    EXPECT_EQ(g.SettingsList[kSettingsBiosFile], "C:\\bios.zet");
    EXPECT_EQ(main->windowTitle(), "ZETTools ( VELKA RODAZEZEZ )");
}

TEST_F(MainWindow, CaptionsActionsAndHintsFromTheTextTablesOrKeepsTheirDesignCaption) {
    struct Case {
        const char* action;
        const char* tr;
        const char* en;
        const char* hintTr;
        const char* hintEn;
    };
    // The last three rows carry the same caption in both languages and no hint: these are the
    // actions that keep their design caption. The trailing space in "DI Condition " is part of the
    // expected text.
    const std::vector<Case> cases = {
        {"aCikis", "Çıkış", "Exit", "Programdan Çık", "Exit"},
        {"aAgTest", "Ağ Test", "Network Test", "Ağa bağlı olan aktif ZETlerin PC ile haberleşme testi",
         "Communication test of ZETs width PC"},
        {"aRecord", "DI Kayıt", "Save DI", "Sayaç değerlerini dosyaya yaz", "Save to file  counter values"},
        {"aBiosYukle", "KeyZET Bios Yükle", "KeyZET Load Bios", "ZETye bios dosyasını yükle.", "Load Bios File to ZET"},
        {"aFlashFullTest", "Flash Full Test", "Flash Full Test", "", ""},
        {"aDICondition", "DI Condition ", "DI Condition ", "", ""},
        {"aInitialValue", "İlkdeğer Yükle", "İlkdeğer Yükle", "", ""},
    };
    for (const std::uint8_t language : {0, 1}) {
        // The language is set before the window is made, and each language gets a window of its
        // own. The test thus covers the captions chosen while building, not the relabelling of a
        // window already open.
        setLanguage(language);
        const auto main = make(BuiltPages(ctx));
        for (const Case& c : cases) {
            const QAction* a = main->action(c.action);
            // ASSERT leaves the test here, since the lines below dereference the action.
            ASSERT_NE(a, nullptr) << c.action;
            EXPECT_EQ(a->text(), QString::fromUtf8(language == 0 ? c.tr : c.en)) << c.action;
            EXPECT_EQ(a->statusTip(), QString::fromUtf8(language == 0 ? c.hintTr : c.hintEn)) << c.action;
        }
        EXPECT_EQ(child<QMenu>(*main, "TBarOperations")->title(), language == 0 ? QString::fromUtf8("&İşlemler") : "&Operations");
        EXPECT_EQ(child<QToolButton>(*main, "TBITislemleri")->text(),
                  language == 0 ? QString::fromUtf8("IT İşlemleri") : "IT Operations");
        EXPECT_EQ(child<QToolButton>(*main, "TBZETTest")->toolTip(),
                  language == 0 ? QString::fromUtf8("ZET Test İşlemleri") : "ZET Test Operations");
        // Expected in Turkish under both languages, unlike the two buttons above.
        EXPECT_EQ(child<QToolButton>(*main, "TBBiosLoad")->text(), QString::fromUtf8("Bios Yükle"));
    }
}

// A menu as text: action names, and submenus as "Title[...]".
QString describe(const QMenu& menu) {
    QStringList parts;
    for (const QAction* a : menu.actions()) {
        // Separators are dropped, so the expected strings fix the order and nesting of the entries
        // but not how they are grouped.
        if (a->isSeparator()) continue;
        // A submenu is described by calling this function again, and a plain action gives its
        // object name. A submenu titled Flash with two actions a and b becomes "Flash[a,b]".
        parts << (a->menu() ? a->menu()->title() + "[" + describe(*a->menu()) + "]" : a->objectName());
    }
    return parts.join(",");
}

TEST_F(MainWindow, OffersEachActionInTheMenusOfTheDesign) {
    const auto main = make(BuiltPages(ctx));
    struct Case {
        const char* menu;
        const char* contents;
    };
    // The ZET Test and Flash submenus occur in two menus and are spelled out in both, because they
    // need not match: under TBarOperations the first has an ampersand in its title and four
    // entries, in PopupMenuZET no ampersand and six.
    const std::vector<Case> cases = {
        {"TBarOperations",
         "&ZET Test[aMembranTest,aFlashEEpromTest,aFlashFullTest,aNVRAMTest],"
         "Flash[aPMWriteToFlash,aPMReadFromFlash,aPMDeleteSector,aPMKKHataKoduYaz,aPMKKHataKoduOku],"
         "IT İşlemleri[aPMITLoad,daPMITReset,daPMFifoReset],"
         "aAgTara,aAgTest,aBiosYukle,aPMITLoad,aSetParametre,aPMChangePassword,aSimpleMonitor,aNVRAM,aGrafikCiz,"
         "aDIGraphic,aRecord,aAndon,aRemoteZET,aModbus"},
        {"Program1", "aHakkinda,aCikis"},
        {"PopupMenuZET",
         "ZET Test[aMembranTest,aFlashEEpromTest,aFlashFullTest,aNVRAMTest,aFRAMTest,aTestOsdZET],"
         "Flash[aPMWriteToFlash,aPMReadFromFlash,aPMDeleteSector,aPMKKHataKoduYaz,aPMKKHataKoduOku],"
         "aNVRAM,aDIGraphic,aRecord,aAndon,aAndonSeri,aRemoteZET,aModbus"},
        {"PopupMenuIT", "aPMITLoad,daPMITReset,daPMFifoReset,aInitialValue,aFifoRecords"},
        {"PopupBiosYukle", "aBiosYukle,aOsdZETBiosYukle"},
        {"PopUpHwTest", "aFullTest,aZETSerialNo"},
    };
    for (const Case& c : cases) EXPECT_EQ(describe(*child<QMenu>(*main, c.menu)), QString::fromUtf8(c.contents)) << c.menu;
    // A submenu's own hint sits on the action that opens it, which QMenu returns from
    // menuAction().
    EXPECT_EQ(child<QMenu>(*main, "ZETTest1")->menuAction()->statusTip(), "ZET birimlerinin testi.");
}

TEST_F(MainWindow, LaysTheToolbarOutWithTheHardwareTestButtonHidden) {
    const auto main = make(BuiltPages(ctx));
    main->resize(1200, 700);  // wide enough for every button: none goes to the overflow menu
    QStringList shown;
    const QToolBar* bar = child<QToolBar>(*main, "ToolBar1");
    for (QAction* a : bar->actions()) {
        // Separators are recorded without looking at their visibility, while buttons count only
        // when visible.
        if (a->isSeparator()) {
            shown << "|";
            continue;
        }
        QWidget* w = bar->widgetForAction(a);
        // A button with an object name of its own, such as TBZETTest, is listed under it;
        // otherwise the name of its action is used. A null widget or an invisible one is left out,
        // which is how tbHwTest drops from the expected text.
        if (w && w->isVisible()) shown << (w->objectName().isEmpty() ? a->objectName() : w->objectName());
    }
    EXPECT_EQ(shown.join(" "), QString("TBZETTest | aAgTara aAgTest TBBiosLoad TBITislemleri aSetParametre "
                                       "aPMChangePassword TBSimpleMonitor | TBcik"))
        << "tbHwTest stays hidden";
    EXPECT_FALSE(child<QToolButton>(*main, "tbHwTest")->isVisible());
    for (const char* name : {"TBZETTest", "TBcik", "TBITislemleri"}) {
        // Lower bounds only, so a wider caption or a larger font may make the buttons grow without
        // failing the test.
        EXPECT_GE(child<QToolButton>(*main, name)->width(), 74) << name;
        EXPECT_GE(child<QToolButton>(*main, name)->height(), 36) << name;
    }
}

TEST_F(MainWindow, AProductionStationSeesTheHardwareTestsWithTheDiConditionLoader) {
    const auto main = make(BuiltPages(ctx));
    main->resize(1200, 700);  // every button on the bar, none in the overflow menu
    // Called on a window already shown, so the button has to appear on a live toolbar. The menu
    // starts with the two entries checked in the menu test and gains aDICondition as its third.
    main->showHardwareTests();
    main->showHardwareTests();  // twice: the loader is offered once
    QCoreApplication::processEvents();  // the bar lays its buttons out again
    EXPECT_TRUE(child<QToolButton>(*main, "tbHwTest")->isVisible());
    EXPECT_EQ(describe(*child<QMenu>(*main, "PopUpHwTest")), QString("aFullTest,aZETSerialNo,aDICondition"));
}

TEST_F(MainWindow, DisablesEveryActionWhosePagesAreNotBuilt) {
    const auto main = make(BuiltPages(ctx));
    QStringList enabled;
    for (const ActionSpec& spec : MainActions())
        if (main->action(spec.name)->isEnabled()) enabled << spec.name;
    // The names come in the order of MainActions(), and the comparison depends on that order. An
    // action added there with its pages built has to be added here at the same place.
    EXPECT_EQ(enabled, (QStringList{"aCikis", "aAgTara", "aAgTest", "aZETTest", "aHakkinda", "aMembranTest", "aFlashEEpromTest", "aFlashFullTest", "aNVRAMTest", "aFRAMTest", "aTestOsdZET", "aBiosYukle", "aOsdZETBiosYukle", "aPMWriteToFlash", "aPMReadFromFlash", "aPMDeleteSector", "aPMKKHataKoduYaz", "aPMKKHataKoduOku", "aPMChangePassword", "aNVRAM", "aSimpleMonitor", "aGrafikCiz", "aRecord", "aDIGraphic", "aFullTest", "aZETSerialNo", "aPMITLoad", "daPMITReset", "daPMFifoReset", "aInitialValue", "aFifoRecords", "aDICondition", "aSetParametre", "aAndon", "aAndonSeri", "aRemoteZET", "aModbus"}));

    const auto complete = make(pagesWithStandIns());
    for (const ActionSpec& spec : MainActions()) EXPECT_TRUE(complete->action(spec.name)->isEnabled()) << spec.name;
}

TEST_F(MainWindow, ExitClosesTheWindowAndAboutShowsTheAboutBox) {
    const auto main = make(BuiltPages(ctx));
    // The script has to exist before the action is triggered: the trigger returns only once the
    // modal box is closed, and the script's step is what closes it.
    ModalScript script({[](QWidget& w) {
        EXPECT_NE(qobject_cast<TFAbout*>(&w), nullptr) << w.metaObject()->className();
        w.close();
    }});
    trigger(*main, "aHakkinda");
    EXPECT_EQ(script.stepsRun(), 1);
    // Exit comes last because it closes the window the rest of the test uses.
    trigger(*main, "aCikis");
    EXPECT_FALSE(main->isVisible());
}

TEST_F(MainWindow, TilesTheBackgroundFromTheTopLeftCorner) {
    const QImage tile = BackgroundTile().toImage();
    ASSERT_EQ(tile.size(), QSize(320, 240));
    const auto main = make(BuiltPages(ctx));
    // Wide enough for a third column of tiles to begin at x = 640, and high enough for a second
    // row at y = 240. The two assertions below check that the viewport really got that size.
    main->resize(1000, 700);
    const QImage shown = child<QMdiArea>(*main, "MDIClient")->viewport()->grab().toImage();
    ASSERT_GT(shown.width(), 2 * 320);
    ASSERT_GT(shown.height(), 240);
    for (const QPoint p : {QPoint(0, 0), QPoint(5, 7), QPoint(150, 90), QPoint(319, 239), QPoint(200, 120)}) {
        for (const QPoint repeat : {QPoint(0, 0), QPoint(320, 0), QPoint(640, 0), QPoint(0, 240), QPoint(320, 240)}) {
            const QPoint at = p + repeat;
            // A repeated point can fall outside the picture: (319, 239) moved by (640, 0) lands at
            // x = 959, which may be past the right edge of the viewport.
            if (at.x() >= shown.width() || at.y() >= shown.height()) continue;
            // Point (5, 7) moved by (320, 240) is (325, 247) and must have the colour of the tile
            // at (5, 7). This holds when the tiling starts exactly at the corner and has no gaps.
            EXPECT_EQ(shown.pixel(at), tile.pixel(p)) << at.x() << "," << at.y();
        }
    }
}

// The first two pages of every list wizard, through the main window with the real pages.
TEST_F(MainWindow, RunsTheCommunicationAndTargetListPagesOfEveryListWizard) {
    const auto main = make(pagesWithStandIns());
    int listWizards = 0;
    for (const ActionSpec& spec : MainActions()) {
        // A list wizard is recognised by its shape: exactly three pages with the target list
        // second. Other actions are passed over.
        if (spec.pages.size() != 3 || spec.pages[1] != PageId::ZETList) continue;
        ++listWizards;
        const PageId third = spec.pages[2];
        // A built operation page is left with its Close button.
        const bool built = !standIns.contains(third);
        std::vector<ModalScript::Step> steps = {comPortNext(), zetListRange(3, 5)};
        if (built) steps.push_back(pressClose());
        ModalScript script(std::move(steps));
        trigger(*main, spec.name);
        EXPECT_EQ(script.stepsRun(), built ? 3 : 2) << spec.name;
        // The conditional evaluates one lookup only, so standIns gains no entry for a built page,
        // which would make it look unbuilt to contains(). Counts are not cleared between wizards,
        // so expecting 1 also requires that no two list wizards share their third page.
        EXPECT_EQ(built ? builtShows[third] : standIns[third].shows, 1) << spec.name;
        if (!built) {
            EXPECT_EQ(standIns[third].targetList, (Addresses{3, 4, 5})) << spec.name;
        }
        EXPECT_EQ(g.targetList.addresses, (Addresses{3, 4, 5})) << spec.name;
    }
    // Keeps the loop from passing by skipping everything. A list wizard added to or removed from
    // MainActions() changes this number.
    EXPECT_EQ(listWizards, 13);
    EXPECT_TRUE(recorder.messages.empty());
}

// The close box is the page's Çık: the wizard ends, the page does not show again.
TEST_F(MainWindow, TheCloseBoxOfAPageEndsTheWizardAsItsCloseButtonDoes) {
    const auto main = make(pagesWithStandIns());
    ModalScript script({[](QWidget& w) { w.close(); }});
    trigger(*main, "aSetParametre");
    EXPECT_EQ(builtShows[PageId::ComPort], 1);
    // The script saw exactly one window, so no page followed the closed one.
    EXPECT_EQ(script.windows(), (std::vector<QString>{"zet::TFComPort"}));
    EXPECT_EQ(builtShows[PageId::ZETList], 0);
}

TEST_F(MainWindow, BackFromTheOperationPageShowsTheTargetListAsItWas) {
    // A stand-in in place of the operation page, so that its Back is the only thing the page does.
    const auto main = make(pagesWithStandIns({PageId::OsdZETTest}));
    ModalScript script({comPortNext(), zetListRange(10, 12), [this](QWidget& w) {
                            EXPECT_EQ(child<QSpinBox>(w, "spnStartAdr")->value(), 10);
                            EXPECT_EQ(child<QSpinBox>(w, "spnEndAdr")->value(), 12);
                            standIns[PageId::OsdZETTest].leaveWith = kWizardLeave;
                            trigger(w, "aGeri");
                        },
                        [](QWidget& w) {
                            EXPECT_NE(qobject_cast<TFComPort*>(&w), nullptr);
                            trigger(w, "acik");
                        }});
    // Set before the trigger, because the whole wizard runs inside that call.
    standIns[PageId::OsdZETTest].leaveWith = kWizardPage2;
    trigger(*main, "aTestOsdZET");
    EXPECT_EQ(script.stepsRun(), 4);
    EXPECT_EQ(standIns[PageId::OsdZETTest].shows, 1);
}

TEST_F(MainWindow, StartsNothingElseWhileAWizardRuns) {
    const auto main = make(pagesWithStandIns());
    ModalScript script({[&main](QWidget& w) {
        // A modal page blocks the user's input to the main window but not a trigger() from code,
        // so it is the window itself that has to refuse these. aCikis is among them: the window
        // must still be visible at the end.
        for (const char* other : {"aAgTest", "aHakkinda", "aCikis"}) main->action(other)->trigger();
        EXPECT_EQ(QApplication::activeModalWidget(), &w);
        trigger(w, "acik");
    }});
    trigger(*main, "aSetParametre");
    EXPECT_EQ(script.stepsRun(), 1);
    EXPECT_EQ(builtShows[PageId::ComPort], 1);
    EXPECT_TRUE(main->isVisible());
}

TEST_F(MainWindow, NetworkScanShowsOneScanPageAndEnds) {
    // Stands in for opening the channel and reports success, so the wizard gets past the port page
    // without a real port.
    ctx.openChannel = [](int, int) { return true; };
    struct Case {
        const char* button;
        PageId scanPage;
    };
    for (const Case& c : std::vector<Case>{{"aileri", PageId::NetScan2}, {"aDevreyeAlma", PageId::NetScanDevreyeAlma2}}) {
        // Counts add up over the fixture's life; clearing them lets both rounds expect exactly 1.
        builtShows.clear();
        const auto main = make(pagesWithStandIns());
        // The scan page is closed at once; the action then ends without showing the port page again.
        ModalScript script({[&c](QWidget& w) { trigger(w, c.button); }, [](QWidget& w) { trigger(w, "acik"); }});
        trigger(*main, "aAgTara");
        EXPECT_EQ(script.stepsRun(), 2) << c.button;
        EXPECT_EQ(builtShows[c.scanPage], 1) << c.button;
        // Closed after each round so that the second case does not begin with the port left open
        // by the first.
        port.ClosePort();
    }
}

}  // namespace
}  // namespace zet
