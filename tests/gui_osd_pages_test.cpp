// The OSD pages driven offscreen on the demo line, a fresh OSD unit behind terminal 2: the firmware
// loader (the file from the open button into settings line 5, a list load, refusals, Cancel while
// loading) and the test screen (Start loads the screen, the timer's tick sends the counter, Stop).

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <memory>

#include "gui/pages/hwtest/OsdZETBiosLoader.h"
#include "core/shell/WizardRunner.h"
#include "gui/pages/hwtest/OsdZETTest.h"
#include "gui/shell/QtText.h"
#include "sim/devices/OsdUnit.h"
#include "support/GuiTestSupport.h"

namespace zet {
namespace {

using test::child;
using test::trigger;

// Checks the two OSD pages from both ends: the texts, actions and messages on the page, and what
// the simulated unit behind terminal 2 has received. Counting the unit's frames is how a test
// proves that something was sent once, or not at all. Loads run to their end inside the click that
// starts them, so a Cancel, Stop or second Start during a load is hung on a progress signal or a
// zero timer beforehand.
constexpr std::uint8_t kDefinitionBlock = 0x71;

// A firmware file of `n` bytes whose sum is 0 modulo 256, or 1 when `spoilSum`.
std::string firmwareFile(std::size_t n, bool spoilSum = false) {
    // The generated image already has a sum of 0 modulo 256. Raising the last byte by one makes it
    // 1, even if that byte wraps from 255 to 0, and keeps the length.
    std::vector<std::uint8_t> bytes = sim::osd::makeFirmware("OSDZET 2.00", n);
    if (spoilSum) ++bytes.back();
    return std::string(bytes.begin(), bytes.end());
}

// Adds the OSD unit to the demo line fixture and keeps a handle to it, so a test can compare what
// a page reports with what the unit holds.
class OsdPageTest : public test::DemoLineGuiTest {
protected:
    // The unit already exists here, because members are built before the constructor body runs.
    OsdPageTest() { line->find(2)->state().basic.serialDevice = unit; }

    // The unit's image may be longer than the file, so only its first kLength bytes are returned.
    // The minimum keeps the range inside an image that is still shorter, for example before a
    // load.
    std::string loadedPart() const {
        const auto& image = unit->firmwareImage();
        return std::string(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(std::min(image.size(), kLength)));
    }

    // Not a multiple of 32: the last block is a short one.
    static constexpr std::size_t kLength = 100;
    // Shared between the fixture and the simulated terminal, so the test can read its counters
    // after the page has gone.
    const std::shared_ptr<sim::OsdUnit> unit = std::make_shared<sim::OsdUnit>();
    // Only a path: a test that needs the file writes it first.
    const std::filesystem::path file = dir.path() / "osdzet.eeprom";
};

TEST_F(OsdPageTest, LoaderTakesTheChosenFileIntoEveryUnitAndReports) {
    const std::string bytes = firmwareFile(kLength);
    test::writeFileBytes(file, bytes);
    g.targetList.addresses = {2};
    {
        TFOsdZETBiosLoader page(ctx);
        page.setFileChooser([&](QWidget*, const QString& filter) {
            EXPECT_EQ(filter, QString::fromUtf8("OSDZET Bios Dosyası (*.eeprom);;Tüm Dosyalar (*.*)"));
            return qs(file.string());
        });
        EXPECT_EQ(page.windowTitle(), QString::fromUtf8("OsdZET Bios Yükle"));
        EXPECT_EQ(child<QLabel>(page, "lblListe")->text(), "2");
        EXPECT_TRUE(child<QAction>(page, "aIptal")->isEnabled()) << "offered from the start";
        EXPECT_EQ(child<QLabel>(page, "zetAdr")->text(), "");
        EXPECT_TRUE(recorder.messages.empty()) << "the channel opens with the page";

        child<QPushButton>(page, "btnAc")->click();
        EXPECT_EQ(child<QLineEdit>(page, "editFileName")->text(), qs(file.string()));
        // The choice goes into the settings as soon as the file is picked, before a load is
        // started.
        EXPECT_EQ(g.SettingsList.at(kSettingsOsdBiosFile), file.string());
        EXPECT_TRUE(child<QLabel>(page, "lblDosyaBilgi")->text().contains("100")) << "the size is shown";

        trigger(page, "aBiosYukleAll");
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0].kind, MessageKind::Info);
        EXPECT_TRUE(recorder.messages[0].title.isEmpty());
        // Each unit's line ends in a carriage return, the single last one included.
        EXPECT_EQ(recorder.messages[0].text, "ZET 2-----Tamam\r");
        EXPECT_EQ(loadedPart(), bytes);
        // One restart for the one load, counted by the unit itself.
        EXPECT_EQ(unit->counters().restarts, 1u);
        EXPECT_TRUE(child<QAction>(page, "aBiosYukleAll")->isEnabled()) << "the actions come back after the load";
        EXPECT_FALSE(child<QAction>(page, "aIptal")->isEnabled()) << "and Iptal goes";
        EXPECT_EQ(child<QLabel>(page, "zetAdr")->text(), "2") << "the address alone";
        EXPECT_EQ(child<QLabel>(page, "lblSira")->text(), "1 / 1");

