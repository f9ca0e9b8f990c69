// The DI condition loader: Intel HEX files read into the 64 KiB image (records, checksums, the
// end-of-file record, the record types and addresses taken, LF and CR LF, either case), the blocks
// an image sends from 0xF200, and the loads against simulated terminals on a virtual clock: the bytes
// a terminal holds afterwards, the version checks, a bad file reported for every terminal and its
// reason shown once, files made by srec_cat and objcopy, a port that does not open, the report and log
// lines, and Stop between terminals.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "core/formats/IntelHex.h"
#include "core/pages/memory/DiCondition.h"
#include "core/protocol/ProtocolCatalogue.h"
#include "core/shell/CodePage1254.h"
#include "sim/SimSerialLine.h"
#include "support/ScriptedUi.h"
#include "support/PtyPeer.h"
#include "support/SimPortTest.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One record with its checksum, in upper-case digits.
std::string record(std::uint16_t address, std::uint8_t type, const Bytes& data) {
    static const char* digits = "0123456789ABCDEF";
    // The count byte is a cast of the data size, so a record made here can hold at most 255 data
    // bytes; a longer vector would wrap the count and no longer describe the line.
    Bytes bytes = {static_cast<std::uint8_t>(data.size()), static_cast<std::uint8_t>(address >> 8),
                   static_cast<std::uint8_t>(address & 0xFF), type};
    bytes.insert(bytes.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (std::uint8_t b : bytes) sum += b;
    // The checksum makes all bytes of the record add up to 0 modulo 256. For 02 00 00 04 00 00 the
    // sum is 6, so the last byte is 256 - 6 = 0xFA. The outer modulo turns a sum that is already a
    // multiple of 256 into 0 rather than 256.
    bytes.push_back(static_cast<std::uint8_t>((256 - sum % 256) % 256));
    std::string line = ":";
    for (std::uint8_t b : bytes) {
        line += digits[b >> 4];
        line += digits[b & 0x0F];
    }
    return line;
}

Bytes counting(std::size_t n, std::uint8_t from) {
    Bytes out(n);
    // The cast wraps at 256, so a long run starts again from 0 after 0xFF. The runs used below
    // stay short enough that each byte value appears once, which lets a misplaced byte show up in
    // a comparison.
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(from + i);
    return out;
}

const std::string kEnd = ":00000001FF";

HexRead readText(const std::string& text, HexImage& image) {
    // The stream is new for each call, but the image belongs to the caller, so two calls with the
    // same image test what a second read leaves behind.
    std::istringstream in(text);
    return readIntelHex(in, image);
}

// --- Reading the file ---

TEST(IntelHex, TheStandardsExampleRecordIsReadByteForByte) {
    // The usual textbook record: 16 bytes at 0x0100.
    HexImage image;
    // The line number in a good result is that of the end-of-file record, so one data record
    // followed by kEnd gives 2.
    const HexRead r = readText(":10010000214601360121470136007EFE09D2190140\n" + kEnd + "\n", image);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.line, 2u);
    EXPECT_EQ(Bytes(image.bytes.begin() + 0x100, image.bytes.begin() + 0x110),
              (Bytes{0x21, 0x46, 0x01, 0x36, 0x01, 0x21, 0x47, 0x01, 0x36, 0x00, 0x7E, 0xFE, 0x09, 0xD2, 0x19, 0x01}));
    // The end is one past the highest byte written: 0x100 plus 16 bytes gives 0x110. The zeros
    // checked on both sides show that the record did not spill over its range.
    EXPECT_EQ(image.end, 0x110u);
    EXPECT_EQ(image.bytes[0xFF], 0);
    EXPECT_EQ(image.bytes[0x110], 0);
}

