// The four IT list pages driven offscreen on the demo line: the IT load with its file, first-value
// question, summary and Cancel; the reset pages with their data-loss question, summaries and the
// single-terminal actions that stay disabled.

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QRegularExpression>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <memory>

#include "core/protocol/ProtocolCatalogue.h"
#include "gui/pages/loading/FIFOReset.h"
#include "gui/pages/loading/ITFInitialValue.h"
#include "gui/pages/loading/ITLoad.h"
#include "gui/pages/loading/ITReset.h"
#include "gui/shell/QtText.h"
#include "sim/Scenario.h"
#include "support/GuiTestSupport.h"

namespace zet {
namespace {

using test::child;
using test::trigger;

// Where the table is expected to start in the simulated terminal's flash. The 300 bytes of the
// test file fill 0x4500 to 0x462B.
constexpr std::size_t kTable = 0x4500;
const QString kDataLossQuestion = QString::fromUtf8("Bu İşlem Veri Kaybına Neden Olabilir\rDevam Etmek İstediğinizden Emin Misiniz?");

class ItPagesTest : public test::DemoLineGuiTest {
protected:
    ItPagesTest() {
        bytes.resize(300);
        // The value wraps at 256: byte 0 is 1, byte 36 is 253 and byte 37 is 4. As 7 is odd, no
        // value returns within 256 bytes, so a block written a few bytes off can't match the file
        // by chance.
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
        test::writeFileBytes(file, std::string(bytes.begin(), bytes.end()));
    }
    // Returns a reference, and has to: the counts below call this twice, for begin() and for
    // end(), and both iterators must belong to the same vector. The address must exist on the
    // simulated line, as the result of find is not checked.
    const std::vector<std::uint8_t>& takenBy(int address) { return line->find(address)->commandsTaken(); }

    std::vector<std::uint8_t> bytes;
    // Initialised before the constructor's body writes the file, and after the base class has set
    // up dir.
    const std::filesystem::path file = dir.path() / "line3.itf";
};

TEST_F(ItPagesTest, LoadsTheChosenFileIntoTheListAndShowsTheSummary) {
    // One address more than the 20 that fit on a line of the label, so the text has to break
    // before 21.
    for (std::uint8_t a = 1; a <= 21; ++a) g.targetList.addresses.push_back(a);
    TFITLoad page(ctx);
    // Stands in for the file dialog. It runs only when btnAc is clicked further down, which is why
    // the first load attempt finds no file.
    page.setFileChooser([&](QWidget*, const QString& filter) {
        EXPECT_EQ(filter, "Interpreter Table Dosyası(*.itf)");
        return qs(file.string());
    });
    EXPECT_TRUE(child<QLabel>(page, "lblListe")->text().startsWith("1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-16-17-18-19-20-\n21"));
    EXPECT_TRUE(child<QRadioButton>(page, "radioFirstValueAlma")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(page, "chkRetry")->isChecked());
    EXPECT_TRUE(child<QAction>(page, "aIptal")->isEnabled()) << "there from the start";
    trigger(page, "aIptal");  // nothing to stop: the load below runs to its end

    trigger(page, "aITYukleAll");
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "IT dosyasının seçiniz") << "no file chosen yet";

    child<QPushButton>(page, "btnAc")->click();
    EXPECT_EQ(child<QLineEdit>(page, "EditFileName")->text(), qs(file.string()));
    // The choice is also kept in the settings; the Cancel test starts from that entry instead of
    // using the chooser.
    EXPECT_EQ(g.SettingsList.at(kSettingsItFile), file.string());

    // The first values: the question is asked, and the choice stays whatever the answer.
    child<QRadioButton>(page, "radioFirstValueAl")->click();
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[1].text, kDataLossQuestion);
    EXPECT_TRUE(child<QRadioButton>(page, "radioFirstValueAl")->isChecked());

    // Replaced after the page was built, so the load must read the list when it starts. The
    // terminal that fails stands in the middle, to show that the load carries on to 5.
    g.targetList.addresses = {3, 7, 5};
    trigger(page, "aITYukleAll");
    ASSERT_EQ(recorder.messages.size(), 3u);
    // Each row is a 10 character address field filled up with dashes and a result padded to 20:
    // "Tamam" takes 15 spaces, "Bağlantı Kopuk" takes 6.
    EXPECT_EQ(recorder.messages[2].text, QString::fromUtf8("ZET 3-----Tamam               \r"
                                                           "ZET 7-----Bağlantı Kopuk      \r"
                                                           "ZET 5-----Tamam               \r"))
        << "7 talks at 19,200 bit/s only";
    const auto& flash = line->find(5)->state().memory.flash;
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), flash.begin() + kTable));
    // Sent because the first-value option stayed selected, although the question above was
    // answered No.
    EXPECT_EQ(std::count(takenBy(5).begin(), takenBy(5).end(), cmd::kInitInterpreterValues), 1);
    EXPECT_EQ(child<QLabel>(page, "zetAdr")->text(), "5");
    // Counts places in the list, not successes: terminal 7 failed and is still counted.
    EXPECT_EQ(child<QLabel>(page, "lblSira")->text(), "3 / 3");
    // The last terminal's time left, at the pace of the two before it.
    EXPECT_TRUE(QRegularExpression("^\\d+:\\d\\d kaldı$").match(child<QLabel>(page, "lblKalan")->text()).hasMatch())
        << child<QLabel>(page, "lblKalan")->text().toStdString();
    EXPECT_TRUE(child<QAction>(page, "aIptal")->isEnabled()) << "not cancelled: as it was";
    EXPECT_EQ(child<QLabel>(page, "lblITIslem")->text(), "Tamam");
    EXPECT_TRUE(child<QAction>(page, "aITYukleAll")->isEnabled());
}

