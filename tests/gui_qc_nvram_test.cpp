// The QC error-code pages and the NVRAM page driven offscreen on the demo line: the file chosen through
// the page's dialog and remembered, a load and a read-back, the NVRAM input check that names the bad
// edit, a read that fills the edits and one that fails and leaves them empty.

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <array>

#include "core/formats/QcErrorCodes.h"
#include "gui/pages/memory/FlashReadKK.h"
#include "gui/pages/memory/FlashWriteKK.h"
#include "gui/pages/memory/NVRAM2.h"
#include "gui/shell/QtText.h"
#include "sim/Scenario.h"
#include "support/GuiTestSupport.h"

namespace zet {
namespace {

using test::child;
using test::trigger;

constexpr int kNvramAddress = 5;  // holds 1..8 on the demo line
// An address where no terminal answers, used to make a read fail.
constexpr int kNobody = 99;

class QcNvramPagesTest : public test::DemoLineGuiTest {
protected:
    // The address must be one on the demo line, because the found terminal is dereferenced at
    // once. The reference gives the current state, also after a page has written.
    sim::TerminalState& terminal(int address) { return line->find(static_cast<std::uint8_t>(address))->state(); }
    // Collects txtNVRAM0 to txtNVRAM7 in order, so the index in the array is also the number that
    // the page's messages use.
    std::array<QLineEdit*, 8> edits(QWidget& page) {
        std::array<QLineEdit*, 8> all{};
        for (int i = 0; i < 8; ++i) all[static_cast<std::size_t>(i)] = child<QLineEdit>(page, qPrintable(QStringLiteral("txtNVRAM%1").arg(i)));
        return all;
    }
};

TEST_F(QcNvramPagesTest, TheQcPagesLoadTheChosenFileAndReadItBack) {
    const auto source = dir.path() / "hatalar.msj";
    test::writeFileBytes(source, "Çizik\r\nEzik\r\n");
    g.targetAddress = 1;
    {
        TFFlashWriteKK page(ctx);
        page.show();
        EXPECT_EQ(page.windowTitle(), "Flash Bellege KK  Hata Kodlarını Yaz");
        // Triggered first with no file name, which must only ask for one. The same action is
        // repeated below once a file has been chosen.
        trigger(page, "aHataKoduYaz");
        EXPECT_EQ(recorder.texts(), std::vector<QString>{"KK Hata Kodu Dosya İsmini Giriniz"});
        page.setFileChooser([&](QWidget*, const QString& filter) {
            EXPECT_EQ(filter, "Hata Dosyası (*.msj);;Printer Dosyası (*.prn);;Metin Dosyaları(*.txt);;Tüm Dosyalar (*.*)");
            return qs(source.string());
        });
        child<QPushButton>(page, "btnAc")->click();
        EXPECT_EQ(settingsLine(g, kSettingsQcFile), source.string()) << "the file is remembered";
        trigger(page, "aHataKoduYaz");
        EXPECT_EQ(recorder.texts().back(), "KK Hata Kodu Yüklemesi Tamamlandı");
        EXPECT_EQ(recorder.messages.back().title, "Bilgi");
    }
    {
        // A second page, built after the first is gone, can know the name only from the saved
        // settings. It has it without being shown.
        TFFlashWriteKK again(ctx);
        EXPECT_EQ(child<QLineEdit>(again, "EditFileName")->text(), qs(source.string()));
    }

    const auto back = dir.path() / "geri.txt";
    TFFlashReadKK read(ctx);
    read.show();
    read.setFileChooser([&](QWidget*, const QString&) { return qs(back.string()); });
    child<QPushButton>(read, "btnOlustur")->click();
    trigger(read, "aFlashOku");
    EXPECT_EQ(recorder.texts().back(), "KK Hata Dosyası Oluşturuldu");
    const std::string text = test::readFileBytes(back);
    // The source file has two lines, but the read-back writes all kQcEntryCount entries, each
    // padded to its full length and followed by a line break of two bytes.
    ASSERT_EQ(text.size(), kQcEntryCount * (kQcEntryLength + 2));
    // "Çizik" takes 5 bytes in code page 1254, so 15 spaces and the line break make 22. The hex
    // escape ends at the "i" because that is no hex digit; a letter from a to f there would be
    // read as part of it.
    EXPECT_EQ(text.substr(0, 22), "\xC7izik               \r\n") << "as the terminal holds it: code page 1254";
    EXPECT_TRUE(read.statusTimerActive());
}

TEST_F(QcNvramPagesTest, TheNvramPageChecksItsEditsBeforeItSendsAnything) {
    g.targetAddress = kNvramAddress;
    TFNVRAM2 page(ctx);
    page.show();
    EXPECT_EQ(page.windowTitle(), "NVRAM");
    child<QPushButton>(page, "btnNVRAMoku")->click();
    QStringList shown;
    for (QLineEdit* e : edits(page)) shown << e->text();
    EXPECT_EQ(shown.join(","), "1,2,3,4,5,6,7,8");

    edits(page)[3]->clear();
    // Typed key by key because setText() bypasses a line edit's validator. The letters are dropped
    // and the fourth digit is refused, which leaves 256: three digits, but one more than a byte
    // holds, so the check at writing has to catch it.
    QTest::keyClicks(edits(page)[3], "2a5x61");
    EXPECT_EQ(edits(page)[3]->text(), "256") << "only three digits can be typed";
    child<QPushButton>(page, "btnNVRAMyaz")->click();
    EXPECT_EQ(recorder.texts(), std::vector<QString>{"NVRAM 3 Hatalı değer girişi"});

    edits(page)[3]->setText("40");
    recorder.answers = {kAnswerYes};
    child<QPushButton>(page, "btnNVRAMyaz")->click();
    EXPECT_EQ(terminal(kNvramAddress).memory.nvram, (std::vector<std::uint8_t>{1, 2, 3, 40, 5, 6, 7, 8}));

    child<QPushButton>(page, "btnClear")->click();
    for (QLineEdit* e : edits(page)) EXPECT_TRUE(e->text().isEmpty());
    // Puts something back into an edit that was just cleared. Without it the edits would be empty
    // already, and the check after the failed read would prove nothing.
    edits(page)[0]->setText("7");
    g.targetAddress = kNobody;
    child<QPushButton>(page, "btnNVRAMoku")->click();
    for (QLineEdit* e : edits(page)) EXPECT_TRUE(e->text().isEmpty()) << "a failed read leaves every edit empty";
}

}  // namespace
}  // namespace zet
