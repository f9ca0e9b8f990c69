#pragma once
// zetctl dif: the record files of the fast counter recording without the program's window.
//   dif csv FILE ADDR [OUT]     one terminal's data lines as CSV (standard output without OUT)
//   dif plot FILE ADDR --pdf OUT [--inputs 1,3] [--unit N] [--zet21] [--counters]
//                               the DI graph as the page prints it, into a PDF
// No port is opened. Exit status: 0 done; 1 when the file cannot be read, is corrupted (what came
// before the damage is still written), does not hold the terminal, or the output cannot be written;
// 2 for arguments that cannot be understood.

#include <CLI/CLI.hpp>

#include <cstdint>
#include <ostream>
#include <string>

#include "cli/ExitStatus.h"
#include "core/formats/DifReader.h"

namespace zet::cli {

struct DifArgs {
    CLI::App* csv = nullptr;   // parsed() when `dif csv` was chosen
    CLI::App* plot = nullptr;  // parsed() when `dif plot` was chosen
    std::string file;
    int address = 0;
    std::string out;           // csv: the CSV file; empty: standard output
    std::string pdf;           // plot: the PDF file
    std::string inputs = "1,2,3,4,5";
    int unit = 0;
    bool zet21 = false;
    bool counters = false;

    bool chosen() const { return (csv && csv->parsed()) || (plot && plot->parsed()); }
};

// Runs the chosen dif command (added by addDifCommands, cli/commands/Groups.h); texts in the language
// `languageIndex`. Returns the exit status.
ExitStatus runDif(const DifArgs& args, std::uint8_t languageIndex, std::ostream& out, std::ostream& err);

// The CSV of terminal `terminal` of `file`: a header row, then one row per data line: the time
// (ISO 8601 with milliseconds), "ok" / "no answer" / "absent" (no field group in that line), the
// input value, DI1..DI5 (in the 2.1 order when `zet21`), counters 1..5; the values are empty on lines
// without an answer.
void writeDifCsv(const DifFile& file, const DifTerminal& terminal, bool zet21, std::ostream& out);

// "1,3" as the five input switches; false for anything but numbers 1..5 separated by commas.
bool parseDifInputs(const std::string& text, std::array<bool, 5>& inputs);

}  // namespace zet::cli
