#pragma once
// The pages of the program by name, and how the wizard shows a page. An action whose pages are not
// all in the catalogue stays disabled. The catalogue of the built pages is gui/catalog/BuiltPages; what
// each page is, where its rules live and what runs them from the command line is the page index,
// gui/catalog/PageIndex.cpp.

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

// What the wizard does after a page: go on with the state the page's buttons left (the close box acts
// as its Çık: 0), or leave (the scan pages: the network scan action ends
// when they close).
enum class AfterPage { Wizard, Leave };

// Every page is shown the same way: made with the program's context, run modally from the wizard's
// state, and the state set as `after` says.
template <class Page, AfterPage after = AfterPage::Wizard>
void ShowPage(AppContext& ctx, int& state) {
    Page page(ctx);
    const int left = page.runModal(state);
    state = after == AfterPage::Leave ? static_cast<int>(kWizardLeave) : left;
}

}  // namespace zet
