// The QC error-code table and the NVRAM editor against simulated terminals on a virtual clock: the file's
// 99-line limit, UTF-8 and code page 1254 files alike, the read-back file byte for byte, refusals that
// send nothing, a transfer that stops at its first failed entry, the NVRAM input check and its log line.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "core/formats/QcErrorCodes.h"
#include "core/pages/memory/NvramEditor.h"
#include "core/pages/memory/QcTable.h"
#include "core/protocol/ProtocolCatalogue.h"
#include "core/shell/CodePage1254.h"
#include "sim/SimSerialLine.h"
#include "support/ScriptedPort.h"
#include "support/ScriptedUi.h"
#include "support/SimPortTest.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Addresses on the one simulated line. The fixture adds a terminal under each and looks it up
// again by this number, so the three must stay different.
constexpr std::uint8_t k50 = 5;
constexpr std::uint8_t k21 = 7;
constexpr std::uint8_t kFallsSilent = 9;  // a 5.0 that stops answering after a few requests
// Requests answered before the silence begins. The write test gets 11 entries out of them; the
// read test gets 10, since its version read uses up one.
constexpr int kSilentAfterRequests = 11;

// `count` lines "Hata 0", "Hata 1", ... each ended by CR LF.
std::string numberedLines(int count) {
    std::string text;
    // The last line also has its line end, and the reader must not count an extra empty line after
    // it: numberedLines(99) has to pass as 99 lines.
    for (int i = 0; i < count; ++i) text += "Hata " + std::to_string(i) + "\r\n";
    return text;
}

// The 20 bytes a slot should hold for one line of text: longer text is cut, shorter text is padded
// with spaces. The argument must already be in code page 1254, because the cut counts bytes; a
// letter such as Ş is one byte there and two in UTF-8.
std::string entry(const std::string& cp1254) {
    std::string e = cp1254.substr(0, kQcEntryLength);
    e.resize(kQcEntryLength, ' ');
    return e;
}

class QcNvramTest : public test::SimPortTest {
protected:
    QcNvramTest() {
        line.add(sim::defaultTerminal(sim::Model::Zet50, k50, 115200));
        line.add(sim::defaultTerminal(sim::Model::Zet21, k21, 115200));
        sim::Faults silent;
        // Set on the third terminal alone, so tests on the other two are not disturbed by the
        // fault.
        silent.unplugAfterRequests = kSilentAfterRequests;
        line.add(sim::defaultTerminal(sim::Model::Zet50, kFallsSilent, 115200), silent);
    }
    // The lookup result is dereferenced unchecked, so pass only an address the constructor added.
    sim::TerminalState& state(std::uint8_t address) { return line.find(address)->state(); }
    // Entry `i` of the QC table as terminal `address` holds it.
    std::string heldEntry(std::uint8_t address, int i) {
        const auto& flash = state(address).memory.flash.bytes();
        // Slots lie back to back without separators. With 20-byte entries, slot 98 starts 1960
        // bytes after kQcEepromAddress.
        const auto at = flash.begin() + kQcEepromAddress + static_cast<std::ptrdiff_t>(i * kQcEntryLength);
        return std::string(at, at + kQcEntryLength);
    }
    // Counts over the whole test rather than since the last call. A check that nothing was sent
    // therefore compares with the total reached before.
    std::size_t taken(std::uint8_t address, std::uint8_t command) {
        const auto& all = line.find(address)->commandsTaken();
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), command));
    }
    // Calls that leave out the name share one path, so a test that needs two files at the same
    // time must name the second.
    std::filesystem::path file(const std::string& bytes, const char* name = "kk.msj") {
        const auto path = dir.path() / name;
        test::writeFileBytes(path, bytes);
        return path;
    }
    // Reads the log file anew on each call, so a count taken before an action can be compared with
    // one taken after it.
    std::vector<std::string> log() const { return test::logLinesOf(g.home.operationLog()); }
    // With no message shown it gives an empty text, so a comparison fails normally instead of
    // calling back() on an empty vector.
    std::string lastMessage() const { return ui.messages.empty() ? "" : ui.messages.back().text; }
};

