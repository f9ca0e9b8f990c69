#pragma once
// The DI condition loader: the digital-input condition table of a 5.0 terminal from an Intel HEX file.
// The part of the file's image at and above 0xF200 goes to the terminal in 64-byte blocks (command
// 255), the last block padded with zero bytes; data below 0xF200 is not sent. One terminal, or every
// terminal of the target list in turn with a report line and a log line each ("BIOS Yüklendi").
//
// The file is read once, before the first terminal. A file that cannot be opened (or is empty) is
// refused before anything is sent; a file that is not good Intel HEX has its reason (line and cause)
// shown once, before the first terminal, and is result 130 ("Dosya Açılamadı") for every terminal,
// after its version check. A port that cannot be opened is shown and the list still runs: each
// terminal is logged and reported with its failure. Stop ends the list after the terminal in hand,
// whose table is never left half-written by it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/command/ZET.h"
#include "core/formats/IntelHex.h"
#include "core/pages/common/ListReport.h"
#include "core/pages/common/OperationContext.h"
#include "core/pages/common/OperationOutcome.h"
#include "core/shell/UiHooks.h"

namespace zet {

constexpr std::uint16_t kDiConditionFirst = 0xF200;
constexpr std::size_t kDiConditionBlockBytes = 64;
// `lblListe` of the page: 15 addresses a line.
constexpr std::size_t kDiConditionListPerLine = 15;
// The operation-log name of a load, as the BIOS loaders write it.
constexpr const char* kDiConditionLogName = "BIOS Yüklendi";

// The table addresses of the blocks an image sends: 0xF200, 0xF240, ... up to the block that holds its
// last data byte; none when its data ends at or below 0xF200.
std::vector<std::uint16_t> diConditionBlocks(const HexImage& image);

struct DiConditionLine : OperationOutcome {
    int address = 0;
};

class DiConditionLoad {
public:
    DiConditionLoad(const OperationContext& ctx, ListSink& sink)
        : port_(ctx.zet), g_(ctx.g), ui_(ctx.ui), sink_(sink) {}

    // Reads the file for the loads that follow. False, with the message shown, when it cannot be
    // opened or is empty: nothing is sent then. A file that is read but is not good Intel HEX passes
    // here (each terminal gets 130; fileProblem() says why).
    bool readFile(const std::filesystem::path& file);
    // Why the file read by readFile is not sent, with its line; empty when it is good.
    std::string fileProblem() const { return hexReadProblem(g_, read_); }
    const HexImage& image() const { return image_; }

    // "Yükle": the file read (a bad file's reason shown first), the target address loaded, the log
    // line; a failure is shown with its result text in the message dialog without caption. Returns the
    // result (130 for a file that could not be read or is not good Intel HEX).
    std::uint8_t loadTarget(const std::filesystem::path& file);

    // "Listeyi Yükle": the file read (refused: message, false, nothing sent; a bad file's reason shown),
    // then each address in turn: loaded, logged, reported. True when the list ran, whatever each
    // terminal's result.
    bool runList(const std::filesystem::path& file, const std::vector<std::uint8_t>& addresses);

    const std::vector<DiConditionLine>& lines() const { return lines_; }
    // "ZET 5-----Tamam" a line (CR LF), the cancel text when stopped.
    const std::string& report() const { return report_; }
    bool stopped() const { return stopped_; }

    // One terminal: its version numbers (a failed read gives its result with the low four bits clear;
    // codes 1..15 are let pass), a 5.0 (else 132), a good file (else 130), then the blocks in order; the
    // first failing block's result ends it. The runner's status says "Yüklendi" or "Hata Oluştu".
    std::uint8_t loadOne(std::uint8_t address);

private:
    // A file that was read but is not good Intel HEX: its reason in the message dialog.
    void showFileProblem();

    ZET& port_;
    ProjectGlobals& g_;
    UiHooks& ui_;
    ListSink& sink_;
    HexImage image_;
    HexRead read_{HexResult::CannotOpen, 0};
    std::vector<DiConditionLine> lines_;
    std::string report_;
    bool stopped_ = false;
};

}  // namespace zet
