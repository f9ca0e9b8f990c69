// zetctl dif's pieces: the input list of --inputs and the CSV rows of one terminal.

#include <gtest/gtest.h>

#include <sstream>

#include "cli/commands/DifCommands.h"
#include "core/formats/DifRecord.h"

namespace zet::cli {
namespace {

// Input n sets element n - 1, so "1,3" sets elements 0 and 2. A text with an empty item or a
// number outside 1..5 is refused whole, and "12" is not read as inputs 1 and 2.
TEST(DifInputs, ParsesInputNumbersSeparatedByCommas) {
    struct Case {
        const char* text;
        bool ok;
        std::array<bool, 5> inputs;
    };
    const Case cases[] = {
        {"1,3", true, {true, false, true, false, false}},
        {"5", true, {false, false, false, false, true}},
        {"1,2,3,4,5", true, {true, true, true, true, true}},
        {"", false, {}},
        {"0", false, {}},
        {"6", false, {}},
        {"1,,2", false, {}},
        {"12", false, {}},
    };
    for (const Case& c : cases) {
        std::array<bool, 5> inputs{};
        EXPECT_EQ(parseDifInputs(c.text, inputs), c.ok) << c.text;
        // After a refusal the array is not compared, so its content then is left open.
        if (c.ok) {
            EXPECT_EQ(inputs, c.inputs) << c.text;
        }
    }
}

TEST(DifCsv, MarksLinesWithoutAnAnswerAndOrdersTwoOneInputs) {
    const DateTimeValue t = *encodeDateTime(2026, 1, 2, 3, 4, 5, 6);
    // The second data line names terminal 9 alone. Terminal 7 still gets a row for that time:
    // absent, then eleven empty fields.
    const std::string text = difHeaderLine(1, {7, 9}) + "\r\n" +
                             difDataLine(t, {{7, true, 8, {1, 2, 3, 4, 5}}, {9, true, 0, {}}}) + "\r\n" +
                             difDataLine(t, {{9, false, 0, {}}}) + "\r\n";
    const DifFile file = parseDifText(text);
    std::ostringstream plain, zet21;
    // The inputs value 8 has just bit 3 set. Without the flag that bit is DI4, and the inputs
    // column keeps the 8 either way.
    writeDifCsv(file, *file.terminal(7), false, plain);
    writeDifCsv(file, *file.terminal(7), true, zet21);
    EXPECT_EQ(plain.str(),
              "time,state,inputs,DI1,DI2,DI3,DI4,DI5,counter1,counter2,counter3,counter4,counter5\n"
              "2026-01-02T03:04:05.006,ok,8,0,0,0,1,0,1,2,3,4,5\n"
              "2026-01-02T03:04:05.006,absent,,,,,,,,,,,\n");
    EXPECT_NE(zet21.str().find(",ok,8,1,0,0,0,0,"), std::string::npos) << "bit 3 of a 2.1 terminal is DI1";
}

}  // namespace
}  // namespace zet::cli
