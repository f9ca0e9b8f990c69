// zetctl record: the fast counter recording from the shell. The terminals of the list are prepared,
// recorded into a record file (a line whenever an input or a counter changed) until Ctrl-C or the
// given time, and put back as they were. The figures go to stderr once a second while it runs.
// `record --restore FILE` puts back what a recording into FILE that was killed before its end left
// changed, from the state file it keeps beside FILE.

#include <unistd.h>

#include <iostream>
#include <memory>

#include "cli/Commands.h"
#include "cli/JsonText.h"
#include "core/pages/monitor/CounterRecording.h"
#include "core/pages/monitor/RecordingState.h"
#include "core/shell/SmallFile.h"

namespace zet::cli {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
// One week, 604800 seconds, the largest value --seconds accepts.
constexpr int kMaxSeconds = 7 * 24 * 60 * 60;
constexpr auto kFiguresEvery = std::chrono::seconds(1);

struct RecordArgs {
    std::string file;
    int seconds = 0;  // 0: until Ctrl-C
    std::string restore;  // --restore: the record file whose terminals are put back
};

// The session's runner, with the run's figures shown once a second between two cycles.
class RecordingUi final : public ForwardingUi {
public:
    // `started` is printed once, when the terminals are prepared and the recording begins. The figures
    // redraw their line on a terminal (`redraw`), and are a line each in a log or a pipe.
    RecordingUi(UiHooks& inner, const Clock& clock, std::ostream& out, std::string started, std::ostream& err,
                bool redraw)
        : ForwardingUi(inner), clock_(clock), out_(out), started_(std::move(started)), err_(err), redraw_(redraw) {}
    // The recording takes this object in its constructor, so the pointer back can only be set
    // afterwards. It is borrowed: the recording must live as long as processEvents may be called.
    void watch(const CounterRecording* recording) { recording_ = recording; }

    // Ends a redrawn figures line first, or the message would run on behind it.
    void message(DialogKind kind, const std::string& title, const std::string& text) override {
        endLine();
        inner().message(kind, title, text);
    }
    // The first call prints the start line and empties started_, which doubles as the "not printed
    // yet" mark. It also sets the first figures one second later.
    void processEvents() override {
        inner().processEvents();
        if (!started_.empty()) {
            out_ << started_ << std::endl;
            started_.clear();
            nextFigures_ = clock_.now() + kFiguresEvery;
        }
        if (!recording_ || clock_.now() < nextFigures_) return;
        // Counted from now, not from the time that was due: figures due at 2.0 s but shown at 3.4
        // s come next at 4.4 s, so a slow cycle causes no burst of late lines.
        nextFigures_ = clock_.now() + kFiguresEvery;
        const RecordingFigures f = recording_->figures();
        err_ << (redraw_ ? "\r" : "") << "zetctl record: " << recordingElapsedText(f.elapsed) << "  cycles " << f.cycles
             << "  lines " << f.records << (redraw_ ? "" : "\n") << std::flush;
        // A redrawn line has no line end yet; endLine writes it before other output.
        lineOpen_ = redraw_;
    }

    // Does nothing when no line is open, so it can be called again without leaving blank lines.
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
    case RecordingEnd::Ended: return "stopped";
    case RecordingEnd::LineLost: return "line lost";
    case RecordingEnd::FileError: return "file error";
    }
    return "";
}

int runRecord(const OperationContext& ctx, const std::vector<std::uint8_t>& addresses, const RecordArgs& args,
              bool json) {
    ProjectGlobals& g = ctx.g;
    UiHooks& sessionUi = ctx.ui;
    const std::string started =
        json ? jsonText(Json{{"command", "record"}, {"file", args.file}, {"event", "recording"}})
             : "recording into " + args.file + " (Ctrl-C stops and puts the terminals back)";
    RecordingUi ui(sessionUi, g.clock, std::cout, started, std::cerr, isatty(STDERR_FILENO) == 1);
    CounterRecording recording(ctx.withUi(ui));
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
    return result.end == RecordingEnd::Ended && result.restored ? kExitOk : kExitFailed;
}

