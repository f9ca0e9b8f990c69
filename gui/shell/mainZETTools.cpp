/*
 * Builds the window around one set of QAction objects, created from the MainActions() table and
 * shared by the menu bar, the drop-down menus and the toolbar. These parts find each other by
 * object name, so construction has a fixed order: actions, then menus, then the toolbar that picks
 * up the drop-down menus, then FormCreate, which hides a toolbar entry and sets the start state. A
 * triggered action passes its table entry to execute, which looks up the entry's pages in the
 * catalog and hands them to a wizard runner. The globals in AppContext supply the language for the
 * texts and receive the start values.
 */
#include "gui/shell/mainZETTools.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "gui/shell/LVLKHakkinda.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"
#include "core/shell/UDil.h"
#include "core/shell/WizardRunner.h"

namespace zet {

namespace {

constexpr int kTileWidth = 320;
constexpr int kTileHeight = 240;
constexpr int kTileStripeStep = 20;  // divides both sides, so the stripes run on across tiles
constexpr int kTileWordPixelSize = 44;
// The stripes and the word are white at a low alpha (14 and 30 of 255), so they only tint this
// colour.
const QColor kTileColour{0x3b, 0x50, 0x68};
const QColor kTileStripeColour{255, 255, 255, 14};
const QColor kTileWordColour{255, 255, 255, 30};

constexpr int kToolButtonWidth = 74;
constexpr int kToolButtonHeight = 36;
constexpr int kIconSize = 16;

// Start values of the shared state.
constexpr int kStartBaudIndex = kBaudIndex115200;
constexpr int kStartAddress = 1;
constexpr int kStartComPort = 1;

// Goes by object name, compared exactly. A name not listed here, such as a button's own name
// passed by dropDownButton, gets the plain file icon.
QStyle::StandardPixmap iconOf(const char* name) {
    const QString n = QString::fromLatin1(name);
    if (n == "aCikis") return QStyle::SP_DialogCloseButton;
    if (n == "aAgTara" || n == "aZETTest") return QStyle::SP_FileDialogContentsView;
    if (n == "aAgTest") return QStyle::SP_DriveNetIcon;
    if (n == "aHakkinda") return QStyle::SP_MessageBoxInformation;
    if (n == "aSetParametre") return QStyle::SP_FileDialogDetailedView;
    if (n == "aPMChangePassword") return QStyle::SP_DialogApplyButton;
    if (n == "aSimpleMonitor") return QStyle::SP_DesktopIcon;
    if (n == "aBiosYukle" || n == "aOsdZETBiosYukle" || n == "aPMITLoad") return QStyle::SP_ArrowDown;
    return QStyle::SP_FileIcon;
}

}  // namespace

// Draws into a QPixmap, so the QApplication must exist before this is called.
QPixmap BackgroundTile() {
    QPixmap tile(kTileWidth, kTileHeight);
    tile.fill(kTileColour);
    QPainter p(&tile);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(kTileStripeColour);
    // Each stripe runs down to the right at 45 degrees. The first one starts 240 to the left of
    // the tile and just reaches the bottom left corner; starting at 0 would leave the lower left
    // triangle empty.
    for (int x = -kTileHeight; x < kTileWidth; x += kTileStripeStep) p.drawLine(x, 0, x + kTileHeight, kTileHeight);
    QFont font = p.font();
    font.setPixelSize(kTileWordPixelSize);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kTileWordColour);
    p.drawText(tile.rect(), Qt::AlignCenter, "ZETTools");
    return tile;
}

// ctx is kept as a reference and must outlive the window. The catalog is moved into pages_ before
// the body runs, because createActions already asks it which actions can be enabled.
TFMain::TFMain(AppContext& ctx, PageCatalog pages, QWidget* parent)
    : QMainWindow(parent), ctx_(ctx), pages_(std::move(pages)), mdiClient_(new QMdiArea(this)) {
    setObjectName("FMain");
    setWindowTitle("ZETTools ( VELKA RODAZEZEZ )");
    mdiClient_->setObjectName("MDIClient");
    setCentralWidget(mdiClient_);
    createActions();
    createMenus();
    createToolBar();
    FormCreate();
}

