#include "core/pages/memory/QcTable.h"

#include <string_view>

#include "core/formats/QcErrorCodes.h"
#include "core/pages/common/TerminalStatus.h"
#include "core/protocol/ProtocolCatalogue.h"
#include "core/shell/OutputFile.h"
#include "core/shell/SmallFile.h"
#include "core/shell/UDil.h"

namespace zet {

namespace {

constexpr std::uint16_t kHardware50 = 50;
constexpr std::uint64_t kTableBytes = static_cast<std::uint64_t>(kQcEntryCount) * kQcEntryLength;

// Entries lie back to back: with the table at 256 and 20 bytes an entry, entry 3 starts at 256 +
// 20 * 3 = 316.
std::uint32_t entryAddress(int entry) {
    return kQcEepromAddress + static_cast<std::uint32_t>(kQcEntryLength) * static_cast<std::uint32_t>(entry);
}

// Multiplies before dividing, since integer division first would stay at 0 until the last entry.
// 25 of 100 entries give 25 percent and 500 of 2,000 bytes.
Progress entryProgress(int entriesDone) {
    return Progress{entriesDone * 100 / kQcEntryCount, static_cast<std::uint64_t>(entriesDone) * kQcEntryLength,
                    kTableBytes};
}

// Everything but the code keeps its default, so a refusal reports no entries done and nothing
// sent.
QcTransferOutcome refusal(std::uint8_t code) {
    QcTransferOutcome o;
    o.result = code;
    return o;
}

}  // namespace

QcTransferOutcome writeQcTable(const OperationContext& ctx, std::uint8_t address, const std::filesystem::path& file,
                               const std::string& logName) {
    ZET& zet = ctx.zet;
    UiHooks& ui = ctx.ui;
    ProjectGlobals& g = zet.globals();
    const std::string path = file.string();
    if (file.empty()) {
        ui.message(DialogKind::Error, "", g.text(UDil::sQcEnterFileName));
        return refusal(kResultIncorrectInput);
    }
    const QcErrorCodeFile codes = readQcErrorCodes(file);
    switch (codes.problem) {
    case QcFileProblem::CannotOpen:
        ui.message(DialogKind::Error, "", fileRefusalText(codes.file, file, g.languageIndex));
        return refusal(kResultFileCannotOpen);
    // Nothing that would blank the table, or fill it with a binary file's bytes, is sent.
    case QcFileProblem::NotText:
        ui.message(DialogKind::Error, "", std::string(g.text(UDil::sFileNotText)) + ": " + path);
        return refusal(kResultFileCannotOpen);
    case QcFileProblem::NoText:
        ui.message(DialogKind::Error, "", std::string(g.text(UDil::sFileNoText)) + ": " + path);
        return refusal(kResultFileCannotOpen);
    case QcFileProblem::None:
    case QcFileProblem::TooLarge: break;
    }
    ui.status(g.text(UDil::sQcFileLoading));
    ui.progress(0);
    if (codes.problem == QcFileProblem::TooLarge) {
        ui.message(DialogKind::Error, "", g.text(UDil::sFileTooLarge));
        return refusal(kResultFileTooLarge);
    }
    if (!portReady(zet, ui)) return refusal(kResultBadStatusComplement);

    QcTransferOutcome outcome;
    for (int i = 0; i < kQcEntryCount; ++i) {
        if (ui.stopRequested()) {
            LogOperationCancelled(g, logName, address, path);
            ui.status(g.text(UDil::sProcessCancelled));
            ui.progress(0);
            outcome.stopped = true;
            return outcome;
        }
        outcome.reachedTerminal = true;
        const auto at = static_cast<std::uint16_t>(entryAddress(i));
        const std::uint8_t r = zet.WriteEeprom(address, at, codes.entries[static_cast<std::size_t>(i)]);
        if (r != kResultOk) {
            ui.message(DialogKind::Error, "", ResultText(g, r));
            LogOperation(g, logName, address, r, path);
            outcome.result = r;
            return outcome;
        }
        outcome.entriesDone = i + 1;
        ui.progress(entryProgress(i + 1));
        ui.processEvents();
    }
    LogOperation(g, logName, address, kResultOk, path);
    ui.processEvents();
    ui.message(DialogKind::Info, g.text(UDil::sInfoTitle), g.text(UDil::sQcFileLoadedNotice));
    ui.progress(0);
    ui.status(g.text(UDil::sQcFileLoaded));
    return outcome;
}

QcTransferOutcome readQcTable(const OperationContext& ctx, std::uint8_t address, const std::filesystem::path& file) {
    ZET& zet = ctx.zet;
    UiHooks& ui = ctx.ui;
    ProjectGlobals& g = zet.globals();
    if (!portReady(zet, ui)) {
        QcTransferOutcome o = refusal(kResultBadStatusComplement);
        o.versionReadFailed = true;
        return o;
    }
    std::uint16_t hardware = 0, software = 0;
    const std::uint8_t version = zet.ReadVersionNumbers(address, hardware, software);
    if (version != kResultOk) {
        ui.message(DialogKind::Error, "", ResultText(g, version));
        QcTransferOutcome o = refusal(version);
        o.versionReadFailed = true;
        return o;
    }
    // Only the 5.0 series reads its table back over the line.
    if (hardware != kHardware50) {
        ui.message(DialogKind::Error, "", g.text(UDil::sUndefinedCommand));
        return refusal(kResultHardwareMismatch);
    }
    if (file.empty()) {
        ui.message(DialogKind::Error, "", g.text(UDil::sQcEnterFileName));
        return refusal(kResultIncorrectInput);
    }
    // The table is written beside the file and takes its place when the read ends, however it ends
    // (the entries before a failed one are kept, as they always were); a read killed before leaves the
    // old file. A path that is no regular file is refused here, before anything is sent.
    WholeFile out(file);
    if (!out.good()) {
        ui.message(DialogKind::Error, "", std::string(g.text(UDil::sFileCannotCreate)) + "\r" + file.string() + ": " + out.problem());
        return refusal(kResultFileCannotOpen);
    }

    QcTransferOutcome outcome;
    const auto writeFailed = [&] {
        ui.message(DialogKind::Error, "", std::string(g.text(UDil::sFileWriteFailed)) + "\r" + file.string() + ": " + out.problem());
        ui.progress(0);
        outcome.result = kResultFileCannotOpen;
        return outcome;
    };
    const auto fail = [&](std::uint8_t code, const std::string& text) {
        ui.message(DialogKind::Error, "", text);
        ui.progress(0);
        outcome.result = code;
        return out.commit() ? outcome : writeFailed();
    };
    for (int i = 0; i < kQcEntryCount; ++i) {
        if (ui.stopRequested()) {
            ui.status(g.text(UDil::sProcessCancelled));
            ui.progress(0);
            outcome.stopped = true;
            return out.commit() ? outcome : writeFailed();
        }
        outcome.reachedTerminal = true;
        // Cleared first: an answer without its bytes must never leave the previous entry to be saved.
        g.result.flashData.fill(0);
        g.result.flashCount = 0;
        std::uint8_t r = zet.ReadFlash(address, entryAddress(i), static_cast<std::uint8_t>(kQcEntryLength));
        if (r == kResultOk && (!zet.lastAnswerCarried(tag::kFlashData) || g.result.flashCount < kQcEntryLength))
            r = kResultDamagedTag;
        if (r != kResultOk) return fail(r, ResultText(g, r));
        const std::string_view entry(reinterpret_cast<const char*>(g.result.flashData.data()), kQcEntryLength);
        if (!out.write(entry) || !out.write("\r\n")) return writeFailed();
        outcome.entriesDone = i + 1;
        ui.progress(entryProgress(i + 1));
        ui.processEvents();
    }
    if (!out.commit()) return writeFailed();
    ui.message(DialogKind::Info, "", g.text(UDil::sQcFileCreated));
    ui.progress(0);
    return outcome;
}

}  // namespace zet
