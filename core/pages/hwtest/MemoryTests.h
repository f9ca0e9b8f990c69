#pragma once
// The memory tests of one terminal, as the production line runs them on a unit before it ships:
//   flash/EEPROM  "TEST" written at 2,176 with the EEPROM command; a 5.0 reads it back from its flash
//                 (a 2.1 cannot read its EEPROM over the line, so its write alone decides)
//   full flash    every byte of the 512 KiB flash erased, written with random bytes, read back and
//                 erased again; the old contents kept and written back on request, else the default
//                 terminal password written at 0
//   NVRAM         the 8 bytes written with random bytes, read back, then given their old values again
//   FRAM          20 bytes at 3,072 the same way
//   full FRAM     128..8,191 (the interpreter table's variables) filled with 0xFF, checked after the
//                 operator switched the terminal off and on again, then cleared to zero
// Every test that starts asks first (it wipes data), and ends with one message: "Test İşlemi Bitti" or
// the first failure. A mismatch leaves the test bytes where they are, so the faulty cells can be seen.
// Each run that started adds its block to the unit's result report (core/pages/hwtest/TestReport).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "core/command/ZET.h"
#include "core/pages/common/OperationContext.h"
#include "core/pages/common/OperationOutcome.h"
#include "core/pages/hwtest/TestReport.h"
#include "core/shell/UiHooks.h"

namespace zet {

// Where the flash/EEPROM test writes, and what.
constexpr std::uint16_t kFlashTestAddress = 2176;
constexpr const char* kFlashTestBytes = "TEST";

// The full flash test: 8,192 blocks of 64 bytes, erased as sectors 0..4,095.
constexpr std::uint32_t kFullFlashBlock = 64;
constexpr std::uint32_t kFullFlashBlocks = 8192;
constexpr std::uint32_t kFullFlashBytes = kFullFlashBlock * kFullFlashBlocks;
constexpr std::uint16_t kFullFlashLastSector = 4095;

// The FRAM test's 20 bytes, and the full FRAM test's range in blocks of 64.
constexpr std::uint16_t kFramTestAddress = 3072;
constexpr std::uint8_t kFramTestLength = 20;
constexpr std::uint16_t kFullFramFirst = 128;
constexpr std::uint16_t kFullFramEnd = 8192;
constexpr std::uint8_t kFullFramBlock = 64;

// Operation-log names of the full flash test; the failures add their number ("Flash FullTest Err:3").
constexpr const char* kFullFlashStartedLog = "Flash Full Test Başladı";
constexpr const char* kFullFlashLogName = "Flash FullTest";
constexpr const char* kFullFlashFinishedLog = "Flash FullTest Bitti";

// Names of the tests in the result report.
constexpr const char* kFlashTestName = "Flash / EEPROM Test";
constexpr const char* kFullFlashTestName = "Flash Full Test";
constexpr const char* kNvramTestName = "NVRAM Test";
constexpr const char* kFramTestName = "FRAM Test";
constexpr const char* kFullFramTestName = "FRAM Full Test";

// result: the failing command's result, 130 for a backup file that could not be written; 0 when every
// command went through (a mismatch, a stop). stopped: Stop ended the test before its end.
struct MemoryTestOutcome : OperationOutcome {
    // The question was answered yes and the test ran; nothing else is set otherwise.
    bool ran = false;
    bool passed = false;
    // The test's last word, as its message showed it ("Test İşlemi Bitti", "NVRAM Okuma Hatası", ...).
    std::string text;
    TestReport report;
    // Where the report was added; empty, with `reportError` set, when it could not be written.
    std::filesystem::path reportFile;
    std::string reportError;
};

struct FullFlashOptions {
    // Keep the flash's contents: read before the first erase and written back however the test ends
    // once that erase began (passed, failed or stopped).
    bool keepContents = false;
    // Also saves the kept contents (524,288 raw bytes) to this file before anything is erased; a file
    // that cannot be written ends the test there. Implies keepContents.
    std::filesystem::path backupFile;
};

struct FullFramOptions {
    // Asks the operator to switch the terminal off and on again and waits until that is done; false
    // ends the test there. By default the message is shown and the operator's OK goes on.
    std::function<bool(UiHooks& ui, const std::string& text)> awaitPowerCycle;
};

MemoryTestOutcome runFlashEepromTest(const OperationContext& ctx, std::uint8_t address);
MemoryTestOutcome runFullFlashTest(const OperationContext& ctx, std::uint8_t address, const FullFlashOptions& options);
MemoryTestOutcome runNvramTest(const OperationContext& ctx, std::uint8_t address);
MemoryTestOutcome runFramTest(const OperationContext& ctx, std::uint8_t address);
MemoryTestOutcome runFullFramTest(const OperationContext& ctx, std::uint8_t address,
                                  const FullFramOptions& options = {});

}  // namespace zet