TEST_F(QcNvramTest, AFileOf99LinesFillsTheTableAndOneOf100IsRefusedUnsent) {
    const QcTransferOutcome loaded =
        writeQcTable({port, channels, g, ui}, k50, file(numberedLines(99)), kQcWriteLogName);
    EXPECT_TRUE(loaded.succeeded());
    EXPECT_EQ(taken(k50, cmd::kWriteEeprom), 100u);
    EXPECT_EQ(heldEntry(k50, 0), entry("Hata 0"));
    EXPECT_EQ(heldEntry(k50, 98), entry("Hata 98"));
    EXPECT_EQ(heldEntry(k50, 99), std::string(kQcEntryLength, ' ')) << "the last slot is always blank";
    EXPECT_EQ(ui.messages.back().title, "Bilgi");
    EXPECT_EQ(lastMessage(), "KK Hata Kodu Yüklemesi Tamamlandı");
    ASSERT_FALSE(log().empty());
    EXPECT_NE(log().back().find("Flash KK Yaz"), std::string::npos) << log().back();
    EXPECT_NE(log().back().find("Sonuç:" + ResultText(g, kResultOk)), std::string::npos) << log().back();

    const auto fifo = dir.path() / "kk.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        const char* what;
        std::filesystem::path file;
        std::uint8_t result;
        std::string message;
    } refusals[] = {
        {"100 lines", file(numberedLines(100), "big.msj"), kResultFileTooLarge, "Dosya yüklenemeyecek kadar büyük"},
        {"no file named", {}, kResultIncorrectInput, "KK Hata Kodu Dosya İsmini Giriniz"},
        {"a missing file", dir.path() / "none.msj", kResultFileCannotOpen,
         "Dosya Açılamadı: " + (dir.path() / "none.msj").string() + ": böyle bir dosya yok"},
        {"a FIFO", fifo, kResultFileCannotOpen, "Dosya Açılamadı: " + fifo.string() + ": normal bir dosya değil"},
        {"/dev/zero", "/dev/zero", kResultFileCannotOpen, "Dosya Açılamadı: /dev/zero: normal bir dosya değil"},
        // A file that would blank every entry, or fill them with a binary file's bytes.
        {"an empty file", file("", "empty.msj"), kResultFileCannotOpen,
         "Dosyada hiç metin yok: " + (dir.path() / "empty.msj").string()},
        {"a binary file", file(std::string("\x7F" "ELF\x02\x01\0\0\n", 9), "bios.msj"), kResultFileCannotOpen,
         "Dosya bir metin dosyası değil: " + (dir.path() / "bios.msj").string()},
    };
    for (const auto& r : refusals) {
        const std::size_t logLines = log().size();
        EXPECT_EQ(writeQcTable({port, channels, g, ui}, k50, r.file, kQcWriteLogName).result, r.result) << r.what;
        EXPECT_EQ(lastMessage(), r.message) << r.what;
        EXPECT_EQ(taken(k50, cmd::kWriteEeprom), 100u) << r.what << ": nothing sent";
        EXPECT_EQ(log().size(), logLines) << r.what;
    }
}

// An editor on Windows saves in code page 1254, one elsewhere in UTF-8 (with or without its mark):
// the terminal gets the same bytes, lines cut or padded to 20 characters.
TEST_F(QcNvramTest, Utf8And1254FilesGiveTheTerminalTheSameBytes) {
    const std::string utf8 = "Şase çizik\nBoya akması ve ğöüış uzun satır\nKısa\n";
    const std::string files[] = {utf8, "\xEF\xBB\xBF" + utf8, cp1254FromUtf8(utf8)};
    for (const std::string& content : files) {
        ASSERT_TRUE(writeQcTable({port, channels, g, ui}, k50, file(content), kQcWriteLogName).succeeded());
        EXPECT_EQ(heldEntry(k50, 0), entry(cp1254FromUtf8("Şase çizik")));
        EXPECT_EQ(heldEntry(k50, 1), cp1254FromUtf8("Boya akması ve ğöüış"));
        EXPECT_EQ(heldEntry(k50, 2), entry(cp1254FromUtf8("Kısa")));
        EXPECT_EQ(heldEntry(k50, 3), std::string(kQcEntryLength, ' '));
    }
}

