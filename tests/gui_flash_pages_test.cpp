// The flash write and read pages driven offscreen on the demo line: the file chosen through the page's
// dialog, the transfer with its progress figures, the actions and the close refused while it runs, and
// the status timer that a failed version read leaves stopped.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <algorithm>

#include "core/formats/FlashDump.h"
#include "gui/pages/memory/FlashRead.h"
#include "gui/pages/memory/FlashWrite.h"
#include "gui/shell/QtText.h"
#include "sim/Scenario.h"
#include "support/GuiTestSupport.h"

namespace zet {
namespace {

using test::child;
using test::trigger;

// An address with no terminal that answers, used to make the version read fail.
constexpr int kSilentAddress = 99;

class FlashPagesTest : public test::DemoLineGuiTest {
protected:
    // Gives access to the terminal's live flash, both to prepare what a read should find and to
    // check what a write left.
    sim::LazyMemory& flashOf(int address) { return line->find(static_cast<std::uint8_t>(address))->state().memory.flash; }

    // While the transfer runs: what the bar showed, whether the page could be closed or started again.
    template <class Page>
    void watchWhileRunning(Page& page, const char* action) {
        // The page is also the receiver, so the connection ends with it and the references
        // captured here are not used after it is gone.
        QObject::connect(child<QProgressBar>(page, "PrgBarSetupYukle"), &QProgressBar::valueChanged, &page, [&page, action, this](int) {
            // The bar can change outside a transfer too, for instance when it is set back to zero;
            // such changes are not recorded.
            if (!page.operationRunning()) return;
            formats.push_back(child<QProgressBar>(page, "PrgBarSetupYukle")->text());
            if (closeTried) return;
            // Set before the close is tried, so the later steps of the bar only add their text and
            // the refusal is shown once.
            closeTried = true;
            timerStoppedWhileRunning = !page.statusTimerActive();
            actionDisabledWhileRunning = !child<QAction>(page, action)->isEnabled();
            page.close();  // refused while it works
        });
    }

    QStringList formats;
    bool closeTried = false;
    bool timerStoppedWhileRunning = false;
    bool actionDisabledWhileRunning = false;
};

TEST_F(FlashPagesTest, WritePageWritesTheChosenFileFromTheStartAddress) {
    std::string bytes(1000, '\0');
    // Neighbouring bytes differ by 13 and the pattern repeats only after 256, so a block of 128
    // put in the wrong place would show. It begins 5, 18, 31.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13 + 5);
    const auto file = dir.path() / "kodlar.msj";
    test::writeFileBytes(file, bytes);
    g.targetAddress = 5;
    TFFlashWrite page(ctx);
    page.show();
    EXPECT_EQ(page.windowTitle(), "Flasha Dosya Yaz");
    auto* start = child<QSpinBox>(page, "spnFlashAdrWrite");
    EXPECT_EQ(start->value(), 128);
    // The spin box lifts a value below its minimum to the minimum, so 0 ends up as 128.
    start->setValue(0);
    EXPECT_EQ(start->value(), 128) << "sector 0 cannot be chosen";
    EXPECT_EQ(start->maximum(), 524288);

    // No file has been chosen yet, so this gives only the request to choose one.
    trigger(page, "aFlashYaz");
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "Flash Belleğe Yüklenecek Dosyayı Seçiniz");

    page.setFileChooser([&](QWidget*, const QString& filter) {
        EXPECT_EQ(filter, "Hata Dosyası (*.msj);;Printer Dosyası (*.prn);;Metin Belgeleri(*.txt);;Tüm Belgeler(*.*)");
        return qs(file.string());
    });
    child<QPushButton>(page, "btnOpen")->click();
    EXPECT_EQ(child<QLineEdit>(page, "EditFileName")->text(), qs(file.string()));
    start->setValue(4096);
    // Connected after the attempt without a file, so it watches the real transfer alone.
    watchWhileRunning(page, "aFlashYaz");
    trigger(page, "aFlashYaz");

