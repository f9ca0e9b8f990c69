// Flash, EEPROM, NVRAM, FRAM, the DI condition table and the interpreter table's first values.
//
// Model differences: the 5.0 series takes little-endian flash addresses and erases 128-byte sectors with
// command 139. The 3.0 series takes big-endian flash addresses (reads and writes alike) and erases with
// command 24 one of its eight 64 KiB sectors. The 2.1 series has only its EEPROM, written with command 17
// and never read back over the line. Flash terminals take command 17 too: they write the bytes into their
// flash at that address, erasing and reprogramming the sectors themselves (the QC table is loaded this
// way and read back with command 118).

#include <algorithm>

#include "core/protocol/ProtocolCatalogue.h"
#include "sim/SimTerminal.h"
#include "sim/commands/MemoryCommandFamilies.h"

namespace zet::sim {

namespace {

// A transfer of more than the PC may take is refused, as the terminal refuses it.
constexpr std::size_t kMaxTransfer = kMaxMemoryBytes;
constexpr std::size_t kFlashAddressBytes = 4;
constexpr std::size_t kShortAddressBytes = 2;

constexpr std::uint8_t kNvramWrite = 0;
constexpr std::uint8_t kNvramRead = 1;

// The 3.0 series erases its flash in eight sectors of 64 KiB.
constexpr std::size_t kSector30Size = 64 * 1024;
constexpr std::size_t kSector30Count = MemoryState::kFlashSize / kSector30Size;

constexpr std::size_t kDiConditionBlock = 64;

using Args = std::span<const std::uint8_t>;
using Answer = std::optional<SimAnswer>;

bool inRange(std::size_t address, std::size_t count, std::size_t size) {
    return address <= size && count <= size - address;
}

std::size_t flashAddress(Model model, Args args) {
    return model == Model::Zet30 ? request::u32be(args, 0) : request::u32le(args, 0);
}

// The terminal reads its interpreter table's version again when its first bytes change.
void noteFlashChange(TerminalState& s, std::size_t address, std::size_t count) {
    if (MemoryState::touchesInterpreterVersion(address, count)) s.itVersion = s.memory.interpreterTableVersion();
}

SimAnswer withData(std::uint8_t tag, std::span<const std::uint8_t> bytes, bool counted) {
    SimAnswer a = statusOnly(kStatusOk);
    a.data.push_back(tag);
    if (counted) a.data.push_back(static_cast<std::uint8_t>(bytes.size()));
    a.data.insert(a.data.end(), bytes.begin(), bytes.end());
    return a;
}

// 118: 32-bit address, count 1..64.
Answer readFlash(SimTerminal& t, Args args, const SimNow&) {
    TerminalState& s = t.state();
    if (!hasFlashMemories(s.model)) return answerStatus(kStatusUnknownCommand);
    if (args.size() != kFlashAddressBytes + 1) return answerStatus(kStatusBadParameter);
    const std::size_t address = flashAddress(s.model, args);
    const std::size_t count = args[kFlashAddressBytes];
    if (count == 0 || count > kMaxTransfer || !inRange(address, count, MemoryState::kFlashSize))
        return answerStatus(kStatusBadParameter);
    return withData(tag::kFlashData, s.memory.readFlash(address, count), true);
}

// 123: 32-bit address, 1..64 bytes; flash bits only go from 1 to 0.
Answer writeFlash(SimTerminal& t, Args args, const SimNow&) {
    TerminalState& s = t.state();
    if (!hasFlashMemories(s.model)) return answerStatus(kStatusUnknownCommand);
    if (args.size() <= kFlashAddressBytes || args.size() > kFlashAddressBytes + kMaxTransfer)
        return answerStatus(kStatusBadParameter);
    const std::size_t address = flashAddress(s.model, args);
    const Args bytes = args.subspan(kFlashAddressBytes);
    if (!inRange(address, bytes.size(), MemoryState::kFlashSize)) return answerStatus(kStatusBadParameter);
    if (!s.memory.programFlash(address, bytes)) return answerStatus(kStatusProgramError);
    noteFlashChange(s, address, bytes.size());
    return answerStatus(kStatusOk);
}

void eraseAndNote(TerminalState& s, std::size_t firstSector, std::size_t lastSector) {
    s.memory.eraseFlashSectors(firstSector, lastSector);
    const std::size_t address = firstSector * MemoryState::kFlashSectorSize;
    noteFlashChange(s, address, (lastSector + 1) * MemoryState::kFlashSectorSize - address);
}

// 139 (5.0 series): 16-bit first and last sector of 128 bytes.
Answer eraseSectors(SimTerminal& t, Args args, const SimNow&) {
    TerminalState& s = t.state();
    if (s.model != Model::Zet50) return answerStatus(kStatusUnknownCommand);
    if (args.size() != 2 * kShortAddressBytes) return answerStatus(kStatusBadParameter);
    const std::size_t first = request::u16le(args, 0);
    const std::size_t last = request::u16le(args, kShortAddressBytes);
    if (first > last || last >= MemoryState::kFlashSectorCount) return answerStatus(kStatusBadParameter);
    eraseAndNote(s, first, last);
    return answerStatus(kStatusOk);
}

// 24 (3.0 series): one byte, the 64 KiB sector 0..7.
Answer eraseSector30(SimTerminal& t, Args args, const SimNow&) {
    TerminalState& s = t.state();
    if (s.model != Model::Zet30) return answerStatus(kStatusUnknownCommand);
    if (args.size() != 1 || args[0] >= kSector30Count) return answerStatus(kStatusBadParameter);
    constexpr std::size_t kSmallSectorsPerSector = kSector30Size / MemoryState::kFlashSectorSize;
    const std::size_t first = args[0] * kSmallSectorsPerSector;
    eraseAndNote(s, first, first + kSmallSectorsPerSector - 1);
    return answerStatus(kStatusOk);
}

// 17: 16-bit address, then the bytes (at least one).
Answer writeEeprom(SimTerminal& t, Args args, const SimNow&) {
    TerminalState& s = t.state();
    if (args.size() <= kShortAddressBytes) return answerStatus(kStatusBadParameter);
    const std::size_t address = request::u16le(args, 0);
    const Args bytes = args.subspan(kShortAddressBytes);
    if (s.model == Model::Zet21) {
        if (!inRange(address, bytes.size(), MemoryState::kEepromSize)) return answerStatus(kStatusBadParameter);
        std::copy(bytes.begin(), bytes.end(), s.memory.eeprom.begin() + static_cast<std::ptrdiff_t>(address));
        return answerStatus(kStatusOk);
    }
    if (!hasFlashMemories(s.model)) return answerStatus(kStatusUnknownCommand);
    s.memory.rewriteFlash(address, bytes);  // a 16-bit address plus at most 252 bytes stays inside the flash
    noteFlashChange(s, address, bytes.size());
    return answerStatus(kStatusOk);
}

// 108: 1 then 8 zeros reads (the channel sends the 1 alone); 0 then 8 bytes writes.
Answer nvram(SimTerminal& t, Args args, const SimNow&) {
    TerminalState& s = t.state();
    if (!hasFlashMemories(s.model)) return answerStatus(kStatusUnknownCommand);
    constexpr std::size_t kFullRequest = 1 + MemoryState::kNvramSize;
    if (args.empty()) return answerStatus(kStatusBadParameter);
    if (args[0] == kNvramRead && (args.size() == 1 || args.size() == kFullRequest))
        return withData(tag::kNvram, s.memory.nvram, false);
    if (args[0] == kNvramWrite && args.size() == kFullRequest) {
        s.memory.writeNvram(args.subspan(1));
        return answerStatus(kStatusOk);
    }
    return answerStatus(kStatusBadParameter);
}

// 251: 16-bit address, n (1..64), n bytes.
Answer writeFram(SimTerminal& t, Args args, const SimNow&) {
    TerminalState& s = t.state();
    if (!hasFram(s.model)) return answerStatus(kStatusUnknownCommand);
    constexpr std::size_t kHeader = kShortAddressBytes + 1;
    if (args.size() <= kHeader) return answerStatus(kStatusBadParameter);
    const std::size_t address = request::u16le(args, 0);
    const std::size_t count = args[kShortAddressBytes];
    if (count == 0 || count > kMaxTransfer || args.size() != kHeader + count ||
        !inRange(address, count, MemoryState::kFramSize))
        return answerStatus(kStatusBadParameter);
    std::copy(args.begin() + kHeader, args.end(), s.memory.fram.begin() + static_cast<std::ptrdiff_t>(address));
    return answerStatus(kStatusOk);
}

// 253: 16-bit address, count (1..64).
Answer readFram(SimTerminal& t, Args args, const SimNow&) {
    TerminalState& s = t.state();
    if (!hasFram(s.model)) return answerStatus(kStatusUnknownCommand);
    if (args.size() != kShortAddressBytes + 1) return answerStatus(kStatusBadParameter);
    const std::size_t address = request::u16le(args, 0);
    const std::size_t count = args[kShortAddressBytes];
    if (count == 0 || count > kMaxTransfer || !inRange(address, count, MemoryState::kFramSize))
        return answerStatus(kStatusBadParameter);
    return withData(tag::kFramData, std::span(s.memory.fram).subspan(address, count), true);
}

// 255: 16-bit image address (0xF200..0xFFC0), 64 bytes of the DI condition table.
Answer diConditionBlock(SimTerminal& t, Args args, const SimNow&) {
    TerminalState& s = t.state();
    if (!hasFlashMemories(s.model)) return answerStatus(kStatusUnknownCommand);
    if (args.size() != kShortAddressBytes + kDiConditionBlock) return answerStatus(kStatusBadParameter);
    const std::size_t address = request::u16le(args, 0);
    if (address < MemoryState::kDiConditionFirst || address + kDiConditionBlock > MemoryState::kDiConditionEnd)
        return answerStatus(kStatusBadParameter);
    const Args bytes = args.subspan(kShortAddressBytes);
    std::copy(bytes.begin(), bytes.end(),
              s.memory.diConditions.begin() + static_cast<std::ptrdiff_t>(address - MemoryState::kDiConditionFirst));
    return answerStatus(kStatusOk);
}

// 210: the interpreter table's variables take their first values; without a table there is nothing to do.
Answer interpreterFirstValues(SimTerminal& t, Args args, const SimNow&) {
    TerminalState& s = t.state();
    if (s.model == Model::Andon) return answerStatus(kStatusUnknownCommand);
    if (!args.empty()) return answerStatus(kStatusBadParameter);
    if (s.itVersion.empty()) return answerStatus(kStatusImpossible);
    // A 2.1 terminal keeps the variables in its working memory: nothing the line can see.
    if (hasFlashMemories(s.model)) s.memory.loadInterpreterFirstValues();
    return answerStatus(kStatusOk);
}

}  // namespace

void registerStorageCommands(CommandTable& table) {
    table.add(cmd::kReadFlash, readFlash);
    table.add(cmd::kWriteFlash, writeFlash);
    table.add(cmd::kEraseFlashSectors, eraseSectors);
    table.add(cmd::kEraseSector30, eraseSector30);
    table.add(cmd::kWriteEeprom, writeEeprom);
    table.add(cmd::kReadWriteNvram, nvram);
    table.add(cmd::kWriteFram, writeFram);
    table.add(cmd::kReadFram, readFram);
    table.add(cmd::kWriteDiConditionBlock, diConditionBlock);
    table.add(cmd::kInitInterpreterValues, interpreterFirstValues);
}

void registerMemoryCommands(CommandTable& table) {
    registerStorageCommands(table);
    registerFifoCommands(table);
    registerBiosCommands(table);
}

}  // namespace zet::sim