// Runs last in the constructor, since it needs the toolbar entry that createToolBar stores in
// tbHwTest_. LoadSettings comes after the start values, so whatever it puts into the globals is
// not overwritten by them.
void TFMain::FormCreate() {
    // The picture the client area is tiled with; the brush repeats it from the top left corner.
    auto* image1 = plainLabel(this);
    image1->setObjectName("Image1");
    image1->setPixmap(BackgroundTile());
    // The label only holds the picture under its object name; what the user sees is the brush set
    // on the MDI area.
    image1->hide();
    mdiClient_->setBackground(QBrush(image1->pixmap()));

    ProjectGlobals& g = ctx_.g;
    g.receiveMode = 0;
    // The toolbar decides the visibility of an added widget through its action, so the action is
    // hidden here and not the button itself.
    tbHwTest_->setVisible(false);
    g.baudIndex = kStartBaudIndex;
    g.targetAddress = kStartAddress;
    g.comPortNumber = kStartComPort;
    ctx_.listMemory = ZETListMemory{};
    // Captions and hints were set from the text tables as the actions were made.
    LoadSettings(g);
}

// Needs the finished menus and toolbar, so it is for use after construction.
void TFMain::showHardwareTests() {
    tbHwTest_->setVisible(true);
    // The DI condition loader has no place on the menus of a service PC; a production station gets it
    // beside the tests and the serial numbers.
    auto* popup = findChild<QMenu*>(QStringLiteral("PopUpHwTest"));
    // The menu is looked up by its exact name, with the capital U that createMenus gave it. A
    // second call finds the entry already there and leaves the menu as it is.
    if (!popup->actions().contains(action("aDICondition"))) popup->addAction(action("aDICondition"));
}

// Searches the window's children by object name, case included, and gives null if there is no
// match. The names written out in createMenus and createToolBar must therefore be names from the
// MainActions() table.
QAction* TFMain::action(const char* name) const { return findChild<QAction*>(QString::fromLatin1(name)); }

void TFMain::createActions() {
    const ProjectGlobals& g = ctx_.g;
    // The lambda below keeps a reference to the table entry, so the table must live as long as the
    // window's actions.
    for (const ActionSpec& spec : MainActions()) {
        auto* a = new QAction(this);
        a->setObjectName(spec.name);
        // An entry without a caption from the text tables falls back to its fixed design caption,
        // read as UTF-8.
        a->setText(spec.caption ? qtext(g, *spec.caption) : QString::fromUtf8(spec.designCaption));
        if (spec.hint) {
            a->setToolTip(qtext(g, *spec.hint));
            a->setStatusTip(qtext(g, *spec.hint));
        }
        a->setIcon(style()->standardIcon(iconOf(spec.name)));
        // Decided once, here. The same QAction stands in every menu and on the toolbar, so an
        // action with an absent page is greyed out in all those places together.
        a->setEnabled(pagesBuilt(spec));
        connect(a, &QAction::triggered, this, [this, &spec] { execute(spec); });
    }
}

// Creates a menu with the named actions in the given order, but does not attach it. The caller
// either adds it to another menu or leaves it to be found by name; the parent owns it in both
// cases.
QMenu* TFMain::newMenu(const char* name, const QString& title, std::initializer_list<const char*> actions,
                       QWidget* parent) {
    auto* menu = new QMenu(title, parent);
    menu->setObjectName(name);
    // Qt menus do not show their actions' tool tips unless told to.
    menu->setToolTipsVisible(true);
    for (const char* a : actions) menu->addAction(action(a));
    return menu;
}

