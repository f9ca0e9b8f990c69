#include "core/serial/OneThreadLine.h"

#include <cstdio>

namespace zet {

namespace {

std::atomic<std::uint64_t> violations{0};

}  // namespace

std::uint64_t lineThreadViolations() { return violations.load(); }

OneThreadLine::OneThreadLine(std::unique_ptr<SerialLine> inner)
    : inner_(std::move(inner)), owner_(std::this_thread::get_id()) {}

OneThreadLine::~OneThreadLine() { check(); }

void OneThreadLine::check() const {
    if (std::this_thread::get_id() == owner_) return;
    if (violations.fetch_add(1) == 0)
        std::fputs("zet: a serial line was used from a thread other than the one that opened it\n", stderr);
}

std::size_t OneThreadLine::write(std::span<const std::uint8_t> bytes) {
    check();
    return inner_->write(bytes);
}

std::size_t OneThreadLine::queued() {
    check();
    return inner_->queued();
}

bool OneThreadLine::waitReadable(Clock::time_point deadline) {
    check();
    return inner_->waitReadable(deadline);
}

std::optional<std::size_t> OneThreadLine::read(std::span<std::uint8_t> into) {
    check();
    return inner_->read(into);
}

void OneThreadLine::flushInput() {
    check();
    inner_->flushInput();
}

bool OneThreadLine::lost() const {
    check();
    return inner_->lost();
}

}  // namespace zet
