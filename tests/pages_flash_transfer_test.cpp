// Flash and EEPROM transfer against simulated terminals on a virtual clock: the range limits of each
// memory, the last block that carries only the file's own bytes, the erase hint of a flash that refuses
// a block, the dump file's exact lines, a read answer without its data, Stop between blocks and the log.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include "core/formats/FlashDump.h"
#include "core/pages/memory/FlashTransfer.h"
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

constexpr std::uint8_t k50 = 5;
constexpr std::uint8_t k21 = 7;
constexpr std::uint8_t k40 = 4;  // a 5.0 terminal on hardware 4.0: neither memory is known
// No terminal is added here, so the version read that precedes each transfer fails.
constexpr std::uint8_t kNobody = 99;

// Steps by 7 modulo 256, so seed 1 gives 1, 8, 15 and so on. As 7 is odd, the values repeat only
// after 256 bytes, and four 64-byte blocks in a row all differ; a block written to the wrong place
// is noticed.
Bytes pattern(std::size_t size, std::uint8_t seed = 1) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

std::size_t countOf(const Bytes& taken, std::uint8_t code) {
    return static_cast<std::size_t>(std::count(taken.begin(), taken.end(), code));
}

// One terminal with flash, one with EEPROM and one whose hardware is not recognised share the
// line, so a test picks the memory by picking the address.
class FlashTransferTest : public test::SimPortTest {
protected:
    FlashTransferTest() {
        line.add(sim::defaultTerminal(sim::Model::Zet50, k50, 115200));
        line.add(sim::defaultTerminal(sim::Model::Zet21, k21, 115200));
        sim::TerminalState old = sim::defaultTerminal(sim::Model::Zet50, k40, 115200);
        // Only the hardware text is replaced; the model stays 5.0, so a refusal of this terminal
        // must come from the hardware version.
        old.hardwareIdentity = sim::identityText("KEYZET", "4.0");
        line.add(old);
    }
    sim::SimTerminal& terminal(std::uint8_t address) { return *line.find(address); }
    // These return the simulated memories themselves, so tests can prepare their contents before a
    // transfer and inspect them afterwards.
    sim::LazyMemory& flash() { return terminal(k50).state().memory.flash; }
    sim::LazyMemory& eeprom() { return terminal(k21).state().memory.eeprom; }
    // A second call with the same name overwrites the first file, so files needed side by side
    // must get different names.
    std::filesystem::path file(const Bytes& bytes, const char* name = "source.bin") {
        const auto path = dir.path() / name;
        test::writeFileBytes(path, std::string(bytes.begin(), bytes.end()));
        return path;
    }
    std::string logText() const { return utf8FromCp1254(test::readFileBytes(g.home.operationLog())); }
    // Gives an empty text when nothing was shown, which lets a test compare without checking for
    // messages first.
    std::string lastMessage() const { return ui.messages.empty() ? "" : ui.messages.back().text; }
};

// Where a write may go, per memory: the range, the file's size, the terminal's hardware.
struct WriteCase {
    const char* name;
    std::uint8_t address;
    std::uint32_t start;
    std::size_t fileSize;
    // Empty accepts whichever memory the terminal has; a value demands that one and refuses a
    // terminal with the other.
    std::optional<TerminalMemory> only;
    std::uint8_t result;
    const char* message;
    // The mismatch cases count the command of the memory the terminal really has, to show that it
    // was not written in place of the one demanded.
    std::uint8_t writeCommand;  // whose requests are counted
    std::size_t blocksSent;
};

class FlashWriteLimitsTest : public FlashTransferTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(FlashWriteLimitsTest, SendsWhatFitsAndRefusesTheRestBeforeSending) {
    const WriteCase& c = GetParam();
    // The file is made anew for each case with the size under test, and its length alone decides
    // the number of blocks.
    const auto outcome =
        writeFileToTerminal({port, channels, g, ui}, c.address, {c.start, file(pattern(c.fileSize)), c.only});
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_FALSE(outcome.versionReadFailed);
    // A completed write also ends with a message, so success and refusal are both told by the last
    // text.
    EXPECT_EQ(lastMessage(), c.message);
    EXPECT_EQ(countOf(terminal(c.address).commandsTaken(), c.writeCommand), c.blocksSent);
}

