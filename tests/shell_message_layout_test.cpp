// The message dialog's text rules and layout, and the About box's version line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/shell/AboutText.h"
#include "core/shell/MessageLayout.h"

namespace zet {
namespace {

using namespace message_layout;

// Checks how a message text becomes lines and then a dialog geometry, and separately how a version
// string is worded. The layout tests go through the layout helper, which normalises the text
// before it measures it, so a one-line text is laid out as two lines. A made-up font and screen of
// fixed size let the expected pixels be worked out by hand from the message_layout constants. The
// tests share no state.
constexpr int kCharWidth = 7;
constexpr int kLineHeight = 13;
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// A font of 7-pixel characters and 13-pixel lines; counts the lines it was asked about.
struct FixedFont {
    int measured = 0;
    // The width counts bytes, not characters, so the texts laid out here stay within ASCII, where
    // the two agree.
    TextExtent operator()(const std::string& line) {
        ++measured;
        return {static_cast<int>(line.size()) * kCharWidth, kLineHeight};
    }
};

MessageGeometry layout(const std::string& text, MessageButtons buttons, FixedFont* font = nullptr) {
    FixedFont local;
    FixedFont& f = font ? *font : local;
    // The lambda holds the font by reference, so the count of measured lines ends up in the
    // caller's object and not in a copy.
    return LayoutMessage(NormaliseMessageText(text), buttons, [&f](const std::string& l) { return f(l); },
                         kScreenWidth, kScreenHeight);
}

TEST(NormaliseMessageText, PutsOneLineMessagesBelowAnEmptyLineAndMakesEveryBreakACr) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    // CR LF and a lone LF each become one CR. Whether a leading CR is added depends on the text as
    // it came in: "a\nb" holds no CR and gets one in front, while "a\n\rb" holds one and gets
    // none.
    const std::vector<Case> cases = {
        {"one line", "COM 3[1]Açılamadı", "\rCOM 3[1]Açılamadı"},
        {"inner CR: no empty first line", "Bios Dosyası Bölümünden\rZET Bios Dosyasını Seçiniz.",
         "Bios Dosyası Bölümünden\rZET Bios Dosyasını Seçiniz."},
        {"CR LF ends give no extra lines", "ZET 1-----Tamam\r\nZET 2-----Tamam\r\n", "ZET 1-----Tamam\rZET 2-----Tamam\r"},
        {"LF alone is a break, and the text had no CR", "a\nb", "\ra\rb"},
        {"LF CR stays two breaks", "a\n\rb", "a\r\rb"},
        {"empty", "", "\r"},
    };
    for (const Case& c : cases) EXPECT_EQ(NormaliseMessageText(c.text), c.expected) << c.name;
}

TEST(MessageLines, SplitsAtCrKeepingEmptyLines) {
    EXPECT_EQ(MessageLines("\rx"), (std::vector<std::string>{"", "x"}));
    // Three CRs give four lines, because a CR at the end still opens a last, empty line.
    EXPECT_EQ(MessageLines("a\r\rb\r"), (std::vector<std::string>{"a", "", "b", ""}));
}

TEST(LayoutMessage, CentresTheSingleButtonOnAPanelAsWideAsTheDialog) {
    const MessageGeometry g = layout("Tamam", MessageButtons::Ok);
    EXPECT_EQ(g.clientWidth, kDesignClientWidth);
    EXPECT_EQ(g.labelTop, kTopMargin);
    EXPECT_EQ(g.labelHeight, 2 * kLineHeight + kLabelExtraHeight) << "two lines: the empty one and the text";
    EXPECT_EQ(g.panelTop, g.labelTop + g.labelHeight + kPanelGap);
    EXPECT_EQ(g.clientHeight, g.panelTop + kPanelHeight + kPanelGap);
    EXPECT_EQ(g.panelLeft, 0);
    EXPECT_EQ(g.panelWidth, kDesignClientWidth - kSingleButtonPanelInset);
    // The button is centred on the design width of the dialog, not on the panel, which is narrower
    // by the inset.
    EXPECT_EQ(g.yesLeft, (kDesignClientWidth - kButtonWidth) / 2);
    EXPECT_FALSE(g.panelBevelled);
}

TEST(LayoutMessage, PutsTheYesNoPanelAtTheRight) {
    const MessageGeometry g = layout("Soru?", MessageButtons::YesNo);
    EXPECT_EQ(g.panelWidth, kYesNoPanelWidth);
    EXPECT_EQ(g.panelLeft, kDesignClientWidth - kYesNoPanelWidth - kPanelRightMargin);
    EXPECT_EQ(g.yesLeft, kYesButtonLeft);
    EXPECT_EQ(g.noLeft, kNoButtonLeft);
    EXPECT_TRUE(g.panelBevelled);
}

TEST(LayoutMessage, GrowsWithTheTextWithinTheScreen) {
    struct Case {
        const char* name;
        std::string text;
        int clientWidth;
        int labelHeight;
    };
    const std::string wide(100, 'W');        // 700 + 20 pixels
    const std::string tooWide(200, 'W');     // wider than the screen
    std::string manyLines;
    // A hundred CRs make 101 lines, 1313 pixels high, well over the 510 that the 600-pixel screen
    // leaves.
    for (int i = 0; i < 100; ++i) manyLines += "line\r";
    // Width is the longest line plus 20, held between the design width and 770: 200 characters
    // would need 1420 pixels and get 770. The last text already holds CRs, so no empty line is put
    // in front and it counts four lines.
    const std::vector<Case> cases = {
        {"a short line keeps the design width", "x", kDesignClientWidth, 2 * kLineHeight + kLabelExtraHeight},
        {"a wide line widens the dialog by its width plus 20", wide, 100 * kCharWidth + kLineWidthMargin,
         2 * kLineHeight + kLabelExtraHeight},
        {"a line wider than the screen stops at screen width less 30", tooWide, kScreenWidth - kScreenWidthMargin,
         2 * kLineHeight + kLabelExtraHeight},
        {"a very long message is cut at screen height less 90", manyLines, kDesignClientWidth,
         kScreenHeight - kScreenHeightMargin},
        {"empty lines count in the height", "a\r\r\rb", kDesignClientWidth, 4 * kLineHeight + kLabelExtraHeight},
    };
    for (const Case& c : cases) {
        const MessageGeometry g = layout(c.text, MessageButtons::Ok);
        EXPECT_EQ(g.clientWidth, c.clientWidth) << c.name;
        EXPECT_EQ(g.labelHeight, c.labelHeight) << c.name;
    }
}

TEST(LayoutMessage, MeasuresOnlyTheLinesThatHoldText) {
    FixedFont font;
    layout("a\r\r\rb\r", MessageButtons::Ok, &font);
    // The text has five lines and two of them hold characters. Empty lines add to the height
    // without a call to the font.
    EXPECT_EQ(font.measured, 2);
}

TEST(AboutVersionText, SplitsAFourNumberVersionAtItsLastDot) {
    struct Case {
        std::optional<std::string> version;
        std::string expected;
    };
    // The build is split off when there are exactly three dots and a number before the first.
    // ".1.2.3" has three dots but starts with an empty part, so it stays whole. An empty version
    // still gets its V, while a missing one shows a dash.
    const std::vector<Case> cases = {
        {"3.1.0.6", ": V3.1.0  (Build 6)"},
        {"10.20.30.400", ": V10.20.30  (Build 400)"},
        {"0.1.0", ": V0.1.0"},
        {"1234", ": V1234"},
        {"1.2.3.4.5", ": V1.2.3.4.5"},
        {".1.2.3", ": V.1.2.3"},
        {"", ": V"},
        {std::nullopt, ": -"},
    };
    for (const Case& c : cases) EXPECT_EQ(AboutVersionText(c.version), c.expected) << c.version.value_or("(none)");
}

}  // namespace
}  // namespace zet