TEST(IntelHex, LineEndsCaseAndRecordLengthsOfCommonToolsGiveTheSameImage) {
    const std::string r16a = record(0xF200, 0, counting(16, 1));
    const std::string r16b = record(0xF210, 0, counting(16, 17));
    const std::string r32 = record(0xF200, 0, counting(32, 1));
    // The lower-case copy is built from the same text as the first file, end record included, so
    // its checksum digits and the FF of the end record are lower-case as well.
    std::string lower = r16a + "\n" + r16b + "\n" + kEnd + "\n";
    // The cast to unsigned char is needed because std::tolower has undefined behaviour for a
    // negative char value.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::vector<std::string> files = {
        r16a + "\n" + r16b + "\n" + kEnd + "\n",
        r16a + "\r\n" + r16b + "\r\n" + kEnd + "\r\n",
        r16a + "\r\n" + r16b + "\r\n" + kEnd,  // no line end after the last record
        lower,
        r32 + "\n" + kEnd + "\n",
        r16a + "  \n" + r16b + "\t\n" + kEnd + "\n",  // trailing blanks
        r16a + "\n" + r16b + "\n" + kEnd + "\nanything after the end is not read\n\n",
    };
    // Each file describes the same 32 bytes, 1 to 32 from 0xF200, either as two records of 16 or
    // as one of 32. One expected image and one expected end, 0xF220, therefore serve for the whole
    // list.
    for (const std::string& file : files) {
        HexImage image;
        ASSERT_TRUE(readText(file, image).ok()) << file;
        EXPECT_EQ(Bytes(image.bytes.begin() + 0xF200, image.bytes.begin() + 0xF220), counting(32, 1)) << file;
        EXPECT_EQ(image.end, 0xF220u) << file;
    }
}

TEST(IntelHex, BadFilesAreNamedWithTheirLine) {
    const std::string good = record(0xF200, 0, counting(16, 1));
    std::string badChecksum = record(0xF210, 0, counting(16, 1));
    // Swapping the last digit between 0 and 1 guarantees a changed digit that is still valid hex.
    // The reader must therefore fail on the checksum and not on the character.
    badChecksum.back() = badChecksum.back() == '0' ? '1' : '0';
    std::string notHex = good;
    // Index 12 is the low digit of the second data byte: the mark is at 0, the count at 1 and 2,
    // the address at 3 to 6, the type at 7 and 8, and the data starts at 9.
    notHex[12] = 'G';
    struct Case {
        const char* what;
        std::string text;
        HexResult result;
        std::size_t line;
    };
    // Some texts are built so that just one rule is broken. In :01F2000001020A the bytes 01 F2 00
    // 00 01 02 add up to 0xF6, and 0x0A completes them to 0x100, so the checksum holds and the
    // count of 1 is what disagrees with two data bytes. A record of 16 bytes at 0xFFF8 would need
    // addresses up to 0x10007.
    const std::vector<Case> cases = {
        {"no end record", good + "\n", HexResult::NoEndRecord, 2},
        {"an empty file", "", HexResult::NoEndRecord, 1},
        {"an empty line", good + "\n\n" + kEnd + "\n", HexResult::NoEndRecord, 2},
        {"no record mark", good + "\n" + good.substr(1) + "\n" + kEnd, HexResult::NoRecordMark, 2},
        {"a checksum error among good records", good + "\n" + badChecksum + "\n" + kEnd, HexResult::BadChecksum, 2},
        {"a character that is not hex", notHex + "\n" + kEnd, HexResult::NotHex, 1},
        {"fewer bytes than its count", good.substr(0, good.size() - 4) + "\n" + kEnd, HexResult::NotHex, 1},
        {"more bytes than its count", ":01F2000001020A\n" + kEnd, HexResult::NotHex, 1},
        {"an odd number of digits", good + "0\n" + kEnd, HexResult::NotHex, 1},
        {"a bad end record", ":00000001FE\n", HexResult::BadChecksum, 1},
        {"a record past 0xFFFF", record(0xFFF8, 0, counting(16, 1)) + "\n" + kEnd, HexResult::PastImageEnd, 1},
        {"a linear base of 1", record(0, 4, {0, 1}) + "\n" + good + "\n" + kEnd, HexResult::NonZeroBase, 1},
        {"a segment base of 0x1000", good + "\n" + record(0, 2, {0x01, 0}) + "\n" + kEnd, HexResult::NonZeroBase, 2},
        {"a base record of one byte", record(0, 4, {0}) + "\n" + kEnd, HexResult::NonZeroBase, 1},
        {"a record type 06", good + "\n" + record(0, 6, {}) + "\n" + kEnd, HexResult::UnsupportedType, 2},
        {"a record type FF", record(0, 0xFF, {}) + "\n" + kEnd, HexResult::UnsupportedType, 1},
        {"a line longer than any record", std::string(100000, 'A'), HexResult::NoRecordMark, 1},
        {"a record mark and no end", ":" + std::string(100000, '0'), HexResult::NotHex, 1},
    };
    for (const Case& c : cases) {
        HexImage image;
        // The line is checked together with the reason. When the end record is missing, the line
        // is the one where it was looked for: 1 for an empty file, and 2 after a single good
        // record or at an empty second line.
        const HexRead r = readText(c.text, image);
        EXPECT_EQ(r.result, c.result) << c.what;
        EXPECT_EQ(r.line, c.line) << c.what;
    }
}

