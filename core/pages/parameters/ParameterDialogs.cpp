/*
 * Reads and writes parameters 2 and 3 for a dialog opened on a single terminal. Each reader
 * identifies the terminal first and sends the parameter read just to versions that answer it; the
 * writers do no such check and log every attempt with its result code.
 */
#include "core/pages/parameters/ParameterDialogs.h"

#include <string>

#include "core/pages/parameters/SetParametre.h"

namespace zet {

namespace {
constexpr std::uint16_t kHardware50 = 50;
constexpr std::uint16_t kParameter2Software = 520;  // above it, command 121 answers
constexpr std::uint16_t kParameter3Software = 540;  // above it, command 230 answers
}  // namespace

std::uint8_t readParameter2ForDialog(ZET& zet, std::uint8_t address, std::int32_t& value) {
    std::uint16_t hw = 0, sw = 0;
    const std::uint8_t identified = zet.ReadVersionNumbers(address, hw, sw);
    if (identified != kResultOk) return identified;
    // Software 520 itself is still too old; 521 is the first that is read. The fallback also
    // returns kResultOk, so the caller sees no difference from a stored 0.
    if (hw != kHardware50 || sw <= kParameter2Software) {
        value = 0;
        return kResultOk;
    }
    const std::uint8_t code = zet.ReadParameters(address);
    if (code == kResultOk) value = zet.globals().result.parameter2;
    return code;
}

std::uint8_t readParameter3ForDialog(ZET& zet, std::uint8_t address, std::int32_t& value) {
    std::uint16_t hw = 0, sw = 0;
    const std::uint8_t identified = zet.ReadVersionNumbers(address, hw, sw);
    if (identified != kResultOk) return identified;
    if (hw != kHardware50 || sw <= kParameter3Software) {
        // Unlike the 0 used for parameter 2, this marks the value as unknown.
        value = kKeepParameter;
        return kResultOk;
    }
    const std::uint8_t code = zet.ReadParametersExt(address);
    if (code == kResultOk) value = zet.globals().result.parameter3;
    return code;
}

std::uint8_t applyParameter2(ZET& zet, std::uint8_t address, std::uint8_t value) {
    const std::uint8_t code = zet.WriteParameter2(address, value);
    LogOperation(zet.globals(), "Set Parametre2", address, code, "Parametre 2:" + std::to_string(value));
    return code;
}

std::uint8_t applyParameter3(ZET& zet, std::uint8_t address, std::uint16_t value) {
    // The three kKeepParameter arguments leave parameters 1, 2 and 4 as the terminal has them.
    const std::uint8_t code = zet.WriteParametersExt(address, kKeepParameter, kKeepParameter, value, kKeepParameter);
    LogOperation(zet.globals(), "Set Parametre3", address, code, "Parametre 3:" + std::to_string(value));
    return code;
}

}  // namespace zet
