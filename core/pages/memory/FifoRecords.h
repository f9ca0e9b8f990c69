#pragma once
// The FIFO records viewer of one terminal: its FIFO state polled every 300 ms, a range of records read
// into rows, records deleted from the head of the FIFO, or all of them. The page and zetctl run these.
//
// Records are numbered from 1, the oldest; record n is read at FIFO position n - 1. A damaged record
// (error code not 0) is a row like any other, shown as "Error". Deleting asks first and writes an
// operation-log line, the count of records as its detail; deleting all does the same as "FIFO Resetlendi".

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/command/ZET.h"
#include "core/formats/FifoCsv.h"
#include "core/pages/common/OperationContext.h"
#include "core/pages/common/OperationOutcome.h"
#include "core/pages/common/TerminalStatus.h"
#include "core/shell/UiHooks.h"

namespace zet {

// The highest record number the page offers to read or delete: the records a FIFO holds.
constexpr int kFifoLastRecordNumber = 5800;
// How often the page reads the identity and IT version again (its second timer).
constexpr int kFifoIdentityRefreshMs = 3000;
// What a state label shows until its value is known, and after a failed query.
constexpr const char* kFifoUnknownValue = "-----";

// The operation-log names of a delete and of a delete-all.
constexpr const char* kFifoDeleteLogName = "FIFO Kayıt Sil";
constexpr const char* kFifoResetLogName = "FIFO Resetlendi";

// The grid's columns in order: object name and caption.
struct FifoColumn {
    const char* name;
    const char* caption;
};
inline constexpr std::array<FifoColumn, 11> kFifoColumns = {{{"v1RecNo", "No"},
                                                             {"v1Error", "Error"},
                                                             {"v1Tag", "Tag"},
                                                             {"v1Index", "Index"},
                                                             {"v1Time", "Time"},
                                                             {"v1DataStr1", "DataStr1"},
                                                             {"v1DataStr2", "DataStr2"},
                                                             {"v1DataInt1", "DataInt1"},
                                                             {"v1DataInt2", "DataInt2"},
                                                             {"v1DataInt3", "DataInt3"},
                                                             {"v1DataInt4", "DataInt4"}}};

// A row's colour: navy for a good record, red for a damaged one.
struct RowColour {
    int red, green, blue;
    bool operator==(const RowColour&) const = default;
};
RowColour fifoRowColour(std::int32_t error);

// What one status tick learned; an unset value failed (the label shows "-----").
struct FifoStatus {
    // Set on the ticks that read the identity and IT version again.
    std::optional<VersionLabels> versions;
    std::optional<std::string> itVersion;
    std::optional<DateTimeValue> terminalTime;
    std::optional<std::int32_t> sequence;
    std::optional<std::int32_t> index;
    std::string countResult;    // the count query's result text
    std::int32_t totalRecords;  // 0 after a failed count query
};

// The page's state between ticks: the total record count and the refresh marker.
class FifoViewer {
public:
    explicit FifoViewer(ZET& port) : port_(port) {}

    // The next tick reads the identity and IT version again (every 3 s, and after an address change).
    void refreshSoon() { refreshMarker_ = kRefreshDue; }
    // One status tick: identity and IT version when due, clock, sequence, index and count.
    FifoStatus poll(std::uint8_t address);
    // The last count the terminal reported; 0 after a failed count query.
    std::int32_t totalRecords() const { return totalRecords_; }
    void setTotalRecords(std::int32_t count) { totalRecords_ = count; }

private:
    static constexpr std::uint8_t kRefreshDue = 0;
    static constexpr std::uint8_t kRefreshDone = 255;

    ZET& port_;
    std::int32_t totalRecords_ = 0;
    std::uint8_t refreshMarker_ = kRefreshDue;
};

// Where the rows of a read go, one by one as they arrive.
using FifoRowSink = std::function<void(const FifoRow&)>;

// result: 0 when the range was read to its end (or was empty); otherwise the result of the record read
// that ended it, or 133 for a range beyond the 16-bit record positions (nothing sent). stopped: Stop
// (Ctrl-C) ended it before its next record.
struct FifoReadOutcome : OperationOutcome {
    int first = 0, last = 0;  // the range after the zero rules
    int rowsRead = 0;
};

// Reads records first..last of `address` into `sink`: first 0 means 1, last 0 means `totalRecords`;
// first above last reads nothing. A record read that fails ends the read without a message, the rows
// already delivered stay. Progress goes to `ui` in percent; Stop ends it before the next record.
FifoReadOutcome readFifoRecords(const OperationContext& ctx, std::uint8_t address, int first, int last,
                                std::int32_t totalRecords, const FifoRowSink& sink);

// result: 0 when deleted (or nothing to delete); otherwise the terminal's or the exchange's result, or
// 133 for a count above the total. stopped: the question was answered no (nothing was sent);
// reachedTerminal: the delete command went to the terminal.
using FifoDeleteOutcome = OperationOutcome;

// Deletes `count` records from the head of the FIFO: more than `totalRecords` is refused with
// "Girilen Değer Büyük", 0 sends nothing; otherwise asks, sends, logs "FIFO Kayıt Sil" with the count
// and shows a failure's result text.
FifoDeleteOutcome deleteFifoRecords(const OperationContext& ctx, std::uint8_t address, int count,
                                    std::int32_t totalRecords);

// Deletes every record: asks, reads the count, deletes that many (an empty FIFO: nothing more is
// sent, result 0), shows a failure's result text and always logs "FIFO Resetlendi" with the result.
FifoDeleteOutcome resetFifoRecords(const OperationContext& ctx, std::uint8_t address);

}  // namespace zet
