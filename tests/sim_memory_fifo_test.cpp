// A simulated terminal's FIFO records as the PC reads them: count, sequence, records in the fixed and
// the flexible layout decoded by the PC's own decoder, and deletion from the oldest record on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/command/AnswerTags.h"
#include "core/shell/CodePage1254.h"
#include "core/shell/DateTime.h"
#include "core/shell/ProjectGlobals.h"
#include "sim/SimTerminal.h"
#include "support/TerminalBench.h"

namespace zet::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Records are put straight into a simulated terminal's memory and read back through requests, so
// the tests cover both the terminal's encoding and the PC's decoding. FifoBench sets the firmware
// version that selects the record layout; its exchange call returns the status and leaves what was
// decoded in priv and tags. Commands 156 and 160 ask for the count and the sequence, 147 reads the
// record at a position, and 159 deletes a number of records from the oldest on.
constexpr std::uint8_t kAddress = 3;
constexpr std::uint8_t kTagFixed = 38;
constexpr std::uint8_t kTagFlexible = 39;

// Position 0 is the oldest record still kept, so the same record moves to a lower position after a
// deletion.
Bytes readRecord(std::uint16_t position) {
    return {147, static_cast<std::uint8_t>(position), static_cast<std::uint8_t>(position >> 8)};
}
// Carries how many records to delete, not which one; 0xFFFF stands for all of them.
Bytes deleteRecords(std::uint16_t count) {
    return {159, static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8)};
}

FifoEntry recordTagged(std::uint8_t tag) {
    FifoEntry r;
    r.tag = tag;
    return r;
}

// A terminal whose firmware version decides the record layout, and the PC's decoding state.
class FifoBench : public test::TerminalBench {
public:
    explicit FifoBench(const std::string& firmwareVersion, Model model = Model::Zet50) : TerminalBench(model, kAddress) {
        // Replaces the identity the model came with, before any request is sent, as the layout
        // follows from this text.
        terminal.state().softwareIdentity = identityText("BIOS", firmwareVersion);
    }

    std::uint8_t status(const Bytes& request) { return exchange(request); }

    // Sends a request that must succeed, decodes it as the PC does, and returns the tags decoded.
    std::vector<std::uint8_t> query(const Bytes& request) {
        // A failure is recorded but does not stop the test; the tags returned are then whatever
        // the exchange left.
        EXPECT_EQ(exchange(request), kStatusOk);
        return tags;
    }

    // The reference points into the shared decoding state, so the next call overwrites the record.
    // Copy it if two records have to be compared.
    const FifoRecord& record(std::uint16_t position) {
        query(readRecord(position));
        return priv.fifoRecord;
    }
    // Asks with a command, so it tests the count as the PC sees it, not the value in memory.
    std::int32_t count() {
        query({156});
        return priv.fifoCount;
    }

    // Direct access for setting up records and for reading the index, bypassing the command
    // interface.
    MemoryState& memory() { return terminal.state().memory; }
};

TEST(SimFifo, CountFollowsDeletionWhileTheSequenceKeepsCountingEveryRecordMade) {
    FifoBench bench("5.41");
    for (std::uint8_t tag = 1; tag <= 3; ++tag) bench.memory().addFifoRecord(recordTagged(tag));
    ASSERT_EQ(bench.status(deleteRecords(1)), kStatusOk);
    // Three made, one deleted, one more made: three records remain, but the sequence stands at 4
    // because a deletion does not lower it.
    bench.memory().addFifoRecord(recordTagged(4));

    EXPECT_EQ(bench.query({156}), (std::vector<std::uint8_t>{40}));
    EXPECT_EQ(bench.priv.fifoCount, 3);
    EXPECT_EQ(bench.query({160}), (std::vector<std::uint8_t>{33}));
    EXPECT_EQ(bench.priv.fifoSequence, 4);
}

