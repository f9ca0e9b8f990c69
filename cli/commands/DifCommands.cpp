/*
 * Turns a recorded file of terminal inputs and counters into CSV or a PDF graph. Parsing the
 * command line fills one shared DifArgs, and runDif passes it to runCsv or runPlot, whichever
 * subcommand was parsed. Both call openRecording, which gives back the file with the wanted
 * terminal found, or a failed status whose message is already on err. Damage past the header does
 * not stop the output: the samples that were read are written first, and corruptionStatus then
 * reports the damage and turns the exit status into a failure.
 */
#include "cli/commands/DifCommands.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>

#include <array>
#include <memory>
#include <sstream>
#include <streambuf>

#include "cli/commands/Groups.h"
#include "core/pages/monitor/DiGraph.h"
#include "core/shell/ControlEscape.h"
#include "core/shell/OutputFile.h"
#include "paint/DiGraphPaint.h"

namespace zet::cli {

namespace {

// A stream into a file written whole: what the stream takes goes to the file in pieces, so a long
// recording's CSV never stands in memory at once.
class WholeFileBuffer final : public std::streambuf {
public:
    // The whole array is the put area, so overflow() runs once 64 KiB are pending. Destroying a
    // streambuf does not flush it: flushed() must be called before the file is committed, or the
    // last piece is lost.
    explicit WholeFileBuffer(WholeFile& file) : file_(file) { setp(piece_.data(), piece_.data() + piece_.size()); }
    bool flushed() { return sync() == 0; }

protected:
    // Runs when the put area is full: sync() hands it to the file and resets the pointers, which
    // makes room for c at the start. An eof argument asks for a flush alone. Returning eof after a
    // failed write makes the ostream set badbit, so later output is dropped.
    int_type overflow(int_type c) override {
        if (sync() != 0) return traits_type::eof();
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }
    // setp() moves the write position back but leaves the bytes in place, so the view stays valid
    // for the write. The area is emptied even if that write fails.
    int sync() override {
        const std::string_view bytes(pbase(), static_cast<std::size_t>(pptr() - pbase()));
        setp(piece_.data(), piece_.data() + piece_.size());
        return file_.write(bytes) ? 0 : -1;
    }

private:
    static constexpr std::size_t kPiece = 64 * 1024;
    WholeFile& file_;
    std::array<char, kPiece> piece_{};
};

const char* stateText(DifSample::State state) {
    switch (state) {
        case DifSample::State::Answered: return "ok";
        case DifSample::State::NoAnswer: return "no answer";
        case DifSample::State::Missing: break;
    }
    return "absent";
}

// The addresses are text from the file, so control characters are escaped before they are printed.
std::string terminalList(const DifFile& file) {
    std::string list;
    for (const DifTerminal& t : file.terminals) list += (list.empty() ? "" : ", ") + escapeControls(t.addressText);
    return list.empty() ? "none" : list;
}

// The file read and its terminal found, or the exit status and the reason on `err`.
struct Opened {
    DifFile file;
    // Non-null exactly when status is kExitOk. It comes from a lookup in `file`, so use it only
    // while this Opened lives.
    const DifTerminal* terminal = nullptr;
    ExitStatus status = kExitOk;
    std::string overlongLine;  // " (line N is longer than ... bytes)" when such a line ended the data
};

Opened openRecording(const DifArgs& args, std::ostream& err) {
    Opened opened;
    DifReadError error{};
    FileProblem problem;
    opened.file = readDifFile(args.file, error, problem);
    if (error != DifReadError::None) {
        err << "zetctl dif: cannot open " << args.file << ": " << fileProblemText(problem) << "\n";
        opened.status = kExitFailed;
        return opened;
    }
    if (problem.any()) opened.overlongLine = " (" + fileProblemText(problem) + ")";
    // Corruption is fatal here only when no terminal is known; otherwise the run goes on and
    // corruptionStatus reports it after the output.
    if (opened.file.corrupted && opened.file.terminals.empty()) {
        err << "zetctl dif: " << args.file << " is corrupted: its header names no terminal" << opened.overlongLine
            << "\n";
        opened.status = kExitFailed;
        return opened;
    }
    opened.terminal = opened.file.terminal(args.address);
    if (!opened.terminal) {
        err << "zetctl dif: terminal " << args.address << " is not in " << args.file << " (terminals: "
            << terminalList(opened.file) << ")\n";
        opened.status = kExitFailed;
    }
    return opened;
}

// The damage found past the header: said on `err`, what came before it was still used.
ExitStatus corruptionStatus(const Opened& opened, const DifArgs& args, std::ostream& err) {
    if (!opened.file.corrupted) return kExitOk;
    if (opened.file.closingMissing && !opened.terminal->brokenField) {
        err << "zetctl dif: " << args.file << " is corrupted: it has no closing line (Cevrim:); its "
            << opened.terminal->samples.size() << " data lines were used\n";
        return kExitFailed;
    }
    err << "zetctl dif: " << args.file << " is corrupted after data line " << opened.terminal->samples.size()
        << opened.overlongLine << "; the lines before it were used\n";
    return kExitFailed;
}

ExitStatus runCsv(const DifArgs& args, std::ostream& out, std::ostream& err) {
    const Opened opened = openRecording(args, err);
    if (opened.status != kExitOk) return opened.status;
    if (args.out.empty()) {
        writeDifCsv(opened.file, *opened.terminal, args.zet21, out);
    } else {
        // Written beside the path and renamed over it once whole; a FIFO, a device or a link there is refused.
        WholeFile file(args.out);
        WholeFileBuffer buffer(file);
        std::ostream stream(&buffer);
        if (file.good()) writeDifCsv(opened.file, *opened.terminal, args.zet21, stream);
        // Flushing comes first because the tail of the CSV is still in the buffer; if it fails,
        // commit() is not called.
        if (!buffer.flushed() || !file.commit()) {
            err << "zetctl dif: cannot write " << args.out << ": " << file.problem() << "\n";
            return kExitFailed;
        }
    }
    return corruptionStatus(opened, args, err);
}

ExitStatus runPlot(const DifArgs& args, std::uint8_t languageIndex, std::ostream& err) {
    DiOptions options;
    // Checked before the file is opened, so a bad list gives kExitUsage even when the file is
    // missing too.
    if (!parseDifInputs(args.inputs, options.inputs)) {
        err << "zetctl dif plot: --inputs takes input numbers 1..5 separated by commas, not " << args.inputs << "\n";
        return kExitUsage;
    }
    options.unit = args.unit;
    options.zet21 = args.zet21;
    options.counters = args.counters;
    const Opened opened = openRecording(args, err);
    if (opened.status != kExitOk) return opened.status;

    // The PDF is painted without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt refers to argc and argv for as long as the application object exists, so they are locals
    // declared before it. The platform variable has to be set by then, since the constructor reads
    // it.
    int argc = 1;
    char name[] = "zetctl";
    char* argv[] = {name, nullptr};
    const QGuiApplication application(argc, argv);

    const DiGraph graph = buildDiGraph(opened.file, *opened.terminal, options);
    QStringList inputs;
    for (const DiTrace& trace : graph.traces) inputs << QStringLiteral("DI%1").arg(trace.input);
    QString title = QString::fromStdString(args.file) + "\nZET " + QString::number(args.address) + "   " +
                    inputs.join(QStringLiteral(", "));
    if (opened.file.closing)
        title += "   " + QString::fromStdString(periodText(languageIndex, *opened.file.closing));
    QString error;
    if (!writeDiGraphPdf(QString::fromStdString(args.pdf), graph, options.unit, title, error)) {
        err << "zetctl dif: " << error.toStdString() << "\n";
        return kExitFailed;
    }
    return corruptionStatus(opened, args, err);
}

}  // namespace

// "1,3" sets elements 0 and 2; a repeated number changes nothing. Empty text, an empty item
// between commas, a space or "12" gives false, and `inputs` may then be partly filled.
bool parseDifInputs(const std::string& text, std::array<bool, 5>& inputs) {
    inputs = {false, false, false, false, false};
    std::stringstream items(text);
    std::string item;
    bool any = false;
    while (std::getline(items, item, ',')) {
        if (item.size() != 1 || item[0] < '1' || item[0] > '5') return false;
        inputs[static_cast<std::size_t>(item[0] - '1')] = true;
        any = true;
    }
    return any;
}

void writeDifCsv(const DifFile& file, const DifTerminal& terminal, bool zet21, std::ostream& out) {
    out << "time,state,inputs,DI1,DI2,DI3,DI4,DI5,counter1,counter2,counter3,counter4,counter5\n";
    // Times belong to the file and samples to the terminal, so the loop ends with the shorter
    // list.
    for (std::size_t line = 0; line < terminal.samples.size() && line < file.times.size(); ++line) {
        const DifSample& sample = terminal.samples[line];
        out << difIsoTime(file.times[line]) << "," << stateText(sample.state);
        if (sample.state != DifSample::State::Answered) {
            // Thirteen columns in the header less time and state leave eleven empty ones, so the
            // row keeps its width.
            out << ",,,,,,,,,,,\n";
            continue;
        }
        const std::uint32_t raw = static_cast<std::uint32_t>(sample.inputs);
        // DI1 is the lowest bit: inputs 5 (binary 101) gives 1,0,1,0,0 without --zet21. The
        // reordering affects the DI columns alone; the inputs column keeps the recorded value.
        const std::uint32_t bits = zet21 ? zet21InputOrder(raw) : raw;
        out << "," << sample.inputs;
        for (int n = 0; n < kDiInputs; ++n) out << "," << ((bits >> n) & 1u);
        for (std::int32_t counter : sample.counters) out << "," << counter;
        out << "\n";
    }
}

DifArgs& addDifCommands(CLI::App& app, CommandSet& set) {
    // CLI11 writes parsed values through references into this object, and both commands' handlers
    // hold a share of it. The returned reference is valid while one of those handlers exists.
    auto shared = std::make_shared<DifArgs>();
    DifArgs& args = *shared;
    CLI::App* dif = commandGroup(app, "dif", "record files of the fast counter recording (*.dif)");
    // No port is opened; the texts are in the language of --lang.
    const auto run = [shared, &app](Session&, const std::vector<std::uint8_t>&, const Printer& printer) {
        // Looked up when the command runs, because --lang has no value until parsing is done.
        // Index 1 is English; a missing option or another value gives 0.
        const CLI::Option* lang = app.get_option_no_throw("--lang");
        const bool english = lang && lang->count() > 0 && lang->as<std::string>() == "en";
        return runDif(*shared, english ? 1 : 0, printer.out, printer.err);
    };
    Command& csv = addCommand(*dif, set, "dif csv", "csv", "one terminal's data lines as CSV", noAddresses());
    csv.needs = LineNeeds::Nothing;
    csv.runLine = run;
    args.csv = csv.sub;
    args.csv->add_option("FILE", args.file, "the record file")->required();
    args.csv->add_option("ADDR", args.address, "the terminal's address")->required();
    args.csv->add_option("OUT", args.out, "the CSV file (standard output without it)");
    args.csv->add_flag("--zet21", args.zet21, "a 2.1 terminal: DI1..DI5 in its wiring order");

    Command& plot = addCommand(*dif, set, "dif plot", "plot",
                               "the DI graph of one terminal into a PDF, as the page prints it", noAddresses());
    plot.needs = LineNeeds::Nothing;
    plot.runLine = run;
    args.plot = plot.sub;
    args.plot->add_option("FILE", args.file, "the record file")->required();
    args.plot->add_option("ADDR", args.address, "the terminal's address")->required();
    args.plot->add_option("--pdf", args.pdf, "the PDF file to write")->required();
    args.plot->add_option("--inputs", args.inputs, "the inputs to draw, such as 1,3")->capture_default_str();
    // A unit out of range is refused during parsing, whereas --inputs is checked later, in
    // runPlot.
    args.plot->add_option("--unit", args.unit,
                          "duration labels: 0 ms, 1 s, 2 ss:zzz, 3 nn:ss, 4 nn:ss:zzz, 5 hh:nn:ss, 6 hh:nn:ss:zzz")
        ->check(CLI::Range(0, kDiUnitCount - 1))
        ->capture_default_str();
    args.plot->add_flag("--zet21", args.zet21, "a 2.1 terminal: its input bits in their wiring order");
    args.plot->add_flag("--counters", args.counters, "mark every counter change with its increment");
    return args;
}

// Call after parsing, since parsed() decides the branch. The language affects the plot's title,
// not the CSV.
ExitStatus runDif(const DifArgs& args, std::uint8_t languageIndex, std::ostream& out, std::ostream& err) {
    if (args.csv && args.csv->parsed()) return runCsv(args, out, err);
    if (args.plot && args.plot->parsed()) return runPlot(args, languageIndex, err);
    return kExitUsage;
}

}  // namespace zet::cli