// Blocks are 64 bytes: 127 bytes from 524,160 make two (64 + 63) and end at 524,287, 65,536 bytes
// make 1024, and 8064 make 126. The EEPROM may be filled exactly to its end, 128 + 8064 = 8192,
// while a flash write must end before 524,288. A start below 128 is refused as wrong input. The
// case names become part of the test names, so they must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    EachMemory, FlashWriteLimitsTest,
    ::testing::Values(
        // The flash's last byte is never reached: a range ending at 524,288 is refused.
        WriteCase{"FlashEndingAtTheLastByteIsRefused", k50, 524224, 64, {}, kResultFileTooLarge,
                  "Dosya yüklenemeyecek kadar büyük", cmd::kWriteFlash, 0},
        WriteCase{"FlashEndingOneBeforeIsWritten", k50, 524160, 127, {}, kResultOk, "ZET Flash Yüklemesi Tamamlandı",
                  cmd::kWriteFlash, 2},
        WriteCase{"FlashTakes65536Bytes", k50, 128, 65536, {}, kResultOk, "ZET Flash Yüklemesi Tamamlandı",
                  cmd::kWriteFlash, 1024},
        WriteCase{"FlashRefusesALongerFileInsteadOfCuttingIt", k50, 128, 65537, {}, kResultFileTooLarge,
                  "Dosya yüklenemeyecek kadar büyük", cmd::kWriteFlash, 0},
        WriteCase{"EepromUpToItsEnd", k21, 128, 8064, {}, kResultOk, "ZET Flash Yüklemesi Tamamlandı", cmd::kWriteEeprom,
                  126},
        WriteCase{"EepromOneBytePastItsEnd", k21, 128, 8065, {}, kResultFileTooLarge, "Dosya yüklenemeyecek kadar büyük",
                  cmd::kWriteEeprom, 0},
        WriteCase{"EepromAtItsLastBlock", k21, 8128, 64, {}, kResultOk, "ZET Flash Yüklemesi Tamamlandı",
                  cmd::kWriteEeprom, 1},
        WriteCase{"NeverIntoSectorZero", k50, 127, 10, {}, kResultIncorrectInput, "Hatalı Veri Girişi", cmd::kWriteFlash, 0},
        WriteCase{"UnknownHardware", k40, 128, 10, {}, kResultHardwareMismatch, "ZET versiyon Hatası", cmd::kWriteFlash, 0},
        WriteCase{"EepromTerminalForAFlashWrite", k21, 128, 10, TerminalMemory::Flash50, kResultHardwareMismatch,
                  "ZET versiyon Hatası", cmd::kWriteEeprom, 0},
        WriteCase{"FlashTerminalForAnEepromWrite", k50, 128, 10, TerminalMemory::Eeprom21, kResultHardwareMismatch,
                  "ZET versiyon Hatası", cmd::kWriteEeprom, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A 100-byte file is one block of 64 and one of 36: what follows it in the memory stays.
TEST_F(FlashTransferTest, TheLastBlockCarriesOnlyTheFilesOwnBytes) {
    struct Case {
        std::uint8_t address;
        // A function rather than a reference, so the memory is looked up when the case runs.
        std::function<sim::LazyMemory&()> memory;
        std::uint8_t before;  // what the memory held before: erased flash, older EEPROM data
    };
    // The lambdas have to spell out the reference as their return type; a deduced one would return
    // a copy, and the checks would look at that copy instead of the terminal's memory.
    const Case cases[] = {{k50, [&]() -> sim::LazyMemory& { return flash(); }, 0xFF},
                          {k21, [&]() -> sim::LazyMemory& { return eeprom(); }, 0x5A}};
    const Bytes bytes = pattern(100);
    for (const Case& c : cases) {
        sim::LazyMemory& memory = c.memory();
        // Fills four blocks, 128 to 383, with a known value, so that bytes written beyond the file
        // can be told from what was there.
        std::fill(memory.begin() + 128, memory.begin() + 384, c.before);
        const auto outcome = writeFileToTerminal({port, channels, g, ui}, c.address, {128, file(bytes), {}});
        ASSERT_EQ(outcome.result, kResultOk) << int(c.address);
        EXPECT_EQ(outcome.bytesDone, 100u);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), memory.begin() + 128)) << int(c.address);
        // The file ends at 128 + 100 = 228, and its second block would reach 255 if it were padded
        // to 64 bytes.
        for (std::size_t a = 228; a < 256; ++a) ASSERT_EQ(memory[a], c.before) << int(c.address) << " byte " << a;
        EXPECT_EQ(ui.progressSeen.back().percent, 0) << "the bar goes back to 0 at the end";
        // The last entry is the reset to 0, so the final state of the transfer is the one before
        // it. It must count the 100 bytes of the file, not the 128 of two whole blocks.
        const Progress& last = ui.progressSeen[ui.progressSeen.size() - 2];
        EXPECT_EQ(last.percent, 100);
        EXPECT_EQ(last.bytesDone, 100u);
        EXPECT_EQ(last.bytesTotal, 100u);
    }
    // Only the flash write is logged.
    const std::string log = logText();
    EXPECT_NE(log.find("Flash Dosya Yükleme Adres:  5 Sonuç:"), std::string::npos) << log;
    EXPECT_NE(log.find(" Baş Adres:128 Uzunluk:100 Dosya:" + (dir.path() / "source.bin").string()), std::string::npos);
    // The EEPROM terminal has address 7, so its write must have left no entry.
    EXPECT_EQ(log.find("Adres:  7"), std::string::npos);
}

