// What zetctl prints of texts from terminals and files: every control character escaped, in JSON, in
// the runner's messages and in the record files' refusals, byte for byte.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cli/commands/DifCommands.h"
#include "cli/commands/Groups.h"
#include "cli/JsonText.h"
#include "cli/TerminalUi.h"
#include "core/formats/DifRecord.h"
#include "core/serial/Clock.h"
#include "core/shell/CodePage1254.h"
#include "support/TestSupport.h"

namespace zet::cli {
namespace {

struct OutsideText {
    const char* name;
    std::string text;
    std::string json;   // as a JSON string, quotes included
    std::string shown;  // as a line of text shows it
    std::string lines{};  // as the runner shows it in a message, where line breaks are the message's own;
                          // empty: as `shown`
};

// The texts a terminal or a file may bring, with what each must become.
const std::vector<OutsideText>& outsideTexts() {
    static const std::vector<OutsideText> texts = {
        {"CR LF that would start a forged line", "A\r\nZET 9", "\"A\\r\\nZET 9\"", "A\\r\\nZET 9", "A\n\nZET 9"},
        {"an escape sequence that clears the screen", "\x1B[2J", "\"\\u001b[2J\"", "\\x1B[2J"},
        {"the bell", "ZET\a", "\"ZET\\u0007\"", "ZET\\x07"},
        {"DEL", "AB\x7F", "\"AB\\u007f\"", "AB\\x7F"},
        {"C1 NEL and CSI as UTF-8", "\u0085x\u009B2J", "\"\\u0085x\\u009b2J\"", "\\u0085x\\u009B2J"},
        {"the code page's undefined byte, a C1 control", utf8FromCp1254("\x9D"), "\"\\u009d\"", "\\u009D"},
        {"the code page's euro sign and S caron stay", utf8FromCp1254("5\x80\x8A"), "\"5€Š\"", "5€Š"},
        {"Turkish letters stay", "Çalışıyor", "\"Çalışıyor\"", "Çalışıyor"},
    };
    return texts;
}

TEST(ZetctlJsonText, EscapesEveryControlOfATerminalsText) {
    for (const OutsideText& t : outsideTexts()) {
        EXPECT_EQ(jsonText(nlohmann::ordered_json{{"serialNumber", t.text}}), "{\"serialNumber\":" + t.json + "}")
            << t.name;
        EXPECT_EQ(jsonText(nlohmann::ordered_json(t.text)), t.json) << t.name;
    }
    EXPECT_EQ(jsonText(nlohmann::ordered_json("a\x9B" "b")), "\"a\xEF\xBF\xBD" "b\"")
        << "a byte that is no UTF-8 becomes U+FFFD, never a raw CSI";
    EXPECT_EQ(jsonText(nlohmann::ordered_json{{"file", "\xFF.dif"}}), "{\"file\":\"\xEF\xBF\xBD.dif\"}")
        << "a file name that is no UTF-8 is printed, not thrown at";
}

struct RunnerOnAPipe {
    VirtualClock clock;
    std::istringstream in;
    std::ostringstream err;
    TerminalUi ui{clock, TerminalUi::Setup{false, false, false}, in, err};
};

TEST(ZetctlRunnerTexts, EscapeTheControlsOfWhatAnOperationSaysButKeepItsLines) {
    for (const OutsideText& t : outsideTexts()) {
        const std::string& shown = t.lines.empty() ? t.shown : t.lines;
        RunnerOnAPipe message, status, question;
        message.ui.message(DialogKind::Error, "ZET 5", "Kimlik: " + t.text + "\rTekrar");
        EXPECT_EQ(message.err.str(), "zetctl: error: ZET 5: Kimlik: " + shown + "\nTekrar\n") << t.name;
        status.ui.status("ZET 5 " + t.text);
        EXPECT_EQ(status.err.str(), "zetctl: ZET 5 " + shown + "\n") << t.name;
        EXPECT_FALSE(question.ui.confirm(t.text, "Yükle?")) << t.name;
        EXPECT_EQ(question.err.str(), "zetctl: " + shown + ": Yükle? refused: no terminal to ask; --yes answers yes\n")
            << t.name;
    }
}

TEST(ZetctlDifRefusal, NamesTheHeadersTerminalsWithTheirControlsEscaped) {
    // A header's names are code page 1254 bytes: 0x80..0x9F are letters there but for the undefined ones.
    struct Case {
        const char* name;
        std::string bytes;
        std::string shown;
    };
    const Case cases[] = {
        {"a CR inside the header line", "A\rZET 9", "A\\rZET 9"},
        {"an escape sequence that clears the screen", "Z\x1B[2J", "Z\\x1B[2J"},
        {"the bell and DEL", "Z\a\x7F", "Z\\x07\\x7F"},
        {"the undefined bytes, C1 controls", "\x81\x9D", "\\u0081\\u009D"},
        {"0x9B is a letter of the code page, no CSI", "\x9B", "\u203A"},
        {"the euro sign and S caron stay", "5\x80\x8A", "5€Š"},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        const std::filesystem::path file = dir.path() / "hostile.dif";
        std::ofstream(file, std::ios::binary)
            << difHeaderLine(3, {7}) << c.bytes << "#\t" << kDifLineEnd << difClosingLine(100, 0) << kDifLineEnd;
        CLI::App app;
        CommandSet set;
        const DifArgs& args = addDifCommands(app, set);
        // CLI11 takes the arguments in reverse order.
        app.parse(std::vector<std::string>{"9", file.string(), "csv", "dif"});
        std::ostringstream out, err;
        EXPECT_EQ(runDif(args, 0, out, err), 1) << c.name;
        EXPECT_EQ(err.str(), "zetctl dif: terminal 9 is not in " + file.string() + " (terminals: 7, " + c.shown + ")\n")
            << c.name;
    }
}

}  // namespace
}  // namespace zet::cli
