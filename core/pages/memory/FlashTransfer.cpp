#include "core/pages/memory/FlashTransfer.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "core/formats/FlashDump.h"
#include "core/pages/common/TerminalStatus.h"
#include "core/protocol/ProtocolCatalogue.h"
#include "core/shell/OutputFile.h"
#include "core/shell/SmallFile.h"
#include "core/shell/UDil.h"

namespace zet {

namespace {

// The EEPROM of a 2.1 takes its time to program 64 bytes: its wait base is five times a flash write's.
constexpr std::uint16_t kEepromWriteWaitBase = 750;

// Status 3: the flash could not program the block, as its area still holds data.
constexpr std::uint8_t kStatusProgramError = 3;

std::uint32_t blocksFor(std::uint32_t bytes) { return (bytes + kTransferBlock - 1) / kTransferBlock; }

Progress blockProgress(std::uint32_t done, std::uint32_t blocks, std::uint32_t bytesDone, std::uint32_t bytesTotal) {
    return Progress{static_cast<int>(done * 100ULL / blocks), bytesDone, bytesTotal};
}

FlashTransferOutcome refusal(std::uint8_t code) { return endedWith<FlashTransferOutcome>(code); }

FlashTransferOutcome versionReadFailure(std::uint8_t code) {
    FlashTransferOutcome outcome = refusal(code);
    outcome.versionReadFailed = true;
    return outcome;
}

// The hardware number of the terminal, or the outcome of a failed read (its text shown as `kind`).
std::optional<FlashTransferOutcome> readHardware(ZET& zet, UiHooks& ui, std::uint8_t address, DialogKind kind,
                                                 std::uint16_t& hardware) {
    ProjectGlobals& g = zet.globals();
    if (!portReady(zet, ui)) return versionReadFailure(kResultBadStatusComplement);
    std::uint16_t software = 0;
    const std::uint8_t r = zet.ReadVersionNumbers(address, hardware, software);
    if (r == kResultOk) return std::nullopt;
    ui.message(kind, "", ResultText(g, r));
    return versionReadFailure(r);
}

class Writer {
public:
    Writer(ZET& zet, UiHooks& ui, std::uint8_t address, TerminalMemory memory, const FlashWriteRequest& request)
        : zet_(zet), g_(zet.globals()), ui_(ui), address_(address), memory_(memory), request_(request) {}

    FlashTransferOutcome run() {
        const bool flash = memory_ == TerminalMemory::Flash50;
        if (request_.file.empty()) {
            ui_.message(DialogKind::Warning, "", g_.text(UDil::sSelectFlashSourceFile));
            return refusal(kResultIncorrectInput);
        }
        const std::uint32_t limit = flash ? kFlashFileLimit : kEepromSize;
        const SmallFileText read = readSmallFile(request_.file, limit);
        if (read.fault.fault == FileFault::TooLarge) {
            ui_.message(DialogKind::Error, "", g_.text(UDil::sFileTooLarge));
            return refusal(kResultFileTooLarge);
        }
        // Whichever the memory, a file that does not open says so, and why.
        if (read.fault.any()) {
            ui_.message(DialogKind::Error, "", fileRefusalText(read.fault, request_.file, g_.languageIndex));
            return refusal(kResultFileCannotOpen);
        }
        bytes_.assign(read.bytes.begin(), read.bytes.end());
        // Nothing to send: said so, and nothing is logged as written.
        if (bytes_.empty()) {
            ui_.message(DialogKind::Warning, "", std::string(g_.text(UDil::sFileEmpty)) + ": " + request_.file.string());
            return refusal(kResultFileCannotOpen);
        }
        const std::uint64_t end = static_cast<std::uint64_t>(request_.start) + bytes_.size();
        // The flash's last byte stays out of reach of a write, as it always has; the EEPROM may be
        // written up to its end.
        const bool tooLarge = bytes_.size() > limit || (flash ? end >= kFlashSize : end > kEepromSize);
        if (tooLarge) {
            ui_.message(DialogKind::Error, "", g_.text(UDil::sFileTooLarge));
            return refusal(kResultFileTooLarge);
        }
        if (request_.start < kFirstWritableAddress) {
            ui_.message(DialogKind::Error, "", ResultText(g_, kResultIncorrectInput));
            return refusal(kResultIncorrectInput);
        }
        return sendBlocks();
    }

private:
    FlashTransferOutcome sendBlocks() {
        const bool flash = memory_ == TerminalMemory::Flash50;
        const auto size = static_cast<std::uint32_t>(bytes_.size());
        const std::uint32_t blocks = blocksFor(size);
        FlashTransferOutcome outcome;
        ui_.progress(Progress{0, 0, size});
        for (std::uint32_t b = 0; b < blocks; ++b) {
            const std::uint32_t offset = b * kTransferBlock;
            // The last block carries the file's remaining bytes only.
            const auto data = std::span<const std::uint8_t>(bytes_).subspan(offset, std::min(kTransferBlock, size - offset));
            const std::uint32_t blockAddress = request_.start + offset;
            const std::uint8_t r = flash ? zet_.WriteFlash(address_, blockAddress, data, static_cast<std::uint8_t>(data.size()))
                                         : writeEepromBlock(static_cast<std::uint16_t>(blockAddress), data);
            if (r != kResultOk) {
                failed(r, blockAddress);
                outcome.result = r;
                return outcome;
            }
            outcome.bytesDone = offset + static_cast<std::uint32_t>(data.size());
            ui_.progress(blockProgress(b + 1, blocks, outcome.bytesDone, size));
            ui_.processEvents();
            if (ui_.stopRequested() && b + 1 < blocks) {
                if (flash) LogOperationCancelled(g_, kFlashWriteLogName, address_, logDetail());
                ui_.progress(0);
                outcome.stopped = true;
                return outcome;
            }
        }
        if (flash) LogOperation(g_, kFlashWriteLogName, address_, kResultOk, logDetail());
        ui_.message(DialogKind::Info, "", g_.text(UDil::sFlashWriteDone));
        ui_.progress(0);
        return outcome;
    }

