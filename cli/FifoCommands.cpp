// zetctl fifo read and fifo delete: the FIFO viewer's record read and delete on one terminal over the
// command interface. A read prints every record it got (and writes them to a CSV file with --csv);
// Ctrl-C stops it before the next record, keeping what was read. A delete reads the terminal's record
// count first, refuses more than that, and asks before it deletes (--yes answers for scripts).

#include <memory>
#include <string>
#include <vector>

#include "cli/AddressList.h"
#include "cli/Commands.h"
#include "cli/ListRun.h"
#include "core/pages/memory/FifoRecords.h"

namespace zet::cli {

namespace {

using Json = nlohmann::ordered_json;

struct ReadArgs {
    int first = 0;
    int last = 0;
    std::string csv;
};

struct DeleteArgs {
    int count = 0;
};

// The keys keep this order in the output because Json is ordered_json. The row supplies only the
// record number; everything else comes from the record it holds, and the error is given both as
// its code and as text.
Json recordJson(const FifoRow& row) {
    const FifoRecord& r = row.record;
    return Json{{"no", row.number},        {"error", r.error},       {"errorText", fifoErrorText(r.error)},
                {"tag", r.tag},            {"index", r.index},       {"time", isoDateTime(r.time)},
                {"dataStr1", r.dataStr1},  {"dataStr2", r.dataStr2}, {"dataInt1", r.dataInt1},
                {"dataInt2", r.dataInt2},  {"dataInt3", r.dataInt3}, {"dataInt4", r.dataInt4}};
}

Outcome readRecords(const OperationContext& ctx, std::uint8_t address, const ReadArgs& args) {
    ZET& zet = ctx.zet;
    UiHooks& ui = ctx.ui;
    Outcome o;
    // The last record is the terminal's count when LAST is not given, as on the page.
    std::int32_t total = 0;
    if (args.last == 0) {
        o.code = zet.ReadFifoCount(address, total);
        if (o.code != kResultOk) return o;
        o.read["fifoCount"] = total;
    }
    std::vector<FifoRow> rows;
    const FifoReadOutcome read = readFifoRecords(ctx, address, args.first, args.last, total,
                                                 [&rows](const FifoRow& row) { rows.push_back(row); });
    o.code = read.result;
    o.stopped = read.stopped;
    if (read.stopped) say(ui, "fifo read", "stopped by Ctrl-C after record " + std::to_string(read.first + read.rowsRead - 1));
    else if (read.result != kResultOk)
        say(ui, "fifo read", "record " + std::to_string(read.first + read.rowsRead) + " could not be read");
    o.read["first"] = read.first;
    o.read["last"] = read.last;
    Json records = Json::array();
    for (const FifoRow& row : rows) records.push_back(recordJson(row));
    o.read["records"] = std::move(records);
    if (!args.csv.empty()) {
        const std::string problem = writeFifoCsv(args.csv, rows);
        if (!problem.empty()) {
            say(ui, "fifo read", "the CSV file cannot be written: " + problem);
            if (o.code == kResultOk) o.code = kResultFileCannotOpen;
        } else {
            o.read["csv"] = args.csv;
        }
    }
    return o;
}

Outcome deleteRecords(const OperationContext& ctx, std::uint8_t address, const DeleteArgs& args) {
    ZET& zet = ctx.zet;
    Outcome o;
    std::int32_t total = 0;
    o.code = zet.ReadFifoCount(address, total);
    if (o.code != kResultOk) return o;
    o.read["fifoCount"] = total;
    const FifoDeleteOutcome deleted = deleteFifoRecords(ctx, address, args.count, total);
    o.code = deleted.result;
    o.stopped = deleted.stopped;
    o.read["deleted"] = deleted.reachedTerminal && deleted.result == kResultOk ? args.count : 0;
    return o;
}

}  // namespace

void addFifoCommands(CLI::App& app, CommandSet& set) {
    CLI::App* fifo = commandGroup(app, "fifo", "the terminal's FIFO records");

    auto readArgs = std::make_shared<ReadArgs>();
    Command& read = addOneTerminalCommand(*fifo, set, "fifo read", "read",
                                          "read records FIRST..LAST (1 is the oldest; 0 or none: from the first to "
                                          "the last the terminal holds) and print them; Ctrl-C stops the read");
    const std::string range = "0.." + std::to_string(kFifoLastRecordNumber);
    read.sub->add_option("FIRST", readArgs->first, "the first record, " + range)->check(CLI::Range(0, kFifoLastRecordNumber));
    read.sub->add_option("LAST", readArgs->last, "the last record, " + range)->check(CLI::Range(0, kFifoLastRecordNumber));
    read.sub->add_option("--csv", readArgs->csv, "also write the records to this CSV file (UTF-8, RFC 4180)");
    read.run = [readArgs](const OperationContext& ctx, std::uint8_t address) {
        return readRecords(ctx, address, *readArgs);
    };

    auto deleteArgs = std::make_shared<DeleteArgs>();
    Command& erase = addOneTerminalCommand(*fifo, set, "fifo delete", "delete",
                                           "delete N records from the head of the FIFO (the oldest); asks first, "
                                           "--yes answers for scripts");
    erase.sub->add_option("N", deleteArgs->count, "records to delete, " + range + "; at most what the FIFO holds")
        ->required()
        ->check(CLI::Range(0, kFifoLastRecordNumber));
    erase.run = [deleteArgs](const OperationContext& ctx, std::uint8_t address) {
        return deleteRecords(ctx, address, *deleteArgs);
    };
}

}  // namespace zet::cli