TEST_F(QcNvramTest, ATableReadBackIsALineOf20StoredBytesPerEntry) {
    ASSERT_TRUE(writeQcTable({port, channels, g, ui}, k50, file(cp1254FromUtf8("Çizik\r\nEzik\r\n")), kQcWriteLogName)
                    .succeeded());
    // Bytes no editor would write stay as they are stored.
    auto& flash = state(k50).memory.flash.bytes();
    flash[kQcEepromAddress + 2 * kQcEntryLength] = 0x00;
    flash[kQcEepromAddress + 2 * kQcEntryLength + 1] = 0xFF;

    const auto out = dir.path() / "back.txt";
    const QcTransferOutcome read = readQcTable({port, channels, g, ui}, k50, out);
    EXPECT_TRUE(read.succeeded());
    EXPECT_EQ(lastMessage(), "KK Hata Dosyası Oluşturuldu");
    std::string expected = entry(cp1254FromUtf8("Çizik")) + "\r\n" + entry("Ezik") + "\r\n";
    expected += std::string("\x00\xFF", 2) + std::string(kQcEntryLength - 2, ' ') + "\r\n";
    for (int i = 3; i < kQcEntryCount; ++i) expected += std::string(kQcEntryLength, ' ') + "\r\n";
    EXPECT_EQ(test::readFileBytes(out), expected);
}

TEST_F(QcNvramTest, AReadOfAnotherTerminalOrWithoutAFileNameLeavesTheFileAsItWas) {
    const auto out = file("kept", "kept.txt");
    EXPECT_EQ(readQcTable({port, channels, g, ui}, k21, out).result, kResultHardwareMismatch);
    EXPECT_EQ(lastMessage(), "Tanımsız Komut");
    EXPECT_EQ(readQcTable({port, channels, g, ui}, k50, {}).result, kResultIncorrectInput);
    EXPECT_EQ(lastMessage(), "KK Hata Kodu Dosya İsmini Giriniz");
    EXPECT_EQ(taken(k50, cmd::kReadFlash), 0u);
    EXPECT_EQ(test::readFileBytes(out), "kept");
}

// The terminal stops answering part way: both transfers end at the failing entry with its result; the
// entries sent stay in the terminal, the lines read stay in the file, the write is logged.
TEST_F(QcNvramTest, ATransferStopsAtItsFirstFailedEntry) {
    const QcTransferOutcome loaded =
        writeQcTable({port, channels, g, ui}, kFallsSilent, file(numberedLines(20)), kQcWriteLogName);
    EXPECT_EQ(loaded.result, kResultNoAnswer);
    EXPECT_EQ(loaded.entriesDone, kSilentAfterRequests);
    EXPECT_EQ(lastMessage(), ResultText(g, kResultNoAnswer));
    EXPECT_EQ(heldEntry(kFallsSilent, kSilentAfterRequests - 1), entry("Hata 10"));
    EXPECT_NE(log().back().find("Flash KK Yaz"), std::string::npos);
    EXPECT_NE(log().back().find(ResultText(g, kResultNoAnswer)), std::string::npos) << log().back();

    sim::SimTerminal& terminal = *line.find(kFallsSilent);
    terminal.faults().unplugAfterRequests = terminal.requestsHeard() + kSilentAfterRequests;
    const auto out = dir.path() / "part.txt";
    const QcTransferOutcome read = readQcTable({port, channels, g, ui}, kFallsSilent, out);
    EXPECT_EQ(read.result, kResultNoAnswer);
    EXPECT_EQ(read.entriesDone, kSilentAfterRequests - 1) << "the version read took one request";
    EXPECT_EQ(test::readFileBytes(out).size(), static_cast<std::size_t>(read.entriesDone) * (kQcEntryLength + 2));
}

// A terminal that answers status 0 without the flash bytes: the read fails there instead of saving
// the entry before it again.
class QcReadAnswerTest : public test::ScriptedPortTest {};

TEST_F(QcReadAnswerTest, AnEntryAnswerWithoutItsBytesEndsTheRead) {
    Bytes identity = {tag::kIdentity};
    for (const std::string& text : {std::string("KEYZET  5.0         "), std::string("BIOS    5.41        ")})
        identity.insert(identity.end(), text.begin(), text.end());
    Bytes first = {tag::kFlashData, static_cast<std::uint8_t>(kQcEntryLength)};
    const std::string text = entry("Ezik");
    first.insert(first.end(), text.begin(), text.end());
    script.answerWrites({test::answerFrame(5, 0, identity), test::answerFrame(5, 0, first), test::answerFrame(5, 0, {}),
                         test::answerFrame(5, 0, first)});
    test::ScriptedUi ui;
    const auto out = dir.path() / "kk.txt";
    EXPECT_EQ(readQcTable({zet, channels, g, ui}, 5, out).result, kResultDamagedTag);
    EXPECT_EQ(test::readFileBytes(out), text + "\r\n");
}

