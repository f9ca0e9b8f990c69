#include "sim/state/MemoryState.h"

#include <algorithm>

namespace zet::sim {

namespace {

constexpr std::uint8_t kFirstPrintable = 0x20;

bool isDigit(std::uint8_t b) { return b >= '0' && b <= '9'; }

}  // namespace

bool MemoryState::programFlash(std::size_t address, std::span<const std::uint8_t> bytes) {
    const auto target = std::span(flash).subspan(address, bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if ((target[i] & bytes[i]) != bytes[i]) return false;
    std::copy(bytes.begin(), bytes.end(), target.begin());
    return true;
}

void MemoryState::eraseFlashSectors(std::size_t first, std::size_t last) {
    const auto begin = flash.begin() + static_cast<std::ptrdiff_t>(first * kFlashSectorSize);
    const auto end = flash.begin() + static_cast<std::ptrdiff_t>((last + 1) * kFlashSectorSize);
    std::fill(begin, end, kErased);
}

void MemoryState::rewriteFlash(std::size_t address, std::span<const std::uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), flash.begin() + static_cast<std::ptrdiff_t>(address));
}

std::string MemoryState::terminalPassword() const {
    std::string password;
    for (std::size_t at = kPasswordAddress; at < kFlashSectorSize && isDigit(flash[at]); ++at)
        password.push_back(static_cast<char>(flash[at]));
    return password;
}

std::string MemoryState::interpreterTableVersion() const {
    const auto version = std::span(flash).subspan(kInterpreterTableAddress, kInterpreterVersionLength);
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
    if (fifo_.size() == kFifoCapacity) deleteFifoRecords(1);
    fifo_.push_back(entry);
    ++fifoSequence_;
}

std::size_t MemoryState::deleteFifoRecords(std::size_t count) {
    const std::size_t deleted = std::min(count, fifo_.size());
    fifo_.erase(fifo_.begin(), fifo_.begin() + static_cast<std::ptrdiff_t>(deleted));
    fifoIndex_ = static_cast<std::uint16_t>((fifoIndex_ + deleted) % kFifoCapacity);
    return deleted;
}

void MemoryState::storeBiosBlock(std::size_t offset, std::span<const std::uint8_t> bytes) {
    if (biosLoad_.empty()) biosLoad_.assign(kBiosLoadSize, kErased);
    std::copy(bytes.begin(), bytes.end(), biosLoad_.begin() + static_cast<std::ptrdiff_t>(offset));
}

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
