// Loading a BIOS into a simulated terminal block by block, as the PC's loaders send it: the terminal
// checks the load when the last block arrives and either runs the new firmware or waits in setup mode.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/protocol/Frame.h"
#include "core/shell/ProjectGlobals.h"
#include "sim/SimTerminal.h"
#include "sim/state/BiosImage.h"
#include "support/TestSupport.h"

namespace zet::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The PC's side of a firmware load is played against one simulated terminal. BiosBench computes a
// CRC over the checked range of an image, cuts the image into 64-byte blocks, writes the CRC into
// one of them and sends them in order, normally after a restart command. The terminal judges the
// load at the last block, so the tests then look at its setup mode and its software identity. A
// Loader holds the numbers that differ between the two series.
constexpr std::uint8_t kAddress = 4;
constexpr std::size_t kBlockSize = 64;

// The PC's side of a load for one series: where the blocks start, how many there are, and where in
// which block it puts the check value it computed over the image.
struct Loader {
    // Offsets are positions in the image, and checkedEnd is the first byte no longer covered by
    // the check value. The last two fields say where that value goes: a block number counted from
    // 0 and a byte within its 64 data bytes.
    std::size_t firstOffset;
    std::size_t blockCount;
    std::size_t checkedEnd;
    std::size_t checkBlock;
    std::size_t checkByteInBlock;
};

// Block 864 starts at 6144 + 864 * 64 = 61440, exactly where the checked range ends, so the check
// value follows it directly.
constexpr Loader kLoader50{6144, 865, 61440, 864, 0};
// Block 79 starts at 2048 + 79 * 64 = 7104, so the check value sits at 7154, two bytes after the
// end of the checked range.
constexpr Loader kLoader21{2048, 80, 7152, 79, 50};

class BiosBench {
public:
    explicit BiosBench(Model model) : terminal(defaultTerminal(model, kAddress, 115200)) {}

    // Keeps the low four bits, since the status byte carries the run mode as well. A masked status
    // is at most 0x0F, so the 0xFF returned for silence cannot be mistaken for one.
    std::uint8_t status(const Bytes& request) {
        const auto a = terminal.answer(request, SimNow{clock.now(), clock.wallNow()});
        EXPECT_TRUE(a.has_value()) << "the terminal stayed silent";
        return a ? static_cast<std::uint8_t>(a->status & 0x0F) : 0xFF;
    }

    // The image must reach to the end of the requested block. A request is command 3, the offset
    // low byte first, then 64 data bytes: block 79 of the 21 series begins 3, 0xC0, 0x1B.
    Bytes block(const Loader& loader, const Bytes& image, std::size_t number, std::uint16_t check) const {
        const std::size_t offset = loader.firstOffset + number * kBlockSize;
        Bytes request = {3, static_cast<std::uint8_t>(offset), static_cast<std::uint8_t>(offset >> 8)};
        request.insert(request.end(), image.begin() + static_cast<std::ptrdiff_t>(offset),
                       image.begin() + static_cast<std::ptrdiff_t>(offset + kBlockSize));
        // The check value replaces what the image holds there, low byte first. The 3 skips the
        // command and the offset, so for the 21 series it lands in request bytes 53 and 54.
        if (number == loader.checkBlock) {
            request[3 + loader.checkByteInBlock] = static_cast<std::uint8_t>(check & 0xFF);
            request[4 + loader.checkByteInBlock] = static_cast<std::uint8_t>(check >> 8);
        }
        return request;
    }

    // Sends every block after computing the check value over `image`; `damage` changes one byte of the
    // blocks on their way, after the check value was computed. Returns the first non-zero block status.
    std::uint8_t sendBlocks(const Loader& loader, const Bytes& image, std::optional<std::size_t> damage = {}) {
        const auto checked = std::span(image).subspan(loader.firstOffset, loader.checkedEnd - loader.firstOffset);
        const std::uint16_t check = Crc16(checked);
        for (std::size_t n = 0; n < loader.blockCount; ++n) {
            Bytes request = block(loader, image, n, check);
            const std::size_t offset = loader.firstOffset + n * kBlockSize;
            // `damage` is an offset in the image. 30000 falls into block 372, which starts at
            // 29952, so request byte 3 + 48 is changed. Flipping a bit guarantees a different
            // byte, whatever was there.
            if (damage && *damage >= offset && *damage < offset + kBlockSize) request[3 + *damage - offset] ^= 0x01;
            if (const std::uint8_t s = status(request); s != kStatusOk) return s;
        }
        return kStatusOk;
    }

