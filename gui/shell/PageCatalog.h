#pragma once
// The pages of the program by name, and the show routines of those built so far. An action whose
// pages are not all in the catalogue stays disabled.
//
// The built pages, where their rules live and what runs them from the command line:
//
//   page (form)                 English name              core operation                          zetctl
//   TFComPort                   communication page        core/pages/network/ComPort              --port, --baud
//   TFComPortScan               scan communication page   core/pages/network/ComPort              --port, --baud
//   TFZETList                   target list               core/pages/network/ZETList              ADDRS
//   TFNetScan2                  network scan              core/pages/network/NetScan2             scan
//     (its popup menu)          scan list service         core/pages/network/ScanListActions      params, clock set,
//                                                                                                 bios|it load --via command,
//                                                                                                 qc write
//   TFNetScanDevreyeAlma2       commissioning scan        core/pages/network/NetScanDevreyeAlma2  scan --commission
//   TFNetTestDevreyeAlma2       network test              core/pages/network/NetTestDevreyeAlma2  linetest
//   TFBiosLoader                BIOS loader               core/pages/loading/BiosListLoad         bios load
//   TFITLoad                    IT load                   core/pages/loading/ItLists              it load
//   TFITReset                   IT reset                  core/pages/loading/ItLists              it reset
//   TFFIFOReset                 FIFO reset                core/pages/loading/ItLists              fifo reset
//   TFITFInitialValue           IT initial values         core/pages/loading/ItLists              it init
//   TFFlashWrite                flash/EEPROM write        core/pages/memory/FlashTransfer         flash write,
//                                                                                                 eeprom write
//   TFFlashRead                 flash read                core/pages/memory/FlashTransfer         flash read
//   TFFlashWriteKK              QC error-code write       core/pages/memory/QcTable               qc write
//   TFFlashReadKK               QC error-code read        core/pages/memory/QcTable               qc read
//   TFNVRAM2                    NVRAM editor              core/pages/memory/NvramEditor           nvram read|write
//   TFFlashDeleteSector         sector erase              core/pages/memory/SectorErase           flash erase
//   TFFlashPassword             terminal password         core/pages/memory/FlashPassword         password set
//   TFFIFORecords               FIFO records viewer       core/pages/memory/FifoRecords           fifo read, fifo delete
//   TFTestFlash                 flash/EEPROM test         core/pages/hwtest/MemoryTests           test flash
//   TFTestFullFlash             full flash test           core/pages/hwtest/MemoryTests           test flash-full
//   TFTestNVRAM                 NVRAM test                core/pages/hwtest/MemoryTests           test nvram
//   TFTestFRAM                  FRAM test, full FRAM test core/pages/hwtest/MemoryTests           test fram,
//                                                                                                 test fram-full
//   TFSetParametre              parameter setting         core/pages/parameters/SetParametre      params read|write
//   TFAndon, TFAndonSeri        Andon configuration       core/pages/parameters/AndonConfig       andon lamps|outputs|
//     TFAndonParametreOku       (its read-back dialog)                                            address|params
//   TFTestMembran               keypad test               core/pages/hwtest/KeypadTest            test keypad
//   TFFullTest                  full production test      core/pages/hwtest/FullTest, TestKart    test full
//   TFOsdZETBiosLoader          OSD firmware loader       core/pages/hwtest/OsdLoader             osd bios load
//   TFOsdZETTest                OSD test screen           core/pages/hwtest/OsdTest               osd test
//   TFSimpleMonitor2            simple monitor            core/pages/monitor/SimpleMonitor,       monitor, label,
//                                                         SerialData, LabelPrinting               serial send
//   TFRmtZET                    remote access             core/pages/monitor/RemoteAccess         remote
//   TFCntrRecordHizli           fast counter recording    core/pages/monitor/CounterRecording     record
//   TFGraphic1                  counter graph set-up      core/pages/monitor/CounterGraph         graph
//   TFGraphic2                  counter graph             core/pages/monitor/CounterGraph         graph
//   TFDIGraphic                 DI graph                  core/formats/DifReader,                 dif csv, dif plot
//                                                         core/pages/monitor/DiGraph
//   TFModbus                    Modbus test               core/pages/monitor/ModbusTest           modbus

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
