#pragma once
// Erasing a range of 128-byte flash sectors of one 5.0 terminal, so that the area can be written again
// (flash bits only go from 1 to 0). The terminal answers the erase at once and then works on the
// sectors; the PC gives it 35 ms a sector, asking its identity after each step, before it says done.

#include <chrono>
#include <cstdint>

#include "core/command/ZET.h"
#include "core/pages/common/OperationContext.h"
#include "core/pages/common/OperationOutcome.h"
#include "core/shell/UiHooks.h"

namespace zet {

// 524,288 bytes of flash in 4,096 sectors of 128 bytes; sector n holds addresses n*128 .. n*128+127.
constexpr int kFlashSectorBytes = 128;
constexpr int kLastFlashSector = 4095;
// Sector 0 holds the terminal password; only the password write erases it.
constexpr int kFirstErasableSector = 1;
// What the terminal needs to erase one sector before it answers again.
constexpr auto kSectorEraseStep = std::chrono::milliseconds(35);

// result: 0 when the sectors are erased, else the code that ended it (132 for a terminal that is no
// 5.0, 133 for a range the page refused). versionReadFailed: the version read at the start failed (the
// page stops polling the terminal until it closes). stopped: Stop (Ctrl-C) ended the wait after the
// erase was sent; the terminal goes on erasing.
struct SectorEraseOutcome : OperationOutcome {
    // The sectors whose time the wait gave the terminal, from the first on (and that it answered
    // after): all of them once the erase is done, fewer when Stop or a failure ended the wait.
    int sectorsErased = 0;
    int sectorsAsked = 0;  // last - first + 1 once the erase was sent, else 0
};

// The page's "Sektor Sil" on `address`, sectors first..last: the terminal must be a 5.0 (its version
// read twice, as the page always did), then the range is checked before the erase is sent (last below
// first: "Hatalı sektör no girişi"), the erase is logged ("Sektor Silindi") whatever its result, then
// the wait of one step a sector with the progress, and "Sektörler silindi" at the end. Every failure
// is shown through `ui` and ends the erase.
SectorEraseOutcome eraseFlashSectors(const OperationContext& ctx, std::uint8_t address, int first, int last);

// The operation-log name of an erase.
constexpr const char* kSectorEraseLogName = "Sektor Silindi";

}  // namespace zet
