// The wizard runner and the network scan action's own loop, with pages that answer from a script.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/shell/WizardRunner.h"

namespace zet {
namespace {

// Pages that record their visits and leave the next state from one shared script.
struct ScriptedPages {
    std::deque<int> nextStates;
    std::string visits;

    // Each visit takes the next state from the one queue whichever page is shown, so a script
    // lists states in visiting order, not per page. The returned callback captures `this`, so the
    // object must outlive the wizard run.
    PageShow page(int number) {
        return [this, number](int& state) {
            EXPECT_EQ(state, number) << "a page is shown with its own number as the state";
            visits += std::to_string(number);
            // Reading the front of an empty deque is undefined, so a surplus visit is recorded as
            // a failure and leaves kWizardLeave to let the runner stop.
            if (nextStates.empty()) {
                ADD_FAILURE() << "page " << number << " shown once more than scripted";
                state = kWizardLeave;
                return;
            }
            state = nextStates.front();
            nextStates.pop_front();
        };
    }
};

TEST(RunWizard, ShowsThePagesTheStateNamesUntilItIsZero) {
    struct Case {
        const char* name;
        std::deque<int> nextStates;
        bool withPage3;
        std::string visits;
    };
    // Each visit uses up one state: with {2, 1, 2, 0} page 1 leaves 2, page 2 leaves 1, page 1
    // leaves 2 and page 2 leaves 0, giving "1212".
    const std::vector<Case> cases = {
        {"next, next, close", {2, 3, 0}, true, "123"},
        {"close on the first page", {0}, true, "1"},
        {"a page that leaves its own state shows again", {1, 2, 2, 0}, true, "1122"},
        {"back from page 3 returns to page 2", {2, 3, 2, 3, 0}, true, "12323"},
        {"back from page 2 returns to page 1", {2, 1, 2, 0}, true, "1212"},
        {"a state naming an absent page ends the wizard", {2, 3}, false, "12"},
        {"a state outside 0..3 ends the wizard", {4}, true, "1"},
    };
    for (const Case& c : cases) {
        ScriptedPages pages{c.nextStates, {}};
        // An empty PageShow stands for the absent page, so the 3 left by page 2 has nothing to
        // show.
        RunWizard(pages.page(1), pages.page(2), c.withPage3 ? pages.page(3) : PageShow{});
        EXPECT_EQ(pages.visits, c.visits) << c.name;
        EXPECT_TRUE(pages.nextStates.empty()) << c.name;
    }
}

TEST(RunNetworkScan, ShowsOneScanPageOnceAndNeverReturnsToTheCommunicationPage) {
    struct Case {
        const char* name;
        // What the communication page leaves at each showing: 1 shows it again, 2 leads to D, 3 to
        // K and 0 ends the scan.
        std::deque<int> comPageStates;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"detailed scan", {2}, "C D"},
        {"commissioning scan", {3}, "C K"},
        {"port failed twice, then the detailed scan", {1, 1, 2}, "C C C D"},
        {"close", {0}, "C"},
    };
    for (const Case& c : cases) {
        std::deque<int> states = c.comPageStates;
        std::string shown;
        const auto add = [&shown](const char* what) { shown += shown.empty() ? what : std::string(" ") + what; };
        RunNetworkScan(
            [&](int& state) {
                add("C");
                state = states.front();
                states.pop_front();
            },
            [&] { add("D"); }, [&] { add("K"); });
        EXPECT_EQ(shown, c.shown) << c.name;
    }
}

}  // namespace
}  // namespace zet
