#pragma once
// The actions of the main window: name, caption, hint and the pages each one runs.

#include <vector>

#include "gui/shell/PageCatalog.h"
#include "core/shell/TextPair.h"

namespace zet {

enum class ActionKind {
    Wizard,       // RunWizard over `pages`
    NetworkScan,  // the scan action's own loop: ComPortScan, then NetScan2 or NetScanDevreyeAlma2
    About,
    Exit,
};

struct ActionSpec {
    const char* name;
    const TextPair* caption;     // nullptr: the design caption stays, in both languages
    const char* designCaption;
    const TextPair* hint;        // nullptr: no hint
    ActionKind kind;
    std::vector<PageId> pages;   // page 1, 2, 3 of the wizard
};

const std::vector<ActionSpec>& MainActions();

}  // namespace zet