    // Command 17 as the EEPROM page sends it, through the exchange itself: ZET::WriteEeprom waits as long
    // as a flash terminal needs, which an EEPROM does not keep to.
    std::uint8_t writeEepromBlock(std::uint16_t eepromAddress, std::span<const std::uint8_t> data) {
        std::vector<std::uint8_t> request = {cmd::kWriteEeprom, static_cast<std::uint8_t>(eepromAddress & 0xFF),
                                             static_cast<std::uint8_t>(eepromAddress >> 8)};
        request.insert(request.end(), data.begin(), data.end());
        g_.waitBase = kEepromWriteWaitBase;
        return zet_.Transact(address_, request);
    }

    void failed(std::uint8_t r, std::uint32_t blockAddress) {
        if (memory_ == TerminalMemory::Eeprom21) {
            ui_.message(DialogKind::Error, "", ResultText(g_, r));
            return;
        }
        const std::string why = r == kStatusProgramError ? std::string(g_.text(UDil::sFlashWriteError)) + "\r" +
                                                               g_.text(UDil::sEraseSectorFirst)
                                                         : ResultText(g_, r);
        ui_.message(DialogKind::Error, "", why + g_.text(UDil::sFailedAddress) + std::to_string(blockAddress));
        LogOperation(g_, kFlashWriteLogName, address_, r, logDetail());
    }

    std::string logDetail() const {
        return " Baş Adres:" + std::to_string(request_.start) + " Uzunluk:" + std::to_string(bytes_.size()) +
               " Dosya:" + request_.file.string();
    }