TEST(IntelHex, ABaseOfZeroAndStartAddressesChangeNothing) {
    const std::string data = record(0xF200, 0, counting(16, 1));
    // Types 2 and 4 carry an address base and types 3 and 5 a start address. A base is accepted
    // when it is zero, and a start address is accepted whatever its value, before or after the
    // data.
    const std::vector<std::string> files = {
        record(0, 4, {0, 0}) + "\n" + data + "\n" + kEnd,                                   // :020000040000FA
        record(0, 2, {0, 0}) + "\n" + data + "\n" + kEnd,
        data + "\n" + record(0, 3, {0, 0, 0xF2, 0}) + "\n" + kEnd,
        data + "\n" + record(0, 5, {0, 0, 0xF2, 0}) + "\n" + kEnd,
        record(0, 4, {0, 0}) + "\n" + data + "\n" + record(0, 5, {0, 0, 0, 0}) + "\n" + kEnd,
    };
    // Comparing with a literal line checks the record() helper itself, so that an error in its
    // checksum cannot hide behind the other expectations.
    EXPECT_EQ(record(0, 4, {0, 0}), ":020000040000FA");
    for (const std::string& file : files) {
        HexImage image;
        const HexRead r = readText(file, image);
        ASSERT_TRUE(r.ok()) << file << ": " << static_cast<int>(r.result) << " at " << r.line;
        EXPECT_EQ(Bytes(image.bytes.begin() + 0xF200, image.bytes.begin() + 0xF210), counting(16, 1)) << file;
        EXPECT_EQ(image.end, 0xF210u) << file;
        EXPECT_EQ(image.bytes[0], 0) << file << ": no record's bytes land at its load address";
    }
}

