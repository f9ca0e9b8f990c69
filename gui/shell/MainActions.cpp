/*
 * Holds the table that ties each program action to its texts, its kind and the pages it runs
 * through. A row gives the action's name, its caption, an optional hint, the kind and the ordered
 * page list. The kind tells how the action is to be run: Exit and About rows have no pages, while
 * NetworkScan and Wizard rows list theirs from first to last.
 */
#include "gui/shell/MainActions.h"

#include "core/shell/UDil.h"

namespace zet {

// Returns the same table on every call. It is built on the first call and lives until the program
// ends, so callers may keep references to its rows.
const std::vector<ActionSpec>& MainActions() {
    using enum PageId;
    using K = ActionKind;
    using namespace UDil;
    // Each row has exactly one caption source: a pointer to a language pair, or a fixed text when
    // that pointer is null. The rows store the pairs' addresses and choose no language here. Page
    // order matters: ComPort comes first in every Wizard row but aDIGraphic, and ZETList, where
    // present, stands between it and the working page. For example, aSetParametre runs ComPort,
    // ZETList, SetParametre, which makes SetParametre page 3. The two NetworkScan rows share one
    // page list and differ in name, caption and hint.
    static const std::vector<ActionSpec> actions = {
        {"aCikis", &sExit, nullptr, &sHintExit, K::Exit, {}},
        {"aAgTara", &sNetworkScan, nullptr, &sHintNetworkScan, K::NetworkScan, {ComPortScan, NetScan2, NetScanDevreyeAlma2}},
        {"aAgTest", &sNetworkTest, nullptr, &sHintNetworkTest, K::Wizard, {ComPort, ZETList, NetTestDevreyeAlma2}},
        {"aZETTest", &sZetTest, nullptr, &sHintZetTest, K::NetworkScan, {ComPortScan, NetScan2, NetScanDevreyeAlma2}},
        {"aHakkinda", &sAbout, nullptr, nullptr, K::About, {}},
        {"aMembranTest", &sMembraneTest, nullptr, nullptr, K::Wizard, {ComPort, TestMembran}},
        {"aFlashEEpromTest", &sFlashEepromTest, nullptr, nullptr, K::Wizard, {ComPort, TestFlash}},
        {"aFlashFullTest", nullptr, "Flash Full Test", nullptr, K::Wizard, {ComPort, TestFullFlash}},
        {"aNVRAMTest", &sNvramTest, nullptr, nullptr, K::Wizard, {ComPort, TestNVRAM}},
        {"aFRAMTest", nullptr, "FRAM Test", nullptr, K::Wizard, {ComPort, TestFRAM}},
        {"aTestOsdZET", nullptr, "aTestOsdZET", nullptr, K::Wizard, {ComPort, ZETList, OsdZETTest}},
        {"aBiosYukle", &sKeyZetLoadBios, nullptr, &sHintLoadBios, K::Wizard, {ComPort, ZETList, BiosLoader}},
        {"aOsdZETBiosYukle", &sOsdZetLoadBios, nullptr, nullptr, K::Wizard, {ComPort, ZETList, OsdZETBiosLoader}},
        {"aPMWriteToFlash", &sWriteToFlash, nullptr, nullptr, K::Wizard, {ComPort, FlashWrite}},
        {"aPMReadFromFlash", &sReadFromFlash, nullptr, nullptr, K::Wizard, {ComPort, FlashRead}},
        {"aPMDeleteSector", &sClearSector, nullptr, nullptr, K::Wizard, {ComPort, FlashDeleteSector}},
        {"aPMKKHataKoduYaz", &sQcWriteErrorCode, nullptr, nullptr, K::Wizard, {ComPort, FlashWriteKK}},
        {"aPMKKHataKoduOku", &sQcReadErrorCode, nullptr, nullptr, K::Wizard, {ComPort, FlashReadKK}},
        {"aPMChangePassword", &sZetPassword, nullptr, nullptr, K::Wizard, {ComPort, ZETList, FlashPassword}},
        {"aNVRAM", &sNvram, nullptr, &sHintNvram, K::Wizard, {ComPort, NVRAM2}},
        {"aSimpleMonitor", &sSimpleMonitor, nullptr, &sHintSimpleMonitor, K::Wizard, {ComPort, SimpleMonitor2}},
        {"aGrafikCiz", &sDrawCounterGraphic, nullptr, &sHintCounterGraphic, K::Wizard, {ComPort, Graphic1, Graphic2}},
        {"aRecord", &sSaveDi, nullptr, &sHintSaveDi, K::Wizard, {ComPort, ZETList, CntrRecordHizli}},
        {"aDIGraphic", &sDiGraphic, nullptr, nullptr, K::Wizard, {DIGraphic}},
        {"aFullTest", &sFullTest, nullptr, nullptr, K::Wizard, {ComPort, FullTest}},
        {"aZETSerialNo", nullptr, "ZET Serial No", nullptr, K::Wizard, {ComPort, ZETList, ZETSerialNo}},
        {"aPMITLoad", &sItLoad, nullptr, &sHintItLoad, K::Wizard, {ComPort, ZETList, ITLoad}},
        {"daPMITReset", nullptr, "IT Reset", nullptr, K::Wizard, {ComPort, ZETList, ITReset}},
        {"daPMFifoReset", nullptr, "Fifo Reset", nullptr, K::Wizard, {ComPort, ZETList, FIFOReset}},
        {"aInitialValue", nullptr, "İlkdeğer Yükle", nullptr, K::Wizard, {ComPort, ZETList, ITFInitialValue}},
        {"aFifoRecords", nullptr, "Fifo Records", nullptr, K::Wizard, {ComPort, FIFORecords}},
        {"aDICondition", nullptr, "DI Condition ", nullptr, K::Wizard, {ComPort, ZETList, DICondition}},
        {"aSetParametre", &sParameters, nullptr, nullptr, K::Wizard, {ComPort, ZETList, SetParametre}},
        {"aAndon", nullptr, "Andon ZET", nullptr, K::Wizard, {ComPort, Andon}},
        {"aAndonSeri", nullptr, "Andon Seri", nullptr, K::Wizard, {ComPort, AndonSeri}},
        {"aRemoteZET", &sRemoteAccess, nullptr, nullptr, K::Wizard, {ComPort, RmtZET}},
        {"aModbus", nullptr, "Modbus", nullptr, K::Wizard, {ComPort, Modbus}},
    };
    return actions;
}

}  // namespace zet