TEST_F(FlashTransferTest, AFlashThatHoldsDataShowsTheEraseHintWithTheBlocksAddressAndLogsIt) {
    // The blocks cover 128 to 191 and 192 to 255. Byte 200 lies in the second, so the first still
    // succeeds and the hint must name 192.
    flash()[200] = 0x00;  // the second block's area was written before and not erased since
    // The file's byte for address 200 is number 72: 0xF0 + 72 * 7 gives 0xE8 modulo 256, which
    // needs bits set to 1 where the flash holds 0.
    const auto outcome = writeFileToTerminal({port, channels, g, ui}, k50, {128, file(pattern(150, 0xF0)), {}});
    EXPECT_EQ(outcome.result, 3);
    // Only the block that succeeded is counted, not the one that was refused.
    EXPECT_EQ(outcome.bytesDone, 64u);
    EXPECT_EQ(lastMessage(),
              "Flash yazma hatası.\rYazılacak alanın önce \"Sector Sil\" ile silinmesi gerekir Address=192");
    EXPECT_EQ(countOf(terminal(k50).commandsTaken(), cmd::kWriteFlash), 2u) << "nothing after the failing block";
    EXPECT_NE(logText().find("Sonuç:EEProm/Flash Programlama"), std::string::npos);
    // The entry carries the length of the whole file, 150, not the 64 bytes that were written.
    EXPECT_NE(logText().find(" Baş Adres:128 Uzunluk:150 Dosya:"), std::string::npos);

    // Bits that were programmed to 0 cannot go back to 1: the first block fails now.
    g.languageIndex = 1;
    // Address 128 now holds 0xF0 from the first write, and the new first byte 0x0F would need its
    // low four bits back at 1, so the write fails at 128.
    writeFileToTerminal({port, channels, g, ui}, k50, {128, file(pattern(150, 0x0F)), {}});
    EXPECT_EQ(lastMessage(), "Flash write error.\rThe Area that will be written must be cleared with \"Sector Clear\""
                             " Address=128");
}