// Where a program of the PATH is, or empty.
std::filesystem::path toolOnPath(const std::string& name) {
    // getenv returns null when PATH is not set. The empty string used then yields no folders, and
    // the caller gets an empty path, which the tests treat as a missing tool.
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const auto candidate = std::filesystem::path(dir) / name;
        // Empty PATH entries are passed over, so the current folder is not searched on their
        // account. The first match wins, in the order of PATH.
        if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// Files from real tools guard against a reader that agrees only with the record() helper above.
// Without srec_cat the test is skipped; without objcopy it merely runs one case fewer.
TEST(IntelHex, FilesMadeBySrecCatAndObjcopyAreRead) {
    const auto srecCat = toolOnPath("srec_cat");
    if (srecCat.empty()) GTEST_SKIP() << "srec_cat is not installed (Debian package srecord; scripts/prepare.sh installs it)";
    test::TempDir dir;
    // The table starts 16 bytes below 0xF200 on purpose: 0xF1F0 plus 100 bytes ends at 0xF254, so
    // the image has data on both sides of the first address that is sent.
    const Bytes table = counting(100, 0x30);  // 0xF1F0 .. 0xF253
    const auto bin = dir.path() / "table.bin";
    test::writeFileBytes(bin, std::string(table.begin(), table.end()));
    struct Case {
        std::string what;
        std::vector<std::string> argv;
        HexResult result;
    };
    // The offset 0x1F1F0 does not fit a 16-bit record address, so srec_cat has to write a non-zero
    // base. That file is well formed but must be refused, which is why it expects NonZeroBase.
    std::vector<Case> cases = {
        {"srec_cat", {srecCat, bin, "-binary", "-offset", "0xF1F0", "-o", "srec.hex", "-intel"}, HexResult::Ok},
        {"srec_cat with a start address",
         {srecCat, bin, "-binary", "-offset", "0xF1F0", "-o", "start.hex", "-intel", "-execution-start-address=0xF200"},
         HexResult::Ok},
        {"srec_cat, 16 bytes a record, CR LF",
         {srecCat, bin, "-binary", "-offset", "0xF1F0", "-o", "crlf.hex", "-intel", "-obs=16", "-line-termination=crlf"},
         HexResult::Ok},
        {"srec_cat above 0xFFFF", {srecCat, bin, "-binary", "-offset", "0x1F1F0", "-o", "high.hex", "-intel"},
         HexResult::NonZeroBase},
    };
    // The extra case uses the same table and the same start address as the srec_cat files, so the
    // checks in the loop below apply to it unchanged.
    if (const auto objcopy = toolOnPath("objcopy"); !objcopy.empty())
        cases.push_back({"objcopy",
                         {objcopy, "-I", "binary", "-O", "ihex", "--change-addresses", "0xF1F0", bin, "objcopy.hex"},
                         HexResult::Ok});
    for (Case& c : cases) {
        // The output file sits beside the input.
        for (std::string& arg : c.argv)
            if (arg.ends_with(".hex")) arg = (dir.path() / arg).string();
        // The search runs after the output name was joined to the temporary folder, so it finds
        // the full path. It relies on every argument list having one that ends in .hex; without
        // it, the end iterator would be dereferenced.
        const auto hex = std::filesystem::path(*std::find_if(c.argv.begin(), c.argv.end(),
                                                             [](const std::string& a) { return a.ends_with(".hex"); }));
        const test::ProgramRun made = test::runProgram(c.argv);
        // The exit code is asserted before the file is read, so a tool that failed is reported
        // with its own error output and not as a reader error.
        ASSERT_EQ(made.exitCode, 0) << c.what << ": " << made.err;
        const std::string text = test::readFileBytes(hex);
        HexImage image;
        const HexRead r = readIntelHexFile(hex, image);
        EXPECT_EQ(r.result, c.result) << c.what << " at line " << r.line << ":\n" << text;
        // A refused file has only its result checked, because the image it leaves is not something
        // callers may rely on here.
        if (c.result != HexResult::Ok) continue;
        EXPECT_EQ(Bytes(image.bytes.begin() + 0xF1F0, image.bytes.begin() + 0xF254), table) << c.what;
        EXPECT_EQ(image.end, 0xF254u) << c.what;
        // The last byte is at 0xF253, inside the block that starts at 0xF240, so two blocks are
        // due. The 16 bytes from 0xF1F0 add none.
        EXPECT_EQ(diConditionBlocks(image), (std::vector<std::uint16_t>{0xF200, 0xF240})) << c.what;
    }
}

TEST(IntelHex, DataEndingExactlyAtTheTopOfTheImageIsTaken) {
    HexImage image;
    ASSERT_TRUE(readText(record(0xFFF0, 0, counting(16, 1)) + "\n" + kEnd, image).ok());
    // 0xFFF0 plus 16 is 0x10000, one more than 16 bits can hold, so an end kept in a 16-bit type
    // would wrap to 0 and the image would look empty.
    EXPECT_EQ(image.end, 0x10000u);
    EXPECT_EQ(image.bytes[0xFFFF], 16);
}

TEST(IntelHex, RecordsOutOfOrderEndTheImageAtTheirHighestByte) {
    HexImage image;
    // The record with the higher address comes first. Taking the end from the last record read
    // would give 0xF201 and lose the block at 0xF240; the highest end seen, 0xF241, keeps both
    // blocks.
    ASSERT_TRUE(readText(record(0xF240, 0, {7}) + "\n" + record(0xF200, 0, {1}) + "\n" + kEnd, image).ok());
    EXPECT_EQ(image.end, 0xF241u);
    EXPECT_EQ(diConditionBlocks(image), (std::vector<std::uint16_t>{0xF200, 0xF240}));
}

TEST(IntelHex, ARereadStartsFromAnEmptyImage) {
    HexImage image;
    ASSERT_TRUE(readText(record(0xF200, 0, {9, 9}) + "\n" + kEnd, image).ok());
    // The second read goes into the same image and must clear it first. Otherwise the 9 at 0xF200
    // and the old end of 0xF202 would survive, and a later load would send bytes that the new file
    // does not contain.
    ASSERT_TRUE(readText(record(0x0000, 0, {1}) + "\n" + kEnd, image).ok());
    EXPECT_EQ(image.bytes[0xF200], 0);
    EXPECT_EQ(image.end, 1u);
}

TEST(IntelHex, MissingFilesAndFoldersCannotBeOpened) {
    test::TempDir dir;
    HexImage image;
    EXPECT_EQ(readIntelHexFile(dir.path() / "none.hex", image).result, HexResult::CannotOpen);
    // On Linux a folder can be opened for reading and fails only when it is read, so a reader that
    // checks nothing but the opening would report a file without records here.
    EXPECT_EQ(readIntelHexFile(dir.path(), image).result, HexResult::CannotOpen);
}

// --- The blocks an image sends ---

TEST(DiConditionBlocks, TheImageSendsWholeBlocksFrom0xF200UpToItsLastByte) {
    struct Case {
        std::size_t end;
        std::vector<std::uint16_t> blocks;
    };
    const std::vector<Case> cases = {
        {0, {}},
        {0xF200, {}},                    // all data below the table
        {0xF201, {0xF200}},
        {0xF240, {0xF200}},              // last byte at 0xF23F
        {0xF241, {0xF200, 0xF240}},      // last byte at 0xF240: a second, padded block
        {0x10000, {}},                   // filled below
    };
    for (const Case& c : cases) {
        HexImage image;
        // Only the end is set and the bytes stay as they were, since the choice of blocks depends
        // on where the data ends and not on the values.
        image.end = c.end;
        std::vector<std::uint16_t> expected = c.blocks;
        if (c.end == 0x10000)
            for (std::size_t a = 0xF200; a < 0x10000; a += 64) expected.push_back(static_cast<std::uint16_t>(a));
        EXPECT_EQ(diConditionBlocks(image), expected) << c.end;
    }
}

// --- Loading simulated terminals ---

class DiConditionTest : public test::SimPortTest, protected ListSink {
protected:
    // A GoogleTest constructor cannot use ASSERT macros, which return from the function, so a port
    // that fails to open is recorded with EXPECT and the test body still runs.
    DiConditionTest() { EXPECT_EQ(port.PreparePort(), 0); }

    sim::SimTerminal& add(std::uint8_t address, sim::Model model = sim::Model::Zet50) {
        return line.add(sim::defaultTerminal(model, address, 115200));
    }
    std::filesystem::path writeHex(const std::string& text) {
        // Every call in one test gives the same path, so a test holds one file made this way at a
        // time. Tests that need a second file choose another name.
        const auto file = dir.path() / "conditions.hex";
        test::writeFileBytes(file, text);
        return file;
    }
    // Data from 0xF1F0 (16 bytes below the table, never sent) up to and including 0xF240.
    std::filesystem::path twoBlockFile() {
        // The records at 0xF200 and 0xF220 fill the first block with 1 to 64. The single 0x77 at
        // 0xF240 moves the end to 0xF241, which calls for a second block that is nearly empty.
        return writeHex(record(0xF1F0, 0, counting(16, 0xA0)) + "\n" + record(0xF200, 0, counting(32, 1)) + "\n" +
                        record(0xF220, 0, counting(32, 33)) + "\n" + record(0xF240, 0, {0x77}) + "\n" + kEnd + "\n");
    }
    // The log is stored in code page 1254, so it is converted to UTF-8 before it is searched for
    // the Turkish texts written in this source.
    std::string logText() const { return utf8FromCp1254(test::readFileBytes(g.home.operationLog())); }
    static std::size_t count(const Bytes& commands, std::uint8_t command) {
        return static_cast<std::size_t>(std::count(commands.begin(), commands.end(), command));
    }

    // How many messages had been shown as each terminal started.
    void terminalStarted(std::size_t, std::size_t, int) override { messagesAtStart.push_back(ui.messages.size()); }

    // The fixture passes itself as the sink, so the list's calls arrive at terminalStarted above.
    // ListSink is a protected base, so this conversion is allowed only inside the class.
    DiConditionLoad load{{port, channels, g, ui}, *this};
    std::vector<std::size_t> messagesAtStart;
};

TEST_F(DiConditionTest, TheTerminalHoldsTheTableFrom0xF200WithTheLastBlockPadded) {
    sim::SimTerminal& t = add(5);
    auto& table = t.state().memory.diConditions;
    // The table starts as 0xEE and not 0, so a padding byte that was sent can be told from a byte
    // that was never written.
    std::fill(table.begin(), table.end(), std::uint8_t{0xEE});
    g.targetAddress = 5;
    EXPECT_EQ(load.loadTarget(twoBlockFile()), kResultOk);

    EXPECT_EQ(Bytes(table.begin(), table.begin() + 64), counting(64, 1));
    // The second block carries one byte of data, and the other 63 must arrive as 0, replacing the
    // 0xEE that was there.
    Bytes second(64, 0);
    second[0] = 0x77;
    EXPECT_EQ(Bytes(table.begin() + 64, table.begin() + 128), second);
    EXPECT_EQ(table[128], 0xEE);  // nothing past the last block
    // Two block writes also show that the 16 bytes from 0xF1F0 were left out, as the terminal's
    // table begins at 0xF200.
    EXPECT_EQ(count(t.commandsTaken(), cmd::kWriteDiConditionBlock), 2u);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.statuses.back(), "Yüklendi");
    EXPECT_EQ(ui.progressSeen.back().percent, 0);
    EXPECT_NE(logText().find(OperationLogLine(g, "BIOS Yüklendi", 5, 0, (dir.path() / "conditions.hex").string())),
              std::string::npos)
        << logText();
}

