#pragma once
// The pages of the program by name, and the show routines of those built so far. An action whose
// pages are not all in the catalogue stays disabled.

#include <map>

#include "gui/shell/AppContext.h"
#include "core/shell/WizardRunner.h"

namespace zet {

enum class PageId {
    ComPort, ComPortScan, ZETList,
    NetScan2, NetScanDevreyeAlma2, NetTestDevreyeAlma2,
    BiosLoader, ITLoad, ITReset, FIFOReset, ITFInitialValue,
    FlashWrite, FlashRead, FlashDeleteSector, FlashPassword, FlashWriteKK, FlashReadKK, NVRAM2, FIFORecords,
    DICondition, ZETSerialNo,
    TestMembran, TestFlash, TestFullFlash, TestNVRAM, TestFRAM, FullTest, OsdZETBiosLoader, OsdZETTest,
    SetParametre, Andon, AndonSeri,
    SimpleMonitor2, RmtZET, Graphic1, Graphic2, CntrRecordHizli, DIGraphic, Modbus,
};

using PageCatalog = std::map<PageId, PageShow>;

// The pages built so far, showing themselves with `ctx`.
PageCatalog BuiltPages(AppContext& ctx);

}  // namespace zet
