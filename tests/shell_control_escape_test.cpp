// Control characters of outside texts written out visibly.

#include <gtest/gtest.h>

#include "core/shell/ControlEscape.h"

namespace zet {
namespace {

TEST(EscapeControls, WritesControlsOutAndLeavesEverythingElse) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    // The NUL row passes its length, because a string made from the bare literal would end at the
    // first byte. In UTF-8, U+0081 and U+00A0 both begin with byte C2, so the second byte decides,
    // and a C2 at the very end has none to look at.
    const Case cases[] = {
        {"plain text, Turkish letters and backslashes", "Çalışıyor C:\\Bios\\zet", "Çalışıyor C:\\Bios\\zet"},
        {"line ends and tab", "a\r\nb\tc", "a\\r\\nb\\tc"},
        {"escape sequence", "\x1B[2J", "\\x1B[2J"},
        {"NUL, 0x1F and DEL", std::string("\0\x1F\x7F", 3), "\\x00\\x1F\\x7F"},
        {"C1 controls from the code page's undefined bytes", "\u009D0;x\u0081", "\\u009D0;x\\u0081"},
        {"U+00A0 and later are no controls", "\u00A0\u00C7", "\u00A0\u00C7"},
        {"a lone lead byte at the end", "a\xC2", "a\xC2"},
    };
    for (const Case& c : cases) EXPECT_EQ(escapeControls(c.text), c.expected) << c.name;
}

}  // namespace
}  // namespace zet
