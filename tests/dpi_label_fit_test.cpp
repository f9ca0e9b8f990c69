// Every text of every window the pictures show fits its widget, in both languages, at the scale this
// run was started with: CTest runs the program at 1, 1.5 and 2 (QT_SCALE_FACTOR), since Qt takes the
// scale only as the application starts. The offscreen screen is 800x600 pixels, so at 2 a window
// taller than 300 is held at its least size, as on a small laptop screen: wrapped texts that give way
// there are found too.

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>

#include <cstdint>
#include <ostream>

#include "gui/shell/LVLKUyari.h"
#include "gui/render/RenderPages.h"
#include "gui/shell/TextFit.h"

namespace zet {
namespace {

struct Language {
    const char* code;
    std::uint8_t index;
};

void PrintTo(const Language& language, std::ostream* os) { *os << language.code; }

class EveryWindow : public ::testing::TestWithParam<Language> {
protected:
    // The message dialogs take their language as the program sets it at start.
    EveryWindow() { SetMessageLanguage(GetParam().index); }
    ~EveryWindow() override { SetMessageLanguage(0); }
};

TEST_P(EveryWindow, ShowsEveryTextWhole) {
    int windows = 0;
    const WindowVisitor check = [&windows](QWidget& window, const QString& name, QString&) {
        ++windows;
        for (const QString& problem : TextFitProblems(window))
            ADD_FAILURE() << name.toStdString() << ": " << problem.toStdString();
        return true;
    };
    QString error;
    EXPECT_TRUE(VisitPages(GetParam().index, check, error)) << error.toStdString();
    // The main window, its menus, the dialogs and the pages: a visitor not called passes nothing.
    EXPECT_GT(windows, 40);
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryWindow, ::testing::Values(Language{"tr", 0}, Language{"en", 1}),
                         [](const auto& info) { return std::string(info.param.code); });

}  // namespace
}  // namespace zet
