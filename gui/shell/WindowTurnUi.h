#pragma once
// A runner for the lists and test runs of the pages, which run on the line's thread while the window
// stays live. Where a run lets the front end have its turn (processEvents), the window first handles
// what it had pending by then (a Stop or a close clicked just before, a queued call), so a run that
// gives the window its turn before its first exchange sees a Stop that came before it. Optionally:
//  - Stop counts from the run's next turn on, as when the run shared the window's thread: a loop that
//    shows something and then comes to its turn does its work up to there first;
//  - work the page left for the line's thread (a status tick that came during the run, a control the
//    run reads) is done at each turn, on the line's thread, between two of the run's exchanges.

#include <functional>
#include <utility>

#include "core/shell/UiHooks.h"
#include "gui/shell/LineWorker.h"

namespace zet {

class WindowTurnUi final : public ForwardingUi {
public:
    enum class StopSeen { AtOnce, AtTurns };

    explicit WindowTurnUi(UiHooks& inner, StopSeen stop = StopSeen::AtOnce, std::function<void()> atTurn = {})
        : ForwardingUi(inner), stop_(stop), atTurn_(std::move(atTurn)), stopSeen_(inner.stopRequested()) {}

    void processEvents() override {
        ForwardingUi::processEvents();
        // The window's turn: everything queued for it before this call is handled first.
        inWindow([] {});
        stopSeen_ = inner().stopRequested();
        if (atTurn_) atTurn_();
    }
    bool stopRequested() override { return stop_ == StopSeen::AtOnce ? inner().stopRequested() : stopSeen_; }
    // A question or a message waits for the user, who may click Stop meanwhile: that too is a turn.
    bool confirm(const std::string& title, const std::string& text) override {
        const bool yes = ForwardingUi::confirm(title, text);
        stopSeen_ = inner().stopRequested();
        return yes;
    }
    void message(DialogKind kind, const std::string& title, const std::string& text) override {
        ForwardingUi::message(kind, title, text);
        stopSeen_ = inner().stopRequested();
    }
    using UiHooks::progress;

private:
    StopSeen stop_;
    std::function<void()> atTurn_;
    bool stopSeen_;  // on the line's thread only
};

}  // namespace zet
