// The terminal commands of the command interface: the bytes each one sends, the fields it clears,
// and the composites built from several exchanges.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "core/protocol/Frame.h"
#include "core/command/ZET.h"
#include "core/shell/CodePage1254.h"
#include "support/ScriptedLine.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// Runs one command of zet at a time against terminal 5 and compares what left the line with an
// expected request. The scripted line keeps each written frame; requests() takes the frames apart
// again, so the tests see the data part without header, doubling or check value. An answer has to
// be queued before the call that consumes it, and a call with none queued ends as an unanswered
// exchange. Time is virtual, so waits cost nothing and can be measured exactly.
class OperationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        g.portMap.set(1, "/dev/scripted");
        ASSERT_EQ(zet.OpenPort(1, kBaudIndex115200), 0);
        g.receiveMode = 1;
    }

    // The data of every request sent so far, in order.
    std::vector<Bytes> requests() const {
        std::vector<Bytes> out;
        for (const Bytes& frame : script.written()) {
            // A new reader for each written frame keeps an incomplete frame from running into the
            // next one. feed() yields a request only once its last byte is in, so a damaged frame
            // adds nothing to the list.
            RequestFrameReader reader;
            for (std::uint8_t b : frame)
                if (auto r = reader.feed(b)) out.push_back(r->data);
        }
        return out;
    }
    // Empty when nothing was sent, so comparing it with an expected request fails plainly. Tests
    // that index the result or call back() on it rely on a request having gone out.
    Bytes lastRequest() const { return requests().empty() ? Bytes{} : requests().back(); }
    // The answer carries address 5, so it fits only calls made to terminal 5. Without data it is a
    // bare header with status 0: the command succeeds and no field is filled.
    void answerOk(const Bytes& data = {}) { script.answerNext(stuffFrame(buildAnswerFrame(5, 0, nullptr, data))); }
    void answerStatus(std::uint8_t status) { script.answerNext(stuffFrame(buildAnswerFrame(5, status, nullptr, {}))); }

    // The order of these members matters: each is built from ones above it and destroyed before
    // them, so zet goes first while its line, clock and globals still exist.
    test::TempDir dir;
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};
    test::ScriptedLine script{clock};
    test::ScriptedOpener opener{script};
    ZET zet{g, opener};
};

