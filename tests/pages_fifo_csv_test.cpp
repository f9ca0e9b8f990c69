// FIFO records as a CSV file: the exact bytes (header, CR LF, ISO times, quoting of texts that hold
// commas and quotes, control characters escaped, UTF-8), and a write that cannot happen leaves the old
// file alone.

#include <gtest/gtest.h>

#include <filesystem>

#include "core/formats/FifoCsv.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

// Builds one record whose fields mostly differ, so a value written into the wrong column shows up
// in the expected text. Index is derived as tag + 1 and DataInt2 is fixed at -1; DataInt3 and
// DataInt4 are not set here and appear as 0 in each expected row.
FifoRow row(int number, std::int32_t error, std::int32_t tag, DateTimeValue time, std::string str1, std::string str2,
            std::int32_t int1) {
    FifoRow r;
    r.number = number;
    r.record.error = error;
    r.record.tag = tag;
    r.record.index = tag + 1;
    r.record.time = time;
    r.record.dataStr1 = std::move(str1);
    r.record.dataStr2 = std::move(str2);
    r.record.dataInt1 = int1;
    r.record.dataInt2 = -1;
    return r;
}

TEST(FifoCsv, WritesTheHeaderAndOneQuotedWhereNeededRowPerRecord) {
    // Row 3 holds the empty values: time 0 and two empty texts give empty cells, while its tag 0
    // still gives index 1.
    const std::vector<FifoRow> rows = {
        row(1, 0, 11, *encodeDateTime(2026, 12, 16, 8, 30, 5), "Operatör Ayşe", "KALIP-07", 1234567),
        row(2, 0, 12, *encodeDateTime(2026, 1, 2, 0, 0, 0), "Iskarta, \"çizik\"", "a\r\nb", -5),
        row(3, 1, 0, 0, "", "", 0),
    };
    // Quotes inside a text are doubled and the whole cell is quoted. The CR LF in "a\r\nb" becomes
    // visible backslash escapes, so that cell needs no quotes and the record stays on one line.
    EXPECT_EQ(fifoCsvText(rows),
              "No,Error,ErrorCode,Tag,Index,Time,DataStr1,DataStr2,DataInt1,DataInt2,DataInt3,DataInt4\r\n"
              "1,Ok,0,11,12,2026-12-16T08:30:05,Operatör Ayşe,KALIP-07,1234567,-1,0,0\r\n"
              "2,Ok,0,12,13,2026-01-02T00:00:00,\"Iskarta, \"\"çizik\"\"\",a\\r\\nb,-5,-1,0,0\r\n"
              "3,Error,1,0,1,,,,0,-1,0,0\r\n");
    // Without records the header still comes out, with its line end.
    EXPECT_EQ(fifoCsvText({}), "No,Error,ErrorCode,Tag,Index,Time,DataStr1,DataStr2,DataInt1,DataInt2,DataInt3,DataInt4\r\n");
}

TEST(FifoCsv, EscapesTheControlCharactersOfTheTerminalsTexts) {
    struct Case {
        const char* name;
        std::string text;
        std::string cell;
    };
    const Case cases[] = {
        {"CR LF that would start a forged row", "A\r\n9,Ok,0", "\"A\\r\\n9,Ok,0\""},
        {"an escape sequence that clears the screen", "\x1B[2J", "\\x1B[2J"},
        {"bell and DEL", "\a\x7F", "\\x07\\x7F"},
        {"C1 NEL and CSI as UTF-8", "\u0085\u009B", "\\u0085\\u009B"},
        {"the code page's euro sign stays", "5 \u20AC", "5 \u20AC"},
    };
    for (const Case& c : cases) {
        // Time 0 and an empty second text keep the other cells constant, so only DataStr1 varies
        // between the cases.
        const std::vector<FifoRow> rows = {row(1, 0, 11, 0, c.text, "", 0)};
        EXPECT_EQ(fifoCsvText(rows), "No,Error,ErrorCode,Tag,Index,Time,DataStr1,DataStr2,DataInt1,DataInt2,DataInt3,DataInt4\r\n"
                                     "1,Ok,0,11,12,," + c.cell + ",,0,-1,0,0\r\n")
            << c.name;
    }
}

TEST(FifoCsv, WritesTheFileWholeOrLeavesTheOldOne) {
    test::TempDir dir;
    const std::filesystem::path file = dir.path() / "fifo.csv";
    const std::vector<FifoRow> rows = {row(1, 0, 1, 0, "x", "", 1)};
    // An empty string means success; any other return value is the text of the problem.
    ASSERT_EQ(writeFifoCsv(file, rows), "");
    EXPECT_EQ(test::readFileBytes(file), fifoCsvText(rows));

    // The parent folder does not exist, so the write has to fail, name the full path in its
    // message and create nothing.
    const std::filesystem::path intoMissingFolder = dir.path() / "no-such-folder" / "fifo.csv";
    const std::string problem = writeFifoCsv(intoMissingFolder, rows);
    EXPECT_NE(problem.find(intoMissingFolder.string()), std::string::npos) << problem;
    EXPECT_FALSE(std::filesystem::exists(intoMissingFolder));
}

}  // namespace
}  // namespace zet
