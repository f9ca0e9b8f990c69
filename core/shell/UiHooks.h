#pragma once
// The one way an operation talks to whoever runs it: the GUI answers with its dialogs and widgets
// (gui/shell/OperationPage), the command line on the terminal (cli/TerminalUi), the tests from a
// script (tests/support/ScriptedUi). Typed results (scan rows, report lines) go through small sink
// interfaces that each operation declares beside its own functions.
//
// The threading rule: an operation runs on one thread from start to end (in zettools the line's own
// thread, never the window's; in zetctl its only one), and an exchange runs to completion and never
// calls back in the middle. Between two exchanges a long loop calls processEvents() (the front end's
// turn) and then asks stopRequested(), so Stop, Cancel and Ctrl-C end it before the next exchange.
// A front end whose window lives on another thread hands each call over to it (gui/shell/LineWorker).

#include <cstdint>
#include <string>

namespace zet {

// Info, Warning and Error go through the program's message dialog; Plain is the toolkit's own
// standard message box (one OK button, the program's name as its caption, the title unused), which a
// few pages use for their notices instead.
enum class DialogKind { Info, Warning, Error, Plain };

// The answers of a yes/no question, as the message dialog returns them.
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;

// How far a long operation got. `bytesTotal` is 0 for work that is not measured in bytes (a scan);
// otherwise a front end shows bytes per second and the time left.
struct Progress {
    int percent = 0;
    std::uint64_t bytesDone = 0;
    std::uint64_t bytesTotal = 0;
};

class UiHooks {
public:
    virtual ~UiHooks() = default;
    // A yes/no question; true for yes. A front end that cannot ask answers no.
    virtual bool confirm(const std::string& title, const std::string& text) = 0;
    virtual void message(DialogKind kind, const std::string& title, const std::string& text) = 0;
    virtual void progress(const Progress& progress) = 0;
    // The page's operation label: what the operation is doing now.
    virtual void status(const std::string& text) = 0;
    // True once the user asked the operation to stop (Stop, Cancel, Ctrl-C); it stays true until the
    // front end starts the next operation.
    virtual bool stopRequested() = 0;
    // Lets the front end handle pending input between two exchanges, so Stop and Cancel stay usable.
    virtual void processEvents() = 0;

    // Percent only.
    void progress(int percent) { progress(Progress{percent, 0, 0}); }
};

// Passes everything on to another runner. A runner that changes a hook or two (where status texts go,
// what a question is answered) derives from it and overrides only those.
class ForwardingUi : public UiHooks {
public:
    explicit ForwardingUi(UiHooks& inner) : inner_(inner) {}
    bool confirm(const std::string& title, const std::string& text) override { return inner_.confirm(title, text); }
    void message(DialogKind kind, const std::string& title, const std::string& text) override {
        inner_.message(kind, title, text);
    }
    void progress(const Progress& progress) override { inner_.progress(progress); }
    void status(const std::string& text) override { inner_.status(text); }
    bool stopRequested() override { return inner_.stopRequested(); }
    void processEvents() override { inner_.processEvents(); }
    using UiHooks::progress;

protected:
    UiHooks& inner() { return inner_; }

private:
    UiHooks& inner_;
};

// Asks nothing, shows nothing and never stops: every question is answered no.
class SilentUi final : public UiHooks {
public:
    bool confirm(const std::string&, const std::string&) override { return false; }
    void message(DialogKind, const std::string&, const std::string&) override {}
    void progress(const Progress&) override {}
    void status(const std::string&) override {}
    bool stopRequested() override { return false; }
    void processEvents() override {}
    using UiHooks::progress;
};

}  // namespace zet
