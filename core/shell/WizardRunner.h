#pragma once
// The wizard runner: every function of the main window is a short row of modal pages that hand the
// wizard state to each other. 0 leaves the wizard; 1..3 names the page to show next.

#include <functional>

namespace zet {

enum WizardState : int {
    kWizardLeave = 0,
    kWizardPage1 = 1,
    kWizardPage2 = 2,
    kWizardPage3 = 3,
};

// A page's show routine: shows the page starting from `state` and leaves the next state in it.
using PageShow = std::function<void(int& state)>;

// Shows page1, page2 and page3 as the state says, starting with page1, until the state is 0.
// A state that names an absent page (or any value outside 0..3) ends the wizard.
void RunWizard(const PageShow& page1, const PageShow& page2 = {}, const PageShow& page3 = {});

// The network scan action's own loop: the scan communication page until it leaves the state at 0
// (the action ends), 2 (the detailed scan page is shown once) or 3 (the commissioning scan page is
// shown once). Closing a scan page ends the action; it never returns to the communication page.
void RunNetworkScan(const PageShow& comPortScan, const std::function<void()>& detailedScan,
                    const std::function<void()>& commissioningScan);

}  // namespace zet
