#pragma once
// Raw bytes between a PC file and one terminal's non-volatile memory, over the command interface:
//   write  a file into a 5.0 terminal's flash (command 123) or a 2.1 terminal's EEPROM (command 17),
//          the terminal's hardware number choosing which, in blocks of 64 bytes;
//   read   a stretch of a 5.0 terminal's flash (command 118) into a dump file (core/formats/FlashDump.h).
// The flash write page, the flash read page and zetctl all run these.
//
// A write sends exactly the file: its last block carries only the file's remaining bytes, so nothing
// after the file's end is overwritten. A file longer than the memory's limit is refused, not cut, and an
// empty one is refused too. A read always covers whole blocks. Stop (Ctrl-C) ends either before its
// next block; the bytes already written stay written.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "core/command/ZET.h"
#include "core/pages/common/OperationContext.h"
#include "core/pages/common/OperationOutcome.h"
#include "core/shell/UiHooks.h"

namespace zet {

// The memories a write can go to, by the terminal's hardware number.
enum class TerminalMemory { Flash50, Eeprom21 };

constexpr std::uint16_t kHardwareFlash50 = 50;
constexpr std::uint16_t kHardwareEeprom21 = 21;

constexpr std::uint32_t kFlashSize = 524288;        // 512 KiB, 4,096 sectors of 128 bytes
constexpr std::uint32_t kEepromSize = 8192;         // 8 KiB
// The most a 5.0 write takes from one file.
constexpr std::uint32_t kFlashFileLimit = 65536;
// Sector 0 (addresses 0..127) holds the terminal password: a write never starts inside it.
constexpr std::uint32_t kFirstWritableAddress = 128;
constexpr std::uint32_t kTransferBlock = 64;
// Lengths of a read: whole blocks, from one block up to the whole flash.
constexpr std::uint32_t kShortestRead = kTransferBlock;

// The operation-log name of a 5.0 write.
constexpr const char* kFlashWriteLogName = "Flash Dosya Yükleme";

struct FlashWriteRequest {
    std::uint32_t start = kFirstWritableAddress;
    std::filesystem::path file;  // empty: none chosen yet
    // zetctl's flash write and eeprom write: a terminal of the other memory is refused with the
    // version error. Unset (the page): the terminal decides.
    std::optional<TerminalMemory> only;
};

struct FlashReadRequest {
    std::uint32_t start = 0;
    std::uint32_t length = kShortestRead;
    std::filesystem::path file;  // empty: none chosen yet
};

// result: 0 when every block went through; otherwise the failing block's result, or the code of the
// refusal (130 file cannot be read, is no regular file or is empty, 131 too large, 132 a terminal of
// another memory, 133 an argument out of range or no file chosen). stopped: Stop ended the transfer
// before its next block. versionReadFailed: the version read before the transfer failed.
struct FlashTransferOutcome : OperationOutcome {
    // Bytes the terminal took (write) or that went into the file (read).
    std::uint32_t bytesDone = 0;
};

// Reads the terminal's hardware number, then writes the file from `request.start`: 5.0 terminals into
// flash (the range must end below 524,288; the file at most 65,536 bytes), 2.1 terminals into EEPROM
// (the range must end at 8,192 at the latest). A 5.0 write logs its end, success or failure, as
// "Flash Dosya Yükleme" with the start, the length and the file; a flash that refuses a block
// (status 3) is reported with the hint to erase the area first. Every outcome but success shows its
// message; success shows "ZET Flash Yüklemesi Tamamlandı".
FlashTransferOutcome writeFileToTerminal(const OperationContext& ctx, std::uint8_t address,
                                         const FlashWriteRequest& request);

// Reads the terminal's hardware number (5.0 only), then `request.length` bytes of flash from
// `request.start`, rounded up to whole blocks of 64 (each asked for with count 64, the last one of a
// range that ends inside a block included), into the dump file, which is created or replaced when the
// read ends (written beside it until then: a read killed part way leaves the old file). The range must
// end at 524,288 at the latest; a refused range, or a path that is no regular file, leaves the file as
// it was. A failed version read and a block that fails, or whose answer carries no flash data, are
// shown in the plain message box; the read ends there and the lines read so far are the file. A file
// that cannot be written ends the read with 130 and leaves the old file.
FlashTransferOutcome readFlashToFile(const OperationContext& ctx, std::uint8_t address,
                                     const FlashReadRequest& request);

}  // namespace zet
