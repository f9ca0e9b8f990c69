// The fast recording page driven offscreen on the demo line: the file chooser, an empty file name,
// a run with the page locked while it records and Stop putting the terminals back.

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

#include "core/shell/UDil.h"
#include "gui/pages/monitor/CntrRecordHizli.h"
#include "gui/shell/QtText.h"
#include "support/GuiTestSupport.h"

namespace zet {
namespace {

using test::child;
using test::trigger;

class RecordingPageTest : public test::DemoLineGuiTest {
protected:
    RecordingPageTest() {
        g.portMap.set(1, sim::kSimulatedDevice);
        g.comPortNumber = 1;
        g.baudIndex = kBaudIndex115200;
        g.targetList.addresses = {1, 3};
    }
    const std::string file = (dir.path() / "DI.dif").string();
};

TEST_F(RecordingPageTest, CreateFileFillsTheNameFromTheSaveDialog) {
    TFCntrRecordHizli page(ctx);
    EXPECT_EQ(page.windowTitle(), "Dijital Giriş Değerlerini Kaydet");
    EXPECT_EQ(child<QLabel>(page, "lblListe")->text(), "1-3");
    EXPECT_FALSE(child<QAction>(page, "aStop")->isEnabled());
    page.setFileChooser([&](QWidget*, const QString& filter, const QString&) {
        EXPECT_EQ(filter, QString::fromUtf8("Dijital Diriş Dosyası(*.dif);;Tüm Dosyalar (*.*)"));
        return qs(file);
    });
    child<QPushButton>(page, "btnOlustur")->click();
    EXPECT_EQ(child<QLineEdit>(page, "EditFileName")->text(), qs(file));
}

TEST_F(RecordingPageTest, AnEmptyFileNameAsksForOneAndSendsNothing) {
    TFCntrRecordHizli page(ctx);
    const auto taken = line->find(1)->commandsTaken().size();
    trigger(page, "aSayacli");
    EXPECT_EQ(recorder.texts(), std::vector<QString>{QString::fromUtf8("Sayaç Değerlerinin Kayıt Edileceği Dosya İsmi Giriniz")});
    EXPECT_EQ(line->find(1)->commandsTaken().size(), taken);
}

TEST_F(RecordingPageTest, RecordsUntilStopWithThePageLockedThenPutsTheTerminalsBack) {
    const std::array<std::int32_t, 5> before = line->find(3)->state().basic.counters;
    TFCntrRecordHizli page(ctx);
    child<QLineEdit>(page, "EditFileName")->setText(qs(file));
    bool checkedWhileRunning = false;
    // While the run goes on: only Stop is usable, and the page does not close.
    QTimer::singleShot(0, &page, [&] {
        EXPECT_TRUE(page.operationRunning());
        EXPECT_FALSE(child<QAction>(page, "aSayacli")->isEnabled());
        EXPECT_FALSE(child<QAction>(page, "aGeri")->isEnabled());
        EXPECT_FALSE(child<QAction>(page, "acik")->isEnabled());
        EXPECT_FALSE(child<QGroupBox>(page, "GBDosya")->isEnabled());
        EXPECT_TRUE(child<QAction>(page, "aStop")->isEnabled());
        EXPECT_FALSE(page.close());
        trigger(page, "aSayacli");  // a second click starts nothing
        checkedWhileRunning = true;
    });
    // Stop once the run has written its first data line (the terminals are the line's thread's
    // meanwhile: the test looks at what the run writes, not at the terminals).
    QTimer lookAtTheFile;
    QObject::connect(&lookAtTheFile, &QTimer::timeout, &page, [&] {
        const std::string written = test::readFileBytes(file);
        if (std::count(written.begin(), written.end(), '\n') < 2) return;
        lookAtTheFile.stop();
        trigger(page, "aStop");
    });
    lookAtTheFile.start(1);
    trigger(page, "aSayacli");

    EXPECT_TRUE(checkedWhileRunning);
    EXPECT_EQ(recorder.texts(), std::vector<QString>{qtext(g, UDil::sWaitForOperationEnd)});
    EXPECT_EQ(page.lastResult().end, RecordingEnd::Ended);
    EXPECT_GE(page.lastResult().cycles, 1);
    EXPECT_EQ(child<QLabel>(page, "lblIslem")->text(), QString::fromUtf8("İşlem Durduruldu"));
    EXPECT_EQ(child<QLabel>(page, "lblCevrim")->text(), QString::number(page.lastResult().cycles));
    EXPECT_FALSE(child<QAction>(page, "aStop")->isEnabled());
    EXPECT_TRUE(child<QAction>(page, "aSayacli")->isEnabled());
    EXPECT_TRUE(child<QGroupBox>(page, "GBDosya")->isEnabled());
    EXPECT_EQ(line->find(3)->state().basic.counters, before);
    const std::string bytes = test::readFileBytes(file);
    EXPECT_EQ(bytes.rfind("COM:1#", 0), 0u);
    const std::size_t dataStart = bytes.find("\r\n") + 2;
    const std::string firstData = bytes.substr(dataStart, bytes.find("\r\n", dataStart) - dataStart);
    EXPECT_NE(firstData.find("\t0A3\t0B3\t0C3\t0D3\t0E3\t"), std::string::npos) << "zeroed for the run: " << firstData;
    EXPECT_NE(bytes.find("\r\nCevrim:"), std::string::npos);
    EXPECT_EQ(settingsLine(g, kSettingsRecordFile), file);
}

}  // namespace
}  // namespace zet
