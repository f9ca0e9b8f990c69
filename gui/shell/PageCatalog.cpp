/*
 * Ties each page id to a small function that shows that page's form, so callers can open a page by
 * id without including its header. Building the map opens nothing; a form's Show runs only when
 * its entry is called, with the shared context and the caller's state integer. For example,
 * calling the entry for PageId::Andon with a state runs TFAndon::Show on that same integer. Every
 * id of the enum has an entry here. A new page needs its enum value, its include and its row, and
 * the compiler does not notice a forgotten row.
 */
#include "gui/shell/PageCatalog.h"

#include "gui/pages/hwtest/FullTest.h"
#include "gui/pages/hwtest/OsdZETBiosLoader.h"
#include "gui/pages/hwtest/OsdZETTest.h"
#include "gui/pages/hwtest/TestMembran.h"
#include "gui/pages/hwtest/TestFRAM.h"
#include "gui/pages/hwtest/TestFlash.h"
#include "gui/pages/hwtest/TestFullFlash.h"
#include "gui/pages/hwtest/TestNVRAM.h"
#include "gui/pages/loading/BiosLoader.h"
#include "gui/pages/loading/FIFOReset.h"
#include "gui/pages/loading/ITFInitialValue.h"
#include "gui/pages/loading/ITLoad.h"
#include "gui/pages/loading/ITReset.h"
#include "gui/pages/memory/DICondition.h"
#include "gui/pages/memory/FlashDeleteSector.h"
#include "gui/pages/memory/FlashPassword.h"
#include "gui/pages/memory/FIFORecords.h"
#include "gui/pages/memory/FlashRead.h"
#include "gui/pages/memory/FlashReadKK.h"
#include "gui/pages/memory/FlashWriteKK.h"
#include "gui/pages/memory/NVRAM2.h"
#include "gui/pages/memory/ZETSerialNo.h"
#include "gui/pages/memory/FlashWrite.h"
#include "gui/pages/monitor/CntrRecordHizli.h"
#include "gui/pages/monitor/Graphic1.h"
#include "gui/pages/monitor/Graphic2.h"
#include "gui/pages/monitor/DIGraphic.h"
#include "gui/pages/monitor/Modbus.h"
#include "gui/pages/monitor/RmtZET.h"
#include "gui/pages/monitor/SimpleMonitor2.h"
#include "gui/pages/network/ComPort.h"
#include "gui/pages/network/ComPortScan.h"
#include "gui/pages/network/NetScan2.h"
#include "gui/pages/network/NetScanDevreyeAlma2.h"
#include "gui/pages/network/NetTestDevreyeAlma2.h"
#include "gui/pages/network/ZETList.h"
#include "gui/pages/parameters/Andon.h"
#include "gui/pages/parameters/SetParametre.h"

