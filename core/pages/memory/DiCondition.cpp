#include "core/pages/memory/DiCondition.h"

#include <span>

#include "core/pages/common/TerminalStatus.h"
#include "core/shell/UDil.h"

namespace zet {

namespace {

constexpr std::uint16_t kHardware50 = 50;
// A failed version read is given back with its low four bits clear (129 becomes 128).
constexpr std::uint8_t kExchangeFailure = 16;
constexpr std::uint8_t kFailureBits = 0xF0;

}  // namespace

// Lists the start address of each block that begins before image.end. An image ending at or before
// kDiConditionFirst gives an empty list.
std::vector<std::uint16_t> diConditionBlocks(const HexImage& image) {
    std::vector<std::uint16_t> blocks;
    for (std::size_t at = kDiConditionFirst; at < image.end; at += kDiConditionBlockBytes)
        blocks.push_back(static_cast<std::uint16_t>(at));
    return blocks;
}

bool DiConditionLoad::readFile(const std::filesystem::path& file) {
    read_ = readIntelHexFile(file, image_);
    if (read_.result == HexResult::CannotOpen) {
        ui_.message(DialogKind::Error, "", fileRefusalText(read_.file, file, g_.languageIndex));
        return false;
    }
    std::error_code ec;
    if (std::filesystem::file_size(file, ec) == 0 || ec) {
        ui_.message(DialogKind::Error, "", std::string(g_.text(UDil::sFileEmpty)) + ": " + file.string());
        return false;
    }
    return true;
}

std::uint8_t DiConditionLoad::loadOne(std::uint8_t address) {
    std::uint16_t hardware = 0, software = 0;
    const std::uint8_t version = port_.ReadVersionNumbers(address, hardware, software);
    // Codes below 16 count as an answered read, and only then are the hardware and software
    // numbers used.
    if (version >= kExchangeFailure) {
        // The label must not keep "Yüklendi" from an earlier terminal.
        ui_.status(g_.text(UDil::sDiLoadFailed));
        return version & kFailureBits;
    }
    ui_.progress(100);
    ui_.processEvents();

    std::uint8_t result = kResultOk;
    // Hardware is judged before the file, so a terminal of another type is reported as a mismatch
    // even when the file is faulty too.
    if (hardware != kHardware50) {
        result = kResultHardwareMismatch;
    } else if (!read_.ok()) {
        result = kResultFileCannotOpen;
    } else {
        const std::vector<std::uint16_t> blocks = diConditionBlocks(image_);
        // Ends at the first block that fails, and that block's code becomes the terminal's result.
        for (std::size_t k = 0; k < blocks.size() && result == kResultOk; ++k) {
            const std::span<const std::uint8_t, kDiConditionBlockBytes> block(&image_.bytes[blocks[k]],
                                                                              kDiConditionBlockBytes);
            // The block's start serves both as the index into the image and as the address sent to
            // the terminal.
            result = port_.WriteDiConditionBlock(address, blocks[k], block);
            ui_.progress(static_cast<int>((k + 1) * 100 / blocks.size()));
        }
    }
    ui_.status(g_.text(result == kResultOk ? UDil::sDiLoaded : UDil::sDiLoadFailed));
    ui_.progress(0);
    return result;
}

void DiConditionLoad::showFileProblem() {
    // A file that does not open says so in each terminal's own result text.
    if (read_.ok() || read_.result == HexResult::CannotOpen) return;
    ui_.message(DialogKind::Error, "", fileProblem());
}

std::uint8_t DiConditionLoad::loadTarget(const std::filesystem::path& file) {
    read_ = readIntelHexFile(file, image_);
    showFileProblem();
    // A port that cannot be opened has its message shown; the terminal's try fails as no answer and is
    // logged all the same.
    portReady(port_, ui_);
    const auto address = static_cast<std::uint8_t>(g_.targetAddress);
    const std::uint8_t result = loadOne(address);
    if (result != kResultOk) ui_.message(DialogKind::Info, "", ResultText(g_, result));
    LogOperation(g_, kDiConditionLogName, address, result, file.string());
    return result;
}

bool DiConditionLoad::runList(const std::filesystem::path& file, const std::vector<std::uint8_t>& addresses) {
    lines_.clear();
    report_.clear();
    stopped_ = false;
    if (!readFile(file)) return false;
    showFileProblem();
    // A port that cannot be opened has its message shown; every terminal still gets its result (no
    // answer), its log line and its report line.
    portReady(port_, ui_);
    stopped_ = walkTargetList(g_, ui_, sink_, addresses, [&](std::size_t, std::uint8_t a) {
        const std::uint8_t result = loadOne(a);
        LogOperation(g_, kDiConditionLogName, a, result, file.string());
        lines_.push_back(lineOf<DiConditionLine>(a, result));
        report_ += listSummaryHead(a) + listResultText(g_, result) + "\r\n";
        // A lost port ends the list: no terminal after this one can be reached.
        return port_.lineLost() ? ListStep::End : ListStep::Next;
    });
    if (stopped_) report_ += g_.text(UDil::sProcessCancelled);
    return true;
}

}  // namespace zet
