#pragma once
// The line's own thread. Every exchange the window's pages make runs here as a job, one job at a time,
// so two exchanges never overlap and the window's thread never waits on the line: while a job runs, the
// window goes on handling its events (repaints, Stop, a notice left open), and the job hands whatever it
// shows or asks to the window (inWindow) and reads Stop from a flag.
//
// The rule: the window's thread never calls the serial line, the command interface or the channel; it
// hands that work to run() or call(). Operations stay as they are (Qt-free, on whatever thread runs
// them); zetctl runs them on its own thread.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

namespace zet {

class LineWorker {
public:
    LineWorker();
    // Ends the thread once the jobs already given have run.
    ~LineWorker();
    LineWorker(const LineWorker&) = delete;
    LineWorker& operator=(const LineWorker&) = delete;

    // Runs `job` on the line's thread and returns once it has. Meanwhile the calling thread, the
    // window's, handles its events in a local event loop, so the window stays live and a click on Stop
    // reaches the job's flag. Called on the line's thread itself (a job that calls back), the job runs
    // at once. Jobs given from several places run one after the other, in the order given.
    void run(const std::function<void()>& job);

    // run() for a job with a result.
    template <class F>
    auto call(F&& f) -> std::invoke_result_t<F&> {
        using Result = std::invoke_result_t<F&>;
        if constexpr (std::is_void_v<Result>) {
            run(std::forward<F>(f));
        } else {
            std::optional<Result> result;
            run([&] { result.emplace(f()); });
            return std::move(*result);
        }
    }

    // True on the line's thread.
    bool onLineThread() const { return std::this_thread::get_id() == thread_.get_id(); }
    // True while a job runs or waits.
    bool busy() const;

private:
    void serve();

    struct Job {
        std::function<void()> work;
        std::function<void()> finished;  // once the worker counts it done: it tells the one who waits
    };

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool running_ = false;   // a job is being run
    bool stopping_ = false;
    std::thread thread_;     // last: it starts serving once everything above is there
};

// Runs `f` on the window's thread and returns once it has: how a job shows something, asks something or
// reads what the window holds. On the window's thread it runs at once.
void inWindow(const std::function<void()>& f);

// inWindow() for a call with a result.
template <class F>
auto fromWindow(F&& f) -> std::invoke_result_t<F&> {
    std::optional<std::invoke_result_t<F&>> result;
    inWindow([&] { result.emplace(f()); });
    return std::move(*result);
}

}  // namespace zet