    ZET& zet_;
    ProjectGlobals& g_;
    UiHooks& ui_;
    std::uint8_t address_;
    TerminalMemory memory_;
    const FlashWriteRequest& request_;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace

FlashTransferOutcome writeFileToTerminal(const OperationContext& ctx, std::uint8_t address,
                                         const FlashWriteRequest& request) {
    ZET& zet = ctx.zet;
    UiHooks& ui = ctx.ui;
    ProjectGlobals& g = zet.globals();
    std::uint16_t hardware = 0;
    if (auto failed = readHardware(zet, ui, address, DialogKind::Error, hardware)) return *failed;
    std::optional<TerminalMemory> memory;
    if (hardware == kHardwareFlash50) memory = TerminalMemory::Flash50;
    if (hardware == kHardwareEeprom21) memory = TerminalMemory::Eeprom21;
    if (!memory || (request.only && *request.only != *memory)) {
        ui.message(DialogKind::Error, "", g.text(UDil::sZetVersionInvalid));
        return refusal(kResultHardwareMismatch);
    }
    return Writer(zet, ui, address, *memory, request).run();
}

FlashTransferOutcome readFlashToFile(const OperationContext& ctx, std::uint8_t address,
                                     const FlashReadRequest& request) {
    ZET& zet = ctx.zet;
    UiHooks& ui = ctx.ui;
    ProjectGlobals& g = zet.globals();
    std::uint16_t hardware = 0;
    // The read page shows a failed version read in the toolkit's plain message box.
    if (auto failed = readHardware(zet, ui, address, DialogKind::Plain, hardware)) return *failed;
    if (hardware != kHardwareFlash50) {
        ui.message(DialogKind::Error, "", g.text(UDil::sUndefinedCommand));
        return refusal(kResultHardwareMismatch);
    }
    if (request.file.empty()) {
        ui.message(DialogKind::Error, "", g.text(UDil::sSelectFlashDumpFile));
        return refusal(kResultIncorrectInput);
    }
    // Checked before the file is created, so that a refused read leaves an existing file as it was.
    if (static_cast<std::uint64_t>(request.start) + request.length > kFlashSize) {
        ui.message(DialogKind::Error, "", g.text(UDil::sFileTooLarge));
        return refusal(kResultFileTooLarge);
    }
    if (request.length == 0) {
        ui.message(DialogKind::Error, "", ResultText(g, kResultIncorrectInput));
        return refusal(kResultIncorrectInput);
    }
    // The dump is written beside the file and takes its place when the read ends, however it ends (the
    // lines read before a failed block or a Stop are kept, as they always were); a read killed before
    // leaves the old file as it was. A path that is no regular file is refused here, before the read.
    WholeFile out(request.file);
    if (!out.good()) {
        ui.message(DialogKind::Error, "", std::string(g.text(UDil::sFileCannotOpen)) + "\r" + request.file.string() + ": " + out.problem());
        return refusal(kResultFileCannotOpen);
    }

    const std::uint32_t blocks = blocksFor(request.length);
    const std::uint32_t total = blocks * kTransferBlock;
    out.write(flashDumpHeader(g.languageIndex));
    FlashTransferOutcome outcome;
    ui.progress(Progress{0, 0, total});
    const auto writeFailed = [&] {
        ui.message(DialogKind::Error, "", std::string(g.text(UDil::sFileWriteFailed)) + "\r" + request.file.string() + ": " + out.problem());
        ui.progress(0);
        outcome.result = kResultFileCannotOpen;
        return outcome;
    };
    const auto end = [&] {
        ui.progress(0);
        return out.commit() ? outcome : writeFailed();
    };
    const auto fail = [&](DialogKind kind, std::uint8_t code, const std::string& text) {
        ui.message(kind, "", text);
        outcome.result = code;
        return end();
    };
    for (std::uint32_t b = 0; b < blocks; ++b) {
        const std::uint32_t blockAddress = request.start + b * kTransferBlock;
        // Cleared first: an answer without data must never leave the previous block's bytes to be saved.
        g.result.flashData.fill(0);
        g.result.flashCount = 0;
        // Every block asks for 64 bytes, the last one of a range that ends inside a block too (start
        // 524,200, length 88 asks 524,264 for 64): the dump holds whole blocks, as the terminal answers them.
        std::uint8_t r = zet.ReadFlash(address, blockAddress, static_cast<std::uint8_t>(kTransferBlock));
        // Without its data, or with fewer bytes than asked, the answer must not fill the dump with zeros.
        if (r == kResultOk && (!zet.lastAnswerCarried(tag::kFlashData) || g.result.flashCount < kTransferBlock))
            r = kResultDamagedTag;
        if (r != kResultOk) return fail(DialogKind::Plain, r, ResultText(g, r));
        if (!out.write(flashDumpLines(blockAddress, std::span<const std::uint8_t>(g.result.flashData).first(kTransferBlock))))
            return writeFailed();
        outcome.bytesDone += kTransferBlock;
        ui.progress(blockProgress(b + 1, blocks, outcome.bytesDone, total));
        ui.processEvents();
        if (ui.stopRequested() && b + 1 < blocks) {
            outcome.stopped = true;
            return end();
        }
    }
    return end();
}

}  // namespace zet
