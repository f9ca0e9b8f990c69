// The remote-access page offscreen on the demo line: its keypad buttons press their keys on the
// terminal, a tick mirrors the terminal's display, a terminal that does not answer blanks it, and
// "Parametre Ekranı" types the eleven keys that open the parameter screen.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>

#include "core/pages/monitor/RemoteAccess.h"
#include "core/protocol/ProtocolCatalogue.h"
#include "gui/pages/monitor/RmtZET.h"
#include "gui/shell/QtText.h"
#include "support/GuiTestSupport.h"

namespace zet {
namespace {

using test::child;
using test::trigger;

// Drives the remote-access page against simulated terminals and compares what its widgets show
// with what the terminal itself holds: its pressed keys, its display and the commands it took. The
// page takes its address from g.targetAddress when it is built, so a test that wants another start
// than the fixture's 1 sets it first. Polling is stepped by calling Timer1Timer directly, which
// makes each check follow exactly one tick.
class RemotePageTest : public test::DemoLineGuiTest {
protected:
    RemotePageTest() { g.targetAddress = 1; }
    sim::SimTerminal& terminal(std::uint8_t address) { return *line->find(address); }
    QString lineText(const TFRmtZET& page, int n) { return child<QLabel>(page, ("lbl" + std::to_string(n)).c_str())->text(); }
};

TEST_F(RemotePageTest, StartsOnTheTargetAddressWithAnEmptyDisplayAndTheKeypadCaptioned) {
    // Replaces the fixture's 1 before the page is built, so the checks below can show that 0
    // reaches the spin box unchanged.
    g.targetAddress = 0;
    TFRmtZET page(ctx);
    EXPECT_EQ(page.windowTitle(), "Uzak Erişim");
    auto* address = child<QSpinBox>(page, "spnAdres");
    EXPECT_EQ(address->minimum(), 0);
    EXPECT_EQ(address->maximum(), 255);
    EXPECT_EQ(address->value(), 0) << "0 stays 0 here";
    EXPECT_EQ(child<QTimer>(page, "Timer1")->interval(), 50);
    EXPECT_TRUE(page.statusTimerActive());
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(lineText(page, n), "") << n;
    EXPECT_EQ(child<QPushButton>(page, "b1")->text(), "1\nABC");
    EXPECT_EQ(child<QPushButton>(page, "b9")->text(), "9\nYZ");
    EXPECT_EQ(child<QPushButton>(page, "cxButton21")->text(), "GİRİŞ");
    EXPECT_EQ(child<QAction>(page, "aPrmEkran")->text(), "Parametre Ekranı");
    page.show();
    EXPECT_EQ(page.minimumSize(), page.maximumSize()) << "the window cannot be resized";
}

TEST_F(RemotePageTest, TheTickCounterOutlivesThePage) {
    const auto identities = [this] {
        const auto& taken = terminal(1).commandsTaken();
        return std::count(taken.begin(), taken.end(), cmd::kReadIdentity);
    };
    {
        TFRmtZET first(ctx);
        for (int n = 0; n < 15; ++n) first.Timer1Timer();
    }
    TFRmtZET again(ctx);
    EXPECT_EQ(child<QLabel>(again, "lblhw")->parentWidget(), child<QWidget>(again, "GBZETAdres"));
    const auto opened = identities();
    for (int n = 0; n < 5; ++n) again.Timer1Timer();
    EXPECT_EQ(identities(), opened);
    again.Timer1Timer();  // the 21st tick since the program started
    EXPECT_EQ(identities(), opened + 1);
}

TEST_F(RemotePageTest, EachKeyButtonPressesItsKeyOnTheTerminal) {
    TFRmtZET page(ctx);
    // A reference into the terminal's own state, so it sees later clicks, and clearing it in the
    // loop clears the terminal's list. Each click must then leave exactly one code; a double press
    // or a leftover fails.
    auto& pressed = terminal(1).state().basic.pressedKeys;
    for (const RemoteKey& key : remoteKeys()) {
        pressed.clear();
        child<QPushButton>(page, key.objectName)->click();
        EXPECT_EQ(std::vector<std::uint8_t>(pressed.begin(), pressed.end()), std::vector<std::uint8_t>{key.code})
            << key.objectName;
    }
}

TEST_F(RemotePageTest, ATickMirrorsTheTerminalsDisplayAndAMissingTerminalBlanksIt) {
    TFRmtZET page(ctx);
    ASSERT_EQ(lineWorker.call([&] { return port.WriteDisplayLine(1, 1, "HAT 3   PRES 12     "); }), 0);
    ASSERT_EQ(lineWorker.call([&] { return port.WriteDisplayLine(1, 7, "Durum: ÇALIŞIYOR    "); }), 0);
    page.Timer1Timer();
    EXPECT_EQ(lineText(page, 1), "HAT 3   PRES 12     ");
    EXPECT_EQ(lineText(page, 2), QString(20, QLatin1Char(' ')));
    EXPECT_EQ(lineText(page, 7), "Durum: ÇALIŞIYOR    ");
    EXPECT_EQ(child<QLineEdit>(page, "txtStatus")->text(), qs(ResultText(g, 0)));
    EXPECT_EQ(child<QLabel>(page, "lblhw")->text(), qs(versionLabels(g).hardware));
    EXPECT_NE(child<QLabel>(page, "lblhw")->text(), "Donanım Versiyon");

    // Nobody answers at 99: its status read fails and the display goes blank.
    child<QSpinBox>(page, "spnAdres")->setValue(99);
    EXPECT_EQ(g.targetAddress, 99);
    EXPECT_EQ(child<QLabel>(page, "lblhw")->text(), "Donanım Versiyon");
    page.Timer1Timer();
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(lineText(page, n), "") << n;
    EXPECT_EQ(child<QLineEdit>(page, "txtStatus")->text(), qs(ResultText(g, kResultNoAnswer)));
}

TEST_F(RemotePageTest, TheParameterScreenActionTypesTheElevenKeys) {
    TFRmtZET page(ctx);
    // Counts what the terminal has taken so far, so that only the action's own commands are
    // compared. Matching exactly eleven key presses also shows that no status poll slipped in
    // between them.
    const std::size_t before = terminal(1).commandsTaken().size();
    const auto start = clock.now();
    trigger(page, "aPrmEkran");
    const auto& taken = terminal(1).commandsTaken();
    EXPECT_EQ(std::vector<std::uint8_t>(taken.begin() + static_cast<std::ptrdiff_t>(before), taken.end()),
              std::vector<std::uint8_t>(11, cmd::kPressKey));
    // 1,100 ms over eleven keys is an average of at least 100 ms a key.
    EXPECT_GE(clock.now() - start, std::chrono::milliseconds(1100));
    EXPECT_TRUE(terminal(1).state().basic.parameterScreen);
    EXPECT_TRUE(page.statusTimerActive());
    page.Timer1Timer();
    EXPECT_EQ(lineText(page, 1), "PARAMETRE EKRANI    ");
}

}  // namespace
}  // namespace zet