TEST_F(DiConditionTest, DataOnlyBelowTheTableSendsNothingAndSucceeds) {
    sim::SimTerminal& t = add(5);
    g.targetAddress = 5;
    // The data ends at 0x1010, below 0xF200, so there are no blocks to send. That counts as a
    // successful load, not as an error in the file.
    EXPECT_EQ(load.loadTarget(writeHex(record(0x1000, 0, counting(16, 1)) + "\n" + kEnd)), kResultOk);
    EXPECT_EQ(count(t.commandsTaken(), cmd::kWriteDiConditionBlock), 0u);
    EXPECT_EQ(ui.statuses.back(), "Yüklendi");
}

TEST_F(DiConditionTest, ABadFileHasItsReasonShownFirstAndIs130AfterTheVersionCheck) {
    sim::SimTerminal& t = add(5);
    g.targetAddress = 5;
    EXPECT_EQ(load.loadTarget(writeHex(record(0xF200, 0, counting(16, 1)) + "\n")), kResultFileCannotOpen);
    EXPECT_EQ(count(t.commandsTaken(), cmd::kWriteDiConditionBlock), 0u);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "Hex dosyası, satır 2: boş satır ya da dosya sonu kaydından (:00000001FF) önce "
                                   "biten dosya");
    // The failure itself: the result text alone, in the message dialog without caption.
    EXPECT_EQ(ui.messages[1].kind, DialogKind::Info);
    EXPECT_EQ(ui.messages[1].title, "");
    EXPECT_EQ(ui.messages[1].text, "Dosya Açılamadı");
    EXPECT_EQ(ui.statuses.back(), "Hata Oluştu");
}