// Needs the actions from createActions. Builds two groups: the menus of the menu bar, and the
// free-standing ones at the end, which createToolBar fetches by name for its drop-down buttons.
void TFMain::createMenus() {
    const ProjectGlobals& g = ctx_.g;
    QMenuBar* mainMenu = menuBar();
    mainMenu->setObjectName("MainMenu1");

    // The menus' titles carry their mnemonics, as the original's accelerators: Alt+İ (Alt+O in English)
    // and Alt+P.
    QMenu* operations = newMenu("TBarOperations", QStringLiteral("&") + qtext(g, UDil::sOperations), {}, mainMenu);
    QMenu* zetTest = newMenu("ZETTest1", "&ZET Test", {"aMembranTest", "aFlashEEpromTest", "aFlashFullTest", "aNVRAMTest"},
                             operations);
    zetTest->menuAction()->setToolTip("ZET birimlerinin testi.");
    zetTest->menuAction()->setStatusTip("ZET birimlerinin testi.");
    operations->addMenu(zetTest);
    operations->addMenu(newMenu("Flash1", "Flash",
                                {"aPMWriteToFlash", "aPMReadFromFlash", "aPMDeleteSector", "aPMKKHataKoduYaz",
                                 "aPMKKHataKoduOku"},
                                operations));
    operations->addMenu(
        newMenu("ITislemleri1", qtext(g, UDil::sItOperations), {"aPMITLoad", "daPMITReset", "daPMFifoReset"}, operations));
    // These follow the three submenus. aPMITLoad also stands in the IT submenu; both places show
    // the same action object.
    for (const char* a : {"aAgTara", "aAgTest", "aBiosYukle", "aPMITLoad", "aSetParametre", "aPMChangePassword",
                          "aSimpleMonitor", "aNVRAM", "aGrafikCiz", "aDIGraphic", "aRecord", "aAndon", "aRemoteZET",
                          "aModbus"})
        operations->addAction(action(a));
    mainMenu->addMenu(operations);
    mainMenu->addMenu(newMenu("Program1", "&Program", {"aHakkinda", "aCikis"}, mainMenu));
    // F10 opens the menu bar, as on Linux desktops; Alt+I opens "İşlemler" too on a keyboard without İ.
    const auto openMenu = [this, mainMenu](QMenu* menu, const QKeySequence& keys) {
        // The shortcut belongs to the window, so it works while the window is active, whichever
        // child has the focus.
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, mainMenu, [mainMenu, menu] { mainMenu->setActiveAction(menu->menuAction()); });
    };
    openMenu(operations, QKeySequence(Qt::Key_F10));
    // The test includes the "&" that was put before the title above. A title starting with another
    // letter, such as the English one, gets no Alt+I.
    if (operations->title().startsWith(QString::fromUtf8("&İ"))) openMenu(operations, QKeySequence(Qt::ALT | Qt::Key_I));

    // From here on the menus hang in no other menu, so their titles stay empty. The window is
    // their parent, and the object name is the only link createToolBar has to them.
    QMenu* popupZet = newMenu("PopupMenuZET", QString(), {}, this);
    popupZet->addMenu(newMenu("ZETTest2", "ZET Test",
                              {"aMembranTest", "aFlashEEpromTest", "aFlashFullTest", "aNVRAMTest", "aFRAMTest",
                               "aTestOsdZET"},
                              popupZet));
    popupZet->addMenu(newMenu("Flash2", "Flash",
                              {"aPMWriteToFlash", "aPMReadFromFlash", "aPMDeleteSector", "aPMKKHataKoduYaz",
                               "aPMKKHataKoduOku"},
                              popupZet));
    for (const char* a : {"aNVRAM", "aDIGraphic", "aRecord", "aAndon", "aAndonSeri", "aRemoteZET", "aModbus"})
        popupZet->addAction(action(a));
    newMenu("PopupMenuIT", QString(), {"aPMITLoad", "daPMITReset", "daPMFifoReset", "aInitialValue", "aFifoRecords"},
            this);
    newMenu("PopupBiosYukle", QString(), {"aBiosYukle", "aOsdZETBiosYukle"}, this);
    // Starts with two entries; showHardwareTests appends the third.
    newMenu("PopUpHwTest", QString(), {"aFullTest", "aZETSerialNo"}, this);
}

// With a clickAction the button has two parts, one to click and an arrow for the menu. With null,
// the whole button opens the menu, and the icon is looked up by the button's own name.
QToolButton* TFMain::dropDownButton(const char* name, const QString& caption, QMenu* menu, const char* clickAction) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(style()->standardIcon(iconOf(clickAction ? clickAction : name)));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // setMenu does not take ownership; the menu stays a child of the window.
    button->setMenu(menu);
    if (clickAction) {
        // A click runs the action; the arrow drops the menu down.
        button->setPopupMode(QToolButton::MenuButtonPopup);
        QAction* a = action(clickAction);
        // The button does not follow the action's enabled state, so its menu can still be opened
        // while the action is disabled; a click on the main part then does nothing.
        connect(button, &QToolButton::clicked, a, [a] {
            if (a->isEnabled()) a->trigger();
        });
    } else {
        button->setPopupMode(QToolButton::InstantPopup);
    }
    return button;
}

