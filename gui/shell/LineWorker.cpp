#include "gui/shell/LineWorker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QThread>

#include <deque>
#include <memory>

namespace zet {

namespace {

// Calls waiting for the window's thread. They go through a queue of our own, under a standard mutex,
// and the window is only woken to drain it: what the call carries passes from thread to thread under
// that mutex, which the thread sanitizer sees (it does not see the locks inside the toolkit).
std::mutex windowMutex;
std::deque<std::function<void()>> windowCalls;

void drainWindowCalls() {
    std::deque<std::function<void()>> calls;
    {
        std::lock_guard lock(windowMutex);
        calls.swap(windowCalls);
    }
    for (std::function<void()>& call : calls) call();
}

// Wakes the window's thread to drain the queue. The event it is sent carries nothing and is never
// looked at (customEvent is called for it by the toolkit), so nothing of ours crosses the threads
// outside the queue's mutex.
class WindowWaker final : public QObject {
protected:
    void customEvent(QEvent*) override { drainWindowCalls(); }
};

// Made on the window's thread (by the first LineWorker), where it lives for the program's run.
WindowWaker* windowWaker = nullptr;

// Queues `call` for the window's thread without waiting for it.
void postToWindow(std::function<void()> call) {
    {
        std::lock_guard lock(windowMutex);
        windowCalls.push_back(std::move(call));
    }
    QCoreApplication::postEvent(windowWaker, new QEvent(QEvent::User));
}

bool onWindowThread(QCoreApplication* app) { return app == nullptr || QThread::currentThread() == app->thread(); }

// How many inWindow() calls the window serves now for a line's thread that waits for them (window's
// thread only).
int servingWaitingLine = 0;

// What run() and its job share: the job's end, and the window's loop that waits for it (touched on the
// window's thread only).
struct RunState {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    QEventLoop* loop = nullptr;
};

}  // namespace

LineWorker::LineWorker() : thread_([this] { serve(); }) {
    // Reachable for the program's run, so never a leak.
    if (windowWaker == nullptr && QCoreApplication::instance() != nullptr) windowWaker = new WindowWaker;
}

LineWorker::~LineWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

bool LineWorker::busy() const {
    std::lock_guard lock(mutex_);
    return running_ || !jobs_.empty();
}

void LineWorker::run(const std::function<void()>& job) {
    if (onLineThread()) {
        job();
        return;
    }
    if (servingWaitingLine > 0) {
        // The line's thread waits for this very call to end, so the job could never start there. It
        // runs here instead, while the line's thread stands still: a fault of the page (a window call
        // made from a job asked for the line again), which the lines' thread check reports.
        job();
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    auto state = std::make_shared<RunState>();
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({[&job] { job(); }, [state, app] {
                             {
                                 std::lock_guard lock(state->mutex);
                                 state->done = true;
                             }
                             state->ended.notify_all();
                             // Ends the window's loop below, however soon the job was done.
                             if (app != nullptr)
                                 postToWindow([state] {
                                     if (state->loop != nullptr) state->loop->quit();
                                 });
                         }});
    }
    wake_.notify_one();
    if (app != nullptr) {
        QEventLoop loop;
        state->loop = &loop;
        loop.exec();
        state->loop = nullptr;
    }
    // A loop that could not run (the application's own loop has ended, at exit) leaves the job to be
    // waited for here.
    std::unique_lock lock(state->mutex);
    state->ended.wait(lock, [&state] { return state->done; });
}

void LineWorker::serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        running_ = true;
        lock.unlock();
        job.work();
        lock.lock();
        running_ = false;
        // Told once the worker is idle again, so that whoever waited finds it so.
        lock.unlock();
        job.finished();
        lock.lock();
    }
}

void inWindow(const std::function<void()>& f) {
    if (onWindowThread(QCoreApplication::instance())) {
        f();
        return;
    }
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    postToWindow([&] {
        ++servingWaitingLine;
        f();
        --servingWaitingLine;
        std::lock_guard lock(mutex);
        done = true;
        ended.notify_one();
    });
    std::unique_lock lock(mutex);
    ended.wait(lock, [&done] { return done; });
}

}  // namespace zet