TEST_F(FlashTransferTest, RefusalsAndFailuresBeforeTheFirstBlockLogNothingAsWritten) {
    struct Case {
        const char* name;
        std::uint8_t address;
        std::filesystem::path file;
        std::uint8_t result;
        std::string message;
        bool versionReadFailed;
    };
    const auto empty = file({}, "empty.bin");
    const auto none = dir.path() / "none";
    const auto fifo = dir.path() / "fifo";
    // Makes a named pipe: a path that exists but is not a regular file. A plain blocking open for
    // reading would wait for a writer, so the refusal has to come without such a wait.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The message joins the full path and the reason, so it is built from the paths of this run.
    const std::string missing = "Dosya Açılamadı: " + none.string() + ": böyle bir dosya yok";
    const std::string notRegular = "Dosya Açılamadı: " + fifo.string() + ": normal bir dosya değil";
    // An empty path means no file was chosen, which is wrong input and not a file that cannot be
    // opened. The silent terminal gets a good file, so its failure can only come from the version
    // read, and it is the only case that sets the flag.
    const Case cases[] = {
        {"empty file", k50, empty, kResultFileCannotOpen, "Dosya Boş: " + empty.string(), false},
        {"no file chosen", k50, {}, kResultIncorrectInput, "Flash Belleğe Yüklenecek Dosyayı Seçiniz", false},
        {"missing file, flash", k50, none, kResultFileCannotOpen, missing, false},
        // The EEPROM's file is read as the flash's is: one that is not there could not be opened.
        {"missing file, EEPROM", k21, none, kResultFileCannotOpen, missing, false},
        {"a FIFO, flash", k50, fifo, kResultFileCannotOpen, notRegular, false},
        {"a FIFO, EEPROM", k21, fifo, kResultFileCannotOpen, notRegular, false},
        {"silent terminal", kNobody, file(pattern(10)), kResultNoAnswer, "Bağlantı Kopuk", true},
    };
    for (const Case& c : cases) {
        const auto outcome = writeFileToTerminal({port, channels, g, ui}, c.address, {128, c.file, {}});
        EXPECT_EQ(outcome.result, c.result) << c.name;
        EXPECT_EQ(outcome.versionReadFailed, c.versionReadFailed) << c.name;
        // Messages are not cleared between the cases; the last one belongs to the current case
        // because each of them shows one.
        EXPECT_EQ(lastMessage(), c.message) << c.name;
    }
    EXPECT_EQ(countOf(terminal(k50).commandsTaken(), cmd::kWriteFlash), 0u);
    // Unlike a write that fails at a block, these attempts leave no entry in the log at all.
    EXPECT_EQ(logText(), "");
}

TEST_F(FlashTransferTest, StopEndsTheWriteBeforeTheNextBlock) {
    int blocks = 0;
    // Stop is raised on the hook's second call, after two of the file's ten blocks.
    ui.onProcessEvents = [&] { ui.stop = ++blocks == 2; };
    const auto outcome = writeFileToTerminal({port, channels, g, ui}, k50, {128, file(pattern(640)), {}});
    EXPECT_TRUE(outcome.stopped);
    // Two whole blocks, 2 * 64 bytes; what was written before the stop is kept in the count.
    EXPECT_EQ(outcome.bytesDone, 128u);
    EXPECT_EQ(countOf(terminal(k50).commandsTaken(), cmd::kWriteFlash), 2u);
    // A stopped write is logged with the cancelled text as its result, and the completion message
    // must not appear.
    EXPECT_NE(logText().find("Flash Dosya Yükleme Adres:  5 Sonuç:İşlem İptal Edildi"), std::string::npos) << logText();
    EXPECT_EQ(std::count_if(ui.messages.begin(), ui.messages.end(),
                            [](const auto& m) { return m.text == "ZET Flash Yüklemesi Tamamlandı"; }),
              0);
}