// The terminals of the state file beside `recordFile` as an address list ("7,9"); throws the reason
// it cannot be read as the option's error, so the command line is refused before the port is opened.
std::string stateAddresses(const std::string& recordFile) {
    const std::string state = recordingStateFile(recordFile).string();
    const SmallFileText read = readSmallFile(state);
    if (!read.problem.empty())
        throw CLI::ValidationError("--restore", state + ": " + (read.missing ? "no such file: nothing is left to put back" : read.problem));
    std::string error;
    const std::optional<RecordingState> parsed = parseRecordingState(read.bytes, error);
    if (!parsed) throw CLI::ValidationError("--restore", state + ": " + error);
    if (parsed->terminals.empty()) throw CLI::ValidationError("--restore", state + ": lists no terminal to put back");
    std::string list;
    for (const RecordingTerminal& t : parsed->terminals) list += (list.empty() ? "" : ",") + std::to_string(t.address);
    return list;
}

int runRestore(const OperationContext& ctx, const RecordArgs& args, bool json) {
    ProjectGlobals& g = ctx.g;
    CounterRecording recording(ctx);
    const RecordingRestoreResult result = recording.restoreFrom(args.restore);
    if (!result.problem.empty()) {
        std::cerr << "zetctl record: " << result.problem << std::endl;
        return kExitFailed;
    }
    if (result.recordedPort != g.comPortNumber)
        std::cerr << "zetctl record: the recording ran on COM" << result.recordedPort << "; putting back on COM"
                  << g.comPortNumber << " as asked" << std::endl;
    const std::string state = recordingStateFile(args.restore).string();
    for (int address : result.restored) {
        if (json) std::cout << Json{{"command", "record"}, {"address", address}, {"restored", true}}.dump() << std::endl;
        else std::cout << "ZET " << address << "  put back as it was before the recording" << std::endl;
    }
    for (int address : result.notRestored) {
        if (json) std::cout << Json{{"command", "record"}, {"address", address}, {"restored", false}}.dump() << std::endl;
        else std::cout << "ZET " << address << "  could not be put back; " << state << " keeps its values" << std::endl;
    }
    if (!result.stateUpdated) std::cerr << "zetctl record: cannot update " << state << std::endl;
    return result.notRestored.empty() && result.stateUpdated ? kExitOk : kExitFailed;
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
    CLI::Option* addrs = command->sub->add_option("ADDRS", command->addresses, "terminal addresses: 5, 1,3,5-9");
    auto args = std::make_shared<RecordArgs>();
    CLI::Option* file = command->sub->add_option(
        "FILE", args->file, "the record file (*.dif), created or replaced (written beside it until its first line)");
    CLI::Option* seconds = command->sub->add_option("--seconds", args->seconds, "how long to record; 0 records until Ctrl-C")
                               ->check(CLI::Range(0, kMaxSeconds))
                               ->capture_default_str();
    Command* self = command.get();
    command->sub
        ->add_option("--restore", args->restore,
                     "put back the terminals of a recording into FILE that ended before it could (killed), from "
                     "the state file FILE.restore beside it")
        ->excludes(addrs)
        ->excludes(file)
        ->excludes(seconds)
        ->each([self](const std::string& recordFile) { self->addresses = stateAddresses(recordFile); });
    command->validate = [self, args]() -> std::string {
        if (args->restore.empty() && (args->file.empty() || self->addresses.empty()))
            return "give ADDRS and FILE, or --restore FILE";
        return terminalListProblem(self->addresses);
    };
    command->runChannelList = [args](ZET& port, ZET50LowLevel& channels, ProjectGlobals& g, int,
                                     const std::vector<std::uint8_t>& addresses, bool json, UiHooks& ui) {
        if (!args->restore.empty()) return runRestore({port, channels, g, ui}, *args, json);
        return runRecord({port, channels, g, ui}, addresses, *args, json);
    };
    set.commands.push_back(std::move(command));
}

}  // namespace zet::cli
