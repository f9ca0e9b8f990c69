// The channel's exchange on a virtual clock: attempts and their timing, what counts as an error or a
// loss, the reader's way back to the frame start, line-error bits, the status report and packet dumps.

#include "support/ChannelTestSupport.h"

namespace zet::test {
namespace {

using namespace std::chrono_literals;

// Sends requests through an open channel to a scripted line and checks the exact virtual time, the
// counters, the line-error bits and the log. A normal request is written up to three times with a
// pause between attempts; a complete frame from the right address ends it, whatever status it
// carries. Reading resynchronises on the frame start within one attempt, so stray bytes cost no
// retry. The error bits in the shared globals build up across exchanges, so a test that compares
// them more than once has to clear them itself. The last part replaces the scripted line with one
// that babbles or fails.
const Bytes kPoll = {70};

class ChannelPacketTest : public ChannelTest {
protected:
    // The tests of this fixture start with an open channel on kPort, so its opening is already in
    // the log.
    void SetUp() override { openChannel(); }

    // Measures an exchange on the virtual clock, which lets tests compare durations exactly
    // instead of allowing a tolerance.
    Clock::duration timed(const std::function<void()>& exchange) {
        const auto before = clock.now();
        exchange();
        return clock.now() - before;
    }
};

TEST_F(ChannelPacketTest, SilentAddressCostsThreeWaitsAndTwoPausesWithThreeErrorsAndOneLoss) {
    bool answered = true;
    // The pause lies between attempts and not after the last one: 360 ms of waiting plus 54 ms of
    // pauses make 414 ms.
    EXPECT_EQ(timed([&] { answered = channels.ChannelTransact(kPort, 5, kPoll); }), 3 * 120ms + 2 * 27ms);
    EXPECT_FALSE(answered);
    EXPECT_EQ(script.written().size(), 3u);
    const ChannelAddressCounters c = countersOf(5);
    EXPECT_EQ(c.sent, 3u);
    EXPECT_EQ(c.errors, 3u);
    // Errors count attempts and losses count requests, so one silent request gives three of the
    // former and one of the latter.
    EXPECT_EQ(c.lost, 1u);
    EXPECT_EQ(c.fastSent, 0u);
    EXPECT_EQ(summary().totalLost, 1u);
    EXPECT_EQ(channels.ChannelLastStatusCode(kPort), 14);
}

TEST_F(ChannelPacketTest, FastModeAsksOnceFor25msAndCountsNothingButTheFastAttempt) {
    std::string hw, sw;
    std::uint8_t code = 0;
    EXPECT_EQ(timed([&] { code = channels.ChannelReadIdentity(kPort, 5, hw, sw); }), 25ms);
    EXPECT_EQ(code, 14);
    EXPECT_EQ(script.written().size(), 1u);
    // Fast attempts have a counter of their own, so asking an absent address this way does not
    // raise the error and loss percentages.
    const ChannelAddressCounters c = countersOf(5);
    EXPECT_EQ(c.fastSent, 1u);
    EXPECT_EQ(c.sent, 0u);
    EXPECT_EQ(c.errors, 0u);
    EXPECT_EQ(c.lost, 0u);
    EXPECT_EQ(summary().totalSent, 0u);
}

TEST_F(ChannelPacketTest, ExchangeEndsWithTheFramesLastByteHoweverItArrives) {
    struct Case { Delivery how; Clock::duration cost; };
    // The answer starts 2 ms after the request; split and single-byte deliveries put 1 ms between pieces.
    for (const Case c : {Case{Delivery::Whole, 2ms}, Case{Delivery::Split, 3ms}, Case{Delivery::OneByOne, 2ms + 4ms}}) {
        script.answerNext(wireAnswerFrame(5, 0), c.how);
        bool answered = false;
        EXPECT_EQ(timed([&] { answered = channels.ChannelTransact(kPort, 5, kPoll); }), c.cost);
        EXPECT_TRUE(answered);
    }
    EXPECT_EQ(countersOf(5).errors, 0u);
}

// Unlike the command interface, the channel's reader drops a frame whose header is wrong and waits for
// the next one on the line.
TEST_F(ChannelPacketTest, WrongHeaderBytesSendTheReaderBackToTheFrameStart) {
    // `before` is what precedes a good frame on the line, and `flags` is the exact set of error
    // bits that the exchange must leave.
    struct Case { const char* what; Bytes before; std::uint32_t flags; };
    // A complement is the byte with its bits inverted, so 0x05 needs 0xFA and 0x00 needs 0xFF. A
    // header dropped early leaves its remaining bytes to be read as stray ones, which adds the
    // no-start bit: a length of 70 is refused although its complement 0xB9 is right, and that 0xB9
    // is then stray. Where the wrong byte is the last one before the good frame, nothing is left
    // over and the no-start bit stays clear.
    const Case cases[] = {
        {"stray bytes", {0x00, 0x55}, kLineErrorNoStart},
        {"wrong address complement", {0xAA, 0x05, 0xFB, 0x00, 0xFF}, kLineErrorAddressComplement | kLineErrorNoStart},
        {"wrong status complement", {0xAA, 0x05, 0xFA, 0x00, 0xFE}, 0},
        {"length 70", {0xAA, 0x05, 0xFA, 0x80, 0x7F, 70, 0xB9}, kLineErrorLength | kLineErrorNoStart},
        {"wrong length complement", {0xAA, 0x05, 0xFA, 0x80, 0x7F, 0x02, 0xFC}, kLineErrorLengthComplement},
    };
    for (Delivery how : {Delivery::Whole, Delivery::OneByOne}) {
        for (const Case& c : cases) {
            // The bits stay set until someone clears them, so without this line a case would also
            // see those of the case before.
            g.lineErrorFlags = 0;
            Bytes bytes = c.before;
            const Bytes frame = wireAnswerFrame(5, 0, {10, 0x1F});
            // The good frame follows in the same answer, so the reader has to find it without a
            // second request.
            bytes.insert(bytes.end(), frame.begin(), frame.end());
            script.answerNext(bytes, how);
            EXPECT_TRUE(channels.ChannelTransact(kPort, 5, kPoll)) << c.what;
            EXPECT_EQ(g.lineErrorFlags, c.flags) << c.what;
        }
    }
    EXPECT_EQ(countersOf(5).errors, 0u) << "every frame was found at the first attempt";
}

TEST_F(ChannelPacketTest, LengthByteOf68OrMoreIsNoAnswerAnd67IsTheLongestDataPart) {
    const Bytes longest(67, 0x01);
    script.answerNext(wireAnswerFrame(5, 0, longest));
    EXPECT_TRUE(channels.ChannelTransact(kPort, 5, kPoll));
    EXPECT_EQ(g.lineErrorFlags, 0u);

    const Bytes tooLong = {0xAA, 0x05, 0xFA, 0x80, 0x7F, 70, 0xB9};
    // One bad answer is scripted per attempt, so the request runs through its three attempts and
    // is lost.
    script.answerWrites({tooLong, tooLong, tooLong});
    EXPECT_FALSE(channels.ChannelTransact(kPort, 5, kPoll));
    // Only this bit is tested, because the leftover byte 0xB9 sets the no-start bit as well.
    EXPECT_TRUE(g.lineErrorFlags & kLineErrorLength);
    EXPECT_EQ(countersOf(5).lost, 1u);
}

TEST_F(ChannelPacketTest, AnswerFromAnotherAddressIsCompleteButCountsAsAFailedAttempt) {
    script.answerWrites({wireAnswerFrame(6, 0), wireAnswerFrame(5, 0)});
    bool answered = false;
    // The wrong frame ends the first attempt as soon as it is complete: 2 ms, the pause, 2 ms.
    EXPECT_EQ(timed([&] { answered = channels.ChannelTransact(kPort, 5, kPoll); }), 2ms + 27ms + 2ms);
    EXPECT_TRUE(answered);
    const ChannelAddressCounters c = countersOf(5);
    EXPECT_EQ(c.sent, 2u);
    // The foreign frame costs an error but no loss, since the second attempt brought the right
    // answer.
    EXPECT_EQ(c.errors, 1u);
    EXPECT_EQ(c.lost, 0u);
}

TEST_F(ChannelPacketTest, WrongCheckValueSetsItsBitAndTheRequestIsRepeated) {
    Bytes damaged = wireAnswerFrame(5, 0, {10, 0x1F});
    // Flipping a bit in the last byte, which belongs to the check value, leaves the header and the
    // length right, so only the final check can fail.
    damaged.back() ^= 0x01;
    script.answerWrites({damaged, wireAnswerFrame(5, 0, {10, 0x1F})});
    EXPECT_TRUE(channels.ChannelTransact(kPort, 5, kPoll));
    // The bit is still set after the good second answer: a successful retry does not clear it.
    EXPECT_EQ(g.lineErrorFlags, kLineErrorCheckValue);
    EXPECT_EQ(countersOf(5).errors, 1u);
}

TEST_F(ChannelPacketTest, DoubledStartBytesAreTakenOnceAnywhereInTheAnswer) {
    // Address 0xAA and a counter of 0xAAAAAAAA: every 0xAA after the start is doubled on the wire.
    for (Delivery how : {Delivery::Whole, Delivery::OneByOne}) {
        // The four bytes after the 5 form the first counter. If a doubled 0xAA were kept twice or
        // taken for a new frame start, the counter or the frame would come out wrong.
        script.answerNext(wireAnswerFrame(0xAA, 0, {5, 0xAA, 0xAA, 0xAA, 0xAA}), how);
        ChannelStatusBlock block;
        EXPECT_EQ(channels.ChannelPoll(kPort, 0xAA, block), 0);
        EXPECT_EQ(static_cast<std::uint32_t>(block.counters[0]), 0xAAAAAAAAu);
    }
    EXPECT_EQ(g.lineErrorFlags, 0u);
}

TEST_F(ChannelPacketTest, TerminalStatusIsAValidAnswerThatIsNotRepeated) {
    script.answerNext(wireAnswerFrame(5, 0x31));
    EXPECT_FALSE(channels.ChannelTransact(kPort, 5, kPoll)) << "status 1 is no success";
    EXPECT_EQ(script.written().size(), 1u);
    // The status byte 0x31 comes back as 1, so its upper half, 0x30, is not part of the reported
    // status.
    EXPECT_EQ(g.lastStatus, 1);
    EXPECT_EQ(channels.ChannelLastStatusCode(kPort), 1);
    EXPECT_EQ(countersOf(5).errors, 0u);
}

TEST_F(ChannelPacketTest, InputLeftFromBeforeTheRequestIsNeverTakenForTheAnswer) {
    // The waiting bytes are a perfect answer from address 5, so nothing in them could give them
    // away; they have to be discarded before the request is sent.
    script.putStale(wireAnswerFrame(5, 0));
    EXPECT_FALSE(channels.ChannelTransact(kPort, 5, kPoll));
    EXPECT_EQ(countersOf(5).lost, 1u);
}

TEST_F(ChannelPacketTest, StatusReportIsWrittenByTheFirstExchangeAfterFifteenMinutes) {
    EXPECT_FALSE(channels.ChannelTransact(kPort, 5, kPoll));  // 3 attempts, 3 errors, 1 loss
    script.answerNext(wireAnswerFrame(5, 0));
    EXPECT_TRUE(channels.ChannelTransact(kPort, 5, kPoll));   // 1 attempt
    auto reports = [&] {
        int n = 0;
        for (const std::string& t : logTexts()) n += t.starts_with("Status Report");
        return n;
    };
    // Both exchanges lie well within the first fifteen minutes, so no report is due yet.
    EXPECT_EQ(reports(), 0);

    // Moving the clock writes nothing by itself; the report appears only when the next exchange
    // finds it due.
    clock.advance(15min);
    script.answerNext(wireAnswerFrame(5, 0));
    EXPECT_TRUE(channels.ChannelTransact(kPort, 5, kPoll));
    EXPECT_EQ(reports(), 1);
    // Four attempts came before this exchange, three of them errors and one ending in a loss: 3/4
    // is 75.00 and 1/4 is 25.00.
    EXPECT_TRUE(logHas("Status Report (com 1): Error%=(75.00) Lost%=(25.00)"));
    const ChannelStatisticsSummary s = summary();
    EXPECT_EQ(s.snapshotSent, 4u) << "the snapshot holds the totals before this exchange";
    EXPECT_EQ(s.snapshotErrors, 3u);
    EXPECT_EQ(s.snapshotLost, 1u);
    EXPECT_GT(s.lastReportTime, s.startTime);

    script.answerNext(wireAnswerFrame(5, 0));
    EXPECT_TRUE(channels.ChannelTransact(kPort, 5, kPoll));
    EXPECT_EQ(reports(), 1) << "the next report is due fifteen minutes later";
}

TEST_F(ChannelPacketTest, NoStatusReportBeforeAnythingWasSent) {
    // Twenty minutes is past the reporting interval, so only the empty totals can hold the report
    // back.
    clock.advance(20min);
    std::string hw, sw;
    channels.ChannelReadIdentity(kPort, 5, hw, sw);  // fast attempts are not in the totals
    for (const std::string& t : logTexts()) EXPECT_FALSE(t.starts_with("Status Report")) << t;
}

TEST_F(ChannelPacketTest, DumpListsTheDataAreaUpToItsLastNonZeroByte) {
    // Check value of this data part: 100, then 0; the zero high byte is not shown.
    script.answerNext(wireAnswerFrame(5, 0, {5, 1, 0, 0, 0, 6, 80, 0, 0, 0, 10, 0}));
    ASSERT_TRUE(channels.ChannelTransact(kPort, 5, kPoll));
    channels.DumpPacket(kPort, "Looked at");
    const auto lines = logLines();
    ASSERT_GE(lines.size(), 6u);
    // The last six lines are the title, the header values, two lines of column heads and two rows
    // of data.
    const std::vector<std::string> dump(lines.end() - 6, lines.end());
    EXPECT_TRUE(dump[0].ends_with(" -> Looked at")) << dump[0];
    // The frame was built with status 0, so the 128 is the bit that marks a data part; the frame
    // without data further down does not have it.
    EXPECT_EQ(dump[1], "  (Addr=5) (Stat=128) (Motor=0) (Len=12)");
    EXPECT_EQ(dump[2], "               0   1   2   3   4   5   6   7   8   9 ");
    EXPECT_EQ(dump[3], "              --- --- --- --- --- --- --- --- --- ---");
    EXPECT_EQ(dump[4], "  Data   0 :    5   1   0   0   0   6  80   0   0   0");
    // The row runs past the 12 data bytes: 10 and 0 are data at places 10 and 11, and 100 is the
    // first byte of the check value.
    EXPECT_EQ(dump[5], "  Data  10 :   10   0 100");
}

TEST_F(ChannelPacketTest, DumpOfAnAnswerWithoutDataHasNoDataRows) {
    const std::uint8_t motor = 7;
    script.answerNext(stuffFrame(buildAnswerFrame(5, 2, &motor, {})));
    channels.ChannelTransact(kPort, 5, kPoll);
    channels.DumpPacket(kPort, "Header only");
    const auto texts = logTexts();
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[texts.size() - 4], "Header only");
    // 66 is 64 + 2: the status 2 together with the bit that marks the motor byte.
    EXPECT_EQ(texts[texts.size() - 3], "  (Addr=5) (Stat=66) (Motor=7) (Len=0)");
    // With no data and no check value the dump ends at the column heads.
    EXPECT_EQ(texts.back(), "              --- --- --- --- --- --- --- --- --- ---");
}

// A line that never stops delivering (1 ms a byte) or whose read calls fail.
class MisbehavingLine final : public SerialLine {
public:
    enum class Kind { Babbling, FailingReads };
    MisbehavingLine(VirtualClock& clock, Kind kind) : clock_(clock), kind_(kind) {}
    std::size_t write(std::span<const std::uint8_t> bytes) override {
        ++writes;
        return bytes.size();
    }
    // Input is always reported as waiting, so a loop that flushes until the queue is empty would
    // never end without a time limit.
    std::size_t queued() override { return 1; }
    // Returns at once without moving the clock; on this line time passes only in a successful
    // read.
    bool waitReadable(Clock::time_point) override { return true; }
    std::optional<std::size_t> read(std::span<std::uint8_t> into) override {
        if (kind_ == Kind::FailingReads) return std::nullopt;
        clock_.advance(1ms);
        // 0x55 is not the frame start 0xAA, so the reader never gets as far as a header.
        into[0] = 0x55;
        return 1;
    }
    void flushInput() override {}
    // The line does not report itself as lost, so a failed read counts as a failed attempt and the
    // retries go on.
    bool lost() const override { return false; }
    int writes = 0;

private:
    VirtualClock& clock_;
    Kind kind_;
};

class MisbehavingOpener final : public SerialOpener {
public:
    MisbehavingOpener(VirtualClock& clock, MisbehavingLine::Kind kind) : clock_(clock), kind_(kind) {}
    OpenResult open(const std::string&, std::uint32_t) override {
        auto line = std::make_unique<MisbehavingLine>(clock_, kind_);
        // The channel takes over the line, and this plain pointer lets the test read its counter.
        // It is valid only while the channel keeps that line.
        opened = line.get();
        OpenResult r;
        r.line = std::move(line);
        return r;
    }
    MisbehavingLine* opened = nullptr;

private:
    VirtualClock& clock_;
    MisbehavingLine::Kind kind_;
};

TEST(ChannelLine, BabblingLineHoldsEachAttemptBackNoMoreThanTheFlushLimit) {
    struct Case { MisbehavingLine::Kind kind; Clock::duration cost; };
    // The babbling line costs 3 * 240 + 54 = 774 ms. With failing reads no wait uses up time, so
    // just the two pauses of 27 ms remain.
    const Case cases[] = {
        // 120 ms of flushing and a 120 ms wait full of bytes that are no frame start, three times.
        {MisbehavingLine::Kind::Babbling, 3 * (120ms + 120ms) + 2 * 27ms},
        // A failing read call ends an attempt at once.
        {MisbehavingLine::Kind::FailingReads, 2 * 27ms},
    };
    for (const Case& c : cases) {
        // The order of these objects matters: they are destroyed in reverse, so the channel and
        // its line go before the clock and globals they refer to.
        TempDir dir;
        VirtualClock clock;
        ProjectGlobals g{DataHome::inFolder(dir.path()), clock};
        g.portMap.set(kPort, "/dev/misbehaving");
        MisbehavingOpener opener(clock, c.kind);
        ZET50LowLevel channels(g, opener);
        ASSERT_TRUE(channels.OpenChannel(kPort, 4));
        const auto before = clock.now();
        EXPECT_FALSE(channels.ChannelTransact(kPort, 5, kPoll));
        EXPECT_EQ(clock.now() - before, c.cost);
        EXPECT_EQ(opener.opened->writes, 3);
    }
}

}  // namespace
}  // namespace zet::test