TEST_F(QcNvramTest, TheFirstEditThatIsNoByteIsNamedAndNothingIsSent) {
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {{"0", true}, {"255", true}, {" 7 ", true}, {"007", true}, {"256", false}, {"", false},
                 {"-1", false}, {"12a", false}, {"1000", false}, {"0x1", false}};
    for (const auto& c : cases) {
        NvramEdits edits{"1", "2", "3", c.text, "5", "6", "7", "8"};
        ui.messages.clear();
        ui.questions.clear();
        const auto checked = nvramBytesFromEdits(edits);
        EXPECT_EQ(std::holds_alternative<NvramBytes>(checked), c.accepted) << "'" << c.text << "'";
        if (c.accepted) continue;
        EXPECT_EQ(writeNvramEdits({port, channels, g, ui}, k50, edits), std::nullopt) << c.text;
        EXPECT_EQ(lastMessage(), "NVRAM 3 Hatalı değer girişi") << c.text;
        EXPECT_TRUE(ui.questions.empty()) << c.text;
    }
    EXPECT_EQ(taken(k50, cmd::kReadWriteNvram), 0u);
}

// The log keeps the bytes as text up to the first zero, control characters written out.
TEST_F(QcNvramTest, AWriteAsksThenLogsItsBytesAsText) {
    const struct {
        NvramEdits edits;
        NvramBytes held;
        const char* detail;
    } cases[] = {
        {{"65", "66", "0", "67", "0", "0", "0", "0"}, {65, 66, 0, 67, 0, 0, 0, 0}, "AB"},
        {{"65", "13", "10", "66", "221", "1", "2", "3"}, {65, 13, 10, 66, 221, 1, 2, 3}, "A\\r\\nBİ\\x01\\x02\\x03"},
    };
    for (const auto& c : cases) {
        ui.answers = {true};
        EXPECT_EQ(writeNvramEdits({port, channels, g, ui}, k50, c.edits), kResultOk);
        EXPECT_EQ(ui.questions.back().text,
                  "Bu İşlem Veri Kaybına Neden Olabilir\rDevam Etmek İstediğinizden Emin Misiniz?");
        EXPECT_EQ(state(k50).memory.nvram, Bytes(c.held.begin(), c.held.end()));
        ASSERT_FALSE(log().empty());
        const std::string last = log().back();
        EXPECT_EQ(last.rfind("NVRAM Yaz", 0), 0u) << last;
        EXPECT_EQ(last.substr(last.size() - std::string(c.detail).size()), c.detail) << last;
    }

    const std::size_t logLines = log().size();
    ui.answers = {false};
    EXPECT_EQ(writeNvramEdits({port, channels, g, ui}, k50, {"9", "9", "9", "9", "9", "9", "9", "9"}), std::nullopt);
    EXPECT_EQ(state(k50).memory.nvram, (Bytes{65, 13, 10, 66, 221, 1, 2, 3})) << "a no sends nothing";
    EXPECT_EQ(log().size(), logLines);
}

TEST_F(QcNvramTest, AFailedWriteShowsItsBareCodeAndAFailedReadNoBytes) {
    line.find(kFallsSilent)->faults().unplugAfterRequests = 0;
    ui.answers = {true};
    EXPECT_EQ(writeNvramEdits({port, channels, g, ui}, kFallsSilent, {"1", "2", "3", "4", "5", "6", "7", "8"}),
              kResultNoAnswer);
    EXPECT_EQ(lastMessage(), "16");
    EXPECT_NE(log().back().find("NVRAM Yaz"), std::string::npos);

    const NvramReadOutcome failed = readNvramBytes({port, channels, g, ui}, kFallsSilent);
    EXPECT_EQ(failed.result, kResultNoAnswer);
    EXPECT_EQ(lastMessage(), ResultText(g, kResultNoAnswer));

    state(k50).memory.nvram = {1, 2, 3, 4, 5, 6, 7, 8};
    const NvramReadOutcome read = readNvramBytes({port, channels, g, ui}, k50);
    EXPECT_EQ(read.result, kResultOk);
    EXPECT_EQ(read.bytes, (NvramBytes{1, 2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
}  // namespace zet
