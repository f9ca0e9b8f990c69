// Code page 1254, UTF-8 character handling, the text catalogues and the result texts.

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/serial/Clock.h"
#include "core/shell/CodePage1254.h"
#include "core/shell/LVLKDil.h"
#include "core/shell/ProjectGlobals.h"
#include "core/shell/UDil.h"

namespace zet {
namespace {

// Returns the 256 byte values in ascending order, NUL included, as input for the round-trip test.
// The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would never
// end.
std::string allBytes() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

// glibc's own converter, an independent reading of the code page; empty when it knows no character.
std::string iconvToUtf8(char byte) {
    iconv_t cd = iconv_open("UTF-8", "CP1254");
    // iconv_open reports failure as -1 cast to its handle type, not as null. The empty result then
    // looks the same as an undefined byte, so the comparing test first asserts that a byte known
    // to be defined converts.
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    char in[1] = {byte};
    char out[8] = {};
    // iconv advances these pointers and lowers the counts as it converts, so it gets copies and
    // the arrays keep their start.
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    const std::size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    // Closed before the result is checked, so the failing path releases the descriptor too.
    iconv_close(cd);
    if (done == static_cast<std::size_t>(-1)) return {};
    // outLeft is the room not used: for 0xFD two bytes are written, 6 remain, and 8 - 6 gives
    // length 2. The explicit length also keeps byte 0 as a one-byte string, which therefore does
    // not count as undefined.
    return std::string(out, sizeof out - outLeft);
}

TEST(CodePage1254, EveryByteSurvivesTheRoundTripThroughUtf8) {
    const std::string utf8 = utf8FromCp1254(allBytes());
    EXPECT_TRUE(isValidUtf8(utf8));
    // One character per input byte; the byte length is larger, as everything from 0x80 up takes
    // two or three bytes in UTF-8.
    EXPECT_EQ(utf8Length(utf8), 256u);
    EXPECT_EQ(cp1254FromUtf8(utf8), allBytes());
}

TEST(CodePage1254, AgreesWithTheSystemConverterOnEveryDefinedByte) {
    // Without this check a missing converter would make every expected text empty, the loop would
    // skip all 256 bytes and the test would pass having compared nothing.
    ASSERT_FALSE(iconvToUtf8('\xFD').empty()) << "glibc has no CP1254 converter here";
    for (int b = 0; b < 256; ++b) {
        const std::string expected = iconvToUtf8(static_cast<char>(b));
        if (expected.empty()) continue;  // a byte the code page leaves undefined
        EXPECT_EQ(utf8FromCp1254(std::string(1, static_cast<char>(b))), expected) << "byte " << b;
    }
}

// These seven bytes are the ones the converter comparison skips when glibc rejects them. In UTF-8,
// U+0080 to U+00BF are 0xC2 followed by the value itself, so 0x81 must give C2 81, and the round
// trip stays free of loss.
TEST(CodePage1254, MapsUndefinedBytesToTheControlCharacterOfTheSameValue) {
    for (unsigned char b : {0x81, 0x8D, 0x8E, 0x8F, 0x90, 0x9D, 0x9E}) {
        const std::string expected{static_cast<char>(0xC2), static_cast<char>(b)};
        EXPECT_EQ(utf8FromCp1254(std::string(1, static_cast<char>(b))), expected) << "byte " << int(b);
    }
}

// Upper and lower case alternate in both strings. Ğ, ğ, İ, ı, Ş and ş sit where code page 1252 has
// other letters, so a mix-up of the two pages would show here.
TEST(CodePage1254, WritesTheTurkishLettersAsTheirSingleBytes) {
    EXPECT_EQ(cp1254FromUtf8("ÇçĞğİıÖöŞşÜü"), "\xC7\xE7\xD0\xF0\xDD\xFD\xD6\xF6\xDE\xFE\xDC\xFC");
}

TEST(CodePage1254, ReplacesWhatItCannotWriteWithOneQuestionMarkPerCharacterOrBadByte) {
    struct Case {
        const char* name;
        std::string utf8;
        std::string expected;
    };
    // A well-formed character outside the page costs one '?' whatever its length, while malformed
    // input costs one per byte: the cut "\xE2\x82" gives two, the surrogate half three. Some
    // literals are split before "b" because a hex escape would otherwise take the b as a further
    // digit.
    const std::vector<Case> cases = {
        {"cyrillic letter", "a\xD0\xB6" "b", "a?b"},
        {"four-byte emoji", "a\xF0\x9F\x98\x80" "b", "a?b"},
        {"stray continuation byte", "a\x80" "b", "a?b"},
        {"sequence cut by the end", "ab\xE2\x82", "ab??"},
        {"sequence cut by ASCII", "a\xC3" "b", "a?b"},
        {"overlong slash", "a\xC0\xAF" "b", "a??b"},
        {"surrogate half", "a\xED\xA0\x80" "b", "a???b"},
        {"above U+10FFFF", "a\xF4\x90\x80\x80" "b", "a????b"},
        {"invalid lead byte", "a\xFF" "b", "a?b"},
    };
    for (const auto& c : cases) EXPECT_EQ(cp1254FromUtf8(c.utf8), c.expected) << c.name;
}

TEST(Utf8, TellsValidFromInvalidText) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    // The invalid rows cover a lone continuation byte, a lead byte without its continuation,
    // overlong forms of '/' in two and three bytes, a surrogate (U+DC00), a value above U+10FFFF
    // and a byte UTF-8 never uses. U+FFFF is a noncharacter but still well-formed, so it is
    // accepted.
    const std::vector<Case> cases = {
        {"", true},
        {"plain ASCII", true},
        {"Sonuç: İşlem", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xEF\xBF\xBF", true},
        {"\x80", false},
        {"\xC3", false},
        {"\xC0\xAF", false},
        {"\xE0\x80\xAF", false},
        {"\xED\xB0\x80", false},
        {"\xF4\x90\x80\x80", false},
        {"\xFE", false},
        {"Sonu\xE7", false},  // 1254 text is not UTF-8
    };
    for (const auto& c : cases) EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.bytes;
}

TEST(Utf8, CutsTextByCharactersNotBytes) {
    const std::string text = "Işığı aç";  // 8 characters, 12 bytes
    EXPECT_EQ(utf8Length(text), 8u);
    EXPECT_EQ(utf8Left(text, 4), "Işığ");
    EXPECT_EQ(utf8Left(text, 50), text);
    EXPECT_EQ(utf8Left(text, 0), "");
    // Positions count from 0, so start 1 skips the "I". A count past the end is clipped, as from 6
    // on, and a start past the end gives an empty text instead of failing.
    EXPECT_EQ(utf8Mid(text, 1, 3), "şığ");
    EXPECT_EQ(utf8Mid(text, 6, 10), "aç");
    EXPECT_EQ(utf8Mid(text, 20, 3), "");
    EXPECT_EQ(utf8Right(text, 2), "aç");
    EXPECT_EQ(utf8Right(text, 50), text);
    EXPECT_EQ(utf8Right(text, 0), "");
}

class ResultTexts : public ::testing::Test {
protected:
    // Must stay declared before the globals, whose initialiser uses it: members are initialised in
    // declaration order.
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder("/nonexistent"), clock};

