// What a serial device server sends: any bytes, in pieces of any size, decode without a crash into
// no more data bytes than came, answers that are whole refusals, and data that escapes and decodes back
// to itself. The same bytes as a port name are read or refused, never half read.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "core/serial/NetworkSerialLine.h"
#include "core/serial/TelnetComPort.h"

using namespace zet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size == 0) return 0;
    // The first byte sets how the rest is cut into pieces, as the network hands them over.
    const std::size_t piece = bytes[0] % 16 + 1;
    const std::span<const std::uint8_t> wire(bytes + 1, size - 1);

    telnet::Decoder decoder;
    std::vector<std::uint8_t> data;
    for (std::size_t at = 0; at < wire.size(); at += piece)
        decoder.feed(wire.subspan(at, std::min(piece, wire.size() - at)), data);
    if (data.size() > wire.size()) std::abort();
    const std::vector<std::uint8_t> replies = decoder.takeReplies();
    if (replies.size() % 3 != 0) std::abort();
    for (std::size_t i = 0; i < replies.size(); i += 3)
        if (replies[i] != telnet::kIac || (replies[i + 1] != telnet::kWont && replies[i + 1] != telnet::kDont))
            std::abort();
    for (const auto& command : decoder.takeComPortCommands())
        if (command.size() > wire.size()) std::abort();

    telnet::Decoder again;
    std::vector<std::uint8_t> back;
    again.feed(telnet::escapeData(data), back);
    if (back != data || !again.takeReplies().empty()) std::abort();

    const std::string name(reinterpret_cast<const char*>(wire.data()), wire.size());
    if (const auto port = parseNetworkPort(name)) {
        if (port->host.empty() || port->port == 0 || !isNetworkPortName(name)) std::abort();
    }
    return 0;
}
