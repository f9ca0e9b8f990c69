// A simulated terminal's flash, EEPROM, NVRAM, FRAM and DI condition table, driven through the requests
// the PC sends and read back through the PC's own answer decoder.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "core/command/AnswerTags.h"
#include "core/shell/ProjectGlobals.h"
#include "sim/SimTerminal.h"
#include "support/TerminalBench.h"

namespace zet::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kAddress = 1;
// One past the last valid address. It equals 4096 sectors of 128 bytes and also 8 sectors of 64
// KiB, the two erase sizes used below, so the sector limits in the tests must change with it.
constexpr std::size_t kFlashEnd = 524288;

Bytes le32(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 24)};
}
Bytes be32(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v)};
}
Bytes le16(std::uint32_t v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; }

// A braced number such as {123} is a list of one byte here, not a vector of 123 zeros, because
// brace initialisation prefers the element list; Bytes(5, 0) with parentheses is five zeros.
Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes counting(std::size_t n, std::uint8_t from) {
    Bytes b(n);
    std::iota(b.begin(), b.end(), from);
    return b;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// There is no length field: the data is whatever follows the four address bytes, so an empty or
// overlong write is made just by passing that many bytes. The address goes low byte first, which a
// Model::Zet30 terminal takes the other way round; its tests build the request with be32.
Bytes writeFlash(std::uint32_t address, const Bytes& data) { return join({{123}, le32(address), data}); }
Bytes readFlash(std::uint32_t address, std::uint8_t count) { return join({{118}, le32(address), {count}}); }
Bytes eraseSectors(std::uint16_t first, std::uint16_t last) { return join({{139}, le16(first), le16(last)}); }
Bytes writeFram(std::uint16_t address, const Bytes& data) {
    return join({{251}, le16(address), {static_cast<std::uint8_t>(data.size())}, data});
}
Bytes readFram(std::uint16_t address, std::uint8_t count) { return join({{253}, le16(address), {count}}); }

// One terminal on the bench and the PC's decoding state.
class Bench : public test::TerminalBench {
public:
    explicit Bench(Model model) : TerminalBench(model, kAddress) {}

    // The terminal's status code for a request (run-mode bits removed).
    std::uint8_t status(const Bytes& request) { return exchange(request); }

    // Sends a request that must succeed and decodes its data as the PC does; returns the tags decoded.
    std::vector<std::uint8_t> query(const Bytes& request) {
        // A failed expectation here does not stop the caller, as ASSERT_EQ cannot be used in a
        // function that returns a value. The test then goes on with whatever the decoder holds.
        EXPECT_EQ(exchange(request), kStatusOk);
        return tags;
    }

    // Goes through the request and the PC's decoder, so a match checks terminal and decoder
    // together. The buffer can hold more than was asked for, hence the copy of count bytes; count
    // has to stay within the 64 the terminal accepts.
    Bytes flashRead(std::uint32_t address, std::uint8_t count) {
        query(readFlash(address, count));
        return Bytes(g.result.flashData.begin(), g.result.flashData.begin() + count);
    }

    MemoryState& memory() { return terminal.state().memory; }
};

// ---- Flash ----

TEST(SimFlash, BytesWrittenToErasedFlashAreReadBackByThePc) {
    Bench bench(Model::Zet50);
    const Bytes data = counting(64, 0x40);
    ASSERT_EQ(bench.status(writeFlash(4096, data)), kStatusOk);
    EXPECT_EQ(bench.flashRead(4096, 64), data);
    EXPECT_EQ(bench.flashRead(4096 + 64, 1), Bytes{0xFF}) << "the byte after the write stays erased";
}

TEST(SimFlash, RewritingTheSameBytesSucceedsBecauseNoBitHasToRise) {
    Bench bench(Model::Zet50);
    const Bytes data = {0x0F, 0xA5, 0x00};
    ASSERT_EQ(bench.status(writeFlash(300, data)), kStatusOk);
    EXPECT_EQ(bench.status(writeFlash(300, data)), kStatusOk);
    // Programming can turn a 1 into a 0 but not back: 0x05 over 0x0F clears bits 1 and 3 and
    // raises none, so it passes without an erase.
    EXPECT_EQ(bench.status(writeFlash(300, {0x05})), kStatusOk) << "clearing more bits is still programming";
    EXPECT_EQ(bench.flashRead(300, 3), (Bytes{0x05, 0xA5, 0x00}));
}

TEST(SimFlash, AWriteThatNeedsABitToRiseFailsWithProgramErrorAndWritesNothing) {
    Bench bench(Model::Zet50);
    ASSERT_EQ(bench.status(writeFlash(5000, {0xF0, 0x0F})), kStatusOk);
    // The first byte alone could be programmed; the second needs bits of 0x0F to become 1.
    EXPECT_EQ(bench.status(writeFlash(5000, {0x00, 0xFF})), kStatusProgramError);
    // 0x00 over 0xF0 would have been allowed, so finding 0xF0 here shows that the whole write is
    // checked before its first byte is stored.
    EXPECT_EQ(bench.flashRead(5000, 2), (Bytes{0xF0, 0x0F}));
}

TEST(SimFlash, ErasingASectorMakesItWritableAgainAndLeavesItsNeighboursAlone) {
    Bench bench(Model::Zet50);
    constexpr std::uint16_t kSector = 39;  // bytes 4992..5119
    // The two bytes straddle the sector's lower edge: 0x11 lands at 4991 in sector 38, 0x22 at
    // 4992 in sector 39. The next write does the same at the upper edge, 5119 and 5120.
    ASSERT_EQ(bench.status(writeFlash(kSector * 128 - 1, {0x11, 0x22})), kStatusOk);
    ASSERT_EQ(bench.status(writeFlash((kSector + 1) * 128 - 1, {0x33, 0x44})), kStatusOk);
    ASSERT_EQ(bench.status(writeFlash(5000, {0x00})), kStatusOk);
    // Confirms that 0x7E cannot be programmed over 0x00 yet; without this, the success after the
    // erase would prove nothing.
    ASSERT_EQ(bench.status(writeFlash(5000, {0x7E})), kStatusProgramError);

    ASSERT_EQ(bench.status(eraseSectors(kSector, kSector)), kStatusOk);
    EXPECT_EQ(bench.status(writeFlash(5000, {0x7E})), kStatusOk);
    EXPECT_EQ(bench.flashRead(kSector * 128 - 1, 2), (Bytes{0x11, 0xFF})) << "first byte of the sector erased";
    EXPECT_EQ(bench.flashRead((kSector + 1) * 128 - 1, 2), (Bytes{0xFF, 0x44})) << "last byte of the sector erased";
}

TEST(SimFlash, EraseOfEverySectorAtOnceClearsTheWholeFlash) {
    Bench bench(Model::Zet50);
    ASSERT_EQ(bench.status(writeFlash(0, {0x00})), kStatusOk);
    ASSERT_EQ(bench.status(writeFlash(kFlashEnd - 1, {0x00})), kStatusOk);
    ASSERT_EQ(bench.status(eraseSectors(0, 4095)), kStatusOk);
    // Looked at directly: reading 524288 bytes through requests of 64 would take 8192 exchanges.
    const auto& flash = bench.memory().flash;
    EXPECT_TRUE(std::all_of(flash.begin(), flash.end(), [](auto b) { return b == 0xFF; }));
}

struct RefusedRequest {
    const char* what;
    Bytes request;
};

class SimFlashRefuses : public ::testing::TestWithParam<RefusedRequest> {};

TEST_P(SimFlashRefuses, ABadRequestWithParameterError) {
    Bench bench(Model::Zet50);
    EXPECT_EQ(bench.status(GetParam().request), kStatusBadParameter) << GetParam().what;
}

// Several rows miss a limit by the smallest step: counts of 0 and 65 lie just outside 1..64, a
// read of 2 from the last byte ends one past the end, and the sector pair 4095, 4096 starts on a
// valid one. Requests cut short must be refused as well.
INSTANTIATE_TEST_SUITE_P(
    BadRequests, SimFlashRefuses,
    ::testing::Values(RefusedRequest{"read of 0 bytes", readFlash(0, 0)},
                      RefusedRequest{"read of 65 bytes", readFlash(0, 65)},
                      RefusedRequest{"read past the end", readFlash(kFlashEnd - 1, 2)},
                      RefusedRequest{"read without a count", join({{118}, le32(0)})},
                      RefusedRequest{"read with a short address", {118, 0, 0}},
                      RefusedRequest{"write without bytes", join({{123}, le32(0)})},
                      RefusedRequest{"write of 65 bytes", writeFlash(0, Bytes(65, 0))},
                      RefusedRequest{"write past the end", writeFlash(kFlashEnd - 2, {1, 2, 3})},
                      RefusedRequest{"erase with last before first", eraseSectors(9, 8)},
                      RefusedRequest{"erase past the last sector", eraseSectors(4095, 4096)},
                      RefusedRequest{"erase with one sector number", {139, 1, 0}}));

TEST(SimFlash, TheLastBytesOfTheFlashCanBeWrittenAndRead) {
    Bench bench(Model::Zet50);
    const Bytes data = counting(64, 1);
    ASSERT_EQ(bench.status(writeFlash(kFlashEnd - 64, data)), kStatusOk);
    EXPECT_EQ(bench.flashRead(kFlashEnd - 64, 64), data);
}

TEST(SimFlash, AModel30TerminalTakesFlashAddressesHighByteFirst) {
    Bench bench(Model::Zet30);
    constexpr std::uint32_t kAt = 0x12345;
    ASSERT_EQ(bench.status(join({{123}, be32(kAt), {0xC3, 0x3C}})), kStatusOk);
    // The bytes are checked in memory before any read. If write and read misread the address in
    // the same way, a round trip would still look right.
    EXPECT_EQ(bench.memory().flash[kAt], 0xC3);
    EXPECT_EQ(bench.memory().flash[kAt + 1], 0x3C);

    bench.query(join({{118}, be32(kAt), {2}}));
    EXPECT_EQ(bench.g.result.flashData[0], 0xC3);
    EXPECT_EQ(bench.g.result.flashData[1], 0x3C);
    // Sent low byte first, the same address reads as 0x45230100, far past the end.
    EXPECT_EQ(bench.status(join({{118}, le32(kAt), {2}})), kStatusBadParameter);
}

TEST(SimFlash, AModel30TerminalErasesA64KiBSectorWithCommand24) {
    Bench bench(Model::Zet30);
    ASSERT_EQ(bench.status(join({{123}, be32(0x10000), {0x00}})), kStatusOk);
    ASSERT_EQ(bench.status(join({{123}, be32(0x1FFFF), {0x00}})), kStatusOk);
    ASSERT_EQ(bench.status(join({{123}, be32(0x20000), {0x00}})), kStatusOk);

    // Sector 1 covers 0x10000..0x1FFFF. The three bytes cleared above are its first, its last and
    // the first after it, so a wrong start or length is seen.
    ASSERT_EQ(bench.status({24, 1}), kStatusOk);
    EXPECT_EQ(bench.memory().flash[0x10000], 0xFF);
    EXPECT_EQ(bench.memory().flash[0x1FFFF], 0xFF);
    EXPECT_EQ(bench.memory().flash[0x20000], 0x00) << "the next sector keeps its data";
    EXPECT_EQ(bench.status({24, 8}), kStatusBadParameter) << "there are eight sectors";
}

TEST(SimFlash, EachSeriesKnowsOnlyItsOwnEraseCommand) {
    Bench zet50(Model::Zet50);
    Bench zet30(Model::Zet30);
    // Both requests are well formed for the other series, so the answer has to be an unknown
    // command, not a bad parameter.
    EXPECT_EQ(zet50.status({24, 0}), kStatusUnknownCommand);
    EXPECT_EQ(zet30.status(eraseSectors(0, 0)), kStatusUnknownCommand);
}

class SimModel21Refuses : public ::testing::TestWithParam<RefusedRequest> {};

TEST_P(SimModel21Refuses, FlashNvramAndFramCommandsAsUnknown) {
    Bench bench(Model::Zet21);
    EXPECT_EQ(bench.status(GetParam().request), kStatusUnknownCommand) << GetParam().what;
}

// A Model::Zet50 terminal would take these requests: their lengths, counts and addresses are in
// range. The refusal therefore comes from the command itself, and a malformed row would blur that.
INSTANTIATE_TEST_SUITE_P(
    MemoriesIt21Lacks, SimModel21Refuses,
    ::testing::Values(RefusedRequest{"flash read", readFlash(0, 1)}, RefusedRequest{"flash write", writeFlash(0, {1})},
                      RefusedRequest{"sector erase", eraseSectors(0, 0)},
                      RefusedRequest{"FRAM write", writeFram(0, {1})}, RefusedRequest{"FRAM read", readFram(0, 1)},
                      RefusedRequest{"NVRAM read", {108, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
                      RefusedRequest{"DI condition block", join({{255}, le16(0xF200), Bytes(64, 0)})}));

// ---- EEPROM ----

TEST(SimEeprom, AModel21TerminalKeepsEepromWritesUpToItsLastByte) {
    Bench bench(Model::Zet21);
    // 8128 + 64 = 8192, the size of this EEPROM, so the block ends on its last byte; starting one
    // byte later, below, runs one byte over and is refused.
    ASSERT_EQ(bench.status(join({{17}, le16(8192 - 64), counting(64, 1)})), kStatusOk);
    const auto& eeprom = bench.memory().eeprom;
    EXPECT_TRUE(std::equal(eeprom.end() - 64, eeprom.end(), counting(64, 1).begin()));
    EXPECT_EQ(bench.status(join({{17}, le16(8192 - 63), counting(64, 1)})), kStatusBadParameter);
    EXPECT_EQ(bench.status({17, 0, 0}), kStatusBadParameter) << "a write needs at least one byte";
}

TEST(SimEeprom, AFlashTerminalStoresEepromWritesInFlashWhateverItHeld) {
    // The QC table is loaded with the EEPROM command and read back from flash.
    Bench bench(Model::Zet50);
    const Bytes first = text("Kalip hatasi        ");
    const Bytes second = text("Boya hatasi         ");
    ASSERT_EQ(bench.status(join({{17}, le16(256), first})), kStatusOk);
    // Plain programming would fail here: the second letter goes from 'a' (0x61) to 'o' (0x6F),
    // which raises bits 1 to 3. The EEPROM command must thus replace the bytes instead of only
    // clearing bits.
    ASSERT_EQ(bench.status(join({{17}, le16(256), second})), kStatusOk) << "no erase needed in between";
    EXPECT_EQ(bench.flashRead(256, 20), second);
}

// ---- What the terminal reads from its flash ----

TEST(SimFlash, ThePasswordIsTheDigitsWrittenAtAddressZeroAfterAnErase) {
    Bench bench(Model::Zet50);
    EXPECT_EQ(bench.memory().terminalPassword(), "");
    ASSERT_EQ(bench.status(eraseSectors(0, 0)), kStatusOk);
    ASSERT_EQ(bench.status(writeFlash(0, join({text("4711"), Bytes(5, 0)}))), kStatusOk);
    EXPECT_EQ(bench.memory().terminalPassword(), "4711");
    // A new password needs the sector erased first, as the password page does.
    EXPECT_EQ(bench.status(writeFlash(0, join({text("90"), Bytes(7, 0)}))), kStatusProgramError);
    ASSERT_EQ(bench.status(eraseSectors(0, 0)), kStatusOk);
    ASSERT_EQ(bench.status(writeFlash(0, join({text("90"), Bytes(7, 0)}))), kStatusOk);
    EXPECT_EQ(bench.memory().terminalPassword(), "90");
}

TEST(SimFlash, TheItVersionFollowsTheTableStoredInFlash) {
    Bench bench(Model::Zet50);
    ASSERT_FALSE(bench.terminal.state().itVersion.empty());
    // Address 0 is in sector 0; the table starts at 17664 = 138 * 128, the first byte of the
    // sector erased below.
    ASSERT_EQ(bench.status(writeFlash(0, {0x00})), kStatusOk);
    EXPECT_FALSE(bench.terminal.state().itVersion.empty()) << "a write elsewhere leaves the table alone";

    ASSERT_EQ(bench.status(eraseSectors(138, 138)), kStatusOk);  // the IT reset
    EXPECT_EQ(bench.terminal.state().itVersion, "");

    // The text is 20 characters long with its two trailing blanks, and the filler brings the block
    // to 64 bytes, the limit for one write. The version is those 20 characters, blanks included,
    // without the filler.
    const Bytes table = join({text("IT 2.03 2025.01.15  "), counting(44, 0)});
    ASSERT_EQ(bench.status(writeFlash(17664, table)), kStatusOk);
    EXPECT_EQ(bench.terminal.state().itVersion, "IT 2.03 2025.01.15  ");
}

// ---- NVRAM ----

TEST(SimNvram, EightBytesWrittenAreReadBackByThePc) {
    Bench bench(Model::Zet50);
    const Bytes data = {65, 66, 0, 67, 0, 0, 0, 254};
    // After 108 comes the operation, 0 to write and 1 to read. The read below is padded to the
    // same ten bytes as the write.
    ASSERT_EQ(bench.status(join({{108, 0}, data})), kStatusOk);
    bench.query({108, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(std::equal(data.begin(), data.end(), bench.g.result.nvramData.begin()));
}

TEST(SimNvram, TheChannelsShortReadIsAnsweredToo) {
    Bench bench(Model::Zet50);
    bench.memory().nvram = {1, 2, 3, 4, 5, 6, 7, 8};
    bench.query({108, 1});
    EXPECT_EQ(bench.g.result.nvramData, (std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(SimNvram, AnUnknownOperationOrAShortWriteIsAParameterError) {
    Bench bench(Model::Zet50);
    EXPECT_EQ(bench.status({108, 2, 0, 0, 0, 0, 0, 0, 0, 0}), kStatusBadParameter);
    EXPECT_EQ(bench.status({108, 0, 1, 2, 3, 4, 5, 6, 7}), kStatusBadParameter);
    EXPECT_EQ(bench.status({108}), kStatusBadParameter);
    // None of the refused requests may leave a trace. The second carries seven data bytes, one too
    // few, and must not be stored in part; NVRAM starts as eight zeros.
    EXPECT_EQ(bench.memory().nvram, Bytes(8, 0));
}

// ---- FRAM ----

TEST(SimFram, BytesWrittenAreReadBackByThePcUpToTheLastAddress) {
    Bench bench(Model::Zet50);
    const Bytes data = counting(32, 200);
    // 8160 + 32 = 8192: the block ends on the last FRAM byte.
    ASSERT_EQ(bench.status(writeFram(8160, data)), kStatusOk);
    bench.query(readFram(8160, 32));
    EXPECT_TRUE(std::equal(data.begin(), data.end(), bench.g.result.framData.begin()));
}

TEST(SimFram, RequestsOutsideTheFramOrWithAWrongCountAreParameterErrors) {
    Bench bench(Model::Zet50);
    EXPECT_EQ(bench.status(writeFram(8190, {1, 2, 3})), kStatusBadParameter);
    EXPECT_EQ(bench.status(readFram(8190, 3)), kStatusBadParameter);
    EXPECT_EQ(bench.status(readFram(0, 65)), kStatusBadParameter);
    EXPECT_EQ(bench.status(join({{251}, le16(0), {4}, {1, 2, 3}})), kStatusBadParameter) << "count says 4, 3 follow";
    EXPECT_EQ(bench.status({251, 0, 0, 0}), kStatusBadParameter);
}

TEST(SimMemories, KeepTheirContentsOverARestart) {
    // The full FRAM test switches the terminal off and on between writing and checking.
    Bench bench(Model::Zet50);
    ASSERT_EQ(bench.status(writeFram(128, Bytes(64, 0xFF))), kStatusOk);
    ASSERT_EQ(bench.status({108, 0, 9, 8, 7, 6, 5, 4, 3, 2}), kStatusOk);
    ASSERT_EQ(bench.status(writeFlash(64, {0x5A})), kStatusOk);
    // Command 9 comes after the writes to all three memories and before the first read, so
    // whatever is read below has lasted through it.
    ASSERT_EQ(bench.status({9}), kStatusOk);

    bench.query(readFram(128, 64));
    EXPECT_EQ(Bytes(bench.g.result.framData.begin(), bench.g.result.framData.end()), Bytes(64, 0xFF));
    bench.query({108, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(bench.g.result.nvramData[0], 9);
    EXPECT_EQ(bench.flashRead(64, 1), Bytes{0x5A});
}

// ---- Interpreter table first values ----

TEST(SimInterpreterValues, FirstValuesResetTheTablesVariablesInFram) {
    Bench bench(Model::Zet50);
    // The fill covers 120..135, across the start of the table's variables at 128. Byte 127 must
    // keep 0x77 while 128 and 135 drop to 0, which pins where the reset begins; what lies after
    // 135 is not looked at.
    ASSERT_EQ(bench.status(writeFram(120, Bytes(16, 0x77))), kStatusOk);  // 120..127 are not the table's
    ASSERT_EQ(bench.status({210}), kStatusOk);
    EXPECT_EQ(bench.memory().fram[127], 0x77);
    EXPECT_EQ(bench.memory().fram[128], 0x00);
    EXPECT_EQ(bench.memory().fram[135], 0x00);
}

TEST(SimInterpreterValues, WithoutATableThereAreNoFirstValuesToLoad) {
    Bench bench(Model::Zet50);
    ASSERT_EQ(bench.status(eraseSectors(138, 138)), kStatusOk);
    // Sector 138 holds the interpreter table. The request itself is well formed, so the answer is
    // kStatusImpossible and not a parameter error.
    EXPECT_EQ(bench.status({210}), kStatusImpossible);
}

// ---- DI conditions ----

struct DiBlock {
    std::uint16_t address;
    std::uint8_t status;
};

class SimDiConditions : public ::testing::TestWithParam<DiBlock> {};

TEST_P(SimDiConditions, BlocksAreTakenOnlyInsideTheConditionTable) {
    Bench bench(Model::Zet50);
    const Bytes block = counting(64, 3);
    EXPECT_EQ(bench.status(join({{255}, le16(GetParam().address), block})), GetParam().status);
    // On a refused row there is nothing to compare, and for 0xF1C0 the offset would be -64, an
    // iterator before the start of the table.
    if (GetParam().status == kStatusOk) {
        const auto& table = bench.memory().diConditions;
        EXPECT_TRUE(std::equal(block.begin(), block.end(), table.begin() + (GetParam().address - 0xF200)));
    }
}

// The table begins at 0xF200. A block of 64 at 0xFFC0 ends on 0xFFFF, the highest 16-bit address;
// from 0xFFC1 it would run over. A block at 0xF1C0 ends on 0xF1FF, just below the table.
INSTANTIATE_TEST_SUITE_P(Addresses, SimDiConditions,
                         ::testing::Values(DiBlock{0xF200, kStatusOk}, DiBlock{0xF240, kStatusOk},
                                           DiBlock{0xFFC0, kStatusOk}, DiBlock{0xF1C0, kStatusBadParameter},
                                           DiBlock{0xFFC1, kStatusBadParameter}));

TEST(SimDiConditions, ABlockOfTheWrongLengthIsAParameterError) {
    Bench bench(Model::Zet50);
    EXPECT_EQ(bench.status(join({{255}, le16(0xF200), Bytes(63, 0)})), kStatusBadParameter);
}

}  // namespace
}  // namespace zet::sim
