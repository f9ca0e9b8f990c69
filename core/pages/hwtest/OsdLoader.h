#pragma once
// The OsdZET firmware loader: one firmware file ("*.eeprom") into the OSD display unit behind every
// terminal of the target list. The unit hangs on the terminal's second serial port, so every frame
// goes to the terminal as serial data over the channel and the terminal passes it on.
//
// A firmware file: bytes 10 and 11 give the image length n (low byte first; a file too short to have
// them reads 0 there); the file must hold n bytes whose sum is 0 modulo 256. What is sent is those n bytes, their CRC-16/ARC (low byte first)
// and one zero byte, in 32-byte blocks (0x99 frames) from offset 0; the block that reaches the end is
// the last one, short or even empty. Then the unit is restarted ("RST").
//
// The file is checked once, before the first terminal. Each terminal's interpreter is stopped, its
// display says what is happening, and it must answer two polls before the first block; a failed block
// is offered for retry (a No ends that terminal with 27 and the list goes on). Cancel is seen between
// blocks and ends the list after the terminal in hand, which is loaded to its end first: a unit is
// never left with half an image.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/channel/ZET50LowLevel.h"
#include "core/formats/Uosd.h"
#include "core/pages/common/ListReport.h"
#include "core/pages/common/OperationContext.h"
#include "core/pages/common/OperationOutcome.h"
#include "core/shell/UiHooks.h"

namespace zet {

namespace osdfw {
// Where the file keeps its image length.
constexpr std::size_t kLengthAt = 10;
// An image holds its own length field: a shorter n (an empty or truncated file, whose zero-filled
// bytes read n = 0) is no firmware, and loading it would leave the unit with an empty image.
constexpr std::size_t kShortestImage = kLengthAt + 2;
// The blocks carry their offset in 16 bits: an image of n + 3 bytes past 65,535 would send its last
// bytes at offset 0 and more, over the start of the image, and the closing block would name a wrong
// offset. So n is at most 65,532 (the last block then starts at 65,504).
constexpr std::size_t kLongestImage = 0xFFFF - 3;
// A declined retry: the terminal's result.
constexpr std::uint8_t kResultDeclined = 27;
// `lblListe` of the loader page: 15 addresses a line.
constexpr std::size_t kListPerLine = 15;
// The operation-log name of a load.
constexpr const char* kLogName = "OsdZET BIOS Yüklendi";
}  // namespace osdfw

enum class OsdFileCheck {
    Ok,
    TooShort,  // "[10]": fewer than n bytes, an n that does not reach past the length field, or an image
               // whose blocks would not fit their 16-bit offsets
    BadSum,    // "[11]": bytes 0 .. n - 1 do not sum to 0 modulo 256
};

// The image the unit gets: the file's n bytes, their check value (low byte first) and a zero byte.
struct OsdFirmware {
    std::vector<std::uint8_t> image;
    std::size_t length = 0;  // n
};

// Checks the file's bytes and, when they are good, builds the image to send.
OsdFileCheck checkOsdFirmware(std::span<const std::uint8_t> file, OsdFirmware& firmware);

// One block of the image: its offset and how many bytes it carries (0..32).
struct OsdBlock {
    std::size_t offset = 0;
    std::size_t size = 0;
};
// The blocks of an image of `imageSize` bytes, in sending order: full blocks of 32 and then the one that
// reaches the end, with fewer than 32 bytes (none when the image ends on a block boundary).
std::vector<OsdBlock> osdFirmwareBlocks(std::size_t imageSize);
// The percentage shown after the block at `offset` of an image of length n: (offset + 32) × 100 / (n + 2),
// in whole numbers. The last block or two count past 100 (up to 135 for the 96 bytes of n = 93); the
// terminal's display shows that figure, a progress bar stops at its end.
int osdLoadPercent(std::size_t offset, std::size_t length);
// "    42 / 100": display line 7 of the carrying terminal while it loads.
std::string osdPercentLine(int percent);

struct OsdLoadLine : OperationOutcome {
    int address = 0;
};

class OsdBiosListLoad {
public:
    OsdBiosListLoad(const OperationContext& ctx, ListSink& sink)
        : channels_(ctx.channels), g_(ctx.g), ui_(ctx.ui), sink_(sink) {}

    // Reads and checks the file (a refusal is shown: "Dosya Açılamadı[GetBuf]", "Dosya Boş: ...",
    // "Bozuk Dosya[10]" or "[11]"); false means nothing may be sent.
    bool readFile(const std::filesystem::path& file);
    const OsdFirmware& firmware() const { return firmware_; }

    // The file read, the channel on the COM port opened when it is not open (a failure is shown), then
    // every address in turn: loaded, logged ("OsdZET BIOS Yüklendi" with the file) and reported. The
    // abort flag is cleared first. True when the list ran, whatever each terminal's result.
    bool run(const std::filesystem::path& file, const std::vector<std::uint8_t>& addresses);

    const std::vector<OsdLoadLine>& lines() const { return lines_; }
    // "ZET 5-----Tamam" a line (CR LF); the cancel text last when Cancel ended the list.
    const std::string& report() const { return report_; }
    bool stopped() const { return stopped_; }

    // One terminal, the file already read: 0, 16 when it does not answer (the polls before the first
    // block, or the restart after the last), 27 when a failed block was not retried.
    std::uint8_t loadOne(std::uint8_t address);

private:
    // The block went, or was retried until it did; false when the retry was declined.
    bool sendBlock(int port, std::uint8_t address, const OsdBlock& block);

    ZET50LowLevel& channels_;
    ProjectGlobals& g_;
    UiHooks& ui_;
    ListSink& sink_;
    OsdFirmware firmware_;
    std::vector<OsdLoadLine> lines_;
    std::string report_;
    bool stopped_ = false;
};

// The version text of the unit behind `address`: the request sent as serial data, then up to three
// polls 100 ms apart for the answer the terminal passes back. None when the terminal does not take the
// request or no version comes.
std::optional<std::string> readOsdVersion(ZET50LowLevel& channels, ProjectGlobals& g, std::uint8_t address);

}  // namespace zet
