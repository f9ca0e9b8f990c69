// The toolkit's own buttons (file dialogs, standard buttons) speak the program's language: Qt's Turkish
// translations are loaded in Turkish mode and removed in English.

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "gui/shell/ScanGrid.h"
#include "gui/shell/ToolkitLanguage.h"
#include "support/GuiTestSupport.h"
#include "support/TestSupport.h"

#include <fstream>
#include <string>

namespace zet {
namespace {

struct ToolkitCase {
    const char* name;
    std::uint8_t language;
    const char* cancel;  // a message box's Cancel button
    const char* open;    // the file dialog's accept button
};

class ToolkitLanguage : public ::testing::TestWithParam<ToolkitCase> {
protected:
    ~ToolkitLanguage() override { UseToolkitLanguage(1); }
};

TEST_P(ToolkitLanguage, StandardButtonsAndTheFileDialogSpeakTheLanguage) {
    const ToolkitCase& c = GetParam();
    if (c.language == 0 && !QFile::exists(ToolkitTranslationsFolder() + "/qtbase_tr.qm"))
        GTEST_SKIP() << "qtbase_tr.qm is not in " << ToolkitTranslationsFolder().toStdString()
                     << " (Debian package qt6-translations-l10n)";
    ASSERT_TRUE(UseToolkitLanguage(c.language));

    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    ASSERT_NE(box.button(QMessageBox::Cancel), nullptr);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().toStdString(), c.cancel);

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(buttons->button(QDialogButtonBox::Open), nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Open)->text().remove('&').toStdString(), c.open);
}

INSTANTIATE_TEST_SUITE_P(Languages, ToolkitLanguage,
                         ::testing::Values(ToolkitCase{"Turkish", 0, "İptal", "Aç"},
                                           ToolkitCase{"English", 1, "Cancel", "Open"},
                                           // Back from Turkish to English: the translations are removed.
                                           ToolkitCase{"TurkishThenEnglish", 1, "Cancel", "Open"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Numbers follow the language: Turkish grouping in Turkish, English grouping in English.
class NumberLocale : public test::GuiTest {
protected:
    ~NumberLocale() override { QLocale::setDefault(QLocale::c()); }
};

TEST_F(NumberLocale, FileSizesAndScanNumbersAreGroupedTheLanguagesWay) {
    const std::string file = (dir.path() / "bios.zet").string();
    std::ofstream(file, std::ios::binary) << std::string(61504, 'x');
    struct Case {
        std::uint8_t language;
        const char *size, *rate;
    };
    for (const Case& c : {Case{0, "  61.504 bayt  ", "115.200"}, Case{1, "  61,504 bytes  ", "115,200"}}) {
        setLanguage(c.language);
        UseNumberLocale(c.language);
        const QString facts = fileFacts(g, QString::fromStdString(file));
        EXPECT_TRUE(facts.contains(QString::fromUtf8(c.size))) << facts.toStdString();
        EXPECT_EQ(scanIntegerText(115200, QLocale()).toStdString(), c.rate);
    }
}

}  // namespace
}  // namespace zet
