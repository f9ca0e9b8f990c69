#include "gui/pages/loading/ITReset.h"

#include "core/shell/UDil.h"

namespace zet {

TFITReset::TFITReset(AppContext& ctx, QWidget* parent)
    : ItListPage(ctx, ItListKind::ItReset, "FITReset", UDil::sItResetCaption,
                 {{"aITReset", UDil::sItResetAction, ActionRole::SingleTerminal},
                  {"aITResetAll", UDil::sItResetAction, ActionRole::StartsList}},
                 parent) {}

}  // namespace zet
