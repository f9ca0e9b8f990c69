/*
 * Puts GUI tests on a simulated serial line and plays the user for the windows they open. The
 * fixtures route the core's port opening to the simulator, and on the way out close the lines
 * before checking how they were used. Messages go to a recorder that returns prepared answers,
 * while modal windows are found by a polling timer that hands each to the next scripted step.
 */
#include "support/GuiTestSupport.h"

#include <QLocale>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace zet::test {

int MessageRecorder::show(MessageKind kind, const QString& title, const QString& text) {
    messages.push_back({kind, title, text});
    // Runs before the answers are read, so the hook can still queue the answer to this very
    // question.
    if (whileShown) whileShown();
    if (kind != MessageKind::Question || answers.empty()) return kAnswerNo;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

void MessageRecorder::notice(QWidget&, MessageKind kind, const QString& title, const QString& text) {
    messages.push_back({kind, title, text});
    if (whileShown) whileShown();
}

std::vector<QString> MessageRecorder::texts() const {
    std::vector<QString> out;
    for (const auto& m : messages) out.push_back(m.text);
    return out;
}

GuiTest::GuiTest() {
    core.useOpener(opener);
    g.portMap.set(kSimulatedCom, sim::kSimulatedDevice);
    g.portMap.set(kMissingDeviceCom, kMissingDevice);
    g.receiveMode = 1;
    setLanguage(0);
}

GuiTest::~GuiTest() {
    SetMessageLanguage(0);
    closeLinesOn(lineWorker, port, channels);
    // Compared with the count taken at construction, after the lines closed, so a violation during
    // closing counts too.
    EXPECT_EQ(lineThreadViolations(), lineViolationsBefore_) << "a serial line was used off the line's thread";
    EXPECT_EQ(line.collidingRequests(), 0u) << "a request went out while another waited for its answer";
}

DemoLineGuiTest::DemoLineGuiTest() {
    core.useOpener(opener);
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    g.portMap.set(1, sim::kSimulatedDevice);
    g.comPortNumber = 1;
    g.baudIndex = kBaudIndex115200;
}

DemoLineGuiTest::~DemoLineGuiTest() {
    // The default locale is process-wide and would otherwise carry over into later tests.
    QLocale::setDefault(QLocale::c());
    closeLinesOn(lineWorker, port, core.channels);
    EXPECT_EQ(lineThreadViolations(), lineViolationsBefore_) << "a serial line was used off the line's thread";
    EXPECT_EQ(line->collidingRequests(), 0u) << "a request went out while another waited for its answer";
}

void closeLinesOn(LineWorker& line, ZET& port, ZET50LowLevel& channels) {
    line.run([&] {
        port.ClosePort();
        channels.CloseAllChannels();
    });
}

void GuiTest::setLanguage(std::uint8_t languageIndex) {
    g.languageIndex = languageIndex;
    SetMessageLanguage(languageIndex);
}

void trigger(const QObject& parent, const char* actionName) {
    QAction* action = child<QAction>(parent, actionName);
    // A missing action has already failed the test in child(), which does not stop it.
    if (action) action->trigger();
}

ModalScript::ModalScript(std::vector<Step> steps) : steps_(std::move(steps)) { schedule(); }

ModalScript::~ModalScript() = default;

// One single-shot timer per poll: a step that shows a modal window runs that window's event loop
// inside the poll, and only a new timer can fire there.
void ModalScript::schedule() { QTimer::singleShot(kPollMs, &context_, [this] { poll(); }); }

void ModalScript::poll() {
    schedule();
    QWidget* window = QApplication::activeModalWidget();
    if (!window || window == handled_) {
        waitedMs_ += kPollMs;
        // Time is counted in polls, not measured: at 2 ms each, the 10,001st poll without a new
        // window passes 20,000.
        if (window && waitedMs_ > kGiveUpMs) {
            std::fprintf(stderr, "ModalScript: %s stayed open; giving up\n", window->metaObject()->className());
            std::_Exit(EXIT_FAILURE);
        }
        return;
    }
    waitedMs_ = 0;
    // Set before the step runs, because polls nested in that step must not take the same window
    // again.
    handled_ = window;
    windows_.push_back(QString::fromLatin1(window->metaObject()->className()));
    if (next_ >= steps_.size()) {
        ADD_FAILURE() << "no step left for " << window->metaObject()->className();
        std::fprintf(stderr, "ModalScript: unexpected %s\n", window->metaObject()->className());
        std::_Exit(EXIT_FAILURE);
    }
    // The index moves on before the call, so a window opened inside this step gets the following
    // one.
    steps_[next_++](*window);
}

}  // namespace zet::test