        trigger(page, "acik");
        EXPECT_EQ(page.state(), kWizardLeave);
        // Asked after the page was left but before it is destroyed, so it is the leaving that
        // closes the channel and not the destructor.
        EXPECT_EQ(core.channels.ChannelLastStatusCode(1), kChannelNotOpen) << "the page closes its channel";
    }
}

TEST_F(OsdPageTest, IptalWhileNoLoadRunsOnlyDisablesItself) {
    TFOsdZETBiosLoader page(ctx);
    page.show();
    trigger(page, "aIptal");
    EXPECT_FALSE(child<QAction>(page, "aIptal")->isEnabled());
    EXPECT_TRUE(page.isVisible());
    EXPECT_TRUE(child<QAction>(page, "aBiosYukleAll")->isEnabled());
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(OsdPageTest, LoaderRefusesANamelessOrDamagedFileAndSendsNothing) {
    struct Case {
        const char* name;
        std::string fileBytes;  // none: the file name is left empty
        MessageKind kind;
        const char* text;
    };
    // The two damaged files fail for different reasons: the spoilt sum keeps the length of 100 and
    // gives code 11, the one cut to 99 bytes gives code 10.
    const Case cases[] = {
        {"no file", "", MessageKind::Warning, "Bios Dosyası Bölümünden\nZET Bios Dosyasını Seçiniz."},
        {"bad sum", firmwareFile(kLength, true), MessageKind::Error, "Bozuk Dosya[11]"},
        {"cut short", firmwareFile(kLength).substr(0, kLength - 1), MessageKind::Error, "Bozuk Dosya[10]"},
    };
    g.targetList.addresses = {2};
    for (const Case& c : cases) {
        // Cleared for each case so that the count of one message belongs to this case alone.
        recorder.messages.clear();
        // The file name is the sixth entry, index 5, and is set before the page is built, since no
        // file chooser is used here.
        g.SettingsList = {"ZETTools", "", "", "", "", c.fileBytes.empty() ? "" : file.string()};
        if (!c.fileBytes.empty()) test::writeFileBytes(file, c.fileBytes);
        TFOsdZETBiosLoader page(ctx);
        trigger(page, "aBiosYukleAll");
        ASSERT_EQ(recorder.messages.size(), 1u) << c.name;
        EXPECT_EQ(recorder.messages[0].kind, c.kind) << c.name;
        EXPECT_EQ(recorder.messages[0].text, QString::fromUtf8(c.text)) << c.name;
        // Zero frames at the unit shows that the refusal comes before anything is sent, not after
        // a failed load.
        EXPECT_EQ(unit->counters().goodFrames, 0u) << c.name;
        EXPECT_TRUE(page.loader().lines().empty()) << c.name;
    }
}

TEST_F(OsdPageTest, CancelEndsTheListAfterTheUnitInHandAndCloseIsRefusedMeanwhile) {
    const std::string bytes = firmwareFile(kLength);
    test::writeFileBytes(file, bytes);
    // Address 3 would be next after the unit in hand. It must not be reached, so the report at the
    // end has one line.
    g.targetList.addresses = {2, 3};
    g.SettingsList = {"ZETTools", "", "", "", "", file.string()};
    TFOsdZETBiosLoader page(ctx);
    page.show();
    bool cancelled = false;
    QObject::connect(child<QProgressBar>(page, "PrgBarSetupYukle"), &QProgressBar::valueChanged, &page, [&](int) {
        // The signal comes again as the load goes on. The flag lets only the first change act, and
        // is set before the calls below.
        if (cancelled) return;
        cancelled = true;
        page.close();  // refused while loading
        trigger(page, "aIptal");
    });
    trigger(page, "aBiosYukleAll");
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[0].text, QString::fromUtf8("Önce Yüklemeyi İptal Ediniz"));
    // The unit being loaded is finished and reported as done, and the note about the cancel
    // follows its line.
    EXPECT_EQ(recorder.messages[1].text, QString::fromUtf8("ZET 2-----Tamam\rİşlem İptal Edildi"));
    EXPECT_TRUE(page.isVisible());
    EXPECT_EQ(loadedPart(), bytes) << "the unit in hand is never left with half an image";
    EXPECT_EQ(page.loader().lines().size(), 1u);
}

