#pragma once
// A line kept to the one thread that opened it. The window's pages hand all their exchanges to the
// line's thread, so a port opened there is used and closed there too; a call from any other thread is
// a fault of the program (two threads could then talk at once on a half-duplex line). Such a call is
// still carried out, counted and said once on stderr; the tests fail when the count moves.

#include <atomic>
#include <memory>
#include <thread>

#include "core/serial/SerialLine.h"

namespace zet {

class OneThreadLine final : public SerialLine {
public:
    explicit OneThreadLine(std::unique_ptr<SerialLine> inner);
    ~OneThreadLine() override;

    std::size_t write(std::span<const std::uint8_t> bytes) override;
    std::size_t queued() override;
    bool waitReadable(Clock::time_point deadline) override;
    std::optional<std::size_t> read(std::span<std::uint8_t> into) override;
    void flushInput() override;
    bool lost() const override;

private:
    void check() const;

    std::unique_ptr<SerialLine> inner_;
    std::thread::id owner_;
};

// How many calls came from a thread other than the line's own since the program started.
std::uint64_t lineThreadViolations();

}  // namespace zet
