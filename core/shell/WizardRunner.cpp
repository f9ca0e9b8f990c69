/*
 * Runs modal pages in a loop driven by one state integer, which each page receives by reference
 * and overwrites to choose what follows.
 */
#include "core/shell/WizardRunner.h"

namespace zet {

void RunWizard(const PageShow& page1, const PageShow& page2, const PageShow& page3) {
    int state = kWizardPage1;
    while (state != kWizardLeave) {
        const PageShow* page = nullptr;
        switch (state) {
            case kWizardPage1: page = &page1; break;
            case kWizardPage2: page = &page2; break;
            case kWizardPage3: page = &page3; break;
            default: break;
        }
        // The pointer is null for a state such as 7; `*page` is false for an empty function, which
        // would throw std::bad_function_call if called.
        if (!page || !*page) return;
        (*page)(state);
    }
}

void RunNetworkScan(const PageShow& comPortScan, const std::function<void()>& detailedScan,
                    const std::function<void()>& commissioningScan) {
    if (!comPortScan) return;
    int state = kWizardPage1;
    while (state == kWizardPage1) comPortScan(state);
    if (state == kWizardPage2 && detailedScan) detailedScan();
    if (state == kWizardPage3 && commissioningScan) commissioningScan();
}

}  // namespace zet
