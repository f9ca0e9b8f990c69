// Loading a BIOS image into a terminal over the command interface, block by block.
//
// 5.0 series: the check value covers image bytes 6144..61439 and travels in the first two data bytes
// of block 864, right after the checked bytes; 865 blocks in all, then the terminal is pinged until it
// is back. 2.1 series: bytes 2048..7151, check value in data bytes 50 and 51 of block 79 (two bytes
// after the checked range); 80 blocks, then one ping.

#include "core/protocol/Frame.h"
#include "core/protocol/ProtocolCatalogue.h"
#include "core/command/ZET.h"

namespace zet {

namespace {

constexpr std::uint16_t kWaitBiosBlock = 60;
constexpr std::size_t kBlockBytes = 64;

constexpr std::size_t kFirst50 = 6144;
constexpr std::size_t kEnd50 = 61440;  // one past the last checked byte
constexpr int kBlocks50 = 865;
constexpr int kCheckBlock50 = 864;
constexpr std::size_t kCheckAt50 = 0;  // data bytes of the check block that carry the value
constexpr int kPingTries50 = 25;

constexpr std::size_t kFirst21 = 2048;
constexpr std::size_t kEnd21 = 7152;
constexpr int kBlocks21 = 80;
constexpr int kCheckBlock21 = 79;
constexpr std::size_t kCheckAt21 = 50;

// A failed block sender retries this often when told to retry without asking.
constexpr auto kAutoRetryPause = std::chrono::milliseconds(100);

// What a refused block means to the user: statuses 2 and 3 say the image does not fit the hardware.
std::uint8_t blockFailure(std::uint8_t result) {
    return (result == 2 || result == 3) ? static_cast<std::uint8_t>(kResultCheckHardwareVersion) : result;
}

}  // namespace

std::vector<std::uint8_t> ZET::biosBlockRequest(std::span<const std::uint8_t> image, bool withCheckValue,
                                                std::size_t checkValueAt) {
    const std::uint32_t offset = biosNextOffset;
    std::vector<std::uint8_t> r = {cmd::kBiosBlock, static_cast<std::uint8_t>(offset & 0xFF),
                                   static_cast<std::uint8_t>((offset >> 8) & 0xFF)};
    for (std::size_t i = 0; i < kBlockBytes; ++i) r.push_back(offset + i < image.size() ? image[offset + i] : 0);
    if (withCheckValue) {
        r[3 + checkValueAt] = static_cast<std::uint8_t>(biosCheckValue & 0xFF);
        r[4 + checkValueAt] = static_cast<std::uint8_t>(biosCheckValue >> 8);
    }
    // The offset moves on as the bytes are taken, whatever the terminal answers.
    biosNextOffset += kBlockBytes;
    return r;
}

std::uint8_t ZET::PrepareBios50(std::span<const std::uint8_t> image) {
    if (image.size() < kFileBufferSize) return kResultIncorrectInput;
    const std::uint8_t result = RestartTerminal(static_cast<std::uint8_t>(g_.targetAddress));
    if (result != kResultOk) return result;
    biosCheckValue = Crc16(image.subspan(kFirst50, kEnd50 - kFirst50));
    biosNextOffset = kFirst50;
    return kResultOk;
}

std::uint8_t ZET::PrepareBios21(std::span<const std::uint8_t> image) {
    if (image.size() < kFileBufferSize) return kResultIncorrectInput;
    const std::uint8_t result = RestartTerminal(static_cast<std::uint8_t>(g_.targetAddress));
    if (result != kResultOk) return result;
    biosCheckValue = Crc16(image.subspan(kFirst21, kEnd21 - kFirst21));
    biosNextOffset = kFirst21;
    return kResultOk;
}

std::uint8_t ZET::SendBiosBlock50(std::span<const std::uint8_t> image, int& blockNumber, bool& finished, UiHooks& ui) {
    const auto address = static_cast<std::uint8_t>(g_.targetAddress);
    if (blockNumber == kBlocks50) {
        // The terminal checks the image and restarts; wait until it answers again. One that never
        // does (a bad image leaves it in setup mode, status 1) is reported with the last ping's result.
        std::uint8_t ping = PingTerminal(address);
        for (int i = 1; i < kPingTries50 && ping != kResultOk; ++i) ping = PingTerminal(address);
        finished = true;
        return ping;
    }
    const std::vector<std::uint8_t> request = biosBlockRequest(image, blockNumber == kCheckBlock50, kCheckAt50);
    for (;;) {
        const std::uint8_t result = exchange(address, kWaitBiosBlock, request);
        ui.processEvents();
        if (g_.abortFlag) {
            ++blockNumber;
            return kResultOk;
        }
        if (result == kResultOk) break;
        // A port whose device went away, or whose input floods, cannot take the block again however
        // often it is asked: no retry and no question, the load ends here.
        if (isLineGoneResult(result)) return result;
        if (g_.autoRetry) {
            g_.clock.sleepFor(kAutoRetryPause);
        } else if (!ui.confirm("Onay", "Hata oluştu... Tekrar et?")) {
            return blockFailure(result);
        }
    }
    ++blockNumber;
    return kResultOk;
}

std::uint8_t ZET::SendBiosBlock21(std::span<const std::uint8_t> image, int& blockNumber, bool& finished) {
    const auto address = static_cast<std::uint8_t>(g_.targetAddress);
    if (blockNumber == kBlocks21) {
        const std::uint8_t ping = PingTerminal(address);
        finished = true;
        return ping;
    }
    const std::vector<std::uint8_t> request = biosBlockRequest(image, blockNumber == kCheckBlock21, kCheckAt21);
    const std::uint8_t result = exchange(address, kWaitBiosBlock, request);
    if (result != kResultOk) return blockFailure(result);
    ++blockNumber;
    return kResultOk;
}

}  // namespace zet