// The EEPROM answers only once its 64 bytes are programmed; the write waits for it.
TEST_F(FlashTransferTest, TheEepromIsGivenTimeToProgramEachBlock) {
    // The delay is set from the event hook, so it begins during the transfer and not with the
    // version read before it.
    ui.onProcessEvents = [&] { terminal(k21).faults().answerDelayMs = 500; };
    const auto outcome = writeFileToTerminal({port, channels, g, ui}, k21, {128, file(pattern(100)), {}});
    EXPECT_EQ(outcome.result, kResultOk) << lastMessage();
    // Byte 99 is the file's last and lies in the second block, so the write must have waited for
    // the slow answer instead of giving up.
    EXPECT_EQ(eeprom()[128 + 99], pattern(100)[99]) << "the second block, answered after 500 ms";
}

TEST(FlashDump, LinesAreRightAlignedWithCrLf) {
    // The argument is the language index, 0 for Turkish and 1 for English; both headers have the
    // same length.
    EXPECT_EQ(flashDumpHeader(0), " Adres    Veri \r\n-------   -----\r\n");
    EXPECT_EQ(flashDumpHeader(1), "Address   Data \r\n-------   -----\r\n");
    // The address is padded to six places and the value to three, so each line has 16 characters
    // with its CR LF. The largest address, 524287, just fills its column.
    EXPECT_EQ(flashDumpLine(128, 65), "[   128] =  65\r\n");
    EXPECT_EQ(flashDumpLine(0, 0), "[     0] =   0\r\n");
    EXPECT_EQ(flashDumpLine(524287, 255), "[524287] = 255\r\n");
}

TEST_F(FlashTransferTest, AReadOf100BytesWritesTwoWholeBlocksOfLines) {
    // Seed 65 puts 65 at address 128, which gives the line checked literally below.
    const Bytes stored = pattern(128, 65);
    std::copy(stored.begin(), stored.end(), flash().begin() + 128);
    const auto dump = dir.path() / "dump.txt";
    const auto outcome = readFlashToFile({port, channels, g, ui}, k50, {128, 100, dump});
    ASSERT_EQ(outcome.result, kResultOk) << lastMessage();
    // A length of 100 is rounded up to two blocks of 64, and the count tells the bytes read, not
    // those asked for.
    EXPECT_EQ(outcome.bytesDone, 128u);
    const std::string text = test::readFileBytes(dump);
    std::string expected = " Adres    Veri \r\n-------   -----\r\n";
    for (std::size_t i = 0; i < 128; ++i) expected += flashDumpLine(static_cast<std::uint32_t>(128 + i), stored[i]);
    EXPECT_EQ(text, expected);
    // The two header lines take 17 characters each, so the first data line starts at 34 and is 16
    // long. The literal checks the format without relying on flashDumpLine, which built the
    // expected text above.
    EXPECT_EQ(text.substr(34, 16), "[   128] =  65\r\n");
    EXPECT_TRUE(ui.messages.empty()) << "a read that worked says nothing";
}