TEST(SimFifo, FirmwareBefore550SendsTheFixedLayoutWithAValidCheckSum) {
    FifoBench bench("5.41");
    FifoEntry r;
    r.kind = 2;
    r.tag = 17;
    r.index = 5;
    r.time = {2024, 12, 31, 9, 15, 30};
    r.value9 = 9;
    // Negative numbers and ones beyond 16 bits show that all five values travel as signed 32-bit
    // numbers.
    r.values = {1, -1, 70000, 0, 123456789};
    r.value30 = 30;
    // The terminal's memory holds text in code page 1254, where Ç is one byte; the PC's decoder
    // gives it back as UTF-8, as compared below.
    r.text1 = cp1254FromUtf8("Vardiya Ç");
    // Just the first number is set, since the fixed layout has no room for the others.
    r.ints[0] = -42;
    bench.memory().addFifoRecord(r);

    EXPECT_EQ(bench.query(readRecord(0)), (std::vector<std::uint8_t>{kTagFixed}));
    const FifoRecord& got = bench.priv.fifoRecord;
    EXPECT_EQ(got.error, 0) << "the PC found the check sum wrong";
    EXPECT_EQ(got.kind, 2);
    EXPECT_EQ(got.tag, 17);
    EXPECT_EQ(got.index, 5);
    EXPECT_EQ(got.time, *encodeDateTime(2024, 12, 31, 9, 15, 30));
    EXPECT_EQ(got.value9, 9);
    EXPECT_EQ(got.values, (std::array<std::int32_t, 5>{1, -1, 70000, 0, 123456789}));
    EXPECT_EQ(got.value30, 30);
    EXPECT_EQ(got.dataStr1, "Vardiya Ç");
    EXPECT_EQ(got.dataInt1, -42);
}

TEST(SimFifo, FirmwareFrom550SendsTheFlexibleLayoutWithOnlyTheFieldsARecordHas) {
    FifoBench bench("5.50");
    FifoEntry r;
    r.tag = 200;
    r.index = 7;
    r.time = {2025, 3, 1, 23, 59, 58};
    // The second and fourth numbers stay unset and so are left out of the record. The decoder
    // reports such a gap as -1, and a missing text as an empty one.
    r.ints[0] = 100000;
    r.ints[2] = -5;
    r.text2 = "KALIP-07";
    bench.memory().addFifoRecord(r);

    EXPECT_EQ(bench.query(readRecord(0)), (std::vector<std::uint8_t>{kTagFlexible}));
    const FifoRecord& got = bench.priv.fifoRecord;
    EXPECT_EQ(got.error, 0) << "the record length byte does not match the fields";
    EXPECT_EQ(got.liveFlag, 1);
    EXPECT_EQ(got.tag, 200);
    EXPECT_EQ(got.index, 7);
    // Half a second of tolerance, with time counted in days; the fixed layout is compared exactly
    // above.
    EXPECT_NEAR(got.time, *encodeDateTime(2025, 3, 1, 23, 59, 58), 0.5 / 86400);
    EXPECT_EQ(got.dataInt1, 100000);
    EXPECT_EQ(got.dataInt2, -1) << "absent";
    EXPECT_EQ(got.dataInt3, -5);
    EXPECT_EQ(got.dataInt4, -1) << "absent";
    EXPECT_EQ(got.dataStr1, "");
    EXPECT_EQ(got.dataStr2, "KALIP-07");
}

TEST(SimFifo, AFlexibleRecordWithEveryFieldAtFullLengthStillFitsTheChannel) {
    FifoBench bench("5.67");
    FifoEntry r;
    // With four numbers and two texts of 20 characters nothing is left out, so this is the longest
    // record the layout can produce. The second text is given too long to show that it is cut, not
    // refused.
    r.ints = {1, 2, 3, 4};
    r.text1 = std::string(20, 'A');
    r.text2 = std::string(25, 'B');  // the terminal keeps 20 characters
    bench.memory().addFifoRecord(r);

    const FifoRecord& got = bench.record(0);  // checks the answer is at most 67 bytes
    EXPECT_EQ(got.error, 0);
    EXPECT_EQ(got.dataInt4, 4);
    EXPECT_EQ(got.dataStr1, std::string(20, 'A'));
    EXPECT_EQ(got.dataStr2, std::string(20, 'B'));
}

TEST(SimFifo, ARecordNoLongerLiveIsFlaggedInTheFlexibleLayout) {
    FifoBench bench("5.60");
    FifoEntry r;
    // Such a record can still be read at its position; the flag is what tells the PC about its
    // state.
    r.live = false;
    bench.memory().addFifoRecord(r);
    EXPECT_EQ(bench.record(0).liveFlag, 0);
}

// A record's non-zero status must come out as the PC's error number unchanged. Both layouts are
// tried with 1 and with one other value, since 1 is also what a wrong check byte gives.
struct DamagedRecord {
    const char* firmware;
    std::uint8_t recordStatus;
    std::int32_t errorThePcShows;
};

class SimFifoDamaged : public ::testing::TestWithParam<DamagedRecord> {};

