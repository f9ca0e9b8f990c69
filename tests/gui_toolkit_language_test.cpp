// The toolkit's own buttons (file dialogs, standard buttons) speak the program's language: Qt's Turkish
// translations are loaded in Turkish mode and removed in English.

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "gui/shell/ToolkitLanguage.h"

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

}  // namespace
}  // namespace zet
