// The file dialogs start in the folder of the last file of the same kind, kept in the desktop state
// file: after a new start too, and as before where none is known or the folder is gone.

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <filesystem>

#include "core/shell/UDil.h"
#include "gui/shell/ScanGrid.h"
#include "support/GuiTestSupport.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

// Brings paths into the form the folder functions take and return, so both sides of a comparison
// are built alike.
QString qpath(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// Points the folder memory of the dialogs at this test's own desktop state. The two folders really
// exist, because a remembered folder that is gone is not used.
class FileFolders : public test::GuiTest {
protected:
    FileFolders() {
        std::filesystem::create_directories(dir.path() / "bios");
        std::filesystem::create_directories(dir.path() / "dumps");
        keepFileFoldersIn(&core.desktop);
    }
    // The folder memory holds a pointer into core, which the base class destroys after this body.
    // Clearing it here keeps later tests from using a dead object.
    ~FileFolders() override { keepFileFoldersIn(nullptr); }
    QString filter(const TextPair& pair, std::uint8_t language) { return qtFileFilter(pair[language]); }
};

TEST_F(FileFolders, TellKindsByTheirFirstPattern) {
    struct Case {
        const TextPair* filter;
        const char* kind;
    };
    // The kind is the key a folder is kept under, so it has to be the same in both languages, and
    // two filters with the same first pattern share one folder.
    for (const Case& c : {Case{&UDil::sBiosFileFilter, "zet"}, Case{&UDil::sFullTestBiosFilter, "zet"},
                          Case{&UDil::sItFileFilter, "itf"}, Case{&UDil::sOsdFileFilter, "eeprom"},
                          Case{&UDil::sDiFileFilter, "dif"}, Case{&UDil::sFifoCsvFilter, "csv"},
                          Case{&UDil::sQcFileFilter, "msj"}, Case{&UDil::sTextFileFilter, "txt"}}) {
        for (std::uint8_t language : {0, 1}) EXPECT_EQ(fileKindOf(filter(*c.filter, language)), c.kind) << c.kind;
    }
    EXPECT_EQ(fileKindOf(QString()), "all");
}

TEST_F(FileFolders, StartInTheFolderOfTheLastFileOfTheKindInEitherLanguage) {
    EXPECT_EQ(fileDialogFolder(filter(UDil::sBiosFileFilter, 0)), "") << "none known: where Qt starts";
    // Stored under the text of one language and looked up below with the other, which works only
    // if the kind and not the filter text is the key.
    rememberChosenFile(filter(UDil::sBiosFileFilter, 0), qpath(dir.path() / "bios" / "a.zet"));
    rememberChosenFile(filter(UDil::sTextFileFilter, 1), qpath(dir.path() / "dumps" / "flash.txt"));
    EXPECT_EQ(fileDialogFolder(filter(UDil::sBiosFileFilter, 1)), qpath(dir.path() / "bios"));
    EXPECT_EQ(fileDialogFolder(filter(UDil::sTextFileFilter, 0)), qpath(dir.path() / "dumps"));
    EXPECT_EQ(fileDialogFolder(filter(UDil::sItFileFilter, 0)), "");
    // The folder can be removed because it is empty: flash.txt was only named as chosen and not
    // created.
    std::filesystem::remove(dir.path() / "dumps");
    EXPECT_EQ(fileDialogFolder(filter(UDil::sTextFileFilter, 0)), "") << "a folder that is gone: as before";
    keepFileFoldersIn(nullptr);
    // The folder was found a moment ago; with no state to look in, the answer falls back to none.
    EXPECT_EQ(fileDialogFolder(filter(UDil::sBiosFileFilter, 1)), "");
}

// Qt itself starts a dialog where the last one of the run ended: the second dialog shows that the state
// file, which an earlier run left at another folder, wins.
TEST_F(FileFolders, TheSaveDialogKeepsTheFolderAndOpensThereAfterANewStart) {
    const QString csv = filter(UDil::sFifoCsvFilter, 0);
    const QString chosen = qpath(dir.path() / "bios" / "records.csv");
    {
        // The script has to be in place before the dialog opens, since chooseSaveFile does not
        // return until the dialog is closed.
        test::ModalScript script({[&](QWidget& window) {
            auto* dialog = qobject_cast<QFileDialog*>(&window);
            ASSERT_NE(dialog, nullptr) << window.metaObject()->className();
            dialog->selectFile(chosen);
            // accept is protected in QFileDialog but public in QDialog. The call through the base
            // still reaches the override, as the method is virtual.
            static_cast<QDialog*>(dialog)->accept();
        }});
        EXPECT_EQ(chooseSaveFile(nullptr, csv, "csv"), chosen);
    }
    const auto stateFile = g.home.desktopStateFile();
    // The folder is already in the file when the dialog has returned, with no separate step to
    // save it.
    EXPECT_EQ(test::readFileBytes(stateFile), "folder.csv=" + (dir.path() / "bios").string() + "\n");

    test::writeFileBytes(stateFile, "folder.csv=" + (dir.path() / "dumps").string() + "\n");
    // A second core over the same data folder plays the part of a new start and reads the state
    // from disk.
    AppCore next{DataHome::inFolder(dir.path()), clock};
    next.start();
    next.loadDesktopState();
    keepFileFoldersIn(&next.desktop);
    QString startedIn;
    {
        test::ModalScript script({[&](QWidget& window) {
            auto* dialog = qobject_cast<QFileDialog*>(&window);
            ASSERT_NE(dialog, nullptr) << window.metaObject()->className();
            startedIn = dialog->directory().absolutePath();
            static_cast<QDialog*>(dialog)->reject();
        }});
        EXPECT_EQ(chooseSaveFile(nullptr, csv, "csv"), "");
    }
    EXPECT_EQ(startedIn, qpath(dir.path() / "dumps"));
}

}  // namespace
}  // namespace zet