TEST_P(SimFifoDamaged, RecordsReachThePcAsErrors) {
    FifoBench bench(GetParam().firmware);
    FifoEntry r;
    r.status = GetParam().recordStatus;
    bench.memory().addFifoRecord(r);
    EXPECT_EQ(bench.record(0).error, GetParam().errorThePcShows);
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, SimFifoDamaged,
                         ::testing::Values(DamagedRecord{"5.41", 7, 7}, DamagedRecord{"5.41", 1, 1},
                                           DamagedRecord{"5.50", 2, 2}, DamagedRecord{"5.50", 1, 1}));

TEST(SimFifo, DeletingRemovesTheOldestRecordsAndMovesTheIndexOn) {
    FifoBench bench("5.41");
    // Tags 10 to 14 sit at positions 0 to 4. After two deletions 12 is at position 0, 14 at
    // position 2, and the index has moved from 0 to 2.
    for (std::uint8_t tag = 10; tag < 15; ++tag) bench.memory().addFifoRecord(recordTagged(tag));
    ASSERT_EQ(bench.status(deleteRecords(2)), kStatusOk);
    EXPECT_EQ(bench.count(), 3);
    EXPECT_EQ(bench.record(0).tag, 12);
    EXPECT_EQ(bench.record(2).tag, 14);
    EXPECT_EQ(bench.memory().fifoIndex(), 2);
}

TEST(SimFifo, DeletingWithFFFFEmptiesTheFifo) {
    FifoBench bench("5.41");
    for (std::uint8_t tag = 0; tag < 4; ++tag) bench.memory().addFifoRecord(recordTagged(tag));
    ASSERT_EQ(bench.status(deleteRecords(0xFFFF)), kStatusOk);
    EXPECT_EQ(bench.count(), 0);
    // An empty FIFO has no valid position, so even 0 is refused instead of answered with a blank
    // record.
    EXPECT_EQ(bench.status(readRecord(0)), kStatusBadParameter);
}

TEST(SimFifo, ReadingPastTheNewestRecordIsAParameterError) {
    FifoBench bench("5.41");
    bench.memory().addFifoRecord(recordTagged(1));
    bench.memory().addFifoRecord(recordTagged(2));
    EXPECT_EQ(bench.record(1).tag, 2);
    // Two records make 0 and 1 the valid positions, so 2 is the first one refused.
    EXPECT_EQ(bench.status(readRecord(2)), kStatusBadParameter);
    EXPECT_EQ(bench.status({147, 0}), kStatusBadParameter) << "a position needs two bytes";
}

TEST(SimFifo, AFullFifoPushesOutItsOldestRecord) {
    FifoBench bench("5.41");
    // The <= adds one record more than fits. Tags would wrap above 255, which does no harm because
    // just the oldest remaining one is compared.
    for (std::size_t i = 0; i <= MemoryState::kFifoCapacity; ++i)
        bench.memory().addFifoRecord(recordTagged(static_cast<std::uint8_t>(i)));
    EXPECT_EQ(bench.count(), static_cast<std::int32_t>(MemoryState::kFifoCapacity));
    EXPECT_EQ(bench.record(0).tag, 1) << "record 0 was pushed out";
    EXPECT_EQ(bench.memory().fifoSequence(), MemoryState::kFifoCapacity + 1);
    // Pushing out a record moves the index on just as a deletion does, though no delete command
    // was sent.
    EXPECT_EQ(bench.memory().fifoIndex(), 1);
}

TEST(SimFifo, TheIndexWrapsAroundTheRing) {
    FifoBench bench("5.41");
    // Starts at the last place of the ring, so the second record already lies past its end.
    // Deleting both gives capacity - 1 + 2, which wraps to 1.
    bench.memory().setFifoIndex(MemoryState::kFifoCapacity - 1);
    bench.memory().addFifoRecord(recordTagged(1));
    bench.memory().addFifoRecord(recordTagged(2));
    ASSERT_EQ(bench.status(deleteRecords(2)), kStatusOk);
    EXPECT_EQ(bench.memory().fifoIndex(), 1);
}

TEST(SimFifo, A21TerminalKeepsNoFifo) {
    FifoBench bench("2.15", Model::Zet21);
    EXPECT_EQ(bench.status({156}), kStatusUnknownCommand);
    EXPECT_EQ(bench.status(readRecord(0)), kStatusUnknownCommand);
    // Even deleting everything is an unknown command here, which sets a terminal without a FIFO
    // apart from one whose FIFO is empty.
    EXPECT_EQ(bench.status(deleteRecords(0xFFFF)), kStatusUnknownCommand);
}

}  // namespace
}  // namespace zet::sim
