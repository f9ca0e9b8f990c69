#pragma once
// TFITFInitialValue: page 3 of "İlkdeğer Yükle". Resets parameter 20 of every terminal of the target
// list and loads its IT variables' first values, over the channel.
// The data-loss question comes first; the summary at the end.

#include "gui/pages/loading/ItListPage.h"

namespace zet {

class TFITFInitialValue : public ItListPage {
    Q_OBJECT
public:
    explicit TFITFInitialValue(AppContext& ctx, QWidget* parent = nullptr);
};

}  // namespace zet
