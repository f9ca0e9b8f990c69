#pragma once
// The line's frame format, shared by the PC side and the terminal simulator.
//
// Request: AA, address, 255-address, length L, 255-L, L data bytes (command first), check value low, high.
// Answer:  AA, address, 255-address, status S, 255-S, [extra byte if S bit 6],
//          [L, 255-L, L data bytes, check value low, high if S bit 7].
// Every 0xAA after the first byte of a frame is sent twice.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zet {

constexpr std::uint8_t kFrameStart = 0xAA;
constexpr std::uint8_t kStatusHasExtra = 0x40;
constexpr std::uint8_t kStatusHasData = 0x80;

// CRC-16/ARC: polynomial 0x8005 reflected, initial value 0, no final XOR. "123456789" gives 0xBB3D.
std::uint16_t Crc16(std::span<const std::uint8_t> bytes);

// The request frame before stuffing. `data` holds 1..255 bytes.
std::vector<std::uint8_t> buildRequestFrame(std::uint8_t address, std::span<const std::uint8_t> data);
// An answer frame before stuffing. With `extra` the status gets bit 6, with a non-empty `data` bit 7.
std::vector<std::uint8_t> buildAnswerFrame(std::uint8_t address, std::uint8_t status, const std::uint8_t* extra,
                                           std::span<const std::uint8_t> data);
// Byte stuffing: byte 0 as is, every later 0xAA doubled.
std::vector<std::uint8_t> stuffFrame(std::span<const std::uint8_t> frame);

// Collects request frames from the bytes a terminal hears, undoing the stuffing. A frame whose
// complements are wrong is dropped; a lone 0xAA always starts a new frame.
class RequestFrameReader {
public:
    struct Request {
        std::uint8_t address = 0;
        std::vector<std::uint8_t> data;
        bool checkValueOk = false;
    };
    // Takes one byte from the line; returns the request this byte completed, if any.
    std::optional<Request> feed(std::uint8_t b);
    void reset();

private:
    enum class State { Start, Address, AddressComplement, Length, LengthComplement, Data, CheckLow, CheckHigh };
    std::optional<Request> take(std::uint8_t b);

    State state_ = State::Start;
    bool pendingStart_ = false;  // a 0xAA inside a frame: doubled (data) or lone (a new frame)
    Request request_;
    std::uint8_t length_ = 0;
    std::uint16_t check_ = 0;
};

}  // namespace zet
