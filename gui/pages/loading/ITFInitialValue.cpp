#include "gui/pages/loading/ITFInitialValue.h"

#include "core/shell/UDil.h"

namespace zet {

TFITFInitialValue::TFITFInitialValue(AppContext& ctx, QWidget* parent)
    : ItListPage(ctx, ItListKind::InitialValues, "FITFInitialValue", UDil::sItfInitialValueCaption,
                 {{"aITFInitialValue", UDil::sItfInitialValueAction, ActionRole::StartsList}},
                 parent) {
    showAddress(ctx.g.targetAddress);
}

}  // namespace zet
