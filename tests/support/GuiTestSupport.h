#pragma once
// Fixtures of the GUI tests: an application state on a simulated line, a recorder in place of the
// message dialog, and a script that drives the modal windows the code under test shows.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QString>

#include <deque>
#include <ostream>
#include <functional>
#include <vector>

#include "core/command/ZET.h"
#include "gui/shell/AppContext.h"
#include "gui/shell/LVLKUyari.h"
#include "sim/Scenario.h"
#include "sim/SimSerialLine.h"
#include "support/TestSupport.h"

// Failures print Qt strings as text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace zet::test {

struct RecordedMessage {
    MessageKind kind;
    QString title;
    QString text;
};

// Takes the place of the message dialog: records every message, answers questions from a list
// (No once it runs out), and runs `whileShown` while a message "is on screen".
class MessageRecorder final : public MessageSink {
public:
    std::vector<RecordedMessage> messages;
    std::deque<int> answers;
    std::function<void()> whileShown;

    int show(MessageKind kind, const QString& title, const QString& text) override;
    // Recorded as a message; `whileShown` runs too, as if it were left open while the job went on.
    void notice(QWidget&, MessageKind kind, const QString& title, const QString& text) override;
    // The texts only, for comparing.
    std::vector<QString> texts() const;
};

// Opens through the simulator and counts the opens.
class CountingOpener final : public SerialOpener {
public:
    CountingOpener(sim::SimLine& line, Clock& clock) : inner_(line, clock) {}
    OpenResult open(const std::string& device, std::uint32_t baud) override {
        ++opens;
        return inner_.open(device, baud);
    }
    int opens = 0;

private:
    sim::SimOpener inner_;
};

// COM 1 is the simulated line, COM 2 a device that does not exist, COM 3..9 are not mapped.
class GuiTest : public ::testing::Test {
protected:
    static constexpr int kSimulatedCom = 1;
    static constexpr int kMissingDeviceCom = 2;
    static constexpr int kUnmappedCom = 3;
    static constexpr const char* kMissingDevice = "/dev/zet-test-missing";

    GuiTest();
    ~GuiTest() override;

    // The messages shown so far in one language: both are checked by the tests of texts.
    void setLanguage(std::uint8_t languageIndex);

    TempDir dir;
    VirtualClock clock;
    AppCore core{DataHome::inFolder(dir.path()), clock};
    sim::SimLine line;
    CountingOpener opener{line, clock};
    ProjectGlobals& g = core.g;
    ZET& port = core.port;
    ZET50LowLevel& channels = core.channels;
    ZETListMemory listMemory;
    LineWorker lineWorker;
    AppContext ctx{g, port, listMemory, channels, {}, core.monitor, core.keypadTest, core.counterGraph, core.modbus,
                   core.remote, core.andon, lineWorker};
    MessageRecorder recorder;
    ScopedMessageSink sink{recorder};
    std::uint64_t lineViolationsBefore_ = lineThreadViolations();
};

// The demo line behind COM 1 at 115,200 bit/s on a virtual clock, the program's core on it, the
// message dialog recorded, and numbers shown the Turkish way (as the pages' pictures show them).
class DemoLineGuiTest : public ::testing::Test {
protected:
    DemoLineGuiTest();
    ~DemoLineGuiTest() override;

    TempDir dir;
    VirtualClock clock;
    AppCore core{DataHome::inFolder(dir.path()), clock};
    std::unique_ptr<sim::SimLine> line = sim::demoLine();
    sim::SimOpener opener{*line, clock};
    ProjectGlobals& g = core.g;
    ZET& port = core.port;
    ZETListMemory listMemory;
    LineWorker lineWorker;
    AppContext ctx = contextOf(core, listMemory, lineWorker);
    MessageRecorder recorder;
    ScopedMessageSink sink{recorder};
    std::uint64_t lineViolationsBefore_ = lineThreadViolations();
};

// Closes the command port and every channel on the line's thread, where they were opened, as a test
// ends.
void closeLinesOn(LineWorker& line, ZET& port, ZET50LowLevel& channels);

// The child of `parent` with this object name; fails the test when there is none.
template <class T>
T* child(const QObject& parent, const char* name) {
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << "no " << name;
    return found;
}

// Triggers the action of that name on `parent`.
void trigger(const QObject& parent, const char* actionName);

// Drives the modal windows shown while it lives: each step gets the next modal window that appears
// (a window shown again counts as a new one) and closes it, or shows another one from it. A
// window no step is left for, or one that stays open kGiveUpMs, ends the test program with a failure:
// closing it instead could show the same page again for ever.
class ModalScript {
public:
    using Step = std::function<void(QWidget& window)>;
    explicit ModalScript(std::vector<Step> steps);
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    // Steps that ran.
    int stepsRun() const { return next_; }
    // Class names of the windows seen, in order ("zet::TFComPort", ...).
    const std::vector<QString>& windows() const { return windows_; }

private:
    void poll();

    void schedule();

    static constexpr int kPollMs = 2;
    static constexpr int kGiveUpMs = 20000;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    QPointer<QWidget> handled_;
    std::vector<QString> windows_;
    int waitedMs_ = 0;
    // Owns the pending polls: they end with the script.
    QObject context_;
};

}  // namespace zet::test
