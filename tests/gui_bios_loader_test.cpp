// The BIOS list loader page driven offscreen on the demo line: the file from the open button into
// settings line 1, a list load with its summary, and Cancel during a load.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "gui/pages/loading/BiosLoader.h"
#include "gui/shell/QtText.h"
#include "sim/Scenario.h"
#include "sim/state/BiosImage.h"
#include "support/GuiTestSupport.h"

namespace zet {
namespace {

using test::child;
using test::trigger;

class BiosLoaderPageTest : public test::DemoLineGuiTest {
protected:
    BiosLoaderPageTest() {
        const auto bytes = sim::biosFileBytes(sim::makeBiosImage50("5.70"), sim::kBiosLayout50);
        test::writeFileBytes(file, std::string(bytes.begin(), bytes.end()));
    }

    // Initialised before the constructor's body runs, which writes the image to this path.
    const std::filesystem::path file = dir.path() / "new.zet";
};

TEST_F(BiosLoaderPageTest, LoadsTheListAndShowsTheSummary) {
    // Out of numeric order on purpose: the list is loaded and summarised as given, so 3 is the
    // last address on the page.
    g.targetList.addresses = {12, 7, 3};
    TFBiosLoader page(ctx);
    page.setFileChooser([&](QWidget*, const QString& filter) {
        EXPECT_EQ(filter, QString::fromUtf8("ZET Bios Dosyası (*.zet);;Tüm Dosyalar (*.*)"));
        return qs(file.string());
    });
    EXPECT_EQ(child<QComboBox>(page, "CmbZetVer")->currentText(), "ZET 5.0");
    EXPECT_EQ(child<QLabel>(page, "lblListe")->text(), "12-7-3");
    EXPECT_TRUE(child<QCheckBox>(page, "chkRetry")->isChecked());
    EXPECT_TRUE(child<QAction>(page, "aIptal")->isEnabled()) << "there from the start";
    trigger(page, "aIptal");  // nothing to stop: the load below runs to its end

    child<QPushButton>(page, "btnAc")->click();
    EXPECT_EQ(child<QLineEdit>(page, "editFileName")->text(), qs(file.string()));
    EXPECT_EQ(g.SettingsList.at(kSettingsBiosFile), file.string());
    EXPECT_TRUE(child<QLabel>(page, "lblDosyaBilgi")->text().contains("61")) << "the size is shown";

    trigger(page, "aBiosYukleAll");
    ASSERT_EQ(recorder.messages.size(), 1u);
    // Dashes fill the name to ten characters, four after "ZET 12" and five after "ZET 7". The lost
    // connection at 7 does not end the list: 3 is still loaded.
    EXPECT_EQ(recorder.messages[0].text,
              QString::fromUtf8("ZET 12----Tamam\rZET 7-----Bağlantı Kopuk\rZET 3-----Tamam\r"))
        << "7 talks at 19,200 bit/s only";
    EXPECT_EQ(line->find(3)->state().softwareIdentity.substr(0, 12), "BIOS    5.70");
    EXPECT_FALSE(line->find(12)->state().setupMode);
    EXPECT_EQ(child<QLabel>(page, "zetAdr")->text(), "3");
    EXPECT_EQ(child<QLabel>(page, "lblSira")->text(), "3 / 3");
    EXPECT_TRUE(QRegularExpression("^\\d+:\\d\\d kaldı$").match(child<QLabel>(page, "lblKalan")->text()).hasMatch())
        << "the time left beside the place";
    EXPECT_TRUE(child<QAction>(page, "aIptal")->isEnabled()) << "not cancelled: as it was";
}

TEST_F(BiosLoaderPageTest, CancelEndsTheListAndCloseIsRefusedMeanwhile) {
    g.targetList.addresses = {1, 2};
    // The second entry is the BIOS file, so this page needs no file chooser.
    g.SettingsList = {"ZETTools", file.string(), "", "", "", ""};
    TFBiosLoader page(ctx);
    page.show();
    int progressSteps = 0;
    QObject::connect(child<QProgressBar>(page, "PrgBarSetupYukle"), &QProgressBar::valueChanged, &page, [&](int) {
        // Equality makes this happen once, on the 50th change, well inside the first terminal's
        // load. The close is tried before the cancel, while the load is still active.
        if (++progressSteps == 50) {
            page.close();  // refused while loading
            trigger(page, "aIptal");
        }
    });
    trigger(page, "aBiosYukleAll");
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[0].text, QString::fromUtf8("Önce Yüklemeyi İptal Ediniz"));
    // The summary stops at the cancelled terminal: 2 was not begun and has no line.
    EXPECT_EQ(recorder.messages[1].text, QString::fromUtf8("ZET 1-----İşlem İptal Edildi\rİşlem İptal Edildi"));
    EXPECT_TRUE(page.isVisible());
    EXPECT_EQ(page.loader().lines().size(), 1u);
    // Unlike after a load that ran to its end, where the button stays enabled.
    EXPECT_FALSE(child<QAction>(page, "aIptal")->isEnabled()) << "until the next load";
}

}  // namespace
}  // namespace zet