TEST_F(DiConditionTest, VersionChecksComeFirst) {
    add(5, sim::Model::Zet21);
    g.targetAddress = 5;
    // The file is good and the terminal answers, so the mismatch can only come from the model. One
    // message is shown, the result text, and no reason about the file.
    EXPECT_EQ(load.loadTarget(twoBlockFile()), kResultHardwareMismatch);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, DialogKind::Info);
    EXPECT_EQ(ui.messages[0].title, "");
    EXPECT_EQ(ui.messages[0].text, ResultText(g, kResultHardwareMismatch));
    // Nobody at 6: the failed read's code with its low four bits clear, and no "Yüklendi" left standing.
    add(7);
    g.targetAddress = 7;
    // This successful load leaves its success text in the status line, so the failing load that
    // follows has something to replace.
    ASSERT_EQ(load.loadTarget(twoBlockFile()), kResultOk);
    g.targetAddress = 6;
    EXPECT_EQ(load.loadTarget(twoBlockFile()), kResultNoAnswer);
    EXPECT_EQ(ui.statuses.back(), "Hata Oluştu");
}

TEST_F(DiConditionTest, TheListReportsEveryTerminalAndLogsEach) {
    sim::SimTerminal& a = add(5);
    sim::SimTerminal& b = add(7);
    add(8, sim::Model::Zet21);
    const auto file = twoBlockFile();
    // Address 8 is a model that is refused and address 9 has no terminal. runList still returns
    // true, because that value says whether the list ran; each terminal's own outcome is in the
    // report and the log.
    ASSERT_TRUE(load.runList(file, {5, 8, 9, 7}));
    // The report keeps the order in which the addresses were given, not numeric order, and the
    // load of 7 succeeds after two failures before it.
    EXPECT_EQ(load.report(),
              "ZET 5-----Tamam\r\n"
              "ZET 8-----" + ResultText(g, kResultHardwareMismatch) + "\r\n"
              "ZET 9-----" + ResultText(g, kResultNoAnswer) + "\r\n"
              "ZET 7-----Tamam\r\n");
    EXPECT_EQ(a.state().memory.diConditions[0], 1);
    EXPECT_EQ(b.state().memory.diConditions[64], 0x77);
    const std::vector<std::pair<int, std::uint8_t>> logged = {
        {5, kResultOk}, {8, kResultHardwareMismatch}, {9, kResultNoAnswer}, {7, kResultOk}};
    for (const auto& [address, code] : logged)
        EXPECT_NE(logText().find(OperationLogLine(g, "BIOS Yüklendi", address, code, file.string())), std::string::npos)
            << address;
    // The target address stays at the last terminal of the list once it ends.
    EXPECT_EQ(g.targetAddress, 7);
}

