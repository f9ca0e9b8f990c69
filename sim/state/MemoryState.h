#pragma once
// A terminal's memories and what it keeps of a firmware load: flash, EEPROM, NVRAM, FRAM, the DI
// condition table, the FIFO records and the BIOS loading state.
//
// What the terminal keeps where:
//   flash 0..127 (sector 0)     the terminal password: ASCII digits, then zero bytes
//   flash 256..2255             the QC error texts, 100 x 20 bytes (written with the EEPROM command)
//   flash 17664.. (sector 138)  the interpreter table; its first 20 bytes are its version text
//   FRAM 100..127 (Andon)       the parameter block: melodies, time-outs, melody and flashing times
//   FRAM 128..8191              the interpreter table's variables
// Every memory keeps its contents over a restart; only the BIOS loading state starts again.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sim/SimTypes.h"

namespace zet::sim {

// The terminal's local date and time when it made a record (years 2000..2099, as its clock keeps them).
struct RecordTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// One record the terminal produced and keeps in its FIFO. Terminals send it in one of two layouts:
// the fixed one carries kind, time, value9, values, value30, text1 and ints[0]; the flexible one
// carries tag, index, time and whichever of ints and texts are present.
struct FifoEntry {
    std::uint8_t status = 0;  // 0 good; otherwise the record is damaged and goes out as an error
    // The record's check byte does not match its bytes: the fixed layout goes out with status 0 and a
    // wrong check sum, the flexible one with its check-sum error flag.
    bool badCheckByte = false;
    bool live = true;
    std::uint8_t kind = 0;
    std::uint8_t tag = 0;
    std::uint8_t index = 0;
    RecordTime time;
    std::uint8_t value9 = 0;
    std::array<std::int32_t, 5> values{};
    std::uint8_t value30 = 0;
    std::array<std::optional<std::int32_t>, 4> ints{};
    std::optional<std::string> text1, text2;  // code page 1254 bytes, at most 20
};

// One of a terminal's memories. It takes its room only when first used, so a line of many
// terminals costs little until a page works on one of them; until then it reads as its fill byte.
class LazyMemory {
public:
    LazyMemory(std::size_t size, std::uint8_t fill) : size_(size), fill_(fill) {}

    std::size_t size() const { return size_; }
    std::vector<std::uint8_t>& bytes() { return allocated(); }
    const std::vector<std::uint8_t>& bytes() const { return allocated(); }

    std::uint8_t& operator[](std::size_t i) { return bytes()[i]; }
    std::uint8_t operator[](std::size_t i) const { return bytes()[i]; }
    std::uint8_t* data() { return bytes().data(); }
    const std::uint8_t* data() const { return bytes().data(); }
    auto begin() { return bytes().begin(); }
    auto end() { return bytes().end(); }
    auto begin() const { return bytes().begin(); }
    auto end() const { return bytes().end(); }

private:
    // Reading an untouched memory gives it its room too: it is filled as the terminal would be.
    std::vector<std::uint8_t>& allocated() const {
        if (bytes_.empty()) bytes_.assign(size_, fill_);
        return bytes_;
    }

    std::size_t size_;
    std::uint8_t fill_;
    mutable std::vector<std::uint8_t> bytes_;
};

struct MemoryState {
    static constexpr std::size_t kFlashSize = 512 * 1024;
    static constexpr std::size_t kFlashSectorSize = 128;
    static constexpr std::size_t kFlashSectorCount = kFlashSize / kFlashSectorSize;
    static constexpr std::size_t kEepromSize = 8 * 1024;
    static constexpr std::size_t kNvramSize = 8;
    static constexpr std::size_t kFramSize = 8 * 1024;
    static constexpr std::uint8_t kErased = 0xFF;

    static constexpr std::size_t kPasswordAddress = 0;
    static constexpr std::size_t kInterpreterTableAddress = 17664;
    static constexpr std::size_t kInterpreterVersionLength = 20;
    static constexpr std::size_t kInterpreterVariablesAt = 128;  // in FRAM, up to its end
    static constexpr std::size_t kAndonParametersAt = 100;       // in an Andon terminal's FRAM

    // The DI condition table: image addresses 0xF200..0xFFFF of the condition file.
    static constexpr std::size_t kDiConditionFirst = 0xF200;
    static constexpr std::size_t kDiConditionEnd = 0x10000;

    // Records the FIFO holds; when it is full a new record pushes out the oldest.
    static constexpr std::size_t kFifoCapacity = 5800;

    // BIOS blocks carry a 16-bit image offset.
    static constexpr std::size_t kBiosLoadSize = 0x10000;

