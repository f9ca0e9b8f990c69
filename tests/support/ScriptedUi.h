#pragma once
// UiHooks driven by a test: answers questions from a list, records everything shown, and runs a
// callback where the window would handle its input.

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
    };

    std::deque<int> answers;                 // for confirmYesNo, in order; No once they run out
    std::function<void()> onProcessEvents;   // a click on Stop or Cancel, say
    std::vector<Shown> questions;
    std::vector<Shown> messages;
    std::vector<int> progressSeen;
    std::vector<std::string> statuses;

    int confirmYesNo(const std::string& title, const std::string& text) override {
        questions.push_back({title, text});
        if (answers.empty()) return kAnswerNo;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    void message(DialogKind, const std::string& title, const std::string& text) override { messages.push_back({title, text}); }
    void progress(int percent) override { progressSeen.push_back(percent); }
    void status(const std::string& text) override { statuses.push_back(text); }
    void processEvents() override {
        if (onProcessEvents) onProcessEvents();
    }
};

}  // namespace zet::test
