/*
 * Carries out reads, writes and erases on the terminal's memories, with the two simulated hardware
 * faults applied on the way. Flash operations resolve addresses through flashCell, so a stuck line
 * affects them alike. The password and table version are read from flash on each call, so they
 * follow whatever was last written. BIOS blocks collect in a buffer that a restart empties.
 */
#include "sim/state/MemoryState.h"

#include <algorithm>

namespace zet::sim {

namespace {

constexpr std::uint8_t kFirstPrintable = 0x20;

bool isDigit(std::uint8_t b) { return b >= '0' && b <= '9'; }

}  // namespace

std::size_t MemoryState::flashCell(std::size_t address) const {
    return stuckFlashAddressLine ? address & ~(std::size_t{1} << *stuckFlashAddressLine) : address;
}

std::vector<std::uint8_t> MemoryState::readFlash(std::size_t address, std::size_t count) const {
    std::vector<std::uint8_t> out(count);
    for (std::size_t i = 0; i < count; ++i) out[i] = flash[flashCell(address + i)];
    return out;
}

// Programming clears bits: where a stuck address line sends two bytes of one write to the same cell,
// the cell keeps the bits both leave set.
bool MemoryState::programFlash(std::size_t address, std::span<const std::uint8_t> bytes) {
    // Checks the whole range before writing, so a refusal leaves no partial write. A cell holding
    // 0xF0 takes 0x30 but refuses 0x0F.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if ((flash[flashCell(address + i)] & bytes[i]) != bytes[i]) return false;
    for (std::size_t i = 0; i < bytes.size(); ++i) flash[flashCell(address + i)] &= bytes[i];
    return true;
}

void MemoryState::eraseFlashSectors(std::size_t first, std::size_t last) {
    const std::size_t begin = first * kFlashSectorSize;
    // The last sector is included: sectors 2..3 cover bytes 256..511.
    const std::size_t end = (last + 1) * kFlashSectorSize;
    if (!stuckFlashAddressLine) {
        std::fill(flash.begin() + static_cast<std::ptrdiff_t>(begin), flash.begin() + static_cast<std::ptrdiff_t>(end), kErased);
        return;
    }
    // Cells whose address has the stuck bit set are out of reach and keep their old bytes.
    for (std::size_t a = begin; a < end; ++a) flash[flashCell(a)] = kErased;
}

void MemoryState::rewriteFlash(std::size_t address, std::span<const std::uint8_t> bytes) {
    // Plain assignment, unlike programFlash, can turn 0 bits back to 1.
    for (std::size_t i = 0; i < bytes.size(); ++i) flash[flashCell(address + i)] = bytes[i];
}

void MemoryState::writeNvram(std::span<const std::uint8_t> bytes) {
    std::copy_n(bytes.begin(), std::min(bytes.size(), nvram.size()), nvram.begin());
    // The fault shows only when the write covers that byte: 0x0F is then kept as 0xF0.
    if (nvramByteDoesNotHold && *nvramByteDoesNotHold < bytes.size())
        nvram[*nvramByteDoesNotHold] = static_cast<std::uint8_t>(~bytes[*nvramByteDoesNotHold]);
}

std::string MemoryState::terminalPassword() const {
    std::string password;
    for (std::size_t at = kPasswordAddress; at < kFlashSectorSize && isDigit(flash[flashCell(at)]); ++at)
        password.push_back(static_cast<char>(flash[flashCell(at)]));
    return password;
}

std::string MemoryState::interpreterTableVersion() const {
    const std::vector<std::uint8_t> version = readFlash(kInterpreterTableAddress, kInterpreterVersionLength);
    // kErased needs its own test because 0xFF also passes the lower bound.
    const auto isPrintable = [](std::uint8_t b) { return b >= kFirstPrintable && b != kErased; };
    const bool printable = std::all_of(version.begin(), version.end(), isPrintable);
    return printable ? std::string(version.begin(), version.end()) : std::string();
}

bool MemoryState::touchesInterpreterVersion(std::size_t address, std::size_t count) {
    return address < kInterpreterTableAddress + kInterpreterVersionLength && address + count > kInterpreterTableAddress;
}

void MemoryState::loadInterpreterFirstValues() {
    // The tables we load start every variable at zero.
    std::fill(fram.begin() + static_cast<std::ptrdiff_t>(kInterpreterVariablesAt), fram.end(), 0);
}

void MemoryState::addFifoRecord(const FifoEntry& entry) {
    // Dropping the oldest through deleteFifoRecords also moves the FIFO index on.
    if (fifo_.size() == kFifoCapacity) deleteFifoRecords(1);
    fifo_.push_back(entry);
    ++fifoSequence_;
}

std::size_t MemoryState::deleteFifoRecords(std::size_t count) {
    const std::size_t deleted = std::min(count, fifo_.size());
    fifo_.erase(fifo_.begin(), fifo_.begin() + static_cast<std::ptrdiff_t>(deleted));
    // Counts the records really deleted and wraps: index 5799 with 3 deleted gives 2.
    fifoIndex_ = static_cast<std::uint16_t>((fifoIndex_ + deleted) % kFifoCapacity);
    return deleted;
}

void MemoryState::storeBiosBlock(std::size_t offset, std::span<const std::uint8_t> bytes) {
    if (biosLoad_.empty()) biosLoad_.assign(kBiosLoadSize, kErased);
    std::copy(bytes.begin(), bytes.end(), biosLoad_.begin() + static_cast<std::ptrdiff_t>(offset));
}

// The span views the member buffer, so it must not be used after a restart.
std::span<const std::uint8_t> MemoryState::biosLoad() {
    if (biosLoad_.empty()) biosLoad_.assign(kBiosLoadSize, kErased);
    return biosLoad_;
}

void MemoryState::restart() {
    biosLoaderListening_ = true;
    // The next load starts from nothing; the memory is given back until a block arrives.
    biosLoad_ = {};
}

}  // namespace zet::sim
