/*
 * Builds request and answer frames and takes requests apart again one byte at a time. The builders
 * return unstuffed frames, so stuffFrame has to be the last step before sending.
 * RequestFrameReader reverses it: feed resolves 0xAA bytes, and take runs the state machine on the
 * bytes that remain.
 */
#include "core/protocol/Frame.h"

namespace zet {

std::uint16_t Crc16(std::span<const std::uint8_t> bytes) {
    std::uint16_t crc = 0;
    for (std::uint8_t b : bytes) {
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
    }
    return crc;
}

namespace {

// The check value covers the data bytes only; the length is guarded by its complement. For address
// 5 and the single data byte 6, the whole request is AA 05 FA 01 FE 06 80 02.
void appendData(std::vector<std::uint8_t>& frame, std::span<const std::uint8_t> data) {
    const auto length = static_cast<std::uint8_t>(data.size());
    frame.push_back(length);
    frame.push_back(static_cast<std::uint8_t>(255 - length));
    frame.insert(frame.end(), data.begin(), data.end());
    const std::uint16_t crc = Crc16(data);
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
}

}  // namespace

std::vector<std::uint8_t> buildRequestFrame(std::uint8_t address, std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> frame{kFrameStart, address, static_cast<std::uint8_t>(255 - address)};
    appendData(frame, data);
    return frame;
}

std::vector<std::uint8_t> buildAnswerFrame(std::uint8_t address, std::uint8_t status, const std::uint8_t* extra,
                                           std::span<const std::uint8_t> data) {
    // The top two bits are cleared because they tell the receiver which parts follow. Status 5
    // with data but no extra byte becomes 0x85, with complement 0x7A.
    std::uint8_t s = status & 0x3F;
    if (extra) s |= kStatusHasExtra;
    if (!data.empty()) s |= kStatusHasData;
    std::vector<std::uint8_t> frame{kFrameStart, address, static_cast<std::uint8_t>(255 - address), s,
                                    static_cast<std::uint8_t>(255 - s)};
    if (extra) frame.push_back(*extra);
    if (!data.empty()) appendData(frame, data);
    return frame;
}

std::vector<std::uint8_t> stuffFrame(std::span<const std::uint8_t> frame) {
    std::vector<std::uint8_t> out;
    out.reserve(frame.size() + 8);
    for (std::size_t i = 0; i < frame.size(); ++i) {
        out.push_back(frame[i]);
        // Header bytes need doubling too: address 85 has the complement 170, which is 0xAA.
        if (i > 0 && frame[i] == kFrameStart) out.push_back(kFrameStart);
    }
    return out;
}

void RequestFrameReader::reset() {
    state_ = State::Start;
    pendingStart_ = false;
}

std::optional<RequestFrameReader::Request> RequestFrameReader::feed(std::uint8_t b) {
    if (state_ == State::Start) {
        if (b == kFrameStart) state_ = State::Address;
        return std::nullopt;
    }
    // What a 0xAA means is known only from the byte after it, so the decision is put off by one
    // byte. In AA 05 AA 07 the second AA is lone: the frame for address 5 is given up and 07 is
    // read as the address of a new one.
    if (pendingStart_) {
        pendingStart_ = false;
        if (b == kFrameStart) return take(kFrameStart);  // the doubled byte of a 0xAA
        state_ = State::Address;                          // the 0xAA was the start of a new frame
        return take(b);
    }
    if (b == kFrameStart) {
        pendingStart_ = true;
        return std::nullopt;
    }
    return take(b);
}

std::optional<RequestFrameReader::Request> RequestFrameReader::take(std::uint8_t b) {
    switch (state_) {
    case State::Start: break;
    case State::Address:
        // Starts from an empty request, since the previous one may have been moved out or
        // abandoned with data in it.
        request_ = Request{};
        request_.address = b;
        state_ = State::AddressComplement;
        break;
    case State::AddressComplement:
        state_ = (b == static_cast<std::uint8_t>(255 - request_.address)) ? State::Length : State::Start;
        break;
    case State::Length:
        length_ = b;
        state_ = State::LengthComplement;
        break;
    case State::LengthComplement:
        // Length 0 is refused because Data compares the size after adding a byte and would never
        // match it.
        state_ = (b == static_cast<std::uint8_t>(255 - length_) && length_ > 0) ? State::Data : State::Start;
        break;
    case State::Data:
        request_.data.push_back(b);
        if (request_.data.size() == length_) state_ = State::CheckLow;
        break;
    case State::CheckLow:
        check_ = b;
        state_ = State::CheckHigh;
        break;
    case State::CheckHigh:
        check_ |= static_cast<std::uint16_t>(b << 8);
        state_ = State::Start;
        // A request with a wrong check value is still returned, only flagged, so the caller must
        // look at checkValueOk.
        request_.checkValueOk = check_ == Crc16(request_.data);
        return std::move(request_);
    }
    return std::nullopt;
}

}  // namespace zet