TEST_F(DiConditionTest, ABadFileGives130ToEveryTerminalAndItsReasonOnceBeforeTheFirst) {
    add(5);
    add(7);
    std::string text = record(0xF200, 0, counting(16, 1)) + "\n" + record(0xF210, 0, {1}) + "\n" + kEnd;
    // The character before the first line end is the last checksum digit. The record's bytes add
    // up to 394, which is 138 modulo 256, so the checksum is 0x76; flipping the lowest bit turns 6
    // into 7. The digit is still hex, so the failure is the checksum.
    text[text.find('\n') - 1] ^= 1;  // the first record's checksum
    ASSERT_TRUE(load.runList(writeHex(text), {5, 7}));
    EXPECT_EQ(load.report(), "ZET 5-----Dosya Açılamadı\r\nZET 7-----Dosya Açılamadı\r\n");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Hex dosyası, satır 1: sağlama toplamı tutmuyor");
    EXPECT_EQ(messagesAtStart, (std::vector<std::size_t>{1, 1})) << "shown before the first terminal";
}

TEST_F(DiConditionTest, EveryTerminalIsLoggedAndReportedWhenThePortCannotBeOpened) {
    sim::SimTerminal& t = add(5);
    // The fixture has already opened the port. Closing it and pointing COM 2 at a device that does
    // not exist makes the load try to open a port and fail.
    port.ClosePort();
    g.portMap.set(2, "/dev/zet-test-missing");
    g.comPortNumber = 2;
    const auto file = twoBlockFile();
    ASSERT_TRUE(load.runList(file, {5, 7}));
    ASSERT_EQ(ui.messages.size(), 1u);
    // rfind with position 0 can match only at the start, so this tests the beginning of the
    // message and leaves the rest free.
    EXPECT_EQ(ui.messages[0].text.rfind("COM 2[", 0), 0u) << ui.messages[0].text;
    ASSERT_EQ(load.lines().size(), 2u);
    for (const DiConditionLine& l : load.lines()) {
        EXPECT_EQ(l.result, kResultNoAnswer) << l.address;
        EXPECT_NE(logText().find(OperationLogLine(g, "BIOS Yüklendi", l.address, kResultNoAnswer, file.string())),
                  std::string::npos)
            << l.address;
    }
    EXPECT_EQ(load.report(), "ZET 5-----Bağlantı Kopuk\r\nZET 7-----Bağlantı Kopuk\r\n");

    // The single load too.
    ui.messages.clear();
    g.targetAddress = 9;
    EXPECT_EQ(load.loadTarget(file), kResultNoAnswer);
    // The single load shows two messages, the port's and then the result text, whereas the list
    // showed the port's message once for two terminals and put the results in its report.
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text, "Bağlantı Kopuk");
    EXPECT_NE(logText().find(OperationLogLine(g, "BIOS Yüklendi", 9, kResultNoAnswer, file.string())), std::string::npos);
    EXPECT_TRUE(t.commandsTaken().empty());
}