TEST_F(FlashTransferTest, ReadRangesEndAtTheFlashsEnd) {
    struct Case {
        std::uint32_t start, length;
        std::uint8_t result;
        std::size_t byteLines;  // after the two header lines; none: the file is left as it was
        const char* message;
        DialogKind kind;
    };
    // A read may end exactly at 524,288 and may start at 0, both of which a write refuses; 524,225
    // + 64 is one byte too far. In the last case the second block starts at 524,264 and would run
    // to 524,328, so the terminal refuses it after the first block's 64 lines are written.
    const Case cases[] = {{524224, 64, kResultOk, 64, "", DialogKind::Info},
                          {524225, 64, kResultFileTooLarge, 0, "Dosya yüklenemeyecek kadar büyük", DialogKind::Error},
                          {0, 64, kResultOk, 64, "", DialogKind::Info},
                          // The range ends at the flash's last byte, inside its second block: that block is
                          // asked for 64 bytes as well, which this terminal refuses past its end.
                          {524200, 88, 2, 64, "Parametre Hatası", DialogKind::Plain}};
    for (const Case& c : cases) {
        ui.messages.clear();
        const auto dump = dir.path() / "range.txt";
        // The old contents show whether the file was touched: a range refused beforehand must not
        // even empty it.
        test::writeFileBytes(dump, "kept");
        const auto outcome = readFlashToFile({port, channels, g, ui}, k50, {c.start, c.length, dump});
        EXPECT_EQ(outcome.result, c.result) << c.start;
        const std::string text = test::readFileBytes(dump);
        if (c.byteLines == 0) {
            EXPECT_EQ(text, "kept") << "a refused read leaves the file as it was";
        } else {
            // Each line ends in one line feed, and the header adds two to the lines of data.
            EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), c.byteLines + 2) << c.start;
        }
        if (*c.message == '\0') {
            EXPECT_TRUE(ui.messages.empty()) << c.start;
        } else {
            ASSERT_EQ(ui.messages.size(), 1u) << c.start;
            EXPECT_EQ(ui.messages[0].text, c.message) << c.start;
            // The kind tells who refused: a range turned down before reading shows an error box,
            // the terminal's own status a plain one.
            EXPECT_EQ(ui.messages[0].kind, c.kind) << c.start;
        }
    }
}

