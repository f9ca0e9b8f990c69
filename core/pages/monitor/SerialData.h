#pragma once
// Data the PC sends out of a terminal's serial port: bytes typed in the #-syntax ("#65#66#67" is the three
// bytes 65, 66 and 67, what a technician types to send "ABC"), or a file in requests of 64 bytes.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/command/ZET.h"
#include "core/pages/common/OperationContext.h"
#include "core/pages/common/OperationOutcome.h"
#include "core/shell/UiHooks.h"

namespace zet {

// The most bytes one typed text sends; more values are not taken.
constexpr std::size_t kMaxTypedBytes = 100;
// The largest file that is sent.
constexpr std::size_t kMaxSentFileBytes = 122880;
constexpr std::size_t kSerialFileBlock = 64;

// The bytes of a #-syntax text: "#", one to three digits, repeated. Empty when the text is not of that
// form, a "#" has no digits after it (a lone "#" included) or a value is 256 or more. At most the first
// 100 values are taken.
std::optional<std::vector<std::uint8_t>> parseHashBytes(std::string_view text);

// Sends the typed text's bytes through the terminal's serial port `portNumber` (2: command 80, else 85).
// A text that does not parse shows "Hatalı değer girişi" and sends nothing; afterwards the notice
// "ZET Seri Portundan Veri Gönderildi" or the request's result text. Returns 0, the request's result or
// 133 for a refused text.
std::uint8_t sendTypedBytes(const OperationContext& ctx, std::uint8_t address, std::string_view text, int portNumber);

// result: 0 when every byte went out (or Stop came first); stopped: Stop ended the transfer before its end.
struct SerialFileOutcome : OperationOutcome {
    std::size_t bytesSent = 0;
};

// Sends `file` (at most 122,880 bytes) in requests of 64 bytes and one of the rest, each after the
// previous one was answered, with progress in bytes; Stop ends it before the next request. The first
// failed request shows its result text and ends the transfer. Before any request: a larger file shows
// "Dosya yüklenemeyecek kadar büyük" (131), a file that cannot be read or is no regular file "Dosya
// Açılamadı" (130), each with the path and the reason. "ZET Seri Portundan Veri Gönderildi" only when
// the whole file went out (an empty file at once, with no request sent).
SerialFileOutcome sendFileBytes(const OperationContext& ctx, std::uint8_t address, const std::filesystem::path& file,
                                int portNumber);

}  // namespace zet
