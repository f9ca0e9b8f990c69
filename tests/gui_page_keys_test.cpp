// The keyboard on the main window and the wizard pages: Alt with a menu's underlined letter and F10
// open the menus; on a page Tab reaches the toolbar's actions, Return triggers the page's default
// action (or the focused button), Esc is Close, and none of them closes a page while its loop runs.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "core/shell/WizardRunner.h"
#include "gui/catalog/BuiltPages.h"
#include "gui/pages/loading/BiosLoader.h"
#include "gui/pages/network/ComPort.h"
#include "gui/pages/network/ZETList.h"
#include "gui/shell/mainZETTools.h"
#include "gui/shell/QtText.h"
#include "sim/state/BiosImage.h"
#include "support/GuiTestSupport.h"

namespace zet {
namespace {

using test::child;

// Shows `window` as the active window, so that shortcuts and focus behave as on a desktop.
void showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// The action of the toolbar button that has the focus, or "" when it is not a toolbar button.
QString focusedAction() {
    const auto* button = qobject_cast<QToolButton*>(QApplication::focusWidget());
    return button && button->defaultAction() ? button->defaultAction()->objectName() : QString();
}

class PageKeys : public test::GuiTest {};

TEST_F(PageKeys, AltWithTheUnderlinedLetterAndF10OpenTheMainMenus) {
    struct Case {
        const char* keys;
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* menu;
    };
    const std::vector<Case> cases = {
        {"Alt+İ", 0x130, Qt::AltModifier, "TBarOperations"},
        {"Alt+I", Qt::Key_I, Qt::AltModifier, "TBarOperations"},
        {"Alt+P", Qt::Key_P, Qt::AltModifier, "Program1"},
        {"F10", Qt::Key_F10, Qt::NoModifier, "TBarOperations"},
    };
    for (const Case& c : cases) {
        TFMain main(ctx, BuiltPages(ctx));
        showActive(main);
        // With the key's text, as a keyboard that has the letter gives it.
        const QString text = c.key == 0x130 ? QString::fromUtf8("İ") : QString();
        QTest::sendKeyEvent(QTest::Click, &main, static_cast<Qt::Key>(c.key), text, c.modifiers);
        auto* menu = child<QMenu>(main, c.menu);
        EXPECT_TRUE(menu->isVisible()) << c.keys;
        EXPECT_EQ(QApplication::activePopupWidget(), menu) << c.keys;
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }
}

TEST_F(PageKeys, OpensInItsFirstFieldAndTabReachesTheToolbarsActions) {
    TFComPort page(ctx);
    showActive(page);
    EXPECT_EQ(QApplication::focusWidget(), child<QComboBox>(page, "CmbComPort")) << "the page opens in its first field";
    QStringList reached;
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (const QString name = focusedAction(); !name.isEmpty() && !reached.contains(name)) reached << name;
    }
    reached.sort();
    EXPECT_EQ(reached, (QStringList{"acik", "aileri"}));
}

TEST_F(PageKeys, ReturnIsNextAndEscIsCloseOnTheCommunicationAndListPages) {
    struct Case {
        const char* page;
        Qt::Key key;
        int state;
    };
    const std::vector<Case> cases = {
        {"communication", Qt::Key_Return, kWizardPage2},
        {"communication", Qt::Key_Enter, kWizardPage2},
        {"communication", Qt::Key_Escape, kWizardLeave},
        {"target list", Qt::Key_Return, kWizardPage3},
        {"target list", Qt::Key_Escape, kWizardLeave},
    };
    for (const Case& c : cases) {
        g.comPortNumber = kSimulatedCom;
        std::unique_ptr<WizardPage> page;
        QWidget* field = nullptr;
        if (std::string(c.page) == "communication") {
            page = std::make_unique<TFComPort>(ctx);
            page->setState(kWizardPage1);
            field = child<QComboBox>(*page, "CmbBaudRate");
        } else {
            page = std::make_unique<TFZETList>(ctx);
            page->setState(kWizardPage2);
            field = child<QSpinBox>(*page, "spnOne");
        }
        showActive(*page);
        field->setFocus();
        QTest::keyClick(field, c.key);
        EXPECT_EQ(page->state(), c.state) << c.page << " " << c.key;
        EXPECT_FALSE(page->isVisible()) << c.page << " " << c.key;
    }
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(PageKeys, ReturnOnAFocusedToolbarButtonPressesThatButton) {
    TFZETList page(ctx);
    page.setState(kWizardPage2);
    showActive(page);
    auto* back = qobject_cast<QToolButton*>(child<QToolBar>(page, "ToolBar1")->widgetForAction(child<QAction>(page, "aGeri")));
    ASSERT_NE(back, nullptr);
    back->setFocus();
    QTest::keyClick(back, Qt::Key_Return);
    EXPECT_EQ(page.state(), kWizardPage1) << "Back, not the page's Next";
}

class BiosLoaderKeys : public test::DemoLineGuiTest {
protected:
    BiosLoaderKeys() {
        const auto bytes = sim::biosFileBytes(sim::makeBiosImage50("5.70"), sim::kBiosLayout50);
        test::writeFileBytes(file, std::string(bytes.begin(), bytes.end()));
    }
    const std::filesystem::path file = dir.path() / "keys.zet";
};

// Return on the file's field starts the list load; Esc and the close box during the load are refused,
// Esc afterwards closes the page.
TEST_F(BiosLoaderKeys, ReturnStartsTheLoadAndEscClosesOnlyWhenItHasEnded) {
    g.targetList.addresses = {3};
    TFBiosLoader page(ctx);
    page.setFileChooser([](QWidget*, const QString&) {
        ADD_FAILURE() << "Return pressed the file group's Open button";
        return QString();
    });
    page.setState(kWizardPage3);
    showActive(page);
    auto* name = child<QLineEdit>(page, "editFileName");
    name->setText(qs(file.string()));
    name->setFocus();
    bool openDuringLoad = false;
    QTimer::singleShot(0, &page, [&] {
        QTest::keyClick(&page, Qt::Key_Escape);
        page.close();
        openDuringLoad = page.isVisible();
    });
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(openDuringLoad);
    ASSERT_FALSE(recorder.messages.empty()) << "the load ran and showed its summary";
    EXPECT_EQ(recorder.messages.back().text, QString::fromUtf8("ZET 3-----Tamam\r"));
    EXPECT_EQ(page.state(), kWizardPage3);
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_EQ(page.state(), kWizardLeave);
    EXPECT_FALSE(page.isVisible());
}

}  // namespace
}  // namespace zet