TEST_F(OsdPageTest, BothPagesOpenWithAnErrorWhenTheirPortDoesNotOpen) {
    g.comPortNumber = 3;  // nothing behind it
    {
        // Neither page is shown, so both errors come from the constructors, in the order in which
        // the pages are built.
        TFOsdZETBiosLoader loader(ctx);
        TFOsdZETTest screen(ctx);
    }
    EXPECT_EQ(recorder.texts(), (std::vector<QString>{QString::fromUtf8("Açılamadı:825"), QString::fromUtf8("COM3]Açılamadı")}));
    for (const auto& m : recorder.messages) EXPECT_EQ(m.kind, MessageKind::Error);
}

TEST_F(OsdPageTest, StartLoadsTheScreenOnceThenEachTickSendsTheCounterUntilStop) {
    g.targetList.addresses = {2};
    g.osdTestCounter = 41;  // where an earlier test left it
    TFOsdZETTest page(ctx);
    page.show();
    // Puts the names of the enabled actions into one string in a fixed order, so a single
    // comparison covers all four, the disabled ones included.
    const auto enabled = [&page] {
        QString out;
        for (const char* name : {"aGeri", "aBasla", "aDur", "acik"})
            if (child<QAction>(page, name)->isEnabled()) out += QString::fromLatin1(name) + ' ';
        return out.trimmed();
    };
    EXPECT_EQ(page.windowTitle(), QString::fromUtf8("OsdZET Test Ekranı"));
    EXPECT_EQ(child<QTimer>(page, "Timer1")->interval(), 5000);
    EXPECT_TRUE(page.refreshActive()) << "the counter runs from the opening";
    EXPECT_EQ(enabled(), "aGeri aBasla acik");

    // A second Start while the screen loads does nothing.
    QTimer::singleShot(0, &page, [&] { trigger(page, "aBasla"); });
    trigger(page, "aBasla");
    std::vector<std::uint8_t> definition;
    // Joins the blocks the unit has stored, so that they can be compared with the whole definition
    // without regard to how it was cut up.
    for (const auto& [address, block] : unit->definitionBlocks()) definition.insert(definition.end(), block.begin(), block.end());
    EXPECT_EQ(definition, osdTestScreenDefinition());
    EXPECT_EQ(unit->count(kDefinitionBlock), 4u) << "one load: three blocks and the check";
    EXPECT_EQ(enabled(), "aDur");
    EXPECT_TRUE(page.refreshActive());

    // Called directly, so the test need not wait for the 5-second interval.
    page.Timer1Timer();
    // The count goes on from the earlier 41 instead of starting at zero.
    EXPECT_EQ(g.osdTestCounter, 42);
    EXPECT_EQ(child<QLabel>(page, "lblCntr")->text(), "42");
    // At least two values are needed, because the next check steps back two from the end.
    ASSERT_GE(unit->lastValues().size(), 2u);
    EXPECT_EQ(std::vector<std::uint8_t>(unit->lastValues().end() - 2, unit->lastValues().end()),
              (std::vector<std::uint8_t>{0x01, 42}));
    EXPECT_TRUE(page.refreshActive());

    trigger(page, "aDur");
    EXPECT_FALSE(page.refreshActive());
    EXPECT_EQ(enabled(), "aGeri aBasla acik");
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(OsdPageTest, StopDuringTheScreenLoadEndsItAndTheRefreshAndTheLoadHoldsThePageOpen) {
    g.targetList.addresses = {2, 3};
    TFOsdZETTest page(ctx);
    page.show();
    // Stop comes at the window's first turn, before the first unit.
    QTimer::singleShot(0, &page, [&] {
        // Comes before Stop, so that the page is still loading when the close is tried.
        page.close();  // refused while loading
        trigger(page, "aDur");
    });
    trigger(page, "aBasla");
    EXPECT_TRUE(page.isVisible());
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, QString::fromUtf8("İşlem Bitmeden Sayfa Kapatılamaz"));
    // No definition frame reached terminal 2, the first in the list, so Stop took effect before
    // any unit was loaded.
    EXPECT_EQ(unit->count(kDefinitionBlock), 0u);
    // The refresh runs from the opening of the page, so Stop has to end it along with the load.
    EXPECT_FALSE(page.refreshActive());
    EXPECT_EQ(child<QLabel>(page, "lblCntr")->text(), "0");
    EXPECT_TRUE(child<QAction>(page, "aBasla")->isEnabled());
    EXPECT_FALSE(child<QAction>(page, "aDur")->isEnabled());
}

}  // namespace
}  // namespace zet
