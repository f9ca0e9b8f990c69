// Control characters of outside texts written out visibly.

#include <gtest/gtest.h>

#include "core/shell/CodePage1254.h"
#include "core/shell/ControlEscape.h"

namespace zet {
namespace {

// Runs tables of texts through two functions that make control characters visible. escapeControls
// writes out ASCII controls, DEL, C1 controls and bytes that form no valid UTF-8, while
// escapeControlsButLineBreaks lets CR and LF through.
TEST(EscapeControls, WritesControlsOutAndLeavesEverythingElse) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"plain text, Turkish letters and backslashes", "Çalışıyor C:\\Bios\\zet", "Çalışıyor C:\\Bios\\zet"},
        {"line ends and tab", "a\r\nb\tc", "a\\r\\nb\\tc"},
        {"escape sequence", "\x1B[2J", "\\x1B[2J"},
        {"bell", "ZET\a", "ZET\\x07"},
        {"NUL, 0x1F and DEL", std::string("\0\x1F\x7F", 3), "\\x00\\x1F\\x7F"},
        {"C1 controls from the code page's undefined bytes", "\u009D0;x\u0081", "\\u009D0;x\\u0081"},
        {"C1 NEL and CSI as UTF-8", "a\u0085b\u009B2J", "a\\u0085b\\u009B2J"},
        {"the code page's euro sign and S caron are letters", utf8FromCp1254("\x80\x8A"), "€Š"},
        {"U+00A0 and later are no controls", "\u00A0\u00C7", "\u00A0\u00C7"},
        {"a lone lead byte at the end", "a\xC2", "a\\xC2"},
        {"a raw CSI byte that is no UTF-8", "\x9B" "2J", "\\x9B2J"},
        {"a raw 1254 euro byte that is no UTF-8", "5\x80", "5\\x80"},
        {"an overlong ESC", "\xC0\x9B", "\\xC0\\x9B"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escapeControls(c.text), c.expected) << c.name;
        // This holds because backslashes are left alone: ESC becomes the four printable characters
        // \x1B, in which a second pass finds nothing to escape.
        EXPECT_EQ(escapeControls(escapeControls(c.text)), c.expected) << c.name << ": escaped once is enough";
    }
}

TEST(EscapeControls, ButLineBreaksKeepsTheMessagesOwnLines) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"CR and LF stay", "Bağlantı\rKopuk\r\n", "Bağlantı\rKopuk\r\n"},
        {"escape sequences and the bell do not", "\x1B[2J\a\x7F", "\\x1B[2J\\x07\\x7F"},
        {"tab", "a\tb", "a\\tb"},
        {"C1 CSI", "\u009B31m", "\\u009B31m"},
    };
    for (const Case& c : cases) EXPECT_EQ(escapeControlsButLineBreaks(c.text), c.expected) << c.name;
}

}  // namespace
}  // namespace zet