TEST_F(ItPagesTest, CancelStopsTheLoadAndCloseIsRefusedMeanwhile) {
    g.targetList.addresses = {1, 2};
    setSettingsLine(g, kSettingsItFile, file.string());
    TFITLoad page(ctx);
    page.show();
    EXPECT_EQ(child<QLineEdit>(page, "EditFileName")->text(), qs(file.string()));
    bool cancelled = false;
    // The load runs inside the trigger below, so the bar's signal is the way in while it is under
    // way. The label is checked too, because the bar may move outside the loading phase.
    QObject::connect(child<QProgressBar>(page, "PrgBarProcess"), &QProgressBar::valueChanged, &page, [&](int) {
        if (!cancelled && child<QLabel>(page, "lblITIslem")->text() == QString::fromUtf8("IT Dosyası Yükleniyor")) {
            // Set before the two calls, since the bar can move again while they run and would
            // otherwise repeat them.
            cancelled = true;
            page.close();  // refused while loading
            trigger(page, "aIptal");
        }
    });
    trigger(page, "aITYukleAll");
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[0].text, QString::fromUtf8("Önce Yüklemeyi İptal Ediniz"));
    // Only terminal 1 has a row. The run ended before 2, so the closing sentence follows directly,
    // without padding.
    EXPECT_EQ(recorder.messages[1].text,
              QString::fromUtf8("ZET 1-----İşlem İptal Edildi  \rİşlem İptal Edildi"));
    EXPECT_TRUE(page.isVisible());
    EXPECT_EQ(std::count(takenBy(1).begin(), takenBy(1).end(), cmd::kRestart), 0) << "no restart on a table with holes";
    EXPECT_TRUE(takenBy(2).empty());
    EXPECT_FALSE(child<QAction>(page, "aIptal")->isEnabled()) << "until the next load";
}

// The three pages that wipe data, each from its list action: No sends nothing, Yes works the list.
struct ResetPageCase {
    // Becomes the last part of the test's name, so it must be unique and use only letters, digits
    // and underscores.
    const char* name;
    // A factory rather than a page, because the cases are registered before any fixture, and so
    // any AppContext, exists.
    std::function<std::unique_ptr<ItListPage>(AppContext&)> make;
    const char* listAction;
    const char* singleAction;  // stays disabled; none on the initial-value page
    const char* caption;
    std::uint8_t ownCommand;  // the command that tells the pages' lists apart
    // The text of zetAdr before any run: empty on the IT reset page, the target address 4 on the
    // other two.
    const char* shownAddressAtCreation;
};

class ResetPagesTest : public ItPagesTest, public ::testing::WithParamInterface<ResetPageCase> {};

TEST_P(ResetPagesTest, AskFirstThenWorkTheListAndSummarise) {
    const ResetPageCase& c = GetParam();
    // 3 answers and 41 doesn't, so one run covers both outcomes. The target address 4 is outside
    // the list, so the address shown at creation can't be mistaken for a list entry.
    g.targetList.addresses = {3, 41};
    g.targetAddress = 4;
    const auto page = c.make(ctx);
    EXPECT_EQ(page->windowTitle(), QString::fromUtf8(c.caption));
    EXPECT_EQ(child<QLabel>(*page, "zetAdr")->text(), c.shownAddressAtCreation);
    if (c.singleAction) {
        EXPECT_FALSE(child<QAction>(*page, c.singleAction)->isEnabled());
    }

    trigger(*page, c.listAction);  // answered No
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, kDataLossQuestion);
    EXPECT_TRUE(takenBy(3).empty()) << "No sends nothing";

    // One Yes for one question. The second trigger then adds two messages, the question at index 1
    // and the summary at index 2, which makes three in all.
    recorder.answers = {kAnswerYes};
    trigger(*page, c.listAction);
    ASSERT_EQ(recorder.messages.size(), 3u);
    EXPECT_EQ(recorder.messages[2].text.section('\r', 0, 0), QString::fromUtf8("ZET 3-----Tamam               "));
    EXPECT_TRUE(recorder.messages[2].text.section('\r', 1, 1).startsWith("ZET 41----")) << "41 never answers";
    EXPECT_NE(recorder.messages[2].text.section('\r', 1, 1), QString::fromUtf8("ZET 41----Tamam               "));
    // Counts over the whole test, so it also confirms that the attempt answered No added nothing.
    EXPECT_EQ(std::count(takenBy(3).begin(), takenBy(3).end(), c.ownCommand), 1);
    EXPECT_EQ(child<QLabel>(*page, "zetAdr")->text(), "41");
    EXPECT_EQ(child<QLabel>(*page, "lblSira")->text(), "2 / 2");
    if (c.singleAction) {
        EXPECT_FALSE(child<QAction>(*page, c.singleAction)->isEnabled()) << "still disabled";
    }
    EXPECT_TRUE(child<QAction>(*page, c.listAction)->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    EachPage, ResetPagesTest,
    ::testing::Values(
        ResetPageCase{"ItReset", [](AppContext& ctx) { return std::make_unique<TFITReset>(ctx); }, "aITResetAll",
                      "aITReset", "IT Reset", cmd::kEraseFlashSectors, ""},
        ResetPageCase{"FifoReset", [](AppContext& ctx) { return std::make_unique<TFFIFOReset>(ctx); },
                      "aFIFOResetAll", "aFIFOReset", "FIFO Reset", cmd::kDeleteFifoRecords, "4"},
        ResetPageCase{"InitialValues", [](AppContext& ctx) { return std::make_unique<TFITFInitialValue>(ctx); },
                      "aITFInitialValue", nullptr, "ITF İlkdeğer Yükle", cmd::kInitInterpreterValues, "4"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zet
