#include "core/pages/memory/FifoRecords.h"

#include <algorithm>

#include "core/shell/UDil.h"

namespace zet {

namespace {

// Record n is read at position n - 1, a 16-bit number.
constexpr int kHighestRecordNumber = 0x10000;
// DeleteFifoRecords takes a 16-bit count.
constexpr std::int32_t kMostRecordsOneDelete = 0xFFFF;

}  // namespace

RowColour fifoRowColour(std::int32_t error) { return error == 0 ? RowColour{0, 0, 128} : RowColour{255, 0, 0}; }

FifoStatus FifoViewer::poll(std::uint8_t address) {
    ProjectGlobals& g = port_.globals();
    FifoStatus s;
    // The marker starts as due, so the first poll reads the identity. It is cleared before the
    // reads, so a failed one is not repeated until refreshSoon is called.
    if (refreshMarker_ == kRefreshDue) {
        refreshMarker_ = kRefreshDone;
        port_.ReadIdentity(address);
        s.versions = versionLabels(g);
        s.itVersion = port_.ReadItVersion(address) == kResultOk ? trimmedIdentity(g.result.itVersion) : kFifoUnknownValue;
    }
    DateTimeValue time = 0;
    // A clock that is no valid date is as good as no answer.
    if (port_.ReadClock(address, time) == kResultOk && time != 0) s.terminalTime = time;
    std::int32_t value = 0;
    if (port_.ReadFifoSequence(address, value) == kResultOk) s.sequence = value;
    if (port_.ReadFifoIndex(address, value) == kResultOk) s.index = value;
    std::int32_t count = 0;
    // A failed count query also clears the stored total, so no older figure stays behind. With a
    // total of 0, deleteFifoRecords refuses any count above 0.
    const std::uint8_t r = port_.ReadFifoCount(address, count);
    s.countResult = ResultText(g, r);
    totalRecords_ = r == kResultOk ? count : 0;
    s.totalRecords = totalRecords_;
    return s;
}

FifoReadOutcome readFifoRecords(const OperationContext& ctx, std::uint8_t address, int first, int last,
                                std::int32_t totalRecords, const FifoRowSink& sink) {
    ZET& port = ctx.zet;
    UiHooks& ui = ctx.ui;
    FifoReadOutcome out;
    out.first = first == 0 ? 1 : first;
    out.last = last == 0 ? static_cast<int>(totalRecords) : last;
    if (out.first > out.last) return out;
    if (out.first < 1 || out.last > kHighestRecordNumber) {
        out.result = kResultIncorrectInput;
        return out;
    }
    const int count = out.last - out.first + 1;
    for (int n = out.first; n <= out.last; ++n) {
        FifoRow row;
        row.number = n;
        const std::uint8_t r = port.ReadFifoRecord(address, static_cast<std::uint16_t>(n - 1), row.record);
        if (r != kResultOk) {
            out.result = r;
            break;
        }
        sink(row);
        ++out.rowsRead;
        ui.progress(out.rowsRead * 100 / count);
        ui.processEvents();
        if (n < out.last && ui.stopRequested()) {
            out.stopped = true;
            break;
        }
    }
    ui.progress(0);
    return out;
}

FifoDeleteOutcome deleteFifoRecords(const OperationContext& ctx, std::uint8_t address, int count,
                                    std::int32_t totalRecords) {
    ZET& port = ctx.zet;
    UiHooks& ui = ctx.ui;
    ProjectGlobals& g = port.globals();
    FifoDeleteOutcome out;
    if (count < 0 || totalRecords < count || count > kMostRecordsOneDelete) {
        ui.message(DialogKind::Error, "", g.text(UDil::sValueOutOfRange));
        out.result = kResultIncorrectInput;
        return out;
    }
    if (count == 0) return out;
    if (!ui.confirm("", std::string(g.text(UDil::sFifoDeleteQuestion)) + std::to_string(count) + "\r" + g.text(UDil::sConfirmContinue))) {
        out.stopped = true;
        return out;
    }
    out.result = port.DeleteFifoRecords(address, static_cast<std::uint16_t>(count));
    out.reachedTerminal = true;
    LogOperation(g, kFifoDeleteLogName, address, out.result, std::to_string(count));
    if (out.result != kResultOk) ui.message(DialogKind::Error, "", ResultText(g, out.result));
    return out;
}

FifoDeleteOutcome resetFifoRecords(const OperationContext& ctx, std::uint8_t address) {
    ZET& port = ctx.zet;
    UiHooks& ui = ctx.ui;
    ProjectGlobals& g = port.globals();
    FifoDeleteOutcome out;
    if (!ui.confirm("", std::string(g.text(UDil::sFifoDeleteAllQuestion)) + "\r" + g.text(UDil::sConfirmContinue))) {
        out.stopped = true;
        return out;
    }
    std::int32_t count = 0;
    out.result = port.ReadFifoCount(address, count);
    if (out.result == kResultOk && count > 0) {
        out.result = port.DeleteFifoRecords(address, static_cast<std::uint16_t>(std::min(count, kMostRecordsOneDelete)));
        out.reachedTerminal = true;
    }
    if (out.result != kResultOk) ui.message(DialogKind::Error, "", ResultText(g, out.result));
    LogOperation(g, kFifoResetLogName, address, out.result, "");
    return out;
}

}  // namespace zet
