#include "core/pages/memory/SectorErase.h"

#include <string>

#include "core/shell/UDil.h"

namespace zet {

namespace {

// The hardware number of a 5.0 terminal: the only one with 128-byte flash sectors.
constexpr std::uint16_t kHardware50 = 50;

}  // namespace

SectorEraseOutcome eraseFlashSectors(const OperationContext& ctx, std::uint8_t address, int first, int last) {
    ZET& port = ctx.zet;
    UiHooks& ui = ctx.ui;
    ProjectGlobals& g = port.globals();
    SectorEraseOutcome out;
    // A port that cannot be opened is no reason to stop here: every request then fails with the
    // exchange's own result, which is what the page shows.
    port.PreparePort();

    std::uint16_t hardware = 0, software = 0;
    std::uint8_t r = port.ReadVersionNumbers(address, hardware, software);
    if (r != kResultOk) {
        ui.message(DialogKind::Info, "", ResultText(g, r));
        out.result = r;
        out.versionReadFailed = true;
        return out;
    }
    if (hardware != kHardware50) {
        ui.message(DialogKind::Error, "", g.text(UDil::sUndefinedCommand));
        out.result = kResultHardwareMismatch;
        return out;
    }
    // The erase itself asks again, as it always did: the terminal may have been swapped meanwhile.
    r = port.ReadVersionNumbers(address, hardware, software);
    if (r != kResultOk) {
        ui.message(DialogKind::Error, "", ResultText(g, r));
        out.result = r;
        return out;
    }
    if (hardware != kHardware50) {
        ui.message(DialogKind::Error, "", g.text(UDil::sZetNotCompatible));
        out.result = kResultHardwareMismatch;
        return out;
    }
    // The range is checked once the terminal is known to be a 5.0, before the erase is sent. Sector 0
    // (the password's) and sectors past the flash's end are refused the same way.
    if (last < first || first < kFirstErasableSector || last > kLastFlashSector) {
        ui.message(DialogKind::Error, "", g.text(UDil::sInvalidSectorNo));
        out.result = kResultIncorrectInput;
        return out;
    }

    r = port.EraseFlashSectors(address, static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(last));
    LogOperation(g, kSectorEraseLogName, address, r,
                 "Baş Sektor:" + std::to_string(first) + " Son Sektor:" + std::to_string(last));
    if (r != kResultOk) {
        ui.message(DialogKind::Error, "", ResultText(g, r));
        out.result = r;
        return out;
    }

    // The terminal erases after it answered; one step a sector, and it must still answer after each.
    const int steps = last - first + 1;
    out.sectorsAsked = steps;
    for (int k = 1; k <= steps; ++k) {
        ui.progress(k * 100 / steps);
        g.clock.sleepFor(kSectorEraseStep);
        r = port.ReadIdentity(address);
        if (r != kResultOk) r = port.ReadIdentity(address);
        if (r != kResultOk) {
            ui.message(DialogKind::Error, "", ResultText(g, r));
            ui.progress(0);
            out.result = r;
            return out;
        }
        out.sectorsErased = k;
        ui.processEvents();
        if (ui.stopRequested() && k < steps) {
            ui.progress(0);
            out.stopped = true;
            return out;
        }
    }
    ui.message(DialogKind::Info, "", g.text(UDil::sSectorsCleared));
    ui.progress(0);
    return out;
}

}  // namespace zet
