#pragma once
// The runner of a load over the command interface (the scan list's BIOS, IT and QC loads, the full
// test's BIOS step): a Stop seen between two tries of a block also ends SendBiosBlock50's retries,
// through the abort flag, and no retry question is asked once Stop was pressed.

#include <string>

#include "core/shell/ProjectGlobals.h"
#include "core/shell/UiHooks.h"

namespace zet {

class BlockLoadUi final : public ForwardingUi {
public:
    BlockLoadUi(UiHooks& inner, ProjectGlobals& g) : ForwardingUi(inner), g_(g) {}
    bool confirm(const std::string& title, const std::string& text) override {
        return !inner().stopRequested() && inner().confirm(title, text);
    }
    void processEvents() override {
        inner().processEvents();
        if (inner().stopRequested()) g_.abortFlag = 1;
    }

private:
    ProjectGlobals& g_;
};

}  // namespace zet