    // Restart, every block, then the ping that ends a load.
    void load(const Loader& loader, const Bytes& image, std::optional<std::size_t> damage = {}) {
        // A failed ASSERT leaves load but not the test that called it, which goes on to its own
        // checks.
        ASSERT_EQ(status({9}), kStatusOk);
        ASSERT_EQ(sendBlocks(loader, image, damage), kStatusOk);
    }

    TerminalState& state() { return terminal.state(); }

    SimTerminal terminal;
    VirtualClock clock;
};

TEST(SimBios, AGood50ImageRunsAndBringsItsOwnIdentity) {
    BiosBench bench(Model::Zet50);
    bench.load(kLoader50, makeBiosImage50("5.60"));
    EXPECT_FALSE(bench.state().setupMode);
    EXPECT_EQ(bench.state().softwareIdentity, identityText("BIOS", "5.60"));
    EXPECT_EQ(bench.status({6}), kStatusOk);
}

TEST(SimBios, OneDamagedByteIn50ImageLeavesTheTerminalWaitingInSetupMode) {
    BiosBench bench(Model::Zet50);
    const std::string before = bench.state().softwareIdentity;
    // 30000 lies well inside the checked range, from 6144 up to 61439.
    bench.load(kLoader50, makeBiosImage50("5.60"), 30000);
    EXPECT_TRUE(bench.state().setupMode);
    EXPECT_EQ(bench.state().softwareIdentity, before);
    EXPECT_EQ(bench.status({6}), kStatusSetupMode);
    // Another command gets the same status as the ping: setup mode holds for more than one
    // request.
    EXPECT_EQ(bench.status({118, 0, 0, 0, 0, 1}), kStatusSetupMode);
}

TEST(SimBios, ADamagedCheckValueIsCaughtLikeDamagedProgramBytes) {
    BiosBench bench(Model::Zet50);
    // 61441 is the high byte of the check value; the flip comes after block has written it, so the
    // program bytes arrive intact.
    bench.load(kLoader50, makeBiosImage50("5.60"), 61441);
    EXPECT_TRUE(bench.state().setupMode);
}

TEST(SimBios, ATerminalInSetupModeTakesAGoodLoadWithoutARestartAndRunsIt) {
    BiosBench bench(Model::Zet50);
    bench.load(kLoader50, makeBiosImage50("5.60"), 7000);
    ASSERT_TRUE(bench.state().setupMode);

    // Calls sendBlocks and not load, because load would begin with the restart this test does
    // without. The version differs from the first load's, so the identity shows which image runs.
    ASSERT_EQ(bench.sendBlocks(kLoader50, makeBiosImage50("5.61")), kStatusOk);
    EXPECT_FALSE(bench.state().setupMode);
    EXPECT_EQ(bench.state().softwareIdentity, identityText("BIOS", "5.61"));
}

TEST(SimBios, AGood21ImageRunsAndBringsItsOwnIdentity) {
    BiosBench bench(Model::Zet21);
    bench.load(kLoader21, makeBiosImage21("2.16"));
    EXPECT_FALSE(bench.state().setupMode);
    EXPECT_EQ(bench.state().softwareIdentity, identityText("BIOS", "2.16"));
}

TEST(SimBios, OneDamagedByteIn21ImageLeavesTheTerminalWaitingInSetupMode) {
    BiosBench bench(Model::Zet21);
    // 2048 is the very first checked byte, so this also pins the start of the range.
    bench.load(kLoader21, makeBiosImage21("2.16"), 2048);
    EXPECT_TRUE(bench.state().setupMode);
    EXPECT_EQ(bench.status({6}), kStatusSetupMode);
}

TEST(SimBios, The21TerminalIgnoresTheTwoBytesBetweenItsCheckedRangeAndItsCheckValue) {
    BiosBench bench(Model::Zet21);
    // 7152 is the first byte after the checked range; the check value begins at 7154.
    bench.load(kLoader21, makeBiosImage21("2.16"), 7152);
    EXPECT_FALSE(bench.state().setupMode);
}

TEST(SimBios, AModel30TerminalLoadsThe50SeriesImage) {
    BiosBench bench(Model::Zet30);
    bench.load(kLoader50, makeBiosImage50("3.10"));
    EXPECT_FALSE(bench.state().setupMode);
    EXPECT_EQ(bench.state().softwareIdentity, identityText("BIOS", "3.10"));
}

