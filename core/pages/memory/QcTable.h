#pragma once
// The terminal's table of 100 QC error texts (core/formats/QcErrorCodes.h) between a text file and one
// terminal, over the command interface:
//   write  the file's entries into the terminal with command 17, an entry of 20 bytes at a time, from
//          address 256 (5.0 terminals keep the table in flash, 2.1 terminals in EEPROM);
//   read   a 5.0 terminal's table back with command 118, an entry at a time, into a text file: each
//          entry's 20 bytes as stored, then CR LF.
// The QC write page, the scan list's QC load, the QC read page and zetctl all run these.
//
// Both stop at the first entry that fails: the entries already sent stay in the terminal, the lines
// already read stay in the file. Stop (Ctrl-C) ends either before its next entry.

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/command/ZET.h"
#include "core/pages/common/OperationContext.h"
#include "core/pages/common/OperationOutcome.h"
#include "core/shell/UiHooks.h"

namespace zet {

// The operation-log names of a write: the QC write page's and the scan list's.
constexpr const char* kQcWriteLogName = "Flash KK Yaz";
constexpr const char* kQcScanLoadLogName = "KK Hata Yükle(AğTara)";

// result: 0 when all 100 entries went through; otherwise the failing entry's result, or the code of the
// refusal (130 the file cannot be opened or created, 131 too large, 132 not a 5.0 terminal, 133 no file
// named). versionReadFailed: the read's version query failed.
struct QcTransferOutcome : OperationOutcome {
    int entriesDone = 0;
};

// Writes the 100 entries of the QC error-code file into the terminal and logs the end under `logName`
// with the result and the file (Stop: "İşlem İptal Edildi"). A file that cannot be read, is no text
// (a NUL byte, or UTF-16 that does not decode), holds no text (every entry would be blank) or holds 100
// lines or more sends nothing. Success shows "KK Hata Kodu Yüklemesi Tamamlandı" titled "Bilgi".
// The terminal's hardware is not checked: the caller knows what it loads into.
QcTransferOutcome writeQcTable(const OperationContext& ctx, std::uint8_t address, const std::filesystem::path& file,
                               const std::string& logName);

// Reads the hardware number (5.0 only), then the 100 entries into `file`, created or replaced when the
// read ends (written beside it until then: a read killed part way leaves the old file). A refused
// terminal or file name, or a path that is no regular file, leaves the file as it was; a failed entry
// keeps the lines before it. A file that cannot be written ends the read with 130 and leaves the old
// file. Success shows "KK Hata Dosyası Oluşturuldu".
QcTransferOutcome readQcTable(const OperationContext& ctx, std::uint8_t address, const std::filesystem::path& file);

}  // namespace zet
