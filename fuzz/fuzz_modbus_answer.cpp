// Modbus RTU bytes from a meter, whatever they are: the answer line of each meter model names them or
// says they are damaged, never reads past them; a read request parses only when it is one the PC
// could have built; an expert's text never gives more bytes than it has digits for.
//
// Input: the model (byte 0 mod 6), then the bytes.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "core/pages/monitor/ModbusTest.h"
#include "core/protocol/ModbusRtu.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int model = data[0] % static_cast<int>(zet::kModbusModelCount);
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);

    const std::string line = zet::modbusAnswerLine(model, bytes, ',');
    if (line.rfind(zet::kModbusAnswerPrefix, 0) != 0 && line.rfind("Hata Exception EkranBilgi2 ", 0) != 0) std::abort();

    if (const auto request = zet::modbus::parseReadRequest(bytes)) {
        const auto rebuilt = zet::modbus::readRequest(request->unit, request->function, request->firstRegister, request->registerCount);
        if (!std::equal(rebuilt.begin(), rebuilt.end(), bytes.begin(), bytes.end())) std::abort();
    }

    const std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const zet::ModbusExpertFrame frame = zet::modbusExpertFrame(text);
    if (!frame.bytes.empty() && (frame.bytes.size() > text.size() / 2 + zet::modbus::kCrcBytes || !zet::modbus::crcMatches(frame.bytes)))
        std::abort();
    return 0;
}