namespace zet {

// The functions hold `ctx` by reference, and so do copies of the map, so the context must outlive
// the catalogue and whatever was copied from it; changes made to the context later are seen by the
// next page shown. The state goes through by reference as well, so what a Show routine writes
// there reaches the caller. Row order has no effect, because std::map sorts by the enum's value.
// Each id may stand in one row only: given two rows with the same id, the map keeps the first and
// drops the second without an error.
PageCatalog BuiltPages(AppContext& ctx) {
    return {
        {PageId::ComPort, [&ctx](int& state) { TFComPort::Show(ctx, state); }},
        {PageId::ComPortScan, [&ctx](int& state) { TFComPortScan::Show(ctx, state); }},
        {PageId::ZETList, [&ctx](int& state) { TFZETList::Show(ctx, state); }},
        {PageId::NetScan2, [&ctx](int& state) { TFNetScan2::Show(ctx, state); }},
        {PageId::NetScanDevreyeAlma2, [&ctx](int& state) { TFNetScanDevreyeAlma2::Show(ctx, state); }},
        {PageId::NetTestDevreyeAlma2, [&ctx](int& state) { TFNetTestDevreyeAlma2::Show(ctx, state); }},
        {PageId::BiosLoader, [&ctx](int& state) { TFBiosLoader::Show(ctx, state); }},
        {PageId::ITLoad, [&ctx](int& state) { TFITLoad::Show(ctx, state); }},
        {PageId::ITReset, [&ctx](int& state) { TFITReset::Show(ctx, state); }},
        {PageId::FIFOReset, [&ctx](int& state) { TFFIFOReset::Show(ctx, state); }},
        {PageId::ITFInitialValue, [&ctx](int& state) { TFITFInitialValue::Show(ctx, state); }},
        {PageId::FlashWrite, [&ctx](int& state) { TFFlashWrite::Show(ctx, state); }},
        {PageId::FlashRead, [&ctx](int& state) { TFFlashRead::Show(ctx, state); }},
        {PageId::FlashWriteKK, [&ctx](int& state) { TFFlashWriteKK::Show(ctx, state); }},
        {PageId::FlashReadKK, [&ctx](int& state) { TFFlashReadKK::Show(ctx, state); }},
        {PageId::NVRAM2, [&ctx](int& state) { TFNVRAM2::Show(ctx, state); }},
        {PageId::FIFORecords, [&ctx](int& state) { TFFIFORecords::Show(ctx, state); }},
        {PageId::SetParametre, [&ctx](int& state) { TFSetParametre::Show(ctx, state); }},
        {PageId::Andon, [&ctx](int& state) { TFAndon::Show(ctx, state); }},
        {PageId::AndonSeri, [&ctx](int& state) { TFAndonSeri::Show(ctx, state); }},
        {PageId::FlashDeleteSector, [&ctx](int& state) { TFFlashDeleteSector::Show(ctx, state); }},
        {PageId::FlashPassword, [&ctx](int& state) { TFFlashPassword::Show(ctx, state); }},
        {PageId::DICondition, [&ctx](int& state) { TFDICondition::Show(ctx, state); }},
        {PageId::ZETSerialNo, [&ctx](int& state) { TFZETSerialNo::Show(ctx, state); }},
        {PageId::TestMembran, [&ctx](int& state) { TFTestMembran::Show(ctx, state); }},
        {PageId::FullTest, [&ctx](int& state) { TFFullTest::Show(ctx, state); }},
        {PageId::TestFlash, [&ctx](int& state) { TFTestFlash::Show(ctx, state); }},
        {PageId::TestFullFlash, [&ctx](int& state) { TFTestFullFlash::Show(ctx, state); }},
        {PageId::TestNVRAM, [&ctx](int& state) { TFTestNVRAM::Show(ctx, state); }},
        {PageId::TestFRAM, [&ctx](int& state) { TFTestFRAM::Show(ctx, state); }},
        {PageId::OsdZETBiosLoader, [&ctx](int& state) { TFOsdZETBiosLoader::Show(ctx, state); }},
        {PageId::OsdZETTest, [&ctx](int& state) { TFOsdZETTest::Show(ctx, state); }},
        {PageId::SimpleMonitor2, [&ctx](int& state) { TFSimpleMonitor2::Show(ctx, state); }},
        {PageId::RmtZET, [&ctx](int& state) { TFRmtZET::Show(ctx, state); }},
        {PageId::CntrRecordHizli, [&ctx](int& state) { TFCntrRecordHizli::Show(ctx, state); }},
        {PageId::Graphic1, [&ctx](int& state) { TFGraphic1::Show(ctx, state); }},
        {PageId::Graphic2, [&ctx](int& state) { TFGraphic2::Show(ctx, state); }},
        {PageId::DIGraphic, [&ctx](int& state) { TFDIGraphic::Show(ctx, state); }},
        {PageId::Modbus, [&ctx](int& state) { TFModbus::Show(ctx, state); }},
    };
}

}  // namespace zet