TEST_F(FlashTransferTest, AFailedVersionReadIsShownInThePlainMessageBox) {
    const auto outcome = readFlashToFile({port, channels, g, ui}, kNobody, {0, 64, dir.path() / "dump.txt"});
    EXPECT_EQ(outcome.result, kResultNoAnswer);
    EXPECT_TRUE(outcome.versionReadFailed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Bağlantı Kopuk");
    EXPECT_EQ(ui.messages[0].kind, DialogKind::Plain);
}

TEST_F(FlashTransferTest, OnlyA50TerminalIsRead) {
    const auto dump = dir.path() / "dump.txt";
    // The terminal with EEPROM is turned down before the dump file is created.
    EXPECT_EQ(readFlashToFile({port, channels, g, ui}, k21, {0, 64, dump}).result, kResultHardwareMismatch);
    EXPECT_EQ(lastMessage(), "Tanımsız Komut");
    EXPECT_FALSE(std::filesystem::exists(dump));
    // With a suitable terminal but an empty path, the user is asked to choose a file and the
    // result is wrong input.
    EXPECT_EQ(readFlashToFile({port, channels, g, ui}, k50, {0, 64, {}}).result, kResultIncorrectInput);
    EXPECT_EQ(lastMessage(), "Flash bellekden okunan okunan bilgilerin yazılacağı dosyayı seçiniz");
}

// A terminal that answers a read with status 0 but no flash data, or with fewer bytes than asked: the
// read fails there, and neither the block before it nor zeros are saved in its place.
class FlashReadAnswerTest : public test::ScriptedPortTest {};

TEST_F(FlashReadAnswerTest, AnAnswerWithoutItsDataEndsTheReadInsteadOfSavingWhatItLacks) {
    // The identity answer is its tag and two texts of 20 characters each, hardware first and then
    // software, padded with spaces.
    Bytes identity = {tag::kIdentity};
    for (const std::string& text : {std::string("KEYZET  5.0         "), std::string("BIOS    5.41        ")})
        identity.insert(identity.end(), text.begin(), text.end());
    // A flash answer is the tag, the number of bytes and then the bytes.
    Bytes firstBlock = {tag::kFlashData, 64};
    const Bytes stored = pattern(64, 3);
    firstBlock.insert(firstBlock.end(), stored.begin(), stored.end());
    // This block is consistent in itself, with length 10 and ten bytes, so it can only be rejected
    // by comparing it with the 64 that were asked for.
    Bytes shortBlock = {tag::kFlashData, 10};
    shortBlock.insert(shortBlock.end(), stored.begin(), stored.begin() + 10);
    const struct {
        const char* what;
        Bytes secondAnswer;
    } cases[] = {{"no data", {}}, {"10 bytes of 64", shortBlock}};
    for (const auto& c : cases) {
        // The script's list of requests runs on through both cases, so only the difference is
        // compared.
        const std::size_t before = script.written().size();
        // The range of 192 bytes needs three blocks. The fourth answer is a good one, so a read
        // that went on after the bad block would be seen as an extra request and extra lines.
        script.answerWrites({test::answerFrame(5, 0, identity), test::answerFrame(5, 0, firstBlock),
                             test::answerFrame(5, 0, c.secondAnswer), test::answerFrame(5, 0, firstBlock)});
        test::ScriptedUi ui;
        const auto dump = dir.path() / "dump.txt";
        const auto outcome = readFlashToFile({zet, channels, g, ui}, 5, {0, 192, dump});
        EXPECT_EQ(outcome.result, kResultDamagedTag) << c.what;
        ASSERT_FALSE(ui.messages.empty()) << c.what;
        EXPECT_EQ(ui.messages.back().text, "Hatalı Paket Alınıyor") << c.what;
        EXPECT_EQ(ui.messages.back().kind, DialogKind::Plain) << c.what;
        EXPECT_EQ(test::readFileBytes(dump), flashDumpHeader(0) + flashDumpLines(0, stored)) << c.what << ": the lines so far stay";
        // The three requests are the identity and two blocks.
        EXPECT_EQ(script.written().size() - before, 3u) << c.what << ": nothing is asked after the failing block";
    }
}

// A range that ends inside its last block: every block is asked for 64 bytes, and the dump holds the
// whole blocks the terminal answered.
TEST_F(FlashReadAnswerTest, ARangeEndingInsideABlockAsksAndWritesWholeBlocks) {
    Bytes identity = {tag::kIdentity};
    for (const std::string& text : {std::string("KEYZET  5.0         "), std::string("BIOS    5.41        ")})
        identity.insert(identity.end(), text.begin(), text.end());
    // Different seeds make the two blocks distinguishable, so swapped or repeated blocks would
    // change the dump.
    const Bytes first = pattern(64, 3), second = pattern(64, 9);
    Bytes firstBlock = {tag::kFlashData, 64}, secondBlock = {tag::kFlashData, 64};
    firstBlock.insert(firstBlock.end(), first.begin(), first.end());
    secondBlock.insert(secondBlock.end(), second.begin(), second.end());
    script.answerWrites({test::answerFrame(5, 0, identity), test::answerFrame(5, 0, firstBlock),
                         test::answerFrame(5, 0, secondBlock)});
    test::ScriptedUi ui;
    const auto dump = dir.path() / "dump.txt";
    // The range has 88 bytes, one full block and 24 bytes of the next. Here the scripted terminal
    // answers the second block in full, so the read succeeds.
    const auto outcome = readFlashToFile({zet, channels, g, ui}, 5, {524200, 88, dump});
    ASSERT_EQ(outcome.result, kResultOk);
    EXPECT_EQ(outcome.bytesDone, 128u);
    // Guards the indexes used below: the identity request comes first, then the two blocks.
    ASSERT_EQ(script.written().size(), 3u);
    // The address is sent as four bytes, lowest first: 524,200 is 0x7FFA8 and so A8 FF 07 00, and
    // 64 bytes further 0x7FFE8 becomes E8 FF 07 00. The last byte asks for 64 bytes both times,
    // although only 24 of the range remain for the second.
    EXPECT_EQ(test::requestOf(script.written()[1]), (Bytes{cmd::kReadFlash, 0xA8, 0xFF, 0x07, 0x00, 64}));
    EXPECT_EQ(test::requestOf(script.written()[2]), (Bytes{cmd::kReadFlash, 0xE8, 0xFF, 0x07, 0x00, 64}));
    // The dump holds all 128 lines, including those past the end of the requested range.
    EXPECT_EQ(test::readFileBytes(dump), flashDumpHeader(0) + flashDumpLines(524200, first) + flashDumpLines(524264, second));
}

}  // namespace
}  // namespace zet
