#include "gui/shell/PageCatalog.h"

#include "gui/pages/network/ComPort.h"
#include "gui/pages/network/ComPortScan.h"
#include "gui/pages/network/ZETList.h"

namespace zet {

PageCatalog BuiltPages(AppContext& ctx) {
    return {
        {PageId::ComPort, [&ctx](int& state) { TFComPort::Show(ctx, state); }},
        {PageId::ComPortScan, [&ctx](int& state) { TFComPortScan::Show(ctx, state); }},
        {PageId::ZETList, [&ctx](int& state) { TFZETList::Show(ctx, state); }},
    };
}

}  // namespace zet