TEST_F(DiConditionTest, AFileMadeBySrecCatGoesIntoTheTerminal) {
    const auto srecCat = toolOnPath("srec_cat");
    if (srecCat.empty()) GTEST_SKIP() << "srec_cat is not installed (Debian package srecord; scripts/prepare.sh installs it)";
    sim::SimTerminal& t = add(5);
    // 70 bytes from 0xF200 end at 0xF245, so the second block has 6 bytes of data and 58 of
    // padding.
    const Bytes table = counting(70, 0x40);  // 0xF200 .. 0xF245
    const auto bin = dir.path() / "table.bin";
    const auto hex = dir.path() / "table.hex";
    test::writeFileBytes(bin, std::string(table.begin(), table.end()));
    const test::ProgramRun made =
        test::runProgram({srecCat, bin, "-binary", "-offset", "0xF200", "-o", hex, "-intel"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // This pins down what the tool wrote: if the file did not begin with a zero base record, the
    // load would no longer show that such a record is accepted on the way to a terminal.
    ASSERT_EQ(test::readFileBytes(hex).rfind(":020000040000FA", 0), 0u) << "the file starts with a base of 0";
    g.targetAddress = 5;
    EXPECT_EQ(load.loadTarget(hex), kResultOk);
    EXPECT_TRUE(ui.messages.empty());
    const auto& conditions = t.state().memory.diConditions;
    EXPECT_EQ(Bytes(conditions.begin(), conditions.begin() + 70), table);
    EXPECT_EQ(conditions[70], 0) << "the second block padded";
    EXPECT_EQ(count(t.commandsTaken(), cmd::kWriteDiConditionBlock), 2u);
}

TEST_F(DiConditionTest, AFileThatCannotBeReadOrIsEmptyIsRefusedBeforeAnything) {
    sim::SimTerminal& t = add(5);
    const auto fifo = dir.path() / "table.hex";
    // Opening a FIFO for reading normally blocks until somebody opens it for writing, and
    // /dev/zero never reaches an end. Both must be turned away by their file type, or the test
    // would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(load.runList(dir.path() / "missing.hex", {5}));
    EXPECT_FALSE(load.runList(writeHex(""), {5}));
    // Neither waits for a writer nor reads zero bytes without end.
    EXPECT_FALSE(load.runList(fifo, {5}));
    EXPECT_FALSE(load.runList("/dev/zero", {5}));
    EXPECT_TRUE(t.commandsTaken().empty());
    // Each of the four refusals shows one message, in the order of the calls, and returns false
    // instead of running a list with failed terminals.
    ASSERT_EQ(ui.messages.size(), 4u);
    EXPECT_EQ(ui.messages[0].text, "Dosya Açılamadı: " + (dir.path() / "missing.hex").string() + ": böyle bir dosya yok");
    EXPECT_EQ(ui.messages[1].text.rfind("Dosya Boş", 0), 0u);
    EXPECT_EQ(ui.messages[2].text, "Dosya Açılamadı: " + fifo.string() + ": normal bir dosya değil");
    EXPECT_EQ(ui.messages[3].text, "Dosya Açılamadı: /dev/zero: normal bir dosya değil");
}

TEST_F(DiConditionTest, StopEndsTheListAfterTheTerminalInHand) {
    sim::SimTerminal& first = add(5);
    sim::SimTerminal& second = add(7);
    // The first terminal's turn sees Stop only after its blocks: its table is never half-written.
    ui.onProcessEvents = [&] {
        // Stop is set from the first identity read on, so it already stands while the first
        // terminal's blocks are still to be sent. Both are sent all the same, and the check takes
        // effect before the next terminal starts.
        if (count(first.commandsTaken(), cmd::kReadIdentity) > 0) ui.stop = true;
    };
    ASSERT_TRUE(load.runList(twoBlockFile(), {5, 7}));
    EXPECT_EQ(count(first.commandsTaken(), cmd::kWriteDiConditionBlock), 2u);
    EXPECT_TRUE(second.commandsTaken().empty());
    // The terminal that was finished keeps its line, and the cancel text follows it without a line
    // end. Address 7 was never started and does not appear.
    EXPECT_EQ(load.report(), "ZET 5-----Tamam\r\nİşlem İptal Edildi");
    EXPECT_TRUE(load.stopped());
}

TEST_F(DiConditionTest, TheHexProblemTextNamesTheLineInEitherLanguage) {
    g.languageIndex = 0;
    EXPECT_EQ(hexReadProblem(g, {HexResult::BadChecksum, 12}), "Hex dosyası, satır 12: sağlama toplamı tutmuyor");
    g.languageIndex = 1;
    EXPECT_EQ(hexReadProblem(g, {HexResult::BadChecksum, 12}), "Hex file, line 12: the checksum does not match");
    // A good result gives an empty text whatever its line number, so a caller can take an empty
    // text to mean that there is nothing to show.
    EXPECT_EQ(hexReadProblem(g, {HexResult::Ok, 3}), "");
}

}  // namespace
}  // namespace zet
