/*
 * Pairs each page id with the form class that shows it and with a closure that opens that form.
 * One hand-written table holds the pairs, and the catalogue is derived from it, so a page is added
 * in one place. Building either creates no form: a form's class name comes from its static Qt
 * meta-object, and ShowPage is called when a closure runs. The closures keep a reference to the
 * AppContext, which therefore has to outlive the list and the catalogue.
 */
#include "gui/catalog/BuiltPages.h"

#include <QMetaObject>

#include <string_view>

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

namespace {

// The form's class without the namespace: "TFComPort".
std::string formOf(const QMetaObject& form) {
    const std::string_view name = form.className();
    const std::size_t colons = name.rfind("::");
    // For "zet::TFFullTest" the last "::" is at 3, so the text from 5 on is kept: "TFFullTest". A
    // name without "::" needs its own case, since npos + 2 wraps round to 1 and would cut off its
    // first letter.
    return std::string(colons == std::string_view::npos ? name : name.substr(colons + 2));
}

// What follows the page is fixed at compile time; an entry that names no second argument gets
// Wizard.
template <class Page, AfterPage after = AfterPage::Wizard>
BuiltPage built(AppContext& ctx, PageId id) {
    // The name is right only if Page has its own Q_OBJECT; without it staticMetaObject is the base
    // class's, and the base's name would be listed.
    return {id, formOf(Page::staticMetaObject), [&ctx](int& state) { ShowPage<Page, after>(ctx, state); }};
}

}  // namespace

std::vector<BuiltPage> BuiltPageList(AppContext& ctx) {
    using enum PageId;
    // The compiler does not check that a form and its id belong together: a wrong pair still
    // builds and opens the wrong page. The two entries with Leave differ from the rest in what
    // ShowPage does afterwards.
    return {
        built<TFComPort>(ctx, ComPort),
        built<TFComPortScan>(ctx, ComPortScan),
        built<TFZETList>(ctx, ZETList),
        built<TFNetScan2, AfterPage::Leave>(ctx, NetScan2),
        built<TFNetScanDevreyeAlma2, AfterPage::Leave>(ctx, NetScanDevreyeAlma2),
        built<TFNetTestDevreyeAlma2>(ctx, NetTestDevreyeAlma2),
        built<TFBiosLoader>(ctx, BiosLoader),
        built<TFITLoad>(ctx, ITLoad),
        built<TFITReset>(ctx, ITReset),
        built<TFFIFOReset>(ctx, FIFOReset),
        built<TFITFInitialValue>(ctx, ITFInitialValue),
        built<TFFlashWrite>(ctx, FlashWrite),
        built<TFFlashRead>(ctx, FlashRead),
        built<TFFlashDeleteSector>(ctx, FlashDeleteSector),
        built<TFFlashPassword>(ctx, FlashPassword),
        built<TFFlashWriteKK>(ctx, FlashWriteKK),
        built<TFFlashReadKK>(ctx, FlashReadKK),
        built<TFNVRAM2>(ctx, NVRAM2),
        built<TFFIFORecords>(ctx, FIFORecords),
        built<TFDICondition>(ctx, DICondition),
        built<TFZETSerialNo>(ctx, ZETSerialNo),
        built<TFTestMembran>(ctx, TestMembran),
        built<TFTestFlash>(ctx, TestFlash),
        built<TFTestFullFlash>(ctx, TestFullFlash),
        built<TFTestNVRAM>(ctx, TestNVRAM),
        built<TFTestFRAM>(ctx, TestFRAM),
        built<TFFullTest>(ctx, FullTest),
        built<TFOsdZETBiosLoader>(ctx, OsdZETBiosLoader),
        built<TFOsdZETTest>(ctx, OsdZETTest),
        built<TFSetParametre>(ctx, SetParametre),
        built<TFAndon>(ctx, Andon),
        built<TFAndonSeri>(ctx, AndonSeri),
        built<TFSimpleMonitor2>(ctx, SimpleMonitor2),
        built<TFRmtZET>(ctx, RmtZET),
        built<TFGraphic1>(ctx, Graphic1),
        built<TFGraphic2>(ctx, Graphic2),
        built<TFCntrRecordHizli>(ctx, CntrRecordHizli),
        built<TFDIGraphic>(ctx, DIGraphic),
        built<TFModbus>(ctx, Modbus),
    };
}

PageCatalog BuiltPages(AppContext& ctx) {
    PageCatalog pages;
    // The temporary list lives until the loop ends and nobody else sees it, so each closure can be
    // moved out; the form names are dropped with it.
    for (BuiltPage& page : BuiltPageList(ctx)) pages.emplace(page.id, std::move(page.show));
    return pages;
}

}  // namespace zet
