// zetctl linetest: the network test page's work from the shell. The terminals of the list are polled
// over the low-level channel pass after pass for a while; each terminal's state and figures are shown
// as they go (redrawn in place on a terminal, a line a second otherwise), then once more as a table or
// as JSON objects. The error percentages can be recorded to a file as the page records them.

#include <unistd.h>

#include <iostream>
#include <memory>
#include <sstream>

#include "cli/commands/Groups.h"
#include "cli/JsonText.h"
#include "core/command/ZET.h"
#include "core/pages/network/NetTestDevreyeAlma2.h"
#include "core/shell/ControlEscape.h"
#include "core/shell/UDil.h"

namespace zet::cli {

namespace {

using Json = nlohmann::ordered_json;

// One day, 86400 s: the upper bound of both --seconds and --period.
constexpr int kMaxSeconds = 24 * 60 * 60;
// Throttles the in-place redraw only; the line-by-line output compares whole seconds instead.
constexpr auto kLiveRefresh = std::chrono::seconds(1);

// Characters a UTF-8 text takes on the screen (every code point as one).
std::size_t widthOf(const std::string& text) {
    std::size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx, so only the other bytes are counted: the
    // two bytes C4 B1 of a dotless i add 1. The unsigned char keeps bytes above 0x7F from turning
    // negative.
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

std::string padRight(const std::string& text, std::size_t width) {
    const std::size_t w = widthOf(text);
    // A text that already fills the width is returned whole, never cut; the test also keeps width
    // - w, which is unsigned, from wrapping round to a huge count.
    return w >= width ? text : text + std::string(width - w, ' ');
}

std::string padLeft(const std::string& text, std::size_t width) {
    const std::size_t w = widthOf(text);
    return w >= width ? text : std::string(width - w, ' ') + text;
}

std::string statusOf(const NetTestRow& row) { return row.status.empty() ? "-" : row.status; }

std::string countersText(const NetTestRow& row) {
    std::string text;
    // A counter without a value keeps its place as a dash, so 12, nothing, 0 reads "12 - 0".
    for (const auto& c : row.counters) text += (text.empty() ? "" : " ") + (c ? std::to_string(*c) : "-");
    return text;
}

std::string inputsText(const NetTestRow& row) {
    std::string text;
    // Presence is tested before the value: an input without one shows "-", which is not the same
    // as OFF.
    for (const auto& i : row.inputs) text += (text.empty() ? "" : " ") + std::string(!i ? "-" : *i ? "ON" : "OFF");
    return text;
}

// One terminal while the test runs, short enough for one line of an 80-column terminal.
std::string liveLine(const NetTestRow& row) {
    std::ostringstream line;
    // With every field within its width the line takes 77 columns. The in-place redraw counts one
    // screen line per row, so a line that wraps would throw its cursor movement off.
    line << "ZET " << padLeft(std::to_string(row.address), 3) << "  " << padRight(statusOf(row), 28) << " received "
         << padLeft(std::to_string(row.received), 6) << "  damaged " << padLeft(std::to_string(row.damaged), 5) << "  "
         << padLeft(row.percentage, 6) << "%";
    return line.str();
}

// The running lines: at most one refresh a second, none with JSON.
class LiveView {
public:
    // Keeps references to the clock and the stream, so both must outlive the view. JSON output
    // silences the view even when in-place drawing is asked for.
    LiveView(const Clock& clock, const LineTestOutput& output)
        : clock_(clock), out_(output.out), inPlace_(output.liveInPlace), quiet_(output.json), begin_(clock.now()) {}

    // May be called as often as the caller likes, since both modes do their own throttling. In
    // place, the block is redrawn at most once per kLiveRefresh; otherwise a set of lines is added
    // when a new whole second has begun.
    void show(const std::vector<NetTestRow>& rows) {
        if (quiet_) return;
        const auto now = clock_.now();
        if (inPlace_) {
            if (drawn_ && now - lastDrawn_ < kLiveRefresh) return;
            // Back to the first line of the block drawn last time, each line cleared before it is drawn.
            if (drawn_ && !rows.empty()) out_ << "\033[" << rows.size() << "A";
            // Each row ends in a newline, which leaves the cursor just below the block. Moving up
            // by the row count therefore finds the first line only while the number of rows stays
            // the same and nothing else is printed in between.
            for (const NetTestRow& row : rows) out_ << "\r\033[K" << liveLine(row) << "\n";
            out_ << std::flush;
            drawn_ = true;
            lastDrawn_ = now;
            return;
        }
        // The cast drops fractions and lastSecond_ starts at 0, so nothing is printed during the
        // first second. Calls at 0.9, 1.2, 1.9 and 4.0 s print at 1.2 and 4.0; seconds 2 and 3 are
        // not made up for.
        const auto second = std::chrono::duration_cast<std::chrono::seconds>(now - begin_).count();
        if (second <= lastSecond_) return;
        lastSecond_ = second;
        for (const NetTestRow& row : rows) out_ << padLeft(std::to_string(second), 4) << "s  " << liveLine(row) << "\n";
        out_ << std::flush;
    }

private:
    const Clock& clock_;
    std::ostream& out_;
    bool inPlace_;
    bool quiet_;
    Clock::time_point begin_;
    // While false, the first block is drawn at once and without moving the cursor up; lastDrawn_
    // means nothing until it is set.
    bool drawn_ = false;
    Clock::time_point lastDrawn_{};
    long long lastSecond_ = 0;
};

void printJson(const std::vector<NetTestRow>& rows, bool osd, std::ostream& out) {
    for (const NetTestRow& row : rows) {
        Json counters = Json::array(), inputs = Json::array();
        // Json() is null. Missing counters and inputs stay in the arrays as null, so a value's
        // index still tells which one it is.
        for (const auto& c : row.counters) counters.push_back(c ? Json(*c) : Json());
        for (const auto& i : row.inputs) inputs.push_back(i ? Json(*i) : Json());
        // The percentage is held as text and turned into a JSON number here; std::stod throws if
        // the text does not begin with a number.
        Json object{{"command", "linetest"},
                    {"address", row.address},
                    {"answered", row.answered},
                    {"status", row.status},
                    {"received", row.received},
                    {"damaged", row.damaged},
                    {"errorPercent", std::stod(row.percentage)},
                    {"counters", counters},
                    {"inputs", inputs},
                    {"clock", row.dateTime}};
        if (osd) object["osdVersion"] = row.osdVersion;
        out << jsonText(object) << "\n";
    }
    out << std::flush;
}

void printTable(const std::vector<NetTestRow>& rows, bool osd, std::ostream& out) {
    std::vector<std::string> header{"address", "status", "received", "damaged", "error%", "counters 1-5",
                                    "inputs 1-5", "clock"};
    if (osd) header.push_back("OSD version");
    // Numbers are right-aligned, texts left-aligned.
    const std::vector<bool> numeric{true, false, true, true, true, false, false, false, false};
    // The header goes in as the first row, so that it takes part in the column widths and is
    // printed by the same loop.
    std::vector<std::vector<std::string>> cells{header};
    for (const NetTestRow& row : rows) {
        // The order must match that of the header and of the numeric flags, as the columns are
        // paired by index alone.
        std::vector<std::string> line{std::to_string(row.address),
                                      statusOf(row),
                                      std::to_string(row.received),
                                      std::to_string(row.damaged),
                                      row.percentage,
                                      countersText(row),
                                      inputsText(row),
                                      row.dateTime.empty() ? "-" : row.dateTime};
        // The version text came from the terminal: its control characters must not drive the screen.
        if (osd) line.push_back(row.osdVersion.empty() ? "-" : escapeControls(row.osdVersion));
        cells.push_back(std::move(line));
    }
    // Widths need a pass of their own over the cells before anything is printed. They are counted
    // in screen characters, not bytes, so non-ASCII status texts stay aligned.
    std::vector<std::size_t> widths(header.size(), 0);
    for (const auto& line : cells)
        for (std::size_t c = 0; c < line.size(); ++c) widths[c] = std::max(widths[c], widthOf(line[c]));
    for (const auto& line : cells) {
        std::string text;
        for (std::size_t c = 0; c < line.size(); ++c) {
            const bool last = c + 1 == line.size();
            // The last column, when left-aligned, is not padded, which spares the lines trailing
            // blanks.
            text += numeric[c] ? padLeft(line[c], widths[c]) : last ? line[c] : padRight(line[c], widths[c]);
            if (!last) text += "  ";
        }
        out << text << "\n";
    }
    out << std::flush;
}

}  // namespace

// Runs the test from opening to exit status. Results go to output.out and messages to output.err,
// so JSON on standard output stays parseable.
ExitStatus runLineTest(ZET& port, ZET50LowLevel& channels, ProjectGlobals& g, const std::vector<std::uint8_t>& addresses,
                       const LineTestArgs& args, const LineTestOutput& output, UiHooks& ui) {
    std::ostream& err = output.err;
    // The test is given no address list as an argument; the addresses reach it through the
    // globals, so they are set before it is built.
    g.targetList.addresses = addresses;
    NetworkTest test(channels, g);
    if (!test.start(port)) {
        err << "zetctl: " << g.text(UDil::sCanNotOpen) << ": " << test.failure() << std::endl;
        test.close();
        return kExitFailed;
    }
    test.setOsdTest(args.osd);

    // The file is made before the first pass, so that a wrong path costs no test.
    NetTestRecording recording(g);
    // Without --record, start is skipped but record and stop are still called below, so both must
    // accept a recording that was never started.
    if (!args.record.empty() && !recording.start(args.record, std::chrono::seconds(args.period), test.rows())) {
        err << "zetctl linetest: cannot create " << args.record << ": " << recording.problem() << std::endl;
        test.close();
        return kExitFailed;
    }

    NetTestTicker ticker(g.clock);
    LiveView live(g.clock, output);
    const Clock::time_point begin = g.clock.now();
    // With --seconds 0 the end equals the beginning, so the check after the first pass ends the
    // loop.
    const Clock::time_point end = begin + std::chrono::seconds(args.seconds);
    bool lost = false;
    // At least one pass; Ctrl-C ends the test after the current terminal.
    while (!ui.stopRequested()) {
        ticker.update(test);
        test.runPass(ui, [&](std::size_t) { live.show(test.rows()); });
        recording.record(test.rows());
        live.show(test.rows());
        // Checked after the pass has been recorded and shown, so the last pass counts too. The
        // lost flag is assigned in the first operand, which is evaluated every time. Time is
        // looked at only between passes, so a test can overrun by up to a pass.
        if ((lost = test.lineLost()) || ui.stopRequested() || g.clock.now() >= end) break;
        g.clock.sleepFor(NetTestTicker::kPassPause);
    }
    const auto ran = std::chrono::duration_cast<std::chrono::seconds>(g.clock.now() - begin).count();
    recording.stop();
    // The rows are still read below, so they must survive the close.
    test.close();

    if (output.json)
        printJson(test.rows(), args.osd, output.out);
    else
        printTable(test.rows(), args.osd, output.out);

    // A lost line takes precedence over the Ctrl-C message. Ctrl-C alone does not fail the
    // command, but a silent terminal or a failed record does.
    ExitStatus status = kExitOk;
    if (lost) {
        err << "zetctl linetest: " << LineLostText(g, g.comPortNumber) << "; test stopped" << std::endl;
        status = kExitFailed;
    } else if (ui.stopRequested()) {
        err << "zetctl linetest: stopped by Ctrl-C after " << ran << " s" << std::endl;
    }
    std::string silent;
    for (const NetTestRow& row : test.rows())
        if (!row.answered) silent += (silent.empty() ? "" : ", ") + std::to_string(row.address);
    if (!silent.empty()) {
        err << "zetctl linetest: no answer from " << silent << std::endl;
        status = kExitFailed;
    }
    if (!args.record.empty()) {
        if (recording.writeFailed()) {
            err << "zetctl linetest: writing " << args.record << " failed: " << recording.problem() << std::endl;
            status = kExitFailed;
        } else {
            err << "zetctl linetest: " << args.record << ": " << recording.linesWritten() << " record line(s) written"
                << std::endl;
        }
    }
    return status;
}

void addLineTestCommand(CLI::App& app, CommandSet& set) {
    Command& command = addCommand(app, set, "linetest", "linetest",
                                  "the network test over the channel: poll terminals pass after pass and show per "
                                  "terminal its state, the exchanges received and damaged, the error percentage, "
                                  "counters, inputs and clock",
                                  anyAddresses());
    // Shared with the lambdas below, because the option parser writes into these fields and the
    // command reads them after this function has returned.
    auto args = std::make_shared<LineTestArgs>();
    command.sub->add_option("--seconds", args->seconds, "how long to test; 0 runs a single pass")
        ->check(CLI::Range(0, kMaxSeconds))
        ->capture_default_str();
    command.sub->add_flag("--osd", args->osd, "drive each terminal's OSD display unit with the test screen");
    command.sub->add_option("--record", args->record,
                             "record the error percentages to this file (code page 1254, CR LF)");
    CLI::Option* period =
        command.sub
            ->add_option("--period", args->period, "seconds between two record lines (with --record)")
            ->check(CLI::Range(NetTestRecording::kMinPeriodSeconds, kMaxSeconds))
            ->capture_default_str();
    command.validate = [args, period] {
        // The count tells whether --period was typed; its value cannot, as it has a default. An
        // empty string means no objection.
        return period->count() > 0 && args->record.empty() ? std::string("--period needs --record") : std::string();
    };
    command.runLine = [args](Session& session, const std::vector<std::uint8_t>& addresses, const Printer& printer) {
        // Redirected output is no terminal, so it gets plain lines without cursor sequences.
        const LineTestOutput output{printer.out, printer.err, printer.json, isatty(STDOUT_FILENO) == 1};
        return runLineTest(session.port(), session.channels(), session.globals(), addresses, *args, output,
                           session.ui());
    };
}

}  // namespace zet::cli
