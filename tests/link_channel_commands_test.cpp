// The channel's command set: request layouts that depend on the terminal model, model learning,
// query decoding with its log messages, waits per operation, and BIOS images.

#include "sim/SimSerialLine.h"
#include "sim/state/BiosImage.h"
#include "support/ChannelTestSupport.h"

namespace zet::test {
namespace {

using namespace std::chrono_literals;

// Runs the commands against scripted answers on port kPort, mostly for address 5. An address whose
// identity was never read counts as model 50, so a test that needs another model calls
// learnModel() first.
class ChannelCommandTest : public ChannelTest {
protected:
    // Opening the channel writes no frame, which the tests that expect an empty or exactly counted
    // list of written frames depend on.
    void SetUp() override { openChannel(); }

    // Makes address 5 a terminal of the model its hardware identity names.
    void learnModel(const std::string& hardware) {
        // The answer is queued before the request because the channel call waits for its reply and
        // returns only with the result. The exchange adds one frame to those written.
        script.answerNext(identityAnswer(5, hardware));
        std::string hw, sw;
        // A failed ASSERT leaves only this helper; the calling test goes on with the model the
        // address had before.
        ASSERT_EQ(channels.ChannelReadIdentity(kPort, 5, hw, sw), 0);
    }
    // A poll answered with `data`; returns the poll's status code.
    std::uint8_t pollAnswered(const Bytes& data, ChannelStatusBlock& block) {
        // The frame comes from address 5 with status 0, so a result other than 0 would come from
        // the channel and not from the terminal.
        script.answerNext(wireAnswerFrame(5, 0, data));
        return channels.ChannelPoll(kPort, 5, block);
    }
};

TEST(ChannelModel, IsReadFromCharacters7To18OfTheTrimmedHardwareIdentity) {
    struct Case { const char* identity; int model; };
    // Characters count from 1. In "KEYZET  5.0" characters 7 onward read "  5.0", and without the
    // dot that is 50. What is not a number, or not a known model, falls back to 21: "5.41" gives
    // 541 and so 21.
    const Case cases[] = {
        {"KEYZET  5.0         ", 50},
        {"  KEYZET  3.0       ", 30},  // trimmed first, so the leading spaces do not count
        {"ABCDEF 5.0", 50},            // characters 7..18 read " 5.0"
        {"KEYZET  2.1", 21},
        {"ANDONZET1.0         ", 21},  // "ET1.0": not a number
        {"", 21},
        {"KEYZET  5.41", 21},  // 541 is no model
    };
    for (const Case& c : cases) EXPECT_EQ(ChannelModelOfIdentity(c.identity), c.model) << '"' << c.identity << '"';
}

TEST_F(ChannelCommandTest, FlashAddressGoesLittleEndianToModel50AndBigEndianToModel30) {
    struct Case { const char* hardware; Bytes address; };
    // 74565 is 0x00012345, so its bytes are 45 23 01 00 from the low end and 00 01 23 45 from the
    // high end. The four bytes differ, so a swapped order cannot pass.
    const Case cases[] = {
        {"KEYZET  5.0", {0x45, 0x23, 0x01, 0x00}},
        {"KEYZET  3.0", {0x00, 0x01, 0x23, 0x45}},
    };
    const Bytes bytes = {1, 2, 3};
    for (const Case& c : cases) {
        learnModel(c.hardware);
        // Queued after learnModel(), which uses up an answer of its own; in the other order the
        // identity request would receive this empty one.
        script.answerNext(wireAnswerFrame(5, 0));
        EXPECT_TRUE(channels.ChannelWriteFlash(kPort, 5, 74565, bytes)) << c.hardware;
        // The command byte is the same for both models; only the order of the address bytes after
        // it depends on the model.
        Bytes expected = {123};
        expected.insert(expected.end(), c.address.begin(), c.address.end());
        expected.insert(expected.end(), bytes.begin(), bytes.end());
        EXPECT_EQ(lastRequest(), expected) << c.hardware;
    }
}

TEST_F(ChannelCommandTest, EraseSendsSectorsOfTheModelsOwnCommand) {
    struct Case { const char* hardware; std::uint32_t from, to; Bytes request; };
    // A sector is 128 bytes. Model 50 gets the first and last sector as two bytes each, low byte
    // first: 17664 / 128 = 138, and 18664 / 128 = 145 rounded down. Model 30 gets one byte, the
    // sector of the start address: 896 / 128 = 7, whatever the end is.
    const Case cases[] = {
        {"KEYZET  5.0", 0, 1023, {139, 0, 0, 7, 0}},
        {"KEYZET  5.0", 17664, 17664 + 1000, {139, 138, 0, 145, 0}},
        {"KEYZET  3.0", 0, 1023, {24, 0}},
        {"KEYZET  3.0", 896, 5000, {24, 7}},
    };
    for (const Case& c : cases) {
        learnModel(c.hardware);
        script.answerNext(wireAnswerFrame(5, 0));
        EXPECT_TRUE(channels.ChannelEraseFlash(kPort, 5, c.from, c.to));
        EXPECT_EQ(lastRequest(), c.request) << c.hardware << " from " << c.from;
    }
}

TEST_F(ChannelCommandTest, FlashRequestsAModelCannotTakeAreRefusedWithoutSending) {
    const Bytes block(64, 0x11);
    learnModel("KEYZET  2.1");
    // Counts the frames sent so far. Every later learnModel() adds exactly one, so any larger
    // difference would mean that a refused request was sent after all.
    const std::size_t sent = script.written().size();
    EXPECT_FALSE(channels.ChannelWriteFlash(kPort, 5, 0, block)) << "model 21 has no flash";
    EXPECT_FALSE(channels.ChannelEraseFlash(kPort, 5, 0, 1023));
    learnModel("KEYZET  3.0");
    const std::size_t sent30 = script.written().size();
    // 1024 / 128 is sector 8, the first one past what this model takes.
    EXPECT_FALSE(channels.ChannelEraseFlash(kPort, 5, 1024, 2047)) << "model 30 erases sectors 0..7 only";
    learnModel("KEYZET  5.0");
    const std::size_t sent50 = script.written().size();
    EXPECT_FALSE(channels.ChannelWriteFlash(kPort, 5, 0, Bytes(65, 0))) << "at most 64 bytes";
    EXPECT_FALSE(channels.ChannelWriteFlash(kPort, 5, 0, Bytes{})) << "at least one byte";
    // The single frame between the two counts is the identity request of learnModel(), so neither
    // of the model 21 requests went out.
    EXPECT_EQ(sent, sent30 - 1);
    EXPECT_EQ(sent50, sent30 + 1);
    EXPECT_EQ(script.written().size(), sent50);
}

TEST_F(ChannelCommandTest, EachOperationWaitsItsOwnTimeAndTheNextOneTheNormalTime) {
    const Bytes bytes = {1};
    struct Case { const char* what; std::function<bool()> run; Clock::duration wait; };
    // Operations with a long wait are followed by one with 120 ms, which shows that a long wait
    // does not stick to the channel. Address 5 has not been identified here, so it counts as model
    // 50 and the flash requests are not refused up front.
    const Case cases[] = {
        {"flash write", [&] { return channels.ChannelWriteFlash(kPort, 5, 0, bytes); }, 320ms},
        {"ping", [&] { return channels.ChannelPing(kPort, 5); }, 120ms},
        {"erase", [&] { return channels.ChannelEraseFlash(kPort, 5, 0, 127); }, 3000ms},
        {"restart", [&] { return channels.ChannelRestart(kPort, 5); }, 120ms},
        {"interpreter values", [&] { return channels.ChannelInitInterpreterValues(kPort, 5); }, 3000ms},
        {"inputs", [&] { return channels.ChannelReadInputs(kPort, 5); }, 120ms},
    };
    for (const Case& c : cases) {
        const auto before = clock.now();
        EXPECT_FALSE(c.run()) << c.what;
        // Nothing answers, so a request is tried three times with 27 ms between the tries. For the
        // flash write that is 3 * 320 + 2 * 27 = 1014 ms, for a ping 3 * 120 + 54 = 414 ms.
        EXPECT_EQ(clock.now() - before, 3 * c.wait + 2 * 27ms) << c.what;
    }
}

TEST_F(ChannelCommandTest, IdentityTeachesTheModelOnlyWhenTheAnswerCarriedIt) {
    learnModel("KEYZET  3.0");
    EXPECT_EQ(channels.ChannelModel(kPort, 5), 30);
    // Filled with old text to show that a failed read clears it: 14 is the code for no answer, and
    // the caller must not be left with an earlier identity.
    std::string hw = "old", sw = "old";
    EXPECT_EQ(channels.ChannelReadIdentity(kPort, 5, hw, sw), 14);
    EXPECT_EQ(hw, "");
    EXPECT_EQ(channels.ChannelModel(kPort, 5), 30) << "a silent terminal keeps the model it had";
    // Models are kept per address, so what address 5 taught the channel has no effect on address
    // 6.
    EXPECT_EQ(channels.ChannelModel(kPort, 6), 50) << "every address starts as model 50";
}

TEST_F(ChannelCommandTest, IdentityReportsTheTerminalsStatusButNeverAnEarlierOne) {
    // The answer carries a status but no identity text. The status itself becomes the return value
    // and is also kept in g.lastStatus, which must not leak into the silent read that follows.
    script.answerNext(wireAnswerFrame(5, 0x01));
    std::string hw, sw;
    EXPECT_EQ(channels.ChannelReadIdentity(kPort, 5, hw, sw), 1) << "setup screen";
    EXPECT_EQ(g.lastStatus, 1);
    EXPECT_EQ(channels.ChannelReadIdentity(kPort, 6, hw, sw), 14) << "a silent address after it";
    // 0x09 has bits 0 and 3 set. The identity read passes it on as 9, while a poll turns bit 3
    // into 14 and leaves the raw value in the status block.
    script.answerNext(wireAnswerFrame(5, 0x09));
    EXPECT_EQ(channels.ChannelReadIdentity(kPort, 5, hw, sw), 9);
    ChannelStatusBlock block;
    script.answerNext(wireAnswerFrame(5, 0x09));
    EXPECT_EQ(channels.ChannelPoll(kPort, 5, block), 14) << "a query reports status bit 3 as a lost connection";
    EXPECT_EQ(block.status, 0x09);
}

TEST_F(ChannelCommandTest, Tag51IsAPacketErrorAndThePollStillReportsTheStatus) {
    ChannelStatusBlock block;
    // Tag 10 sets the inputs to 3, then tag 51 stands at offset 2, which gives the (2,51) in the
    // log. The bytes after it contain a tag 5 with the value 1; counter 0 would become 1 if
    // decoding went on.
    EXPECT_EQ(pollAnswered({10, 0x03, 51, 7, 5, 1, 0, 0, 0}, block), 0);
    EXPECT_TRUE(logHas("Packet Error! (L,D):(2,51)"));
    EXPECT_TRUE(logHas("  (Addr=5) (Stat=128) (Motor=0) (Len=9)")) << "the message comes with a packet dump";
    EXPECT_EQ(g.lineErrorFlags, kLineErrorUnknownTag);
    EXPECT_EQ(block.inputs, 3) << "fields before the tag are kept";
    EXPECT_EQ(block.counters[0], -1) << "decoding stopped at the tag";
}

// Each malformed field is logged with its message; some stop decoding, the FIFO record faults do not.
// A tag 10 after the field shows which.
TEST_F(ChannelCommandTest, MalformedFieldsAreLoggedAndStopDecodingOrNot) {
    Bytes fixedRecord = {38, 0};
    fixedRecord.resize(66, 0);
    fixedRecord[65] = 0x7F;  // the record's check byte: the sum of its bytes 0..54 is 0
    struct Case { const char* message; Bytes field; bool goesOn; };
    // The messages all differ, so a line logged for an earlier case cannot satisfy a later one.
    // The number in a text need not be the field's tag: the Fram message says 35 for tag 253.
    const Case cases[] = {
        {"Seri data length (15) (0)", {15, 0}, false},
        {"Seri data length (15) (33)", {15, 33}, false},
        {"Flash Record length (35)", {35, 65}, false},
        {"Fram Data Length (35)", {253, 65}, false},
        {"String length (12) (2)", {12, 0, 'a', 'b'}, false},
        {"Seri data null not found (14) (2)", {14, 1, 'a', 'b'}, false},
        {"Seri data length (14) (0)", {14, 1}, false},
        {"Fifo Record Length error... ", {39, 0, 0, 70, 1, 2, 0, 0, 0, 0}, true},
        {"Fifo Record Length Error2... ", {39, 0, 0, 9, 1, 2, 0, 0, 0, 0}, true},
        {"Packet Error! (L,D):(0,83)", {83, 0, 1, 2, 3, 4}, false},
    };
    for (const Case& c : cases) {
        Bytes data = c.field;
        // Fields that stop decoding swallow the rest, so the probe tag only follows those that do not.
        if (c.goesOn) data.insert(data.end(), {10, 0x05});
        ChannelStatusBlock block;
        // A malformed field does not fail the poll. The result stays 0, and the log is where the
        // fault shows.
        EXPECT_EQ(pollAnswered(data, block), 0) << c.message;
        EXPECT_TRUE(logHas(c.message)) << c.message;
        if (c.goesOn) {
            // Inputs that are not reported read -1, so a 5 can only have come from the probe tag.
            EXPECT_EQ(block.inputs, 5) << c.message;
        }
    }
    ChannelStatusBlock block;
    EXPECT_EQ(pollAnswered(fixedRecord, block), 0);
    EXPECT_TRUE(logHas("Fifo Record CheckSum error... "));
}

TEST_F(ChannelCommandTest, QueryResetsWhatTheAnswerMayLeaveOut) {
    ChannelStatusBlock block;
    EXPECT_EQ(pollAnswered({5, 9, 0, 0, 0, 10, 0x1F, 101, 1, 0, 0, 0}, block), 0);
    EXPECT_EQ(block.counters[0], 9);
    EXPECT_EQ(block.inputs, 0x1F);
    EXPECT_EQ(block.statusWords[0], 1);
    EXPECT_EQ(block.motor, 255);
    EXPECT_EQ(block.countersReported, (std::array<bool, 5>{true, false, false, false, false}));
    EXPECT_EQ(pollAnswered({6, 4, 0, 0, 0, 7, 0xFF, 0xFF, 0xFF, 0xFF}, block), 0);
    EXPECT_EQ(block.counters[0], -1);
    EXPECT_EQ(block.counters[1], 4);
    EXPECT_EQ(block.counters[2], -1);
    // A counter that reads -1 is a value the answer carried, not one it left out.
    EXPECT_EQ(block.countersReported, (std::array<bool, 5>{false, true, true, false, false}));
    EXPECT_EQ(block.inputs, -1) << "inputs not reported";
    EXPECT_EQ(block.statusWords[0], -1);
    EXPECT_EQ(channels.ChannelPoll(kPort, 5, block), 14);
    EXPECT_EQ(block.counters[1], -1) << "nothing is left from an earlier answer";
    EXPECT_EQ(block.countersReported, (std::array<bool, 5>{}));
}

TEST_F(ChannelCommandTest, ParameterWritesOutOfRangeAreRefusedWithoutSending) {
    // -1 marks a parameter that is not given and is accepted in any of the four places; -2 is not.
    // 65536 is one more than two bytes hold, 256 and 300 are more than one byte holds.
    EXPECT_FALSE(channels.ChannelWriteParametersExt(kPort, 5, 65536, -1, -1, -1));
    EXPECT_FALSE(channels.ChannelWriteParametersExt(kPort, 5, -1, 256, -1, -1));
    EXPECT_FALSE(channels.ChannelWriteParametersExt(kPort, 5, -1, -1, -2, -1));
    EXPECT_FALSE(channels.ChannelWriteParametersExt(kPort, 5, -1, -1, -1, 300));
    EXPECT_FALSE(channels.ChannelWriteParameter20(kPort, 5, 5));
    EXPECT_FALSE(channels.ChannelWriteParameter(kPort, 5, 14, 1));
    EXPECT_FALSE(channels.ChannelWriteParameter(kPort, 5, 0, 1));
    EXPECT_FALSE(channels.ChannelSendSerialData(kPort, 5, Bytes(64, 'x')));
    EXPECT_FALSE(channels.ChannelWriteDisplayLine(kPort, 5, 9, "x"));
    // A refusal has to come before the first try, because even an unanswered request would leave
    // frames here.
    EXPECT_TRUE(script.written().empty());
}

TEST_F(ChannelCommandTest, RequestsCarryTheirArgumentsInTheTerminalsLayout) {
    struct Case { const char* what; std::function<bool()> run; Bytes request; };
    const Case cases[] = {
        {"parameters ext", [&] { return channels.ChannelWriteParametersExt(kPort, 5, -1, 3, 0x1234, -1); },
         {233, 0, 0x06, 0xFF, 0xFF, 3, 0x34, 0x12, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"parameter 20", [&] { return channels.ChannelWriteParameter20(kPort, 5, 2); }, {207, 20, 2, 2, 0}},
        {"numbered parameter", [&] { return channels.ChannelWriteParameter(kPort, 5, 1, -25); },
         {207, 21, 255, 1, '-', '2', '5', 0}},
        {"counters", [&] { return channels.ChannelSetCounters(kPort, 5, 5, -1, 0, 0, 0); },
         {60, 5, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"nvram", [&] { return channels.ChannelWriteNvram(kPort, 5, {1, 2, 3, 4, 5, 6, 7, 8}); },
         {108, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"fifo delete", [&] { return channels.ChannelDeleteFifoRecords(kPort, 5, 0xFFFF); }, {159, 0xFF, 0xFF}},
        {"stop interpreter", [&] { return channels.ChannelStopInterpreter(kPort, 5, 255); }, {172, 255}},
        {"serial data", [&] { return channels.ChannelSendSerialData(kPort, 5, Bytes{0xCC, 2}); }, {85, 0xCC, 2}},
    };
    for (const Case& c : cases) {
        // Each command needs its own acknowledgement; without one it would be repeated and then
        // return false.
        script.answerNext(wireAnswerFrame(5, 0));
        EXPECT_TRUE(c.run()) << c.what;
        EXPECT_EQ(lastRequest(), c.request) << c.what;
    }
}

TEST_F(ChannelCommandTest, DisplayTextIsPaddedKeptAndTranslatedForModelsOtherThan50) {
    struct Case { const char* hardware; Bytes text; };
    const Case cases[] = {
        {"KEYZET  5.0", {0xDE, 0xDD, 0xDE, 'L', 0xDD}},  // ŞİŞLİ in code page 1254
        {"KEYZET  2.1", {'S', 'I', 'S', 'L', 'I'}},
    };
    for (const Case& c : cases) {
        learnModel(c.hardware);
        script.answerNext(wireAnswerFrame(5, 0));
        // The text comes in as UTF-8. Model 50 gets one code page 1254 byte per letter, model 21
        // the nearest plain letters.
        EXPECT_TRUE(channels.ChannelWriteDisplayLine(kPort, 5, 3, "ŞİŞLİ"));
        Bytes expected = {12, 3};
        expected.insert(expected.end(), c.text.begin(), c.text.end());
        // Command byte and line number take 2 bytes and the text is filled with spaces to 20,
        // which makes 22.
        expected.resize(22, ' ');
        EXPECT_EQ(lastRequest(), expected) << c.hardware;
        // The copy kept for the screen holds the text as it was passed in, padded to 20
        // characters, even when the terminal received the plain letters.
        EXPECT_EQ(channels.ChannelScreenLine(kPort, 5, 3), "ŞİŞLİ               ");
    }
}

TEST_F(ChannelCommandTest, DisplayLinesStopAtTheFirstFailureAndSkipEmptyTexts) {
    std::array<std::string, 8> texts = {"one", "", "three", "four", "", "", "", "eight"};
    // The second answer has status 2. It counts as a failure at once and is not repeated, so
    // exactly two frames are written.
    script.answerWrites({wireAnswerFrame(5, 0), wireAnswerFrame(5, 2)});
    EXPECT_FALSE(channels.ChannelWriteDisplayLines(kPort, 5, texts));
    ASSERT_EQ(script.written().size(), 2u);
    EXPECT_EQ(lastRequest()[1], 3) << "line 2 was empty, line 3 failed, line 4 never went";
}

TEST_F(ChannelCommandTest, PrepareBios50OnAZeroImageWritesCheckValueZeroAndNextOffset6144) {
    std::vector<std::uint8_t> image(kFileBufferSize, 0);
    // Non-zero bytes where the check value belongs, so the zeros expected below must have been
    // written by the preparation.
    image[61440] = image[61441] = 0x77;
    std::uint32_t end = 0;
    EXPECT_TRUE(channels.ChannelPrepareBios50(kPort, 5, end, image)) << "the restart's answer does not matter";
    EXPECT_EQ(lastRequest(), Bytes{9});
    // One past the two check value bytes at 61440 and 61441.
    EXPECT_EQ(end, 61442u);
    EXPECT_EQ(image[61440], 0);
    EXPECT_EQ(image[61441], 0);
    // The first two bytes of the image hold the offset of the next block, low byte first: 0x1800
    // is 6144.
    EXPECT_EQ(image[0], 0x00);
    EXPECT_EQ(image[1], 0x18);
}

TEST_F(ChannelCommandTest, BiosBlockCarriesItsOffsetAndAdvancesOnlyWhenAnswered) {
    std::vector<std::uint8_t> image(kFileBufferSize, 0);
    std::uint32_t end = 0;
    ASSERT_TRUE(channels.ChannelPrepareBios50(kPort, 5, end, image));
    // Filled in after the preparation, so the check value no longer matches. That does not matter
    // here, where only the transport of a single block is checked.
    for (std::size_t i = 0; i < 64; ++i) image[6144 + i] = static_cast<std::uint8_t>(i);
    // Starts as true so that the check below proves the call cleared it.
    bool finished = true;
    EXPECT_FALSE(channels.ChannelSendBiosBlock50(kPort, 5, finished, image, end));
    EXPECT_EQ(image[1], 0x18) << "a block that was not taken is sent again";
    script.answerNext(wireAnswerFrame(5, 0));
    EXPECT_TRUE(channels.ChannelSendBiosBlock50(kPort, 5, finished, image, end));
    EXPECT_FALSE(finished);
    const Bytes request = lastRequest();
    // One command byte, two offset bytes and 64 data bytes make 67, so the last one is image byte
    // 6144 + 63, which holds 63.
    ASSERT_EQ(request.size(), 67u);
    EXPECT_EQ(request[0], 3);
    EXPECT_EQ(request[1], 0x00);
    EXPECT_EQ(request[2], 0x18);
    EXPECT_EQ(request[66], 63);
    // The offset moves on by one block, to 6208, and only after the terminal has answered. Calling
    // again after a failure therefore repeats the same block.
    EXPECT_EQ(image[0] | image[1] << 8, 6144 + 64);
}

TEST_F(ChannelCommandTest, PreparedImagesCarryTheCheckValueWhereEachSeriesExpectsIt) {
    struct Case { const char* series; const sim::BiosLayout& layout; bool fiveSeries; };
    for (const Case& c : {Case{"5.0", sim::kBiosLayout50, true}, Case{"2.1", sim::kBiosLayout21, false}}) {
        std::vector<std::uint8_t> image = sim::makeBiosImage(c.layout, "9.99");
        image[c.layout.checkValueAt] ^= 0xFF;  // a file's own check value is not trusted
        std::uint32_t end = 0;
        // The model 50 call also reports where the image ends, which its block calls need later;
        // the model 21 call has no such argument.
        EXPECT_TRUE(c.fiveSeries ? channels.ChannelPrepareBios50(kPort, 5, end, image)
                                 : channels.ChannelPrepareBios21(kPort, 5, image));
        EXPECT_TRUE(sim::biosImageValid(image, c.layout)) << c.series;
        EXPECT_EQ(image[0] | image[1] << 8, static_cast<int>(c.layout.firstOffset)) << c.series;
    }
}

// The same operations against simulated terminals.
class ChannelSimTest : public ::testing::Test {
protected:
    // The port must be mapped to the simulated device before SetUp() opens the channel on it.
    ChannelSimTest() {
        g.home.createFolders();
        g.portMap.set(kPort, sim::kSimulatedDevice);
    }
    // Opened here and not in the constructor, because a fatal assertion cannot be used in a
    // constructor.
    void SetUp() override { ASSERT_TRUE(channels.OpenChannel(kPort, 4)); }
    // Terminals may join the line after the channel is open. The returned reference lets a test
    // set up and inspect the terminal's own memory.
    sim::SimTerminal& addTerminal(sim::Model model, std::uint8_t address = 5) {
        return line.add(sim::defaultTerminal(model, address, 115200));
    }

    // The order of these members matters: the globals use the folder and the clock, the opener
    // uses the line and the clock, and the channel uses the globals and the opener. They are
    // destroyed in reverse, so the channel goes first and the folder last.
    TempDir dir;
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};
    sim::SimLine line;
    sim::SimOpener opener{line, clock};
    ZET50LowLevel channels{g, opener};
};

TEST_F(ChannelSimTest, FullBiosLoadOverTheChannelEndsWithTheNewSoftwareIdentity) {
    struct Case { sim::Model model; std::string version; int blocks; };
    // For model 50 the data runs from offset 6144 to 61442. These 55298 bytes make 864 full blocks
    // of 64 and a last one with 2 bytes, 865 in all.
    for (const Case& c : {Case{sim::Model::Zet50, "5.60", 865}, Case{sim::Model::Zet21, "2.20", 80}}) {
        // Each model gets its own folder, globals, line and channel, so nothing learned about
        // address 5 in the first round reaches the second.
        TempDir home;
        ProjectGlobals globals{DataHome::inFolder(home.path()), clock};
        globals.portMap.set(kPort, sim::kSimulatedDevice);
        sim::SimLine simLine;
        simLine.add(sim::defaultTerminal(c.model, 5, 115200));
        sim::SimOpener simOpener{simLine, clock};
        ZET50LowLevel ch{globals, simOpener};
        ASSERT_TRUE(ch.OpenChannel(kPort, 4));

        const bool five = c.model == sim::Model::Zet50;
        std::vector<std::uint8_t> image = five ? sim::makeBiosImage50(c.version) : sim::makeBiosImage21(c.version);
        std::uint32_t end = 0;
        ASSERT_TRUE(five ? ch.ChannelPrepareBios50(kPort, 5, end, image) : ch.ChannelPrepareBios21(kPort, 5, image));
        int blocks = 0;
        bool finished = false;
        while (!finished) {
            const bool sent = five ? ch.ChannelSendBiosBlock50(kPort, 5, finished, image, end)
                                   : ch.ChannelSendBiosBlock21(kPort, 5, finished, image);
            ASSERT_TRUE(sent) << "block " << blocks;
            // The call that sets finished is not counted, since it marks the end of the load and
            // does not add a block.
            blocks += finished ? 0 : 1;
        }
        EXPECT_EQ(blocks, c.blocks);
        std::string hw, sw;
        // Asked again after the load, because the new version shows only in a fresh identity
        // answer, which also teaches the channel the model.
        EXPECT_EQ(ch.ChannelReadIdentity(kPort, 5, hw, sw), 0);
        EXPECT_EQ(sw, sim::identityText("BIOS", c.version));
        EXPECT_EQ(ch.ChannelModel(kPort, 5), five ? 50 : 21);
    }
}

TEST_F(ChannelSimTest, QueriesReadWhatTheTerminalHolds) {
    sim::SimTerminal& t = addTerminal(sim::Model::Zet50);
    // Eight different values in falling order, so a shifted or reversed read would show.
    t.state().memory.nvram = {8, 7, 6, 5, 4, 3, 2, 1};
    std::array<std::uint8_t, 8> nvram{};
    EXPECT_TRUE(channels.ChannelReadNvram(kPort, 5, nvram));
    EXPECT_EQ(nvram, (std::array<std::uint8_t, 8>{8, 7, 6, 5, 4, 3, 2, 1}));

    DateTimeValue time = 0;
    EXPECT_EQ(channels.ChannelReadClock(kPort, 5, time), 0);
    EXPECT_NE(time, 0);

    std::string text;
    EXPECT_EQ(channels.ChannelReadSerialNumber(kPort, 5, text), 0);
    EXPECT_EQ(text, t.state().serialNumber);
    EXPECT_EQ(channels.ChannelReadItVersion(kPort, 5, text), 0);
    EXPECT_EQ(text, t.state().itVersion);
    // No terminal has address 6. The text still holds the version read just before, so finding it
    // empty shows that it was cleared.
    EXPECT_EQ(channels.ChannelReadItVersion(kPort, 6, text), 14);
    EXPECT_EQ(text, "") << "the text is cleared before asking";

    ChannelStatusBlock block;
    EXPECT_EQ(channels.ChannelPoll(kPort, 5, block), 0);
    EXPECT_EQ(block.counters[0], t.state().basic.counters[0]);
}

TEST_F(ChannelSimTest, FlashWriteAndEraseReachTheFlashOfEachModel) {
    for (auto [model, address] : {std::pair{sim::Model::Zet50, std::uint8_t{5}}, std::pair{sim::Model::Zet30, std::uint8_t{6}}}) {
        sim::SimTerminal& t = addTerminal(model, address);
        std::string hw, sw;
        // Needed before the flash calls: address 6 would otherwise still count as model 50, and
        // the model 30 terminal would get the wrong command layout.
        ASSERT_EQ(channels.ChannelReadIdentity(kPort, address, hw, sw), 0);
        const Bytes bytes = {0x12, 0x34};
        // 0 to 1023 covers sectors 0 to 7, a start that model 30 accepts as well.
        ASSERT_TRUE(channels.ChannelEraseFlash(kPort, address, 0, 1023));
        ASSERT_TRUE(channels.ChannelWriteFlash(kPort, address, 74565, bytes)) << hw;
        // Both terminals must end up with the bytes at the same address although it was sent in
        // opposite byte orders, which checks the channel's layout against the simulated terminal's
        // reading of it.
        EXPECT_EQ(t.state().memory.flash[74565], 0x12) << hw;
        EXPECT_EQ(t.state().memory.flash[74566], 0x34) << hw;
    }
}

}  // namespace
}  // namespace zet::test
