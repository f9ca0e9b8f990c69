#pragma once
// The base of the four memory test pages (page 2 of their wizards): the terminal chosen on the page,
// Test and Stop, the test group with what the test does, `lblTus` for what runs now and `lblRapor` for
// where the run's result report went. The tests themselves are in core/pages/hwtest/MemoryTests; each
// asks first and shows its own end. The page cannot close while a test runs.

#include <functional>
#include <initializer_list>

#include "core/pages/hwtest/MemoryTests.h"
#include "gui/shell/TerminalPage.h"

class QGroupBox;
class QLabel;
class QVBoxLayout;

namespace zet {

class MemoryTestPage : public TerminalPage {
    Q_OBJECT
protected:
    // `actions`: aBasla, the page's own, aDur (which Stop becomes).
    MemoryTestPage(AppContext& ctx, const char* formName, const TextPair& caption, const TextPair& groupCaption,
                   const TextPair& note, std::initializer_list<ToolAction> actions, QWidget* parent);

    // Runs a test with the status timer stopped, then clears `lblTus` and shows the report's place.
    void runTest(const std::function<MemoryTestOutcome(UiHooks&)>& test);
    // The test group, for the page's own controls below the description.
    QVBoxLayout* testGroup() const { return group_; }
    QLabel* lblTus() const { return lblTus_; }

private:
    QVBoxLayout* group_;
    QLabel* lblTus_;
    QLabel* lblRapor_;
};

}  // namespace zet