// Must run after createMenus, because the drop-down menus are fetched by name, and before
// FormCreate, which uses tbHwTest_.
void TFMain::createToolBar() {
    const ProjectGlobals& g = ctx_.g;
    QToolBar* bar = addToolBar("ToolBar1");
    bar->setObjectName("ToolBar1");
    bar->setMovable(false);
    bar->setIconSize(QSize(kIconSize, kIconSize));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    QToolButton* zetTest = dropDownButton("TBZETTest", "Z&ET", findChild<QMenu*>("PopupMenuZET"), nullptr);
    // Replaces the file icon that iconOf gives for a name it does not know.
    zetTest->setIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
    zetTest->setToolTip(qtext(g, UDil::sHintZetTestOperations));
    bar->addWidget(zetTest);
    bar->addSeparator();
    bar->addAction(action("aAgTara"));
    bar->addAction(action("aAgTest"));
    bar->addWidget(dropDownButton("TBBiosLoad", QString::fromUtf8("Bios Yükle"), findChild<QMenu*>("PopupBiosYukle"),
                                  nullptr));
    bar->addWidget(dropDownButton("TBITislemleri", qtext(g, UDil::sItOperations), findChild<QMenu*>("PopupMenuIT"),
                                  "aPMITLoad"));
    bar->addAction(action("aSetParametre"));
    bar->addAction(action("aPMChangePassword"));
    bar->addAction(action("aSimpleMonitor"));
    // For a plain action the toolbar makes the button itself, so it can be named only after
    // addAction.
    bar->widgetForAction(action("aSimpleMonitor"))->setObjectName("TBSimpleMonitor");
    tbHwTest_ = bar->addWidget(dropDownButton("tbHwTest", "ZET Hw Test", findChild<QMenu*>("PopUpHwTest"), "aFullTest"));
    // The entry's name differs from that of the button inside it, tbHwTest, so the two can be told
    // apart in a search by name.
    tbHwTest_->setObjectName("tbHwTestPlace");
    bar->addSeparator();
    bar->addAction(action("aCikis"));
    bar->widgetForAction(action("aCikis"))->setObjectName("TBcik");

    // Comes after the last button is added. Buttons from dropDownButton are found too, since
    // addWidget makes them children of the bar. The skipped one is Qt's own extension button for
    // entries that do not fit.
    for (QToolButton* button : bar->findChildren<QToolButton*>()) {
        if (button->objectName() == "qt_toolbar_ext_button") continue;
        // At least the design size; wider where this system's font needs it for the caption.
        button->setMinimumSize(kToolButtonWidth, kToolButtonHeight);
    }
}

// An entry that lists no pages counts as built, so its action stays enabled.
bool TFMain::pagesBuilt(const ActionSpec& spec) const {
    for (const PageId id : spec.pages)
        if (!pages_.contains(id)) return false;
    return true;
}

// Gives an empty PageShow for a page the catalog lacks, so a caller must test it before calling
// it.
PageShow TFMain::page(PageId id) const {
    const auto it = pages_.find(id);
    return it == pages_.end() ? PageShow{} : it->second;
}

void TFMain::execute(const ActionSpec& spec) {
    // Pages are modal, so this holds only against a trigger that does not come from the user; one
    // wizard at a time all the same.
    if (wizardRunning_) return;
    // Sets the flag and puts it back on every way out of the function, an exception included.
    const QScopedValueRollback running(wizardRunning_, true);
    switch (spec.kind) {
        case ActionKind::Exit: close(); break;
        case ActionKind::About: ShowAbout(ctx_.g.languageIndex); break;
        case ActionKind::NetworkScan: {
            const auto once = [this](PageId id) {
                // The inner lambda holds its own copy of the page callable. Each call starts with
                // a fresh state at kWizardPage1, and an empty callable is skipped.
                return [show = page(id)] {
                    int state = kWizardPage1;
                    if (show) show(state);
                };
            };
            // Reads three page ids without checking the count, so a NetworkScan entry must list at
            // least three.
            RunNetworkScan(page(spec.pages[0]), once(spec.pages[1]), once(spec.pages[2]));
            break;
        }
        case ActionKind::Wizard: {
            PageShow shows[3];
            // Slots the entry does not fill stay empty: with one page, the second and third
            // arguments are empty PageShow values. Pages past the third are not used.
            for (std::size_t i = 0; i < spec.pages.size() && i < 3; ++i) shows[i] = page(spec.pages[i]);
            RunWizard(shows[0], shows[1], shows[2]);
            break;
        }
    }
}

}  // namespace zet