    // In order: the request for a file, the refused close and the completed transfer.
    ASSERT_EQ(recorder.messages.size(), 3u);
    EXPECT_EQ(recorder.messages[1].text, "İşlem Bitmeden Sayfa Kapatılamaz");
    EXPECT_EQ(recorder.messages[2].text, "ZET Flash Yüklemesi Tamamlandı");
    EXPECT_TRUE(page.isVisible());
    EXPECT_TRUE(timerStoppedWhileRunning);
    EXPECT_TRUE(actionDisabledWhileRunning);
    EXPECT_TRUE(std::any_of(formats.begin(), formats.end(), [](const QString& f) { return f.contains("B/s") && f.contains("kaldı"); }))
        << formats.join(" | ").toStdString();
    const auto& flash = flashOf(5);
    // char may be signed, so a file byte above 127 has to be converted before it is compared with
    // the flash.
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), flash.begin() + 4096,
                           [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
    // The 1000 bytes fill 4096 to 5095. Address 5096 must still read as erased flash, so the
    // unused rest of the last block did not alter it.
    EXPECT_EQ(flash[4096 + 1000], 0xFF) << "nothing past the file's end";
    EXPECT_EQ(child<QProgressBar>(page, "PrgBarSetupYukle")->value(), 0);
    EXPECT_TRUE(page.statusTimerActive());
    EXPECT_TRUE(child<QAction>(page, "aFlashYaz")->isEnabled());

    // A terminal that does not answer the version read: the page stops polling it.
    child<QSpinBox>(page, "spnAdres")->setValue(kSilentAddress);
    trigger(page, "aFlashYaz");
    ASSERT_EQ(recorder.messages.size(), 4u);
    EXPECT_EQ(recorder.messages[3].kind, MessageKind::Error);
    EXPECT_EQ(recorder.messages[3].text, QString::fromUtf8("Bağlantı Kopuk"));
    // The opposite of the case above: a version read without an answer leaves the status timer
    // off, so the page does not go on asking a silent terminal.
    EXPECT_FALSE(page.statusTimerActive());
}

TEST_F(FlashPagesTest, ReadPageWritesWholeBlocksOfLinesIntoTheCreatedFile) {
    auto& flash = flashOf(5);
    // Address 128 + i holds i + 65, cut to a byte. Address 128 therefore holds 65 and address 255
    // holds 192, the first and last values checked in the file below.
    for (std::size_t i = 0; i < 256; ++i) flash[128 + i] = static_cast<std::uint8_t>(i + 65);
    const auto file = dir.path() / "zet5.txt";
    g.targetAddress = 5;
    TFFlashRead page(ctx);
    page.show();
    EXPECT_EQ(page.windowTitle(), "Flashdan Oku");
    auto* start = child<QSpinBox>(page, "spnFlashAdrRead");
    auto* length = child<QSpinBox>(page, "spnFlashLength");
    EXPECT_EQ(start->minimum(), 0);
    EXPECT_EQ(length->minimum(), 64);
    EXPECT_EQ(length->value(), 64);
    EXPECT_EQ(length->singleStep(), 64);
    // By default Qt moves a spin box ten single steps on Page Up, which would be 640 here. The
    // page has a large step of 256 instead, giving 320.
    QTest::keyClick(length, Qt::Key_PageUp);
    EXPECT_EQ(length->value(), 64 + 256) << "Page Up: the large increment";

    trigger(page, "aFlashOku");
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "Flash bellekden okunan okunan bilgilerin yazılacağı dosyayı seçiniz");

    page.setFileChooser([&](QWidget*, const QString& filter) {
        EXPECT_EQ(filter, "Metin Belgeleri (*.txt);;Tüm Dosyalar (*.*)");
        return qs(file.string());
    });
    child<QPushButton>(page, "btnOlustur")->click();
    EXPECT_EQ(child<QLineEdit>(page, "EditFileName")->text(), qs(file.string()));
    start->setValue(128);
    // 100 is not a multiple of 64, so the read is rounded up to two blocks, which makes 128 bytes.
    length->setValue(100);
    watchWhileRunning(page, "aFlashOku");
    trigger(page, "aFlashOku");

    ASSERT_EQ(recorder.messages.size(), 2u) << "a read that worked asks nothing";
    EXPECT_EQ(recorder.messages[1].text, "İşlem Bitmeden Sayfa Kapatılamaz");
    EXPECT_EQ(child<QLabel>(page, "lblSonuc")->text(), "128 bayt dosyaya yazıldı: " + qs(file.string()));
    EXPECT_TRUE(timerStoppedWhileRunning);
    EXPECT_TRUE(actionDisabledWhileRunning);
    const std::string text = test::readFileBytes(file);
    // Two heading lines and then one line for each of the 128 bytes.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + 128);
    // 50 characters are the two heading lines of 17 and the first data line of 16, line ends
    // included.
    EXPECT_EQ(text.substr(0, 50), " Adres    Veri \r\n-------   -----\r\n[   128] =  65\r\n");
    // Each data line is 16 characters long, so this is the last one. The address 255 comes from
    // 128 + 127.
    EXPECT_EQ(text.substr(text.size() - 16), flashDumpLine(255, 192));
    EXPECT_TRUE(page.statusTimerActive());

    // Hardware 4.0 has no flash to read; a silent terminal stops the polling.
    child<QSpinBox>(page, "spnAdres")->setValue(4);
    trigger(page, "aFlashOku");
    ASSERT_EQ(recorder.messages.size(), 3u);
    EXPECT_EQ(recorder.messages[2].text, QString::fromUtf8("Tanımsız Komut"));
    // This terminal did answer the version read and only lacks the command, so the polling goes
    // on.
    EXPECT_TRUE(page.statusTimerActive());
    child<QSpinBox>(page, "spnAdres")->setValue(kSilentAddress);
    trigger(page, "aFlashOku");
    ASSERT_EQ(recorder.messages.size(), 4u);
    EXPECT_EQ(recorder.messages[3].kind, MessageKind::Plain) << "the plain message box";
    EXPECT_EQ(recorder.messages[3].title, "");
    EXPECT_EQ(recorder.messages[3].text, QString::fromUtf8("Bağlantı Kopuk"));
    EXPECT_FALSE(page.statusTimerActive());
}

}  // namespace
}  // namespace zet
