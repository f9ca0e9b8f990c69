// zetctl dif on record files, no terminal needed: one terminal's lines as CSV, the graph as a PDF
// whose labels are text, and clear refusals for a missing file, a corrupted one and an address the
// file does not hold.

#include <gtest/gtest.h>

#include <fstream>

#include "core/formats/DifRecord.h"
#include "support/PtyPeer.h"
#include "support/TestSupport.h"

namespace zet::test {
namespace {

// A DateTimeValue counts in days, so the milliseconds are divided by the 86,400,000 in a day: 1500
// ms adds about 0.0000174 to 10:00:00.
DateTimeValue momentAt(int ms) {
    return *encodeDateTime(2026, 12, 16, 10, 0, 0, 0) + static_cast<double>(ms) / 86400000.0;
}

// Each test gets its own fixture, so its own folder and a freshly written recording; what one test
// writes there cannot reach another.
class ZetctlDifTest : public ::testing::Test {
protected:
    // Terminal 7 answers at 0 ms, is silent at 1500 ms and answers again at 2250 ms, while 70
    // answers throughout. The stream closes when the constructor ends, so the whole file is on
    // disk before a test runs zetctl on it.
    ZetctlDifTest() {
        std::ofstream out(recording, std::ios::binary);
        out << difHeaderLine(3, {7, 70}) << kDifLineEnd;
        out << difDataLine(momentAt(0), {{7, true, 255, {5, 0, 0, 0, 1}}, {70, true, 1, {}}}) << kDifLineEnd;
        out << difDataLine(momentAt(1500), {{7, false, 0, {}}, {70, true, 0, {}}}) << kDifLineEnd;
        out << difDataLine(momentAt(2250), {{7, true, 2, {8, 0, 0, 0, 1}}, {70, true, 1, {}}}) << kDifLineEnd;
        out << difClosingLine(100, 2500) << kDifLineEnd;
    }
    ProgramRun zetctl(std::vector<std::string> args) {
        args.insert(args.begin(), programPath("zetctl").string());
        return runProgram(args, {"ZETTOOLS_HOME=" + home.path().string()});
    }

    // Must stay declared before `recording`, whose initialiser uses its path: members are
    // initialised in declaration order.
    TempDir home;
    std::string recording = (home.path() / "DI.dif").string();
};

TEST_F(ZetctlDifTest, CsvListsOneTerminalsLines) {
    const ProgramRun run = zetctl({"dif", "csv", recording, "7"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The inputs value is a bit mask with DI1 in the lowest bit: 255 sets all five columns, 2
    // (binary 10) sets DI2 alone. A line without an answer keeps its time and leaves the eleven
    // fields after the state empty.
    EXPECT_EQ(run.out,
              "time,state,inputs,DI1,DI2,DI3,DI4,DI5,counter1,counter2,counter3,counter4,counter5\n"
              "2026-12-16T10:00:00.000,ok,255,1,1,1,1,1,5,0,0,0,1\n"
              "2026-12-16T10:00:01.500,no answer,,,,,,,,,,,\n"
              "2026-12-16T10:00:02.250,ok,2,0,1,0,0,0,8,0,0,0,1\n");
    const std::string csv = (home.path() / "seven.csv").string();
    ASSERT_EQ(zetctl({"dif", "csv", recording, "7", csv}).exitCode, 0);
    EXPECT_EQ(readFileBytes(csv), run.out);
}

TEST_F(ZetctlDifTest, RefusesWhatItCannotRead) {
    const std::string broken = (home.path() / "broken.dif").string();
    // The unnamed stream is destroyed at the end of the statement, which closes the file before
    // zetctl reads it.
    std::ofstream(broken, std::ios::binary) << "COM:3#\t7#\r\n";
    // A recording that never ended: its lines are listed, and the exit status says what is missing.
    std::string unfinishedText = readFileBytes(recording);
    // Cuts from the closing line's label to the end of the text, leaving the header and the three
    // data lines.
    unfinishedText.erase(unfinishedText.find("Cevrim:"));
    const std::string unfinished = (home.path() / "unfinished.dif").string();
    std::ofstream(unfinished, std::ios::binary) << unfinishedText;
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        const char* says;
    };
    // Status 1 goes with a file that cannot supply the data, 2 with wrong arguments: a plot
    // without its --pdf, or input 6 where a terminal has DI1 to DI5.
    const Case cases[] = {
        {"missing file", {"dif", "csv", (home.path() / "none.dif").string(), "7"}, 1, "cannot open"},
        {"corrupted header", {"dif", "csv", broken, "7"}, 1, "corrupted"},
        {"no closing line", {"dif", "csv", unfinished, "7"}, 1, "no closing line (Cevrim:); its 3 data lines were used"},
        {"address not in the file", {"dif", "csv", recording, "9"}, 1, "terminal 9 is not in"},
        {"plot without --pdf", {"dif", "plot", recording, "7"}, 2, "--pdf"},
        {"unknown input", {"dif", "plot", recording, "7", "--pdf", "x.pdf", "--inputs", "1,6"}, 2, "--inputs"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = zetctl(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": " << run.err;
    }
}

TEST_F(ZetctlDifTest, PlotWritesAPdfWithTextLabels) {
    const std::string pdf = (home.path() / "seven.pdf").string();
    const ProgramRun run =
        zetctl({"dif", "plot", recording, "7", "--pdf", pdf, "--inputs", "1,2", "--unit", "1", "--counters"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The "-" sends the extracted text to standard output, where run captures it; labels drawn as
    // shapes would not appear there.
    const ProgramRun text = runProgram({"/usr/bin/pdftotext", pdf, "-"});
    ASSERT_EQ(text.exitCode, 0) << "pdftotext (poppler-utils) must be installed";
    // The 100 is the first figure the fixture passes to difClosingLine.
    for (const char* expected : {"ZET 7", "DI1, DI2", "DI1 H", "DI2 H", "S3", "2.3", "Çevrim Sayısı: 100"})
        EXPECT_NE(text.out.find(expected), std::string::npos) << expected << " in:\n" << text.out;
}

}  // namespace
}  // namespace zet::test
