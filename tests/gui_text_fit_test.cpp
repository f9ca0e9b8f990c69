// The check of texts against their widgets (TextFitProblems): which cut texts it reports and which
// whole ones it leaves alone.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <ostream>
#include <string>

#include "gui/shell/TextFit.h"

namespace zet {
namespace {

// Qt decodes this literal as UTF-8 when it becomes a QString, so the Turkish letters count as
// single characters. The narrow cases rely on it being wider than 60 pixels.
constexpr const char* kLongText = "Flash başlangıç adresi (hex)";
// The object name of the widget each case that does not fit expects reported.
constexpr const char* kCutName = "cut";

struct FitCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    // Puts one text widget into the shown window.
    std::function<void(QWidget& window)> build;
    // False expects exactly one report, and that report must start with kCutName, so such a case
    // has to give its widget that object name.
    bool fits;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class TextFitCheck : public ::testing::TestWithParam<FitCase> {};

TEST_P(TextFitCheck, ReportsOnlyTheTextsThatDoNotFit) {
    QWidget window;
    window.resize(400, 300);
    // Building comes before show() because a child added to a visible window stays hidden until
    // shown itself, and showing also makes a layout place its widgets.
    GetParam().build(window);
    window.show();
    const QStringList problems = TextFitProblems(window);
    if (GetParam().fits) {
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    } else {
        // Stops the test here on a wrong count, since problems[0] is read next.
        ASSERT_EQ(problems.size(), 1) << problems.join('\n').toStdString();
        // Named, with the size it needs and the size it has.
        EXPECT_TRUE(problems[0].startsWith(QStringLiteral("%1 \"").arg(kCutName))) << problems[0].toStdString();
        EXPECT_TRUE(problems[0].contains(" needs ") && problems[0].contains(", has ")) << problems[0].toStdString();
    }
}

// The window owns the label and deletes it; the returned pointer lets a case adjust the label
// further.
QLabel* placedLabel(QWidget& window, const QString& text, QRect geometry) {
    auto* label = new QLabel(text, &window);
    label->setObjectName(kCutName);
    label->setGeometry(geometry);
    return label;
}

const FitCase kFitCases[] = {
    {"LaidOutLabel",
     [](QWidget& w) {
         auto* layout = new QVBoxLayout(&w);
         layout->addWidget(new QLabel(kLongText, &w));
     },
     true},
    {"NarrowLabel", [](QWidget& w) { placedLabel(w, kLongText, {0, 0, 60, 30}); }, false},
    {"ShortLabel", [](QWidget& w) { placedLabel(w, kLongText, {0, 0, 300, 5}); }, false},
    {"LabelLosingItsLastLetterToTheMargin",
     [](QWidget& w) {
         QLabel* label = placedLabel(w, kLongText, {0, 0, 0, 40});
         // The width is taken while the margin is still zero, so the 4 pixels then added on both
         // sides take 8 away from a text that fitted exactly.
         label->resize(label->sizeHint().width(), 40);
         label->setMargin(4);
     },
     false},
    {"NarrowRichTextLabel", [](QWidget& w) { placedLabel(w, "<b>Kayıt</b> okunuyor, bekleyin", {0, 0, 80, 30}); },
     false},
    {"TwoLinesInTheHeightOfOne",
     [](QWidget& w) {
         QLabel* label = placedLabel(w, "Adres\nSektör", {0, 0, 200, 0});
         // The width of 200 is ample, so the missing second line of height is the sole reason for
         // a report.
         label->resize(200, label->fontMetrics().height() + 2);
     },
     false},
    {"WrappedLabelTallEnough",
     [](QWidget& w) { placedLabel(w, QString(kLongText) + " " + kLongText, {0, 0, 120, 200})->setWordWrap(true); },
     true},
    {"WrappedLabelTooShort",
     [](QWidget& w) { placedLabel(w, QString(kLongText) + " " + kLongText, {0, 0, 120, 20})->setWordWrap(true); },
     false},
    {"NarrowCheckBox",
     [](QWidget& w) {
         auto* box = new QCheckBox(kLongText, &w);
         box->setObjectName(kCutName);
         box->setGeometry(0, 0, 60, 30);
     },
     false},
    {"NarrowButton",
     [](QWidget& w) {
         auto* button = new QPushButton(kLongText, &w);
         button->setObjectName(kCutName);
         button->setGeometry(0, 0, 60, 30);
     },
     false},
    {"SmallButtonWithAShortText",
     [](QWidget& w) {
         auto* button = new QPushButton("...", &w);
         button->setGeometry(0, 0, 30, 24);
     },
     true},
    {"NarrowGroupBoxTitle",
     [](QWidget& w) {
         auto* box = new QGroupBox(kLongText, &w);
         box->setObjectName(kCutName);
         box->setGeometry(0, 0, 60, 60);
     },
     false},
    {"NarrowReadOnlyField",
     [](QWidget& w) {
         auto* field = new QLineEdit("12345678", &w);
         field->setObjectName(kCutName);
         // This flag is what separates the case from NarrowFieldTypedInto, where an editable field
         // of the same size may hold more than it shows.
         field->setReadOnly(true);
         field->setGeometry(0, 0, 40, 24);
     },
     false},
    {"NarrowFieldTypedInto",
     [](QWidget& w) { (new QLineEdit("/home/teknisyen/hat3/hata-kodlari.msj", &w))->setGeometry(0, 0, 40, 24); },
     true},
    {"HiddenNarrowLabel", [](QWidget& w) { placedLabel(w, kLongText, {0, 0, 60, 30})->hide(); }, true},
};

INSTANTIATE_TEST_SUITE_P(Widgets, TextFitCheck, ::testing::ValuesIn(kFitCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zet
