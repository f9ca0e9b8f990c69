// How long the window's event loop stands still while a page talks to a terminal, against zetsim with
// --pace on its pseudo-terminal (every byte takes its wire time at 115,200 bit/s), on the system clock.
//
// Two kinds of work, the longest waits a page has: the sector page's erase of 100 sectors (the erase,
// then 35 ms a sector and an identify after each, about 4 s) and a silent terminal (identify an address
// nobody answers: the exchange waits out its whole answer time). Each runs twice: called on the
// window's thread, as the pages once did (handling the window's events between two exchanges), and
// handed to the line's thread (LineWorker::run), as they do now. Meanwhile a 5 ms timer on the
// window's thread measures how late it fires.
//
// Output, one line a row: the work, where it ran, how long it took, and the longest time the event loop
// stood still (the timer's lateness). Goal on the line's thread: at most 50 ms. Exit status 1 when a
// row on the line's thread stood still longer.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <string>

#include "core/app/AppCore.h"
#include "core/pages/memory/SectorErase.h"
#include "core/protocol/ProtocolCatalogue.h"
#include "gui/shell/LineWorker.h"
#include "support/TestSupport.h"
#include "support/ZetsimProcess.h"

namespace {

using namespace zet;

constexpr int kTickMs = 5;               // the watching timer's interval
constexpr double kGoalMs = 50.0;         // the longest the window may stand still
constexpr std::uint8_t kFlashTerminal = 5;   // the scenario's 5.0 terminal
constexpr std::uint8_t kNobody = 200;        // an address no terminal answers
constexpr std::uint16_t kFirstSector = 1024;
constexpr std::uint16_t kLastSector = 1123;  // 100 sectors: 3.5 s of erasing
constexpr int kSilentExchanges = 3;

// Watches the window's event loop: the longest lateness of a kTickMs timer since start().
class LoopWatch {
public:
    LoopWatch() {
        timer_.setInterval(kTickMs);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const double now = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
            longest_ = std::max(longest_, now - last_ - kTickMs);
            last_ = now;
        });
    }
    void start() {
        longest_ = 0;
        clock_.start();
        last_ = 0;
        timer_.start();
    }
    // The longest time the loop stood still, counting up to now (a loop that never came back shows it).
    double stop() {
        const double now = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
        longest_ = std::max(longest_, now - last_ - kTickMs);
        timer_.stop();
        return std::max(0.0, longest_);
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    double last_ = 0;
    double longest_ = 0;
};

// The runner the sector page's erase gets. On the window's thread it handles the window's events
// between two exchanges, as the pages once did; on the line's thread there is nothing to handle.
class EventsBetweenExchanges final : public ForwardingUi {
public:
    EventsBetweenExchanges() : ForwardingUi(silent_) {}
    void processEvents() override {
        if (QThread::currentThread() == QCoreApplication::instance()->thread()) QCoreApplication::processEvents();
    }

private:
    SilentUi silent_;
};

struct Row {
    const char* work;
    std::function<bool()> exchange;  // true when it went as expected
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    test::TempDir dir;
    const std::filesystem::path scenario = dir.path() / "erase.json";
    test::writeFileBytes(scenario, R"({"terminals": [{"address": )" + std::to_string(kFlashTerminal) +
                                       R"(, "model": "5.0"}]})" + "\n");
    test::ZetsimProcess sim({"--pace", "--scenario", scenario.string()});
    if (sim.devicePath().empty()) {
        std::fprintf(stderr, "bench_window: zetsim did not start\n");
        return 2;
    }
    SystemClock clock;
    AppCore core(DataHome::inFolder(dir.path()), clock);
    core.g.portMap.set(1, sim.devicePath());
    core.g.receiveMode = 1;
    LineWorker line;

    const Row rows[] = {
        {"flash erase of 100 sectors",
         [&] {
             EventsBetweenExchanges ui;
             return eraseFlashSectors(core.operation(ui), kFlashTerminal, kFirstSector, kLastSector).result == 0;
         }},
        {"silent terminal, 3 exchanges",
         [&] {
             for (int i = 0; i < kSilentExchanges; ++i)
                 if (core.port.ReadIdentity(kNobody) == 0) return false;
             return true;
         }},
    };

    LoopWatch watch;
    bool withinGoal = true;
    std::printf("%-30s %-16s %10s %16s\n", "work", "runs on", "total_ms", "loop_stood_ms");
    for (const Row& row : rows) {
        for (const bool onLineThread : {false, true}) {
            // Each run opens the port where it talks, so each line is kept to one thread.
            const auto work = [&] {
                bool ok = core.port.OpenPort(1, kBaudIndex115200) == 0 && row.exchange();
                core.port.ClosePort();
                return ok;
            };
            QElapsedTimer total;
            watch.start();
            total.start();
            bool ok = false;
            if (onLineThread) {
                line.run([&] { ok = work(); });
            } else {
                ok = work();
            }
            const double totalMs = static_cast<double>(total.nsecsElapsed()) / 1e6;
            const double stood = watch.stop();
            std::printf("%-30s %-16s %10.0f %16.1f%s\n", row.work, onLineThread ? "line's thread" : "window's thread",
                        totalMs, stood, ok ? "" : "  (the exchange failed)");
            if (onLineThread && (stood > kGoalMs || !ok)) withinGoal = false;
        }
    }
    std::printf("goal: the window's loop never stands still over %.0f ms while the line's thread works\n", kGoalMs);
    return withinGoal ? 0 : 1;
}
