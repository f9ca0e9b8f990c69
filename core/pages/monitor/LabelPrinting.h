#pragma once
// The test labels the simple monitor prints on a label printer behind a terminal's serial port, one for
// each printer language in use. Each label is a fixed sequence of the language's own texts, sent in order,
// each as a request of its own through the terminal (command 80 for its port 2, else 85).

#include <cstdint>
#include <string>
#include <vector>

#include "core/command/ZET.h"
#include "core/pages/common/OperationContext.h"
#include "core/shell/UiHooks.h"

namespace zet {

enum class LabelLanguage { ArgoxPpla, ArgoxPplb, ZebraZpl, ZebraEpl };

// The texts of the label, in the order they are sent.
const std::vector<std::string>& labelTexts(LabelLanguage language);

// Sends the label's texts to the printer behind `address`'s serial port `portNumber` (2: the second
// port, command 80; anything else: command 85), each after the previous one was answered. The first
// request that fails ends the label: its result text is shown and nothing more is sent. Returns 0 or
// that request's result.
std::uint8_t printTestLabel(const OperationContext& ctx, std::uint8_t address, LabelLanguage language, int portNumber);

}  // namespace zet
