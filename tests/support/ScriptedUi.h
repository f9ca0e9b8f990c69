#pragma once
// UiHooks driven by a test: answers questions from a list, records everything shown, runs a callback
// where the window would handle its input, and reports Stop once `stop` is set (by that callback, say).

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/shell/UiHooks.h"

namespace zet::test {

class ScriptedUi final : public UiHooks {
public:
    struct Shown {
        std::string title;
        std::string text;
        DialogKind kind = DialogKind::Info;  // for messages; questions leave it Info
    };

    std::deque<bool> answers;                // for confirm, in order; no once they run out
    std::function<void()> onProcessEvents;   // a click on Stop or Cancel, say
    bool stop = false;
    std::vector<Shown> questions;
    std::vector<Shown> messages;
    std::vector<Progress> progressSeen;
    std::vector<std::string> statuses;
    int processEventsCalls = 0;

    bool confirm(const std::string& title, const std::string& text) override {
        questions.push_back({title, text});
        if (answers.empty()) return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    void message(DialogKind kind, const std::string& title, const std::string& text) override {
        messages.push_back({title, text, kind});
    }
    void progress(const Progress& p) override { progressSeen.push_back(p); }
    void status(const std::string& text) override { statuses.push_back(text); }
    bool stopRequested() override { return stop; }
    void processEvents() override {
        ++processEventsCalls;
        if (onProcessEvents) onProcessEvents();
    }
    using UiHooks::progress;
};

}  // namespace zet::test
