// zetctl record: the fast counter recording from the shell. The terminals of the list are prepared,
// recorded into a record file (a line whenever an input or a counter changed) until Ctrl-C or the
// given time, and put back as they were. The figures go to stderr once a second while it runs.

#include <unistd.h>

#include <iostream>
#include <memory>

#include "cli/Commands.h"
#include "cli/JsonText.h"
#include "core/pages/monitor/CounterRecording.h"

namespace zet::cli {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kMaxSeconds = 7 * 24 * 60 * 60;
constexpr auto kFiguresEvery = std::chrono::seconds(1);

struct RecordArgs {
    std::string file;
    int seconds = 0;  // 0: until Ctrl-C
};

// The session's runner, with the run's figures shown once a second between two cycles.
class RecordingUi final : public ForwardingUi {
public:
    // `started` is printed once, when the terminals are prepared and the recording begins. The figures
    // redraw their line on a terminal (`redraw`), and are a line each in a log or a pipe.
    RecordingUi(UiHooks& inner, const Clock& clock, std::ostream& out, std::string started, std::ostream& err,
                bool redraw)
        : ForwardingUi(inner), clock_(clock), out_(out), started_(std::move(started)), err_(err), redraw_(redraw) {}
    void watch(const CounterRecording* recording) { recording_ = recording; }

    void message(DialogKind kind, const std::string& title, const std::string& text) override {
        endLine();
        inner().message(kind, title, text);
    }
    void processEvents() override {
        inner().processEvents();
        if (!started_.empty()) {
            out_ << started_ << std::endl;
            started_.clear();
            nextFigures_ = clock_.now() + kFiguresEvery;
        }
        if (!recording_ || clock_.now() < nextFigures_) return;
        nextFigures_ = clock_.now() + kFiguresEvery;
        const RecordingFigures f = recording_->figures();
        err_ << (redraw_ ? "\r" : "") << "zetctl record: " << recordingElapsedText(f.elapsed) << "  cycles " << f.cycles
             << "  lines " << f.records << (redraw_ ? "" : "\n") << std::flush;
        lineOpen_ = redraw_;
    }

    void endLine() {
        if (lineOpen_) err_ << "\n";
        lineOpen_ = false;
    }

private:
    const Clock& clock_;
    std::ostream& out_;
    std::string started_;
    std::ostream& err_;
    bool redraw_;
    const CounterRecording* recording_ = nullptr;
    Clock::time_point nextFigures_{};
    bool lineOpen_ = false;
};

const char* endName(RecordingEnd end) {
    switch (end) {
    case RecordingEnd::NoFileName: return "no file name";
    case RecordingEnd::FileNotCreated: return "file not created";
    case RecordingEnd::PreparationFailed: return "preparation failed";
    case RecordingEnd::Stopped: return "stopped";
    case RecordingEnd::LineLost: return "line lost";
    case RecordingEnd::FileError: return "file error";
    }
    return "";
}

int runRecord(ZET50LowLevel& channels, ProjectGlobals& g, const std::vector<std::uint8_t>& addresses,
              const RecordArgs& args, bool json, UiHooks& sessionUi) {
    const std::string started =
        json ? jsonText(Json{{"command", "record"}, {"file", args.file}, {"event", "recording"}})
             : "recording into " + args.file + " (Ctrl-C stops and puts the terminals back)";
    RecordingUi ui(sessionUi, g.clock, std::cout, started, std::cerr, isatty(STDERR_FILENO) == 1);
    CounterRecording recording(channels, g, ui);
    ui.watch(&recording);
    std::optional<Clock::duration> limit;
    if (args.seconds > 0) limit = std::chrono::seconds(args.seconds);
    const RecordingResult result = recording.run(args.file, addresses, limit);
    ui.endLine();

    if (json) {
        std::cout << jsonText(Json{{"command", "record"},
                                   {"file", args.file},
                                   {"end", endName(result.end)},
                                   {"restored", result.restored},
                                   {"cycles", result.cycles},
                                   {"lines", result.records},
                                   {"elapsed_ms", result.elapsedMs}})
                  << std::endl;
    } else if (result.end != RecordingEnd::NoFileName && result.end != RecordingEnd::FileNotCreated) {
        std::cout << args.file << ": " << result.records << " record line(s), " << result.cycles << " cycle(s) in "
                  << result.elapsedMs << " ms" << std::endl;
    }
    if (!result.restored) std::cerr << "zetctl record: a terminal could not be put back as it was" << std::endl;
    return result.end == RecordingEnd::Stopped && result.restored ? kExitOk : kExitFailed;
}

}  // namespace

void addRecordCommand(CLI::App& app, CommandSet& set) {
    auto command = std::make_unique<Command>();
    command->name = "record";
    command->sub = app.add_subcommand(
        "record",
        "the fast counter recording over the channel: zero the terminals' counters, record their inputs and "
        "counters into FILE (a line whenever one changed) until Ctrl-C or --seconds, then put every terminal "
        "back as it was (press Ctrl-C once: a second one ends zetctl before the terminals are put back)");
    command->sub->add_option("ADDRS", command->addresses, "terminal addresses: 5, 1,3,5-9")->required();
    auto args = std::make_shared<RecordArgs>();
    command->sub->add_option("FILE", args->file, "the record file (*.dif), created or overwritten")->required();
    command->sub->add_option("--seconds", args->seconds, "how long to record; 0 records until Ctrl-C")
        ->check(CLI::Range(0, kMaxSeconds))
        ->capture_default_str();
    command->runChannelList = [args](ZET&, ZET50LowLevel& channels, ProjectGlobals& g, int,
                                     const std::vector<std::uint8_t>& addresses, bool json, UiHooks& ui) {
        return runRecord(channels, g, addresses, *args, json, ui);
    };
    set.commands.push_back(std::move(command));
}

}  // namespace zet::cli