    // Selects the language (0 Turkish, 1 English) and looks the code up. The choice stays in the
    // shared globals until the next call sets it again.
    std::string text(std::uint8_t code, std::uint8_t language) {
        g.languageIndex = language;
        return ResultText(g, code);
    }
};

TEST_F(ResultTexts, GiveEachCodeItsTextInBothLanguages) {
    struct Case {
        int code;
        const char* turkish;
        const char* english;
    };
    // The last rows probe both sides of the gaps in the numbering (6 and 13, 17 and 127, 134 and
    // 255), where a wrong range check would show first.
    const std::vector<Case> cases = {
        {0, "Tamam", "Ok"},
        {1, "Setup Modunda", "Setup Mode"},
        {2, "Parametre Hatası", "Incorrect Parameter"},
        {3, "EEProm/Flash Programlama Hatası", "EEProm/Flash Program Error"},
        {4, "Tanımsız Komut", "Undefined Command"},
        {5, "Gerçeklenmez İstek", "Impossible Operation"},
        {14, "Bağlantı Kopuk", "No Connection"},
        {15, "Hatalı Paket Alınıyor", "Packets are Damaged"},
        {16, "Bağlantı Kopuk", "No Connection"},
        {64, "COM Port Açık Değil", "COM Port not Opened"},
        {128, "Hatalı Paket Alınıyor", "Packets are Damaged"},
        {129, "ZET Versiyonunu Kontrol Ediniz", "Check the ZET Hardware Version"},
        {130, "Dosya Açılamadı", "The file can not open"},
        {131, "Dosya yüklenemeyecek kadar büyük", "The File too Large"},
        {132, "ZET Versiyonu Uyumlu Değil", "Invalid ZET Hw Version"},
        {133, "Hatalı Veri Girişi", "Incorrect Input"},
        // Codes without a text of their own read as a damaged packet.
        {6, "Hatalı Paket Alınıyor", "Packets are Damaged"},
        {7, "Hatalı Paket Alınıyor", "Packets are Damaged"},
        {13, "Hatalı Paket Alınıyor", "Packets are Damaged"},
        {17, "Hatalı Paket Alınıyor", "Packets are Damaged"},
        {127, "Hatalı Paket Alınıyor", "Packets are Damaged"},
        {134, "Hatalı Paket Alınıyor", "Packets are Damaged"},
        {255, "Hatalı Paket Alınıyor", "Packets are Damaged"},
    };
    for (const auto& c : cases) {
        // The table holds the code as an int so that a failure prints it as a number; a
        // std::uint8_t would be streamed as a character.
        const auto code = static_cast<std::uint8_t>(c.code);
        EXPECT_EQ(text(code, 0), c.turkish) << "code " << c.code;
        EXPECT_EQ(text(code, 1), c.english) << "code " << c.code;
    }
}

TEST_F(ResultTexts, PrefixSuccessWithTheRunModeOnceAnAnswerSetOne) {
    EXPECT_EQ(text(0, 0), "Tamam");
    EXPECT_EQ(text(0, 1), "Ok");
    // Set directly in place of a terminal's answer. While it is empty, as in the two checks above,
    // success reads without prefix or dash.
    g.TerminalModeText = "RSM";
    EXPECT_EQ(text(0, 0), "RSM - Tamam");
    EXPECT_EQ(text(0, 1), "RSM - Ok");
}

TEST_F(ResultTexts, NeverPrefixAFailureWithTheRunMode) {
    g.TerminalModeText = "OnSM";
    EXPECT_EQ(text(14, 0), "Bağlantı Kopuk");
    EXPECT_EQ(text(255, 1), "Packets are Damaged");
}

// Every pair of the catalogues, to check what must hold for all of them.
const std::vector<const TextPair*> kAllPairs = {
    &UDil::sClose, &UDil::sNext, &UDil::sBack, &UDil::sLoaderCancel, &UDil::sTest, &UDil::sStop, &UDil::sSave,
    &UDil::sApply, &UDil::sOperations, &UDil::sOperation, &UDil::sCommunicationParameters, &UDil::sZetAddress,
    &UDil::sStatus, &UDil::sHardwareVersion, &UDil::sSoftwareVersion, &UDil::sTargetList, &UDil::sFileName,
    &UDil::sBiosFile, &UDil::sOpen, &UDil::sAddress, &UDil::sTextFileFilter, &UDil::sZetResetting,
    &UDil::sLoadingBios, &UDil::sScanningForZet, &UDil::sRunning, &UDil::sScanCompleted, &UDil::sScanStopped,
    &UDil::sListSaved, &UDil::sTestFinished, &UDil::sCounter1, &UDil::sCounter2, &UDil::sCounter3,
    &UDil::sCounter4, &UDil::sCounter5, &UDil::sTamam, &UDil::sSetupMode, &UDil::sIncorrectParameter,
    &UDil::sProgramError, &UDil::sUndefinedCommand, &UDil::sImpossibleOperation, &UDil::sNoConnection,
    &UDil::sPacketsDamaged, &UDil::sPortNotOpen, &UDil::sCheckHardwareVersion, &UDil::sFileCannotOpen,
    &UDil::sFileTooLarge, &UDil::sHardwareVersionMismatch, &UDil::sIncorrectInput, &UDil::sCanNotOpen,
    &UDil::sDataLossWarning, &UDil::sConfirmContinue, &UDil::sProcessCancelled, &UDil::sSelectBiosFile,
    &UDil::sFileCannotCreate, &UDil::sValueOutOfRange, &UDil::sInvalidValue, &UDil::sStopScanFirst,
    &LVLKDil::sYes, &LVLKDil::sNo, &LVLKDil::sCancel, &LVLKDil::sOk, &LVLKDil::sWarning, &LVLKDil::sError,
};

TEST(TextCatalogues, EveryTextCanBeWrittenInCodePage1254WithoutLoss) {
    // Logs, list files and terminals get these texts as 1254 bytes; a character outside the page
    // would turn into '?' there.
    for (const TextPair* pair : kAllPairs) {
        for (const char* text : {pair->tr, pair->en}) {
            EXPECT_TRUE(isValidUtf8(text)) << text;
            // A character outside the page comes back as '?' and so differs from the original,
            // which makes the round trip reveal any loss.
            EXPECT_EQ(utf8FromCp1254(cp1254FromUtf8(text)), text) << text;
        }
    }
}

TEST(TextCatalogues, LanguageIndexPicksTheColumn) {
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder("/nonexistent"), clock};
    // A fresh set of globals starts with index 0, the Turkish column. The padding spaces belong to
    // the text and are compared too.
    EXPECT_STREQ(g.text(UDil::sClose), "   Çık   ");
    g.languageIndex = 1;
    EXPECT_STREQ(g.text(UDil::sClose), "  Close  ");
}

TEST(TextCatalogues, NoBiosFileMessageBreaksIntoTwoLinesAtTheCarriageReturn) {
    // Copied into std::string so that the text can be searched with iterators and find.
    for (const std::string text : {UDil::sSelectBiosFile.tr, UDil::sSelectBiosFile.en}) {
        EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 1) << text;
        EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    }
}

// The two entries cannot replace each other: result texts say "Ok", dialog buttons "OK".
TEST(TextCatalogues, ResultOkAndDialogOkDifferOnlyInTheEnglishLetterCase) {
    EXPECT_STREQ(UDil::sTamam.tr, LVLKDil::sOk.tr);
    EXPECT_STREQ(UDil::sTamam.en, "Ok");
    EXPECT_STREQ(LVLKDil::sOk.en, "OK");
}

}  // namespace
}  // namespace zet
