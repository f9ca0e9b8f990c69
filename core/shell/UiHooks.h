#pragma once
// What an operation may ask of whoever runs it: the GUI answers with its dialogs and widgets, the
// command line on the terminal, the tests from a script.

#include <string>

namespace zet {

enum class DialogKind { Info, Warning, Error };

// The answers of a yes/no question.
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;

class UiHooks {
public:
    virtual ~UiHooks() = default;
    // A yes/no question; kAnswerYes or kAnswerNo.
    virtual int confirmYesNo(const std::string& title, const std::string& text) = 0;
    virtual void message(DialogKind kind, const std::string& title, const std::string& text) = 0;
    virtual void progress(int percent) = 0;
    // The page's operation label.
    virtual void status(const std::string& text) = 0;
    // Lets the window handle pending input between two exchanges, so Stop and Cancel stay usable.
    virtual void processEvents() = 0;
};

// Asks nothing and shows nothing: every question is answered No.
class SilentUi final : public UiHooks {
public:
    int confirmYesNo(const std::string&, const std::string&) override { return kAnswerNo; }
    void message(DialogKind, const std::string&, const std::string&) override {}
    void progress(int) override {}
    void status(const std::string&) override {}
    void processEvents() override {}
};

}  // namespace zet
