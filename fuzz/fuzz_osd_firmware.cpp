// The OSD firmware file check: any bytes give a verdict, never a crash; a good file's image is its n
// bytes, their check value and a zero, and its blocks cover the image once, each within a frame's
// 16-bit offset, with a percentage that never goes back.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/pages/hwtest/OsdLoader.h"

using namespace zet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    OsdFirmware firmware;
    if (checkOsdFirmware(std::span(data, size), firmware) != OsdFileCheck::Ok) return 0;
    if (firmware.length > size || firmware.image.size() != firmware.length + 3) std::abort();
    std::size_t next = 0;
    int percent = 0;
    for (const OsdBlock& block : osdFirmwareBlocks(firmware.image.size())) {
        if (block.offset != next || block.offset > 0xFFFF || block.size > osd::kBlockBytes) std::abort();
        // The percentage shown on the terminal runs past 100 on the last blocks, but never backwards.
        const int now = osdLoadPercent(block.offset, firmware.length);
        if (now < percent) std::abort();
        percent = now;
        next += block.size;
    }
    if (next != firmware.image.size()) std::abort();
    return 0;
}
