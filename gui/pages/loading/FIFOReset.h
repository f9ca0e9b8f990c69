#pragma once
// TFFIFOReset: page 3 of "Fifo Reset". Stops the interpreter of every terminal of the target list and
// deletes all its FIFO records, over the channel.
// The data-loss question comes first; the summary at the end.

#include "gui/pages/loading/ItListPage.h"

namespace zet {

class TFFIFOReset : public ItListPage {
    Q_OBJECT
public:
    explicit TFFIFOReset(AppContext& ctx, QWidget* parent = nullptr);
};

}  // namespace zet