TEST_F(OperationsTest, RequestsCarryTheirArgumentsAsTheTerminalExpects) {
    struct Case {
        const char* what;
        std::function<void()> call;
        Bytes request;
        // The value the command must leave in g.waitBase, from which the wait for the answer is
        // worked out.
        std::uint16_t waitBase;
    };
    const std::array<std::uint8_t, 8> nvram = {1, 2, 3, 4, 5, 6, 7, 8};
    const Bytes flash = {0xAA, 0x55};
    // Wide numbers go low byte first: flash address 0x12345 is sent as 45 23 01 00. The parameter
    // write is the exception and has its own row. A counter given as -1 fills its four bytes with
    // 255, and output value 17 (0x11) is followed by its complement 0xEE.
    const Case cases[] = {
        {"outputs", [&] { zet.SetOutputs(5, 17); }, {0x33, 0x11, 0xEE}, 75},
        {"counters", [&] { zet.SetCounters(5, 5, -1, -1, -1, -1); },
         {60, 5, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}, 100},
        {"ext parameters", [&] { zet.WriteParametersExt(5, -1, 3, -1, -1); },
         {233, 0, 2, 255, 255, 3, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 75},
        {"parameters, p1 high byte first", [&] { zet.WriteParameters(5, 0x1234, 9); }, {122, 0, 170, 0x12, 0x34, 9}, 75},
        {"flash write", [&] { zet.WriteFlash(5, 0x12345, flash, 2); }, {123, 0x45, 0x23, 0x01, 0x00, 0xAA, 0x55}, 150},
        {"flash read", [&] { zet.ReadFlash(5, 0x100, 64); }, {118, 0x00, 0x01, 0x00, 0x00, 64}, 100},
        {"sector erase", [&] { zet.EraseFlashSectors(5, 138, 138); }, {139, 138, 0, 138, 0}, 75},
        {"nvram read", [&] { zet.ReadNvram(5); }, {108, 1, 0, 0, 0, 0, 0, 0, 0, 0}, 75},
        {"nvram write", [&] { zet.WriteNvram(5, nvram); }, {108, 0, 1, 2, 3, 4, 5, 6, 7, 8}, 75},
        {"fram read", [&] { zet.ReadFram(5, 0x0102, 16); }, {253, 0x02, 0x01, 16}, 150},
        {"keypad entry", [&] { zet.RequestPasswordInput(5, 2); }, {57, 2, 0, 2}, 75},
        {"key read", [&] { zet.RequestKeyRead(5, 4); }, {54, 4, 0, 0}, 75},
        {"serial clear", [&] { zet.ClearSerialNumber(5); }, {240, 15}, 50},
        {"fifo record", [&] { FifoRecord r; zet.ReadFifoRecord(5, 0x0201, r); }, {147, 0x01, 0x02}, 75},
        {"andon address", [&] { zet.SetAndonAddress(5, 0, 31, ""); }, {250, 0, 31, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}, 150},
        {"scroll stop", [&] { zet.StopScrollingText(5); }, {122, 16, 0, 0, 0, 0, 0}, 75},
        {"parameter 21", [&] { zet.WriteParameter21(5, 1, 0); },
         {207, 21, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 75},
    };
    for (const Case& c : cases) {
        answerOk();
        c.call();
        EXPECT_EQ(lastRequest(), c.request) << c.what;
        EXPECT_EQ(g.waitBase, c.waitBase) << c.what;
    }
}

TEST_F(OperationsTest, ClockIsSentInPackedBcdWithTheDayOfWeek) {
    // With the zone fixed to UTC, local time equals the wall time set below, whatever the
    // machine's zone is. tzset() makes the C library take up the changed variable.
    setenv("TZ", "UTC0", 1);
    tzset();
    // Tuesday 2024-03-05 14:07:09 local time.
    clock.setWall(std::chrono::sys_days{std::chrono::year{2024} / 3 / 5} + 14h + 7min + 9s);
    answerOk();
    zet.SetClock(5);
    // Each number is written as its decimal digits in hex, so 14 hours is 0x14 and not 14. The
    // order is seconds, minutes, hours, day of week, day, month, two-digit year. Tuesday goes out
    // as 3, one more than the 2 of tm_wday.
    EXPECT_EQ(lastRequest(), (Bytes{125, 0x09, 0x07, 0x14, 3, 0x05, 0x03, 0x24}));
}

TEST_F(OperationsTest, SerialNumberCarriesItsCheckByte) {
    std::array<std::uint8_t, 13> zeros{};
    EXPECT_EQ(SerialNumberCheck(zeros), 13);
    std::array<std::uint8_t, 13> counting{};
    for (std::size_t i = 0; i < 13; ++i) counting[i] = static_cast<std::uint8_t>(i + 1);
    EXPECT_EQ(SerialNumberCheck(counting), 32);
    answerOk();
    zet.WriteSerialNumber(5, counting);
    EXPECT_EQ(lastRequest().back(), 32);
    // One byte ahead of the thirteen of the number, and the check byte after them.
    EXPECT_EQ(lastRequest().size(), 15u);
}

TEST_F(OperationsTest, DisplayLinesArePaddedCutAndTranslated) {
    answerOk();
    zet.WriteDisplayLineTr(5, 3, "ŞİŞLİ");
    Bytes expected = {12, 3, 'S', 'I', 'S', 'L', 'I'};
    // Two leading bytes and a text field of 20: five letters here, then fifteen spaces.
    expected.resize(22, ' ');
    EXPECT_EQ(lastRequest(), expected);

    answerOk();
    zet.WriteDisplayLine(5, 1, "ŞİŞLİ ve 21 karakterlik");
    const Bytes plain = lastRequest();
    ASSERT_EQ(plain.size(), 22u);
    EXPECT_EQ(plain[2], 0xDE) << "untranslated Ş in code page 1254";
    // The cut counts characters after the conversion to one byte each. In UTF-8 the four letters Ş
    // and İ take two bytes each, so a cut after 20 bytes would end at the 16th character, an 'a'.
    EXPECT_EQ(plain[21], 'r') << "cut after 20 characters";
}

TEST_F(OperationsTest, KeyNames) {
    struct Case { std::uint8_t code; const char* name; };
    // A code without a name of its own, such as 99, gives a general label with the number in it.
    for (const Case c : {Case{202, "F3"}, Case{99, "Tuş Kodu:99"}, Case{13, "GİRİŞ"}, Case{52, "4"}, Case{208, "SAĞ OK"}})
        EXPECT_EQ(KeyName(c.code), c.name);
}

TEST_F(OperationsTest, VersionNumbersComeFromCharactersNineToThirteen) {
    struct Case { const char* identity; std::uint16_t number; };
    // The digits are joined without the point: "5.0" gives 50 and "5.41" gives 541. Text too short
    // to have a ninth character, or with no digits there, gives 0.
    for (const Case c : {Case{"KEYZET  5.0         ", 50}, Case{"BIOS    5.41        ", 541}, Case{"KEYZET  x.y         ", 0},
                         Case{"SHORT", 0}, Case{"KEYZET    .         ", 0}})
        EXPECT_EQ(VersionNumberOf(c.identity), c.number) << c.identity;
}

TEST_F(OperationsTest, ScreenIsEmptyUnlessAllThreePartsWereRead) {
    script.answerNext(stuffFrame(buildAnswerFrame(5, 0, nullptr, Bytes{73, 2, 'a', 'b'})));
    std::string text = "old";
    // The second part gets no answer.
    EXPECT_NE(zet.ReadScreen(5, text), 0);
    // The part that did arrive, "ab", is dropped along with the old text, so a caller never gets a
    // partial screen.
    EXPECT_EQ(text, "");
    // A part without an answer does not end the sending: three requests go out although only the
    // first was answered.
    EXPECT_EQ(requests().size(), 3u);
}

TEST_F(OperationsTest, ParameterWriteSendsNothingWhenItsReadFails) {
    // No answer to the read of command 121.
    EXPECT_EQ(zet.WriteParameter1(5, 1000), kResultNoAnswer);
    EXPECT_EQ(requests().size(), 1u);

    // Tag 19 brings parameter 1 as 0x1000 and parameter 2 as 7. The write carries both, so the 7
    // has to be read first and sent back unchanged beside 1000 (0x03E8).
    answerOk({19, 0x10, 0x00, 0x07});
    zet.WriteParameter1(5, 1000);
    EXPECT_EQ(lastRequest(), (Bytes{122, 0, 170, 0x03, 0xE8, 0x07})) << "parameter 2 as just read";
}

TEST_F(OperationsTest, ReadsClearWhatTheyExpectSoAMissingTagShows) {
    g.result.hardwareIdentity = "stale";
    g.result.parameter3 = 77;
    zet.priv.parameterValue = 9;
    answerOk();
    zet.ReadIdentity(5);
    EXPECT_EQ(g.result.hardwareIdentity, "");
    answerOk();
    zet.ReadParameters(5);
    EXPECT_EQ(g.result.parameter3, -1);
    // Neither the caller's 5 nor the 9 left in parameterValue may pass for an index when no answer
    // comes.
    std::int32_t index = 5;
    EXPECT_EQ(zet.ReadFifoIndex(5, index), kResultNoAnswer);
    EXPECT_EQ(index, 0);
}

TEST_F(OperationsTest, SerialDataWaitsForTheTerminalToForwardIt) {
    answerOk();
    const auto before = clock.now();
    EXPECT_EQ(zet.SendSerialData(5, std::string(40, 'x'), 2), 0);
    EXPECT_EQ(lastRequest()[0], 80);
    // The base grows with the text: 115 is 75 plus one for each of the 40 bytes.
    EXPECT_EQ(g.waitBase, 115);
    // The answer comes 2 ms after the request; then 1 ms for each of the 40 bytes.
    EXPECT_EQ(clock.now() - before, 2ms + 40ms);
    answerOk();
    zet.SendSerialData(5, "x", 1);
    // The last argument selects the command byte: 2 sends 80, 1 sends 85.
    EXPECT_EQ(lastRequest()[0], 85);
}

TEST_F(OperationsTest, ArgumentsOutOfRangeSendNothing) {
    const Bytes big(65, 1);
    EXPECT_EQ(zet.WriteFlash(5, 0, big, 65), kResultIncorrectInput);
    EXPECT_EQ(zet.WriteFram(5, 0, 0, big), kResultIncorrectInput);
    EXPECT_EQ(zet.StartScrollingText(5, 1, 40, std::string(229, 'a')), kResultIncorrectInput);
    EXPECT_EQ(zet.SendSerialData(5, "", 1), kResultIncorrectInput) << "nothing to forward";
    // With the command byte in front, 255 characters make 256 bytes, one more than a request's
    // data part can hold.
    EXPECT_EQ(zet.SendSerialData(5, std::string(255, 'x'), 1), kResultIncorrectInput);
    // The return codes alone would not show this: each check has to come before the write.
    EXPECT_TRUE(requests().empty());
}

}  // namespace
}  // namespace zet
