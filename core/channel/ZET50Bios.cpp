// Loading a BIOS image over the channel. The image buffer itself carries the transfer's state: its bytes
// 0 and 1 (outside every loaded range) hold the next offset to send, low byte first, and the check value
// is written into the image where the terminal expects it, so the block that covers it carries it.
//
//   series  loaded offsets   checked bytes    check value at
//   5.0     6144..61503      6144..61439      61440..61441 (directly after the checked bytes)
//   2.1     2048..7167       2048..7151       7154..7155   (two bytes after them)

#include "core/protocol/Frame.h"
#include "core/protocol/ProtocolCatalogue.h"
#include "core/channel/ZET50LowLevel.h"

namespace zet {

namespace {

constexpr std::size_t kBlockBytes = 64;
constexpr std::size_t kNextOffsetAt = 0;  // image bytes 0 and 1

constexpr std::size_t kFirst50 = 6144;
constexpr std::size_t kCheckedEnd50 = 61440;  // one past the last checked byte
constexpr std::size_t kCheckValueAt50 = 61440;
constexpr std::uint32_t kEndOffset50 = 61442;

constexpr std::size_t kFirst21 = 2048;
constexpr std::size_t kCheckedEnd21 = 7152;
constexpr std::size_t kCheckValueAt21 = 7154;
constexpr std::uint32_t kEndOffset21 = 7168;  // the last block starts at 7104

std::uint32_t nextOffset(std::span<const std::uint8_t> image) {
    return static_cast<std::uint32_t>(image[kNextOffsetAt] | image[kNextOffsetAt + 1] << 8);
}

void setNextOffset(std::span<std::uint8_t> image, std::uint32_t offset) {
    image[kNextOffsetAt] = static_cast<std::uint8_t>(offset & 0xFF);
    image[kNextOffsetAt + 1] = static_cast<std::uint8_t>((offset >> 8) & 0xFF);
}

}  // namespace

bool ZET50LowLevel::prepareBios(opvt& ch, std::uint8_t address, std::span<std::uint8_t> image, std::size_t first,
                                std::size_t end, std::size_t checkValueAt) {
    if (image.size() < checkValueAt + 2) return false;
    // The restart makes the terminal's loader listen; a terminal without a working BIOS may not answer it.
    const std::uint8_t restart[] = {cmd::kRestart};
    ch.query(address, restart, ChannelWait::Normal);
    const std::uint16_t crc = Crc16(image.subspan(first, end - first));
    image[checkValueAt] = static_cast<std::uint8_t>(crc & 0xFF);
    image[checkValueAt + 1] = static_cast<std::uint8_t>(crc >> 8);
    setNextOffset(image, static_cast<std::uint32_t>(first));
    return true;
}

bool ZET50LowLevel::sendBiosBlock(opvt& ch, std::uint8_t address, bool& finished, std::span<std::uint8_t> image,
                                  std::uint32_t endOffset) {
    finished = false;
    if (image.size() < kNextOffsetAt + 2) return false;
    const std::uint32_t offset = nextOffset(image);
    if (offset >= endOffset) {
        // The terminal checks the load and restarts; the ping says whether it runs again.
        finished = true;
        return ChannelPing(ch.port(), address);
    }
    if (offset + kBlockBytes > image.size()) return false;
    std::vector<std::uint8_t> r = {cmd::kBiosBlock, static_cast<std::uint8_t>(offset & 0xFF),
                                   static_cast<std::uint8_t>((offset >> 8) & 0xFF)};
    r.insert(r.end(), image.begin() + offset, image.begin() + offset + kBlockBytes);
    if (!ch.transact(address, r, ChannelWait::Normal)) return false;
    setNextOffset(image, offset + static_cast<std::uint32_t>(kBlockBytes));
    return true;
}

bool ZET50LowLevel::ChannelPrepareBios50(int port, int address, std::uint32_t& endOffset, std::span<std::uint8_t> image) {
    opvt* ch = channelFor(port, address);
    if (!ch || !prepareBios(*ch, static_cast<std::uint8_t>(address), image, kFirst50, kCheckedEnd50, kCheckValueAt50))
        return false;
    endOffset = kEndOffset50;
    return true;
}

bool ZET50LowLevel::ChannelSendBiosBlock50(int port, int address, bool& finished, std::span<std::uint8_t> image,
                                           std::uint32_t endOffset) {
    opvt* ch = channelFor(port, address);
    if (!ch) return false;
    return sendBiosBlock(*ch, static_cast<std::uint8_t>(address), finished, image, endOffset);
}

bool ZET50LowLevel::ChannelPrepareBios21(int port, int address, std::span<std::uint8_t> image) {
    opvt* ch = channelFor(port, address);
    if (!ch) return false;
    return prepareBios(*ch, static_cast<std::uint8_t>(address), image, kFirst21, kCheckedEnd21, kCheckValueAt21);
}

bool ZET50LowLevel::ChannelSendBiosBlock21(int port, int address, bool& finished, std::span<std::uint8_t> image) {
    opvt* ch = channelFor(port, address);
    if (!ch) return false;
    return sendBiosBlock(*ch, static_cast<std::uint8_t>(address), finished, image, kEndOffset21);
}

}  // namespace zet