    LazyMemory flash{kFlashSize, kErased};
    LazyMemory eeprom{kEepromSize, 0xFF};
    std::vector<std::uint8_t> nvram = std::vector<std::uint8_t>(kNvramSize, 0);
    LazyMemory fram{kFramSize, 0};
    std::vector<std::uint8_t> diConditions = std::vector<std::uint8_t>(kDiConditionEnd - kDiConditionFirst, 0);

    // Hardware faults a production test has to find.
    // A stuck flash address line (0..18): the flash ignores that address bit, so an address with the bit
    // set reaches the same cell as the one with it cleared, for reads, writes and erases alike.
    std::optional<unsigned> stuckFlashAddressLine;
    // An NVRAM byte (0..7) that does not hold what is written: it takes every write inverted, so the PC
    // reads back something else whatever it wrote.
    std::optional<std::size_t> nvramByteDoesNotHold;

    // --- Flash ---
    // The cell that flash address `address` reaches.
    std::size_t flashCell(std::size_t address) const;
    // `count` bytes from `address` as a read sees them; the range must lie inside the flash.
    std::vector<std::uint8_t> readFlash(std::size_t address, std::size_t count) const;
    // Programs `bytes` at `address` as flash does: bits only go from 1 to 0. Returns false and writes
    // nothing when a byte would need a 0 bit to become 1 (the area must be erased first). The range
    // must lie inside the flash.
    bool programFlash(std::size_t address, std::span<const std::uint8_t> bytes);
    // Erases sectors first..last (first <= last < kFlashSectorCount): every byte becomes 0xFF.
    void eraseFlashSectors(std::size_t first, std::size_t last);
    // Writes `bytes` whatever the flash holds, as a flash terminal takes EEPROM writes: it erases and
    // reprograms the sectors concerned itself. The range must lie inside the flash.
    void rewriteFlash(std::size_t address, std::span<const std::uint8_t> bytes);
    // The password the terminal asks for on its setup screen: the digits from flash address 0 up to the
    // first byte that is not one; empty when sector 0 is erased.
    std::string terminalPassword() const;
    // The version text of the interpreter table in flash, or empty when no table is stored (the version
    // bytes are not all printable, as after an erase).
    std::string interpreterTableVersion() const;
    // Whether flash bytes [address, address + count) overlap the table's version text.
    static bool touchesInterpreterVersion(std::size_t address, std::size_t count);
    // The interpreter table's variables take their first values (command 210).
    void loadInterpreterFirstValues();

    // --- NVRAM ---
    // Writes the 8 NVRAM bytes.
    void writeNvram(std::span<const std::uint8_t> bytes);

    // --- FIFO records ---
    // The terminal makes a record: it gets the next sequence number; a full FIFO drops its oldest.
    void addFifoRecord(const FifoEntry& entry);
    std::size_t fifoCount() const { return fifo_.size(); }
    // Record at `position`, 0 being the oldest; position must be below fifoCount().
    const FifoEntry& fifoRecord(std::size_t position) const { return fifo_[position]; }
    // Deletes up to `count` records from the oldest on; returns how many were deleted.
    std::size_t deleteFifoRecords(std::size_t count);
    // How many records the terminal has made since it was new; deleting records does not change it.
    std::uint32_t fifoSequence() const { return fifoSequence_; }
    // Terminal parameter 20, the FIFO index: the slot of the FIFO's ring that holds the oldest record
    // (0..kFifoCapacity-1). It moves on as records are deleted or pushed out; the PC may set it.
    std::uint16_t fifoIndex() const { return fifoIndex_; }
    void setFifoIndex(std::uint16_t index) { fifoIndex_ = static_cast<std::uint16_t>(index % kFifoCapacity); }

    // --- BIOS loading ---
    // After a restart the terminal's loader takes BIOS blocks (a terminal in setup mode always does).
    bool biosLoaderListening() const { return biosLoaderListening_; }
    // Keeps a block at its image offset; the range must lie inside kBiosLoadSize.
    void storeBiosBlock(std::size_t offset, std::span<const std::uint8_t> bytes);
    // The image as loaded so far (kBiosLoadSize bytes; 0xFF where no block arrived since the restart).
    std::span<const std::uint8_t> biosLoad();

    // What a restart (command 9) does: the memories keep their contents, the loader starts listening
    // for a new BIOS with an empty load.
    void restart();

private:
    std::deque<FifoEntry> fifo_;
    std::uint32_t fifoSequence_ = 0;
    std::uint16_t fifoIndex_ = 0;
    bool biosLoaderListening_ = false;
    std::vector<std::uint8_t> biosLoad_;  // allocated with the first block after a restart
};

}  // namespace zet::sim
