#include "gui/pages/loading/FIFOReset.h"

#include "core/shell/UDil.h"

namespace zet {

TFFIFOReset::TFFIFOReset(AppContext& ctx, QWidget* parent)
    : ItListPage(ctx, ItListKind::FifoReset, "FFIFOReset", UDil::sFifoResetCaption,
                 {{"aFIFOReset", UDil::sFifoResetAction, ActionRole::SingleTerminal},
                  {"aFIFOResetAll", UDil::sFifoResetAction, ActionRole::StartsList}},
                 parent) {
    showAddress(ctx.g.targetAddress);
}

}  // namespace zet