TEST(SimBios, AnImageOfTheOtherSeriesIsRefusedAsABadParameter) {
    // The PC shows this as "check the hardware version".
    BiosBench zet21(Model::Zet21);
    ASSERT_EQ(zet21.status({9}), kStatusOk);
    // The test fixes the status but not the block that earns it, since sendBlocks returns the
    // first refusal. 6144 is also a block offset of the 21 series, so the offset of the first
    // block alone does not give the wrong image away.
    EXPECT_EQ(zet21.sendBlocks(kLoader50, makeBiosImage50("5.60")), kStatusBadParameter);

    BiosBench zet50(Model::Zet50);
    ASSERT_EQ(zet50.status({9}), kStatusOk);
    EXPECT_EQ(zet50.sendBlocks(kLoader21, makeBiosImage21("2.16")), kStatusBadParameter);
}

TEST(SimBios, ARunningTerminalTakesBlocksOnlyAfterARestart) {
    BiosBench bench(Model::Zet50);
    const Bytes image = makeBiosImage50("5.60");
    // The 0 for the check value is never used: it is written into block 864, not into block 0.
    const Bytes first = bench.block(kLoader50, image, 0, 0);
    EXPECT_EQ(bench.status(first), kStatusImpossible);
    ASSERT_EQ(bench.status({9}), kStatusOk);
    // The very same bytes as before, so the restart is all that makes the difference.
    EXPECT_EQ(bench.status(first), kStatusOk);
}

TEST(SimBios, BlocksOfTheWrongLengthOrBetweenBlockOffsetsAreParameterErrors) {
    BiosBench bench(Model::Zet50);
    ASSERT_EQ(bench.status({9}), kStatusOk);
    Bytes block = bench.block(kLoader50, makeBiosImage50("5.60"), 0, 0);
    block.pop_back();
    EXPECT_EQ(bench.status(block), kStatusBadParameter);
    EXPECT_EQ(bench.status({3, 0x00}), kStatusBadParameter);
    Bytes misplaced = bench.block(kLoader50, makeBiosImage50("5.60"), 1, 0);
    // Moves the offset from 6208 to 6209 while the length stays right, so the position is the sole
    // mistake.
    misplaced[1] += 1;
    EXPECT_EQ(bench.status(misplaced), kStatusBadParameter);
}

TEST(SimBios, TheLastBlockSentAgainAfterItsAnswerWasLostKeepsTheNewFirmware) {
    BiosBench bench(Model::Zet50);
    const Bytes image = makeBiosImage50("5.60");
    bench.load(kLoader50, image);
    // Computed again because sendBlocks keeps its check value to itself, and block 864 is the one
    // that carries it.
    const std::uint16_t check = Crc16(std::span(image).subspan(6144, 61440 - 6144));
    // No restart comes first. The terminal already runs the new firmware and would refuse block 0
    // in this state, but the repeated last block must get the answer that was lost.
    EXPECT_EQ(bench.status(bench.block(kLoader50, image, 864, check)), kStatusOk);
    EXPECT_FALSE(bench.state().setupMode);
    EXPECT_EQ(bench.state().softwareIdentity, identityText("BIOS", "5.60"));
}

TEST(SimBios, ABiosFileReadAsThePcReadsItLoads) {
    test::TempDir dir;
    const Bytes file = biosFileBytes(makeBiosImage21("2.17"), kBiosLayout21);
    test::writeFileBytes(dir.path() / "keyzet21.zet", std::string(file.begin(), file.end()));
    // Sized before the call, since the reader fills an existing buffer and reports the length in
    // count.
    Bytes buffer(kFileBufferSize);
    int count = 0;
    ASSERT_EQ(ReadFileToBuffer(dir.path() / "keyzet21.zet", buffer, count), FileRead::Done);
    EXPECT_EQ(static_cast<std::size_t>(count), kBiosLayout21.endOffset);

    BiosBench bench(Model::Zet21);
    // The whole buffer is passed, though the blocks reach just to offset 7168. It works because
    // the bytes read from the file lie in the buffer at their image offsets.
    bench.load(kLoader21, buffer);
    EXPECT_FALSE(bench.state().setupMode);
    EXPECT_EQ(bench.state().softwareIdentity, identityText("BIOS", "2.17"));
}

}  // namespace
}  // namespace zet::sim
